// Writes the window's icon as a C++ source file of its pixels, drawn as the
// installed icons are: run at build time, so that adcrawl carries the pixels
// and not the program run that draws them.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "hosts/export/crawl_icon.h"

namespace {

constexpr int kBytesALine = 16;

std::string IconSource(const adcrawl::exporting::CrawlIcon& icon) {
  std::ostringstream source;
  source << "// Made by adcrawl_window_icon_source at build time.\n"
            "#include \"hosts/window/picture/window_icon.h\"\n\n"
            "namespace adcrawl::window::picture {\n"
            "namespace {\n\n"
            "constexpr std::uint8_t kRgba[] = {";
  for (std::size_t n = 0; n < icon.rgba.size(); ++n) {
    source << (n % kBytesALine == 0 ? "\n   " : "") << ' ' << static_cast<int>(icon.rgba[n]) << ',';
  }
  source << "\n};\n\n"
            "}  // namespace\n\n"
            "WindowIcon BuiltInIcon() { return {"
         << icon.size
         << ", kRgba}; }\n\n"
            "}  // namespace adcrawl::window::picture\n";
  return source.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: adcrawl_window_icon_source SIZE OUTPUT\n", stderr);
    return EXIT_FAILURE;
  }
  const std::string output = argv[2];
  try {
    const std::string source = IconSource(adcrawl::exporting::DrawCrawlIcon(std::stoi(argv[1])));
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file << source;
    file.close();
    if (!file) {
      std::remove(output.c_str());
      std::fprintf(stderr, "adcrawl_window_icon_source: cannot write %s\n", output.c_str());
      return EXIT_FAILURE;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "adcrawl_window_icon_source: %s\n", error.what());
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
