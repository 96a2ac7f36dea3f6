/*
 * Turns the seat's pointer and keyboard events into a list of key changes and a count of
 * double-clicks, kept until they are asked for. Binding the seat brings a capabilities event,
 * which creates or destroys the keyboard and pointer objects; their listeners carry the
 * WaylandInput as data and call back into it while the connection's events are dispatched. Motion
 * only stores a position, and a left press is judged at the last one stored. The Take methods hand
 * over what has gathered and leave nothing behind.
 */
#include "hosts/window/wayland/wayland_input.h"

#include <linux/input-event-codes.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace adcrawl::window::wayland {
namespace {

// Pointers with frame events; keyboards with repeat_info.
constexpr std::uint32_t kSeatVersion = 5;

WaylandInput& InputOf(void* data) { return *static_cast<WaylandInput*>(data); }

void Keymap(void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*format*/, int fd,
            std::uint32_t /*size*/) {
  // The descriptor belongs to this client once the event arrives, so each keymap event would leak
  // one without this.
  close(fd);  // keys are told apart by code, whatever they are labelled
}
void KeyboardEnter(void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/,
                   wl_surface* /*surface*/, wl_array* /*keys*/) {}
void KeyboardLeave(void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/,
                   wl_surface* /*surface*/) {}
void Key(void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, std::uint32_t /*time*/,
         std::uint32_t key, std::uint32_t state) {
  InputOf(data).AddKey(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
}
void Modifiers(void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/,
               std::uint32_t /*depressed*/, std::uint32_t /*latched*/, std::uint32_t /*locked*/,
               std::uint32_t /*group*/) {}
void RepeatInfo(void* /*data*/, wl_keyboard* /*keyboard*/, std::int32_t /*rate*/,
                std::int32_t /*delay*/) {}

// Filled by position, in the protocol's event order. The empty handlers must stay: libwayland
// aborts when an event arrives for a null entry.
constexpr wl_keyboard_listener kKeyboardListener{Keymap, KeyboardEnter, KeyboardLeave,
                                                 Key,    Modifiers,     RepeatInfo};

void PointerEnter(void* data, wl_pointer* /*pointer*/, std::uint32_t /*serial*/,
                  wl_surface* /*surface*/, wl_fixed_t x, wl_fixed_t y) {
  // An enter event carries its own position; without storing it, a press before the first motion
  // would be judged at the place where the pointer was last seen.
  InputOf(data).PointerAt(wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void PointerLeave(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*serial*/,
                  wl_surface* /*surface*/) {}
void Motion(void* data, wl_pointer* /*pointer*/, std::uint32_t /*time*/, wl_fixed_t x,
            wl_fixed_t y) {
  InputOf(data).PointerAt(wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void Button(void* data, wl_pointer* /*pointer*/, std::uint32_t /*serial*/, std::uint32_t time,
            std::uint32_t button, std::uint32_t state) {
  // Other buttons neither count nor break a run of left clicks, and releases are dropped.
  if (button == BTN_LEFT && state == WL_POINTER_BUTTON_STATE_PRESSED) {
    InputOf(data).LeftPress(time);
  }
}
void Axis(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*time*/, std::uint32_t /*axis*/,
          wl_fixed_t /*value*/) {}
void Frame(void* /*data*/, wl_pointer* /*pointer*/) {}
void AxisSource(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*source*/) {}
void AxisStop(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*time*/,
              std::uint32_t /*axis*/) {}
void AxisDiscrete(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*axis*/,
                  std::int32_t /*discrete*/) {}

// The events of later versions than the seat's are never sent.
constexpr wl_pointer_listener kPointerListener{PointerEnter, PointerLeave, Motion,     Button,
                                               Axis,         Frame,        AxisSource, AxisStop,
                                               AxisDiscrete, nullptr};

void SeatCapabilities(void* data, wl_seat* /*seat*/, std::uint32_t capabilities) {
  InputOf(data).Capabilities(capabilities);
}
void SeatName(void* /*data*/, wl_seat* /*seat*/, const char* /*name*/) {}

constexpr wl_seat_listener kSeatListener{SeatCapabilities, SeatName};

}  // namespace

// Places a press in its run by comparing its time with the previous press but its position with
// the run's first.
int ClickCounter::Press(std::uint32_t milliseconds, double x, double y) {
  // The unsigned subtraction stays right when the compositor's clock wraps: from 4294967200 to 100
  // is 196 ms, still in the run. The test of clicks_ keeps the initial zeros from passing for an
  // earlier press.
  const bool same_run = clicks_ > 0 && milliseconds - last_ <= kDoubleClickMilliseconds &&
                        std::abs(x - x_) <= kDoubleClickRadius &&
                        std::abs(y - y_) <= kDoubleClickRadius;
  // The anchor moves only here, so a run cannot drift: quick presses at x 0, 30 and 60 return 1, 2
  // and 1, the third being 60 pixels from the first.
  if (!same_run) {
    clicks_ = 0;
    x_ = x;
    y_ = y;
  }
  last_ = milliseconds;
  return ++clicks_;
}

// Either device may be null, if the seat never offered it or has since withdrawn it.
WaylandInput::~WaylandInput() {
  if (keyboard_ != nullptr) {
    wl_keyboard_destroy(keyboard_);
  }
  if (pointer_ != nullptr) {
    wl_pointer_destroy(pointer_);
  }
  if (seat_ != nullptr) {
    wl_seat_destroy(seat_);
  }
}

// Later seats are ignored, so name and version matter only on the first call. The version is
// capped both ways: the compositor refuses one above what it advertised, and one above
// kSeatVersion could bring events the listener tables have no handler for.
void WaylandInput::BindSeat(wl_registry* registry, std::uint32_t name, std::uint32_t version) {
  if (seat_ != nullptr) {
    return;
  }
  seat_ = static_cast<wl_seat*>(
      wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, kSeatVersion)));
  wl_seat_add_listener(seat_, &kSeatListener, this);
}

// The event gives the seat's whole set each time, so it is compared with the objects held: a
// repeated bit creates no second keyboard, and a cleared one destroys the object and nulls it,
// ready for the device to come back.
void WaylandInput::Capabilities(std::uint32_t capabilities) {
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (keyboard && keyboard_ == nullptr) {
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
  } else if (!keyboard && keyboard_ != nullptr) {
    wl_keyboard_destroy(keyboard_);
    keyboard_ = nullptr;
  }
  const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (pointer && pointer_ == nullptr) {
    pointer_ = wl_seat_get_pointer(seat_);
    wl_pointer_add_listener(pointer_, &kPointerListener, this);
  } else if (!pointer && pointer_ != nullptr) {
    wl_pointer_destroy(pointer_);
    pointer_ = nullptr;
  }
}

// Counts only the press that is exactly second in its run, so four quick presses in one place make
// one double-click, not two or three.
void WaylandInput::LeftPress(std::uint32_t milliseconds) {
  if (clicks_.Press(milliseconds, pointer_x_, pointer_y_) == 2) {
    ++double_clicks_;
  }
}

// The exchange leaves an empty list, so each change is handed over once, in the order it arrived.
std::vector<WaylandInput::Key> WaylandInput::TakeKeys() { return std::exchange(keys_, {}); }

int WaylandInput::TakeDoubleClicks() { return std::exchange(double_clicks_, 0); }

// A flag and not a count: several requests between two calls are reported as one.
bool WaylandInput::TakeCloseRequest() { return std::exchange(close_requested_, false); }

}  // namespace adcrawl::window::wayland
