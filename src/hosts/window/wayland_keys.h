#pragma once

#include <SDL.h>

#include <memory>

struct wl_display;
struct wl_event_queue;
struct wl_keyboard;
struct wl_registry;
struct wl_seat;

namespace adcrawl::window {

// The compositor's keyboard, heard beside SDL on its own Wayland connection:
// SDL drops keys it has no scan code for, and posts no window-system messages
// on Wayland, so this is where such keys are seen at all.
class WaylandKeys {
 public:
  // Nothing when `window` is not on Wayland or the compositor has no seat.
  static std::unique_ptr<WaylandKeys> For(SDL_Window* window);
  ~WaylandKeys();
  WaylandKeys(const WaylandKeys&) = delete;
  WaylandKeys& operator=(const WaylandKeys&) = delete;

  struct Counts {
    int presses = 0;
    int releases = 0;
  };
  // The keys that went down and up since the last call, as far as SDL has
  // read the compositor's events by now.
  Counts Take();

  // For the listeners.
  void Add(bool pressed) { (pressed ? counts_.presses : counts_.releases) += 1; }
  void Keyboard(wl_keyboard* keyboard) { keyboard_ = keyboard; }

 private:
  WaylandKeys(wl_display* display, wl_event_queue* queue) : display_(display), queue_(queue) {}

  wl_display* display_;
  wl_event_queue* queue_;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  Counts counts_;
};

}  // namespace adcrawl::window
