// Writes the window icon of a given size as the export library draws it, RGBA
// row by row, for the window tests to compare with the window's icon.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "hosts/export/crawl_icon.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: icon_pixels <size> <output>\n";
    return EXIT_FAILURE;
  }
  const adcrawl::exporting::CrawlIcon icon = adcrawl::exporting::DrawCrawlIcon(std::stoi(argv[1]));
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(icon.rgba.data()),
            static_cast<std::streamsize>(icon.rgba.size()));
  return out ? EXIT_SUCCESS : EXIT_FAILURE;
}
