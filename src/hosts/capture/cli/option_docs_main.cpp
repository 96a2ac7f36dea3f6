// Writes the manual page's OPTIONS section and the bash completion from
// adcrawl-capture's option table, at build time (see WriteOptionDocuments).
#include "hosts/capture/cli/option_docs.h"

int main(int argc, char** argv) {
  return adcrawl::hosts::WriteOptionDocuments(adcrawl::capture::CaptureDocument(), argc, argv);
}
