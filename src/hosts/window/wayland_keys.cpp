/*
 * Listens to the seat's keyboard on SDL's connection but through a separate event queue, and
 * counts presses and releases. Setting up takes two round trips, after which the listeners run
 * only when the counts are taken. Nothing here reads the socket at that point, so the counts
 * advance only as SDL's event pump reads it.
 */
#include "hosts/window/wayland_keys.h"

#include <SDL_syswm.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace adcrawl::window {
namespace {

// The keyboard inherits the seat's version, and the listener below has a handler for each event up
// to this one.
constexpr std::uint32_t kSeatVersion = 4;  // keyboards with repeat_info

void Keymap(void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*format*/, int fd,
            std::uint32_t /*size*/) {
  // The descriptor belongs to the receiver, so it must be closed even though the keymap is not
  // used, or each keymap event would leak one.
  close(fd);
}
// libwayland aborts when an event arrives for a null handler, so the events of no interest get
// empty functions.
void Enter(void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/,
           wl_surface* /*surface*/, wl_array* /*keys*/) {}
void Leave(void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/,
           wl_surface* /*surface*/) {}
void Key(void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, std::uint32_t /*time*/,
         std::uint32_t /*key*/, std::uint32_t state) {
  static_cast<WaylandKeys*>(data)->Add(state == WL_KEYBOARD_KEY_STATE_PRESSED);
}
void Modifiers(void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/,
               std::uint32_t /*depressed*/, std::uint32_t /*latched*/, std::uint32_t /*locked*/,
               std::uint32_t /*group*/) {}
void RepeatInfo(void* /*data*/, wl_keyboard* /*keyboard*/, std::int32_t /*rate*/,
                std::int32_t /*delay*/) {}

constexpr wl_keyboard_listener kKeyboardListener{Keymap, Enter, Leave, Key, Modifiers, RepeatInfo};

void Capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
  auto* keys = static_cast<WaylandKeys*>(data);
  // Asking a seat for a keyboard it does not have is a protocol error that would end the
  // connection SDL uses too.
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0) {
    wl_keyboard* keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(keyboard, &kKeyboardListener, keys);
    keys->Keyboard(keyboard);
  }
}
void SeatName(void* /*data*/, wl_seat* /*seat*/, const char* /*name*/) {}

constexpr wl_seat_listener kSeatListener{Capabilities, SeatName};

struct Binding {
  WaylandKeys* keys;
  wl_seat* seat;
};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t version) {
  auto* binding = static_cast<Binding*>(data);
  // Only the first seat announced is bound; the keys of further seats are not counted.
  if (binding->seat == nullptr && std::strcmp(interface, wl_seat_interface.name) == 0) {
    binding->seat = static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, kSeatVersion)));
    wl_seat_add_listener(binding->seat, &kSeatListener, binding->keys);
  }
}
void GlobalRemoved(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

constexpr wl_registry_listener kRegistryListener{Global, GlobalRemoved};

}  // namespace

std::unique_ptr<WaylandKeys> WaylandKeys::For(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_WAYLAND) {
    return nullptr;
  }
  wl_display* display = info.info.wl.display;
  // A queue of our own, so that SDL's dispatching never runs our listeners
  // and ours never runs SDL's.
  std::unique_ptr<WaylandKeys> keys(new WaylandKeys(display, wl_display_create_queue(display)));
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  // The queue is set on a wrapper, not on SDL's display object, so the registry is on our queue
  // from the start and no event of it can reach SDL's.
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), keys->queue_);
  keys->registry_ = wl_display_get_registry(wrapped);
  wl_proxy_wrapper_destroy(wrapped);
  Binding binding{keys.get(), nullptr};
  wl_registry_add_listener(keys->registry_, &kRegistryListener, &binding);
  // The seat, then its capabilities.
  for (int round = 0; round < 2; ++round) {
    // The first round trip delivers the globals and binds the seat. The seat's capabilities answer
    // that binding, so they come with the second, and the keyboard is requested from there.
    if (wl_display_roundtrip_queue(display, keys->queue_) < 0) {
      return nullptr;
    }
  }
  keys->seat_ = binding.seat;
  // Covers both a compositor without a seat and a seat without a keyboard.
  if (keys->keyboard_ == nullptr) {
    return nullptr;
  }
  // Keys heard during the set-up are dropped, so the first Take() starts from zero.
  keys->counts_ = {};
  return keys;
}

WaylandKeys::~WaylandKeys() {
  // The proxies go before the queue they are attached to. The display is SDL's and is not
  // disconnected here.
  if (keyboard_ != nullptr) {
    wl_keyboard_destroy(keyboard_);
  }
  if (seat_ != nullptr) {
    wl_seat_destroy(seat_);
  }
  if (registry_ != nullptr) {
    wl_registry_destroy(registry_);
  }
  wl_event_queue_destroy(queue_);
}

WaylandKeys::Counts WaylandKeys::Take() {
  // Runs the listeners for events already read and returns at once, without waiting for new ones.
  wl_display_dispatch_queue_pending(display_, queue_);
  const Counts taken = counts_;
  counts_ = {};
  return taken;
}

}  // namespace adcrawl::window
