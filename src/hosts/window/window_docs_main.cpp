// Writes adcrawl's manual page OPTIONS and bash completion from its option
// table, at build time (see WriteOptionDocuments).
#include "hosts/window/window_options.h"

int main(int argc, char** argv) {
  return adcrawl::hosts::WriteOptionDocuments(adcrawl::window::WindowDocument(), argc, argv);
}
