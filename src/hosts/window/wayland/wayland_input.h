#pragma once

#include <cstdint>
#include <vector>

struct wl_keyboard;
struct wl_pointer;
struct wl_registry;
struct wl_seat;

namespace adcrawl::window::wayland {

// Counts the clicks of a run of presses, as desktops count a double-click:
// each within kDoubleClickMilliseconds of the last and kDoubleClickRadius
// pixels of the first, along both axes.
class ClickCounter {
 public:
  static constexpr std::uint32_t kDoubleClickMilliseconds = 500;
  static constexpr double kDoubleClickRadius = 32;

  // The press's place in its run: 1 for a single click, 2 for a double-click, ...
  int Press(std::uint32_t milliseconds, double x, double y);

 private:
  int clicks_ = 0;
  std::uint32_t last_ = 0;
  double x_ = 0;
  double y_ = 0;
};

// What the person at the screen did, heard from the compositor's seat: keys
// going down and up, double-clicks, and a request to close the window.
class WaylandInput {
 public:
  WaylandInput() = default;
  ~WaylandInput();
  WaylandInput(const WaylandInput&) = delete;
  WaylandInput& operator=(const WaylandInput&) = delete;

  // A key as the kernel names it (evdev's KEY_ codes), whatever the keymap.
  struct Key {
    std::uint32_t code = 0;
    bool pressed = false;
  };

  // The first seat the compositor offers; a compositor without one has no input.
  void BindSeat(wl_registry* registry, std::uint32_t name, std::uint32_t version);

  // What came since the last call.
  std::vector<Key> TakeKeys();
  int TakeDoubleClicks();
  bool TakeCloseRequest();

  // For the listeners.
  void Capabilities(std::uint32_t capabilities);
  void AddKey(std::uint32_t code, bool pressed) { keys_.push_back({code, pressed}); }
  void PointerAt(double x, double y) {
    pointer_x_ = x;
    pointer_y_ = y;
  }
  void LeftPress(std::uint32_t milliseconds);
  void RequestClose() { close_requested_ = true; }

 private:
  wl_seat* seat_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  std::vector<Key> keys_;
  ClickCounter clicks_;
  double pointer_x_ = 0;
  double pointer_y_ = 0;
  int double_clicks_ = 0;
  bool close_requested_ = false;
};

}  // namespace adcrawl::window::wayland
