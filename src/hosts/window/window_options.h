#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace adcrawl::window {

// The window host's own options, as an emulator takes them: they are the PC's
// and its monitor's, not the program's. Every other argument, and everything
// after "--", is the program's command line, which the program ignores.
struct WindowOptions {
  bool fullscreen = false;
  bool help = false;
  bool version = false;

  bool operator==(const WindowOptions&) const = default;
};

WindowOptions ReadWindowOptions(const std::vector<std::string_view>& arguments);

std::string WindowHelpText();

}  // namespace adcrawl::window
