#include "hosts/window/x11/scan_codes.h"

#include <gtest/gtest.h>

#include "platform/scan_codes.h"

namespace adcrawl::window::x11 {
namespace {

struct HeldByte {
  SDL_Scancode key;
  // Read through GetParam(), which cppcheck does not follow.
  // cppcheck-suppress unusedStructMember
  bool pressed;
  std::uint8_t held;
};

class HeldScanCodes : public ::testing::TestWithParam<HeldByte> {};

TEST_P(HeldScanCodes, AreTheLastByteTheKeyboardSends) {
  EXPECT_EQ(HeldScanCode(GetParam().key, GetParam().pressed), GetParam().held);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HeldScanCodes,
    ::testing::Values(
        HeldByte{SDL_SCANCODE_A, true, 0x1E}, HeldByte{SDL_SCANCODE_A, false, 0x9E},
        HeldByte{SDL_SCANCODE_ESCAPE, true, 0x01}, HeldByte{SDL_SCANCODE_SPACE, false, 0xB9},
        HeldByte{SDL_SCANCODE_F12, true, 0x58}, HeldByte{SDL_SCANCODE_NONUSHASH, true, 0x2B},
        // Extended keys: the E0 before the code does not stay.
        HeldByte{SDL_SCANCODE_KP_ENTER, true, 0x1C}, HeldByte{SDL_SCANCODE_RCTRL, false, 0x9D},
        HeldByte{SDL_SCANCODE_DELETE, false, 0xD3}, HeldByte{SDL_SCANCODE_AUDIOMUTE, true, 0x20},
        // E0 2A E0 37 and E0 B7 E0 AA.
        HeldByte{SDL_SCANCODE_PRINTSCREEN, true, 0x37},
        HeldByte{SDL_SCANCODE_PRINTSCREEN, false, 0xAA}, HeldByte{SDL_SCANCODE_PAUSE, true, 0x45},
        HeldByte{SDL_SCANCODE_PAUSE, false, 0xC5},
        // Keys the table lacks, and keys SDL cannot name.
        HeldByte{SDL_SCANCODE_AGAIN, true, 0x55}, HeldByte{SDL_SCANCODE_AGAIN, false, 0xD5},
        HeldByte{SDL_SCANCODE_UNKNOWN, true, 0x55}));

TEST(ScanCodes, EveryPressEndsTheCrawlAndNoReleaseDoes) {
  for (int key = 0; key < SDL_NUM_SCANCODES; ++key) {
    EXPECT_LT(HeldScanCode(static_cast<SDL_Scancode>(key), true), platform::kBreakBit) << key;
    EXPECT_GE(HeldScanCode(static_cast<SDL_Scancode>(key), false), platform::kBreakBit) << key;
  }
}

TEST(ScanCodes, TheWholeMainBlockHasItsOwnCodes) {
  // The ranges SDL numbers in the order of a PC keyboard's keys; none is left
  // to the code for keys the table lacks.
  const std::uint8_t other = HeldScanCode(SDL_SCANCODE_UNKNOWN, true);
  for (int key = SDL_SCANCODE_A; key <= SDL_SCANCODE_KP_PERIOD; ++key) {
    EXPECT_NE(HeldScanCode(static_cast<SDL_Scancode>(key), true), other) << key;
  }
  for (int key = SDL_SCANCODE_LCTRL; key <= SDL_SCANCODE_RGUI; ++key) {
    EXPECT_NE(HeldScanCode(static_cast<SDL_Scancode>(key), true), other) << key;
  }
}

}  // namespace
}  // namespace adcrawl::window::x11
