/*
 * Checks which bytes successive reads get from a queue of sent scan codes, with the codes all sent
 * before the first read.
 */
#include "platform/key_queue.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace adcrawl::platform {
namespace {

constexpr std::uint8_t kHeld = 0x9C;

// Read through GetParam(), which cppcheck does not follow.
struct KeysCase {
  // cppcheck-suppress unusedStructMember
  const char* name;
  // cppcheck-suppress unusedStructMember
  std::vector<std::uint8_t> sent;  // before the first read
  // cppcheck-suppress unusedStructMember
  std::vector<std::uint8_t> reads;  // what consecutive reads of the data port give
};

// GoogleTest finds this by its name and prints the case's name in place of its raw bytes.
void PrintTo(const KeysCase& keys_case, std::ostream* out) { *out << keys_case.name; }

class KeyQueueTest : public ::testing::TestWithParam<KeysCase> {};

TEST_P(KeyQueueTest, ReadsGiveTheQueuedBytesWithEachPressReadOnce) {
  KeyQueue keys;
  for (const std::uint8_t code : GetParam().sent) {
    keys.Send(code);
  }
  std::uint8_t held = kHeld;
  std::vector<std::uint8_t> reads;
  for (std::size_t n = 0; n < GetParam().reads.size(); ++n) {
    // The result is handed back as the held byte, which is what the next read returns once the
    // queue is empty.
    held = keys.LastByte(0, held);
    reads.push_back(held);
  }
  EXPECT_EQ(reads, GetParam().reads);
}

// In two_taps the first read takes 0x39, the second passes over 0xB9 to reach the next 0x39, and
// the third gets the last 0xB9. No press is lost, but a release followed by a press is.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyQueueTest,
    ::testing::Values(KeysCase{"nothing_keeps_the_held_byte", {}, {kHeld, kHeld}},
                      KeysCase{"a_release_alone", {0xB9}, {0xB9, 0xB9}},
                      KeysCase{"press_and_release_between_reads", {0x39, 0xB9}, {0x39, 0xB9}},
                      KeysCase{"releases_before_a_press_pass", {0x9C, 0xB9, 0x39}, {0x39, 0x39}},
                      KeysCase{"two_taps", {0x39, 0xB9, 0x39, 0xB9}, {0x39, 0x39, 0xB9}}),
    [](const ::testing::TestParamInfo<KeysCase>& info) { return info.param.name; });

}  // namespace
}  // namespace adcrawl::platform
