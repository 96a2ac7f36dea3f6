/*
 * Builds hidden names that are only likely to be free, so callers must create them exclusively and
 * retry.
 */
#include "hosts/capture/output/temporary_names.h"

#include <random>

#include "hosts/capture/output/output.h"

namespace adcrawl::capture {

std::string RandomTemporaryName() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  constexpr int kRandomLetters = 8;
  std::random_device random;
  // Both bounds are inclusive: sizeof is 37 with the terminating zero, so indices run 0..35.
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  std::string name = kTemporaryPrefix;
  for (int n = 0; n < kRandomLetters; ++n) {
    name += kLetters[letter(random)];
  }
  return name;
}

}  // namespace adcrawl::capture
