// Writes the documents made from adcrawl-capture's option table, at build time:
//   adcrawl_capture_docs man TEMPLATE OUTPUT   the manual page, its marker line
//                                              replaced by the OPTIONS section
//   adcrawl_capture_docs bash OUTPUT           the bash completion
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "hosts/capture/cli/option_docs.h"

namespace {

constexpr const char* kMarker = ".\\\" OPTIONS from the option table";

bool Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "adcrawl_capture_docs: cannot write " << path << "\n";
  }
  return static_cast<bool>(out);
}

bool WriteManPage(const std::string& template_path, const std::string& path) {
  std::ifstream in(template_path, std::ios::binary);
  std::stringstream page;
  bool replaced = false;
  for (std::string line; std::getline(in, line);) {
    if (line == kMarker) {
      page << adcrawl::capture::ManPageOptions();
      replaced = true;
    } else {
      page << line << '\n';
    }
  }
  if (!in.eof() || !replaced) {
    std::cerr << "adcrawl_capture_docs: " << template_path << " has no line '" << kMarker << "'\n";
    return false;
  }
  return Write(path, page.str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  bool written = false;
  if (what == "man" && argc == 4) {
    written = WriteManPage(argv[2], argv[3]);
  } else if (what == "bash" && argc == 3) {
    written = Write(argv[2], adcrawl::capture::BashCompletion());
  } else {
    std::cerr << "usage: adcrawl_capture_docs man TEMPLATE OUTPUT | bash OUTPUT\n";
    return 2;
  }
  return written ? 0 : 1;
}
