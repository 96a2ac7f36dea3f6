// Writes adcrawl-term's manual page OPTIONS and bash completion from its
// option table, at build time (see WriteOptionDocuments).
#include "hosts/term/term_options.h"

int main(int argc, char** argv) {
  return adcrawl::hosts::WriteOptionDocuments(adcrawl::term::TermDocument(), argc, argv);
}
