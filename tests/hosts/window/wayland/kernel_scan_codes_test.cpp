/*
 * Holds the mapping from kernel keycodes to that for SDL keys: for a list of key pairs, a press
 * and a release must each give the byte x11::HeldScanCode gives for the same key. The expected
 * bytes are not written here, so a change on the SDL side shifts what these cases demand. A second
 * test sweeps the whole keycode range and checks just which side of platform::kBreakBit each byte
 * falls on.
 */
#include "hosts/window/wayland/kernel_scan_codes.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include "hosts/window/x11/scan_codes.h"
#include "platform/scan_codes.h"

namespace adcrawl::window::wayland {
namespace {

struct SameKey {
  std::uint32_t kernel;
  SDL_Scancode sdl;
};

class KernelKeys : public ::testing::TestWithParam<SameKey> {};

// A Wayland compositor's key sends what the same key sends on X11.
TEST_P(KernelKeys, SendWhatTheSameKeySendsThroughSdl) {
  // Both directions are compared because a release is not always the press with the high bit set:
  // Print Screen gives 0x37 down but 0xAA up.
  for (const bool pressed : {true, false}) {
    EXPECT_EQ(KernelKeyScanCode(GetParam().kernel, pressed),
              x11::HeldScanCode(GetParam().sdl, pressed))
        << GetParam().kernel << (pressed ? " down" : " up");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KernelKeys,
    ::testing::Values(
        SameKey{KEY_ESC, SDL_SCANCODE_ESCAPE}, SameKey{KEY_A, SDL_SCANCODE_A},
        SameKey{KEY_SPACE, SDL_SCANCODE_SPACE}, SameKey{KEY_KPDOT, SDL_SCANCODE_KP_PERIOD},
        SameKey{KEY_102ND, SDL_SCANCODE_NONUSBACKSLASH}, SameKey{KEY_F11, SDL_SCANCODE_F11},
        SameKey{KEY_F12, SDL_SCANCODE_F12}, SameKey{KEY_KPENTER, SDL_SCANCODE_KP_ENTER},
        SameKey{KEY_RIGHTCTRL, SDL_SCANCODE_RCTRL}, SameKey{KEY_KPSLASH, SDL_SCANCODE_KP_DIVIDE},
        SameKey{KEY_SYSRQ, SDL_SCANCODE_PRINTSCREEN}, SameKey{KEY_RIGHTALT, SDL_SCANCODE_RALT},
        SameKey{KEY_HOME, SDL_SCANCODE_HOME}, SameKey{KEY_UP, SDL_SCANCODE_UP},
        SameKey{KEY_PAGEUP, SDL_SCANCODE_PAGEUP}, SameKey{KEY_LEFT, SDL_SCANCODE_LEFT},
        SameKey{KEY_RIGHT, SDL_SCANCODE_RIGHT}, SameKey{KEY_END, SDL_SCANCODE_END},
        SameKey{KEY_DOWN, SDL_SCANCODE_DOWN}, SameKey{KEY_PAGEDOWN, SDL_SCANCODE_PAGEDOWN},
        SameKey{KEY_INSERT, SDL_SCANCODE_INSERT}, SameKey{KEY_DELETE, SDL_SCANCODE_DELETE},
        SameKey{KEY_PAUSE, SDL_SCANCODE_PAUSE}, SameKey{KEY_LEFTMETA, SDL_SCANCODE_LGUI},
        SameKey{KEY_RIGHTMETA, SDL_SCANCODE_RGUI}, SameKey{KEY_COMPOSE, SDL_SCANCODE_APPLICATION},
        // Keys beyond a PC keyboard's 104, and codes no key has.
        SameKey{KEY_RECORD, SDL_SCANCODE_UNKNOWN}, SameKey{84, SDL_SCANCODE_UNKNOWN},
        SameKey{KEY_MAX, SDL_SCANCODE_UNKNOWN}));

TEST(ScanCodes, EveryKernelKeyPressEndsTheCrawlAndNoReleaseDoes) {
  // The bound takes in KEY_MAX itself. Codes with no key must give a byte as well: the pairs with
  // SDL_SCANCODE_UNKNOWN expect 0x55 down and 0xD5 up.
  for (std::uint32_t key = 0; key <= KEY_MAX; ++key) {
    EXPECT_LT(KernelKeyScanCode(key, true), platform::kBreakBit) << key;
    EXPECT_GE(KernelKeyScanCode(key, false), platform::kBreakBit) << key;
  }
}

}  // namespace
}  // namespace adcrawl::window::wayland
