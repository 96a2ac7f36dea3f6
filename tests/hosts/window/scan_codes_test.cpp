/*
 * Checks the mapping from SDL key codes to the bytes a PC keyboard sends for a press and a
 * release. ScanCodesFor returns nothing for a key without codes, else a byte buffer with a count.
 * Spot checks fix the bytes of single keys; loops over the whole SDL range then check that the
 * last byte tells press from release and that keys don't share a press.
 */
#include "hosts/window/scan_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace adcrawl::window {
namespace {

// Cuts the buffer to its count, so that a comparison sees just the bytes sent; a key without codes
// gives an empty list.
std::vector<std::uint8_t> Bytes(SDL_Scancode key, bool pressed) {
  const auto codes = ScanCodesFor(key, pressed);
  if (!codes) {
    return {};
  }
  return {codes->bytes.begin(), codes->bytes.begin() + static_cast<std::ptrdiff_t>(codes->count)};
}

using Sequence = std::vector<std::uint8_t>;

TEST(ScanCodes, PlainKeysSendOneByte) {
  EXPECT_EQ(Bytes(SDL_SCANCODE_NONUSHASH, true), Sequence{0x2B});
  EXPECT_EQ(Bytes(SDL_SCANCODE_A, true), Sequence{0x1E});
  EXPECT_EQ(Bytes(SDL_SCANCODE_A, false), Sequence{0x9E});
  EXPECT_EQ(Bytes(SDL_SCANCODE_ESCAPE, true), Sequence{0x01});
  EXPECT_EQ(Bytes(SDL_SCANCODE_RETURN, true), Sequence{0x1C});
  EXPECT_EQ(Bytes(SDL_SCANCODE_SPACE, false), Sequence{0xB9});
  EXPECT_EQ(Bytes(SDL_SCANCODE_0, true), Sequence{0x0B});
  EXPECT_EQ(Bytes(SDL_SCANCODE_F12, true), Sequence{0x58});
  EXPECT_EQ(Bytes(SDL_SCANCODE_KP_7, true), Sequence{0x47});
  EXPECT_EQ(Bytes(SDL_SCANCODE_LSHIFT, true), Sequence{0x2A});
}

TEST(ScanCodes, ExtendedKeysArePrefixed) {
  EXPECT_EQ(Bytes(SDL_SCANCODE_KP_ENTER, true), (Sequence{0xE0, 0x1C}));
  // The prefix stays as it is; 0x80 is added to the byte after it, so 0x1C becomes 0x9C.
  EXPECT_EQ(Bytes(SDL_SCANCODE_KP_ENTER, false), (Sequence{0xE0, 0x9C}));
  EXPECT_EQ(Bytes(SDL_SCANCODE_RCTRL, true), (Sequence{0xE0, 0x1D}));
  EXPECT_EQ(Bytes(SDL_SCANCODE_RALT, false), (Sequence{0xE0, 0xB8}));
  EXPECT_EQ(Bytes(SDL_SCANCODE_UP, true), (Sequence{0xE0, 0x48}));
  EXPECT_EQ(Bytes(SDL_SCANCODE_HOME, true), (Sequence{0xE0, 0x47}));
  EXPECT_EQ(Bytes(SDL_SCANCODE_DELETE, false), (Sequence{0xE0, 0xD3}));
  EXPECT_EQ(Bytes(SDL_SCANCODE_KP_DIVIDE, true), (Sequence{0xE0, 0x35}));
  EXPECT_EQ(Bytes(SDL_SCANCODE_LGUI, true), (Sequence{0xE0, 0x5B}));
}

TEST(ScanCodes, PrintScreenAndPauseSendTheirLongSequences) {
  EXPECT_EQ(Bytes(SDL_SCANCODE_PRINTSCREEN, true), (Sequence{0xE0, 0x2A, 0xE0, 0x37}));
  // The two prefixed codes are released in the opposite order: 0x37 then 0x2A, each with 0x80
  // added.
  EXPECT_EQ(Bytes(SDL_SCANCODE_PRINTSCREEN, false), (Sequence{0xE0, 0xB7, 0xE0, 0xAA}));
  EXPECT_EQ(Bytes(SDL_SCANCODE_PAUSE, true), (Sequence{0xE1, 0x1D, 0x45}));
  EXPECT_EQ(Bytes(SDL_SCANCODE_PAUSE, false), (Sequence{0xE1, 0x9D, 0xC5}));
}

TEST(ScanCodes, KeysAPcKeyboardLacksSendNothing) {
  EXPECT_FALSE(ScanCodesFor(SDL_SCANCODE_UNKNOWN, true));
  EXPECT_FALSE(ScanCodesFor(SDL_SCANCODE_AGAIN, true));
}

TEST(ScanCodes, EveryPressEndsTheCrawlAndNoReleaseDoes) {
  int mapped = 0;
  for (int key = 0; key < SDL_NUM_SCANCODES; ++key) {
    const auto down = ScanCodesFor(static_cast<SDL_Scancode>(key), true);
    const auto up = ScanCodesFor(static_cast<SDL_Scancode>(key), false);
    // Stops the test on a mismatch, so that up is known to hold a value when it's read below.
    ASSERT_EQ(down.has_value(), up.has_value()) << key;
    if (!down) {
      continue;
    }
    ++mapped;
    // The last byte is what counts: an extended press starts with 0xE0, which is itself not below
    // kBreakBit.
    EXPECT_LT(down->last(), kBreakBit) << key;
    EXPECT_GE(up->last(), kBreakBit) << key;
    EXPECT_EQ(down->count, up->count) << key;
  }
  EXPECT_GE(mapped, 105);  // a full PC keyboard and then some
}

TEST(ScanCodes, NoTwoKeysShareAPress) {
  std::set<Sequence> presses;
  int mapped = 0;
  for (int key = 0; key < SDL_NUM_SCANCODES; ++key) {
    if (key == SDL_SCANCODE_NONUSHASH) {
      continue;  // the ISO key beside Enter: a PC keyboard sends backslash's code for it
    }
    const Sequence press = Bytes(static_cast<SDL_Scancode>(key), true);
    if (!press.empty()) {
      ++mapped;
      presses.insert(press);
    }
  }
  // The set drops repeats, so two keys with the same press would make it smaller than the count.
  EXPECT_EQ(presses.size(), static_cast<std::size_t>(mapped));
}

TEST(ScanCodes, TheWholeMainBlockIsMapped) {
  for (int key = SDL_SCANCODE_A; key <= SDL_SCANCODE_KP_PERIOD; ++key) {
    EXPECT_TRUE(ScanCodesFor(static_cast<SDL_Scancode>(key), true)) << key;
  }
  // The modifiers have a range of their own in SDL's numbering, apart from the block above.
  for (int key = SDL_SCANCODE_LCTRL; key <= SDL_SCANCODE_RGUI; ++key) {
    EXPECT_TRUE(ScanCodesFor(static_cast<SDL_Scancode>(key), true)) << key;
  }
}

}  // namespace
}  // namespace adcrawl::window
