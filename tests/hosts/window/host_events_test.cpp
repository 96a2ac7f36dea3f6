/*
 * Checks how events waiting in SDL's queue turn into the byte LastByte returns, and which of them
 * act on the window instead. A test queues events through the fixture's helpers or PushX11Event,
 * then calls LastByte, which takes them in and returns a new scan code or, if no key came, the
 * held byte passed as its second argument. Calls on the window end up in counters that the tests
 * read after LastByte. Bytes below 0x80 are presses, the others releases.
 */
#include "hosts/window/host_events.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "hosts/window/stop_signals.h"
#include "x11_messages.h"

namespace adcrawl::window {
namespace {

class CountingWindow final : public WindowActions {
 public:
  void ToggleFullscreen() override { ++toggles; }
  void Relayout() override { ++relayouts; }
  void KeepOnScreen() override { ++placements; }

  int toggles = 0;
  int relayouts = 0;
  int placements = 0;
};

// The members are built before SetUp starts SDL, so constructing HostEvents must not depend on a
// running event queue.
class HostEventsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  void TearDown() override { SDL_Quit(); }

  static void Key(Uint32 type, SDL_Scancode key) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = key;
    // SDL_PushEvent copies the event, so a local one is enough.
    SDL_PushEvent(&event);
  }
  static void Click(Uint8 button, Uint8 clicks) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = button;
    // SDL counts the clicks made in quick succession here: 2 marks the second press of a double
    // click.
    event.button.clicks = clicks;
    SDL_PushEvent(&event);
  }
  static void Window(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = id;
    SDL_PushEvent(&event);
  }

  // Declared before events_, which is initialised from it.
  CountingWindow window_;
  HostEvents events_{window_};
};

TEST_F(HostEventsTest, WithoutEventsTheControllerKeepsItsByte) {
  EXPECT_EQ(events_.LastByte(5, 0x9C), 0x9C);
}

// A release is the press code with the top bit set: 0x1E becomes 0x9E.
TEST_F(HostEventsTest, KeysArriveAsTheirScanCodes) {
  Key(SDL_KEYDOWN, SDL_SCANCODE_A);
  EXPECT_EQ(events_.LastByte(1, 0x9C), 0x1E);
  Key(SDL_KEYUP, SDL_SCANCODE_A);
  EXPECT_EQ(events_.LastByte(2, 0x1E), 0x9E);
  Key(SDL_KEYDOWN, SDL_SCANCODE_RCTRL);
  EXPECT_EQ(events_.LastByte(3, 0x9E), 0x1D);
}

// Both releases wait at the same call: 0x9E is passed over and 0x9D returned.
TEST_F(HostEventsTest, OfSeveralReleasesOnlyTheLastByteCounts) {
  Key(SDL_KEYUP, SDL_SCANCODE_A);
  Key(SDL_KEYUP, SDL_SCANCODE_RCTRL);
  EXPECT_EQ(events_.LastByte(1, 0x9C), 0x9D);
}

// The first call passes over B's release and stops at A's press, leaving A's release queued for
// the second call. Without that stop the press would be lost.
TEST_F(HostEventsTest, AQuickTapIsReadAsAPressThenARelease) {
  Key(SDL_KEYUP, SDL_SCANCODE_B);
  Key(SDL_KEYDOWN, SDL_SCANCODE_A);
  Key(SDL_KEYUP, SDL_SCANCODE_A);
  EXPECT_EQ(events_.LastByte(1, 0x9C), 0x1E);
  EXPECT_EQ(events_.LastByte(2, 0x1E), 0x9E);
}

TEST_F(HostEventsTest, KeysWithoutAScanCodeAreKeysAsWell) {
  Key(SDL_KEYDOWN, SDL_SCANCODE_UNKNOWN);
  EXPECT_LT(events_.LastByte(1, 0x9C), 0x80);
  Key(SDL_KEYUP, SDL_SCANCODE_UNKNOWN);
  EXPECT_GE(events_.LastByte(2, 0x55), 0x80);
}

TEST_F(HostEventsTest, KeysSdlDropsStillGoDownAndUp) {
  // SDL leaves window-system messages switched off until they are enabled.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  PushX11Event(X11Event::kKeyPress, 248);
  EXPECT_EQ(events_.LastByte(1, 0x9C), 0x55);
  PushX11Event(X11Event::kKeyRelease, 248);
  EXPECT_EQ(events_.LastByte(2, 0x55), 0xD5);
  // A release SDL dropped for a key it had seen go down stays dropped.
  PushX11Event(X11Event::kKeyRelease, 38);
  EXPECT_EQ(events_.LastByte(3, 0x9C), 0x9C);
}

// The X message goes in ahead of SDL's own event for the same key, the order in which the driver
// queues them. The pair must give one byte, 0x1E, and not the 0x55 of a dropped key.
TEST_F(HostEventsTest, KeysSdlTranslatesKeepTheirOwnScanCodes) {
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  PushX11Event(X11Event::kKeyPress, 38);
  Key(SDL_KEYDOWN, SDL_SCANCODE_A);
  EXPECT_EQ(events_.LastByte(1, 0x9C), 0x1E);
  PushX11Event(X11Event::kKeyRelease, 38);
  Key(SDL_KEYUP, SDL_SCANCODE_A);
  EXPECT_EQ(events_.LastByte(2, 0x1E), 0x9E);
}

TEST_F(HostEventsTest, OtherWindowSystemMessagesAreNoKeys) {
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  PushX11Event(X11Event::kButtonPress, 1);
  PushX11Event(X11Event::kMotion, 0);
  EXPECT_EQ(events_.LastByte(1, 0x9C), 0x9C);
}

TEST_F(HostEventsTest, ClosingTheWindowIsAKeyPress) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(events_.LastByte(1, 0x9C), kCloseRequestCode);
  EXPECT_LT(kCloseRequestCode, 0x80);
}

// The child exits with 0 only if the held byte came back before the signal and the close code
// after it. The signals must be caught before the raise, since SIGHUP ends a process by default.
TEST_F(HostEventsTest, AStopSignalIsAKeyPress) {
  // In a child of its own, since the hang-up stays noted.
  EXPECT_EXIT(
      {
        CatchStopSignals();
        const bool before = events_.LastByte(1, 0x9C) == 0x9C;
        std::raise(SIGHUP);
        std::exit(before && events_.LastByte(2, 0x9C) == kCloseRequestCode ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(HostEventsTest, ADoubleClickTogglesFullscreenAndIsNoKey) {
  Click(SDL_BUTTON_LEFT, 1);
  EXPECT_EQ(events_.LastByte(1, 0x9C), 0x9C);
  EXPECT_EQ(window_.toggles, 0);
  Click(SDL_BUTTON_LEFT, 2);
  Click(SDL_BUTTON_RIGHT, 2);
  EXPECT_EQ(events_.LastByte(2, 0x9C), 0x9C);
  EXPECT_EQ(window_.toggles, 1);
}

// A move places the window anew but leaves the picture's layout alone, hence three placements to
// two relayouts.
TEST_F(HostEventsTest, EverySizeChangeRelaysOutThePicture) {
  Window(SDL_WINDOWEVENT_SIZE_CHANGED);
  Window(SDL_WINDOWEVENT_MOVED);
  Window(SDL_WINDOWEVENT_SIZE_CHANGED);
  events_.LastByte(1, 0x9C);
  EXPECT_EQ(window_.relayouts, 2);
  EXPECT_EQ(window_.placements, 3);
}

}  // namespace
}  // namespace adcrawl::window
