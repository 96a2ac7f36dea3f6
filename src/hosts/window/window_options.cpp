#include "hosts/window/window_options.h"

namespace adcrawl::window {

WindowOptions ReadWindowOptions(const std::vector<std::string_view>& arguments) {
  WindowOptions options;
  for (const std::string_view argument : arguments) {
    if (argument == "--") {
      break;
    }
    options.fullscreen = options.fullscreen || argument == "--fullscreen";
    options.help = options.help || argument == "--help";
    options.version = options.version || argument == "--version";
  }
  return options;
}

std::string WindowHelpText() {
  return R"(Usage: adcrawl [--fullscreen] [ARGUMENT]...
Shows the crawl in a desktop window. Any key ends it, and so does closing the
window, SIGINT, SIGTERM or SIGHUP: the screen goes back to text mode first.
These options are the window's own; every other argument, and all that follows
"--", is passed to the program, which ignores it.

  --fullscreen  start in fullscreen over the whole screen (a double-click toggles it)
  --help        show this help and exit
  --version     show the version and exit
  --            end the window's options

The display is the X server that DISPLAY names or the Wayland compositor that
WAYLAND_DISPLAY names, or else the graphics card itself where SDL can draw on
it; SDL_VIDEODRIVER chooses another of SDL's drivers.

Exit status: 0 when the crawl ends; 1 when no display can be opened, when it
cannot show the picture, or when it is lost.
)";
}

}  // namespace adcrawl::window
