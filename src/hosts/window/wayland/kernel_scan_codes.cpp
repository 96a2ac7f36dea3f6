#include "hosts/window/wayland/kernel_scan_codes.h"

#include <linux/input-event-codes.h>

#include "platform/scan_codes.h"

namespace adcrawl::window::wayland {
namespace {

// The kernel numbers the keys of a PC keyboard by their set-1 make codes, from
// Esc to the keypad's full stop and from the key left of Z to F12; the keys
// that send E0 first it numbers apart.
constexpr std::uint32_t kLastKernelKeyOfItsCode = KEY_KPDOT;
constexpr std::uint32_t kFirstKernelKeysAgain[] = {KEY_102ND, KEY_F11, KEY_F12};

struct KernelKey {
  std::uint32_t key;
  std::uint8_t make;
};

constexpr KernelKey kKernelExtendedKeys[] = {
    {KEY_KPENTER, 0x1C},   {KEY_RIGHTCTRL, 0x1D}, {KEY_KPSLASH, 0x35}, {KEY_RIGHTALT, 0x38},
    {KEY_HOME, 0x47},      {KEY_UP, 0x48},        {KEY_PAGEUP, 0x49},  {KEY_LEFT, 0x4B},
    {KEY_RIGHT, 0x4D},     {KEY_END, 0x4F},       {KEY_DOWN, 0x50},    {KEY_PAGEDOWN, 0x51},
    {KEY_INSERT, 0x52},    {KEY_DELETE, 0x53},    {KEY_PAUSE, 0x45},   {KEY_LEFTMETA, 0x5B},
    {KEY_RIGHTMETA, 0x5C}, {KEY_COMPOSE, 0x5D},
};

}  // namespace

std::uint8_t KernelKeyScanCode(std::uint32_t key, bool pressed) {
  if (key == KEY_SYSRQ) {
    return pressed ? platform::kPrintScreenMakeCode : platform::kPrintScreenLastBreakCode;
  }
  std::uint8_t make = platform::kUnknownKeyMakeCode;
  bool own_code = key >= KEY_ESC && key <= kLastKernelKeyOfItsCode;
  for (const std::uint32_t again : kFirstKernelKeysAgain) {
    own_code = own_code || key == again;
  }
  if (own_code) {
    make = static_cast<std::uint8_t>(key);
  }
  for (const KernelKey& entry : kKernelExtendedKeys) {
    if (entry.key == key) {
      make = entry.make;
    }
  }
  return pressed ? make : platform::BreakCode(make);
}

}  // namespace adcrawl::window::wayland
