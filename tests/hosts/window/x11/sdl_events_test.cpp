#include "hosts/window/x11/sdl_events.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/window/stop_signals.h"
#include "hosts/window/x11/sdl_backend.h"
#include "platform/key_queue.h"
#include "x11_messages.h"

namespace adcrawl::window::x11 {
namespace {

constexpr std::uint8_t kHeld = 0x9C;

class CountingWindow final : public WindowActions {
 public:
  void ToggleFullscreen() override { ++toggles; }
  void Relayout() override { ++relayouts; }
  void KeepOnScreen() override { ++placements; }

  int toggles = 0;
  int relayouts = 0;
  int placements = 0;
};

class SdlEventsTest : public ::testing::Test {
 protected:
  // SDL's event queue alone: without a display or a session bus to reach, SDL's
  // D-Bus start makes no attempt to launch a bus, which would leak.
  void SetUp() override {
    ::unsetenv("DISPLAY");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_Quit(); }

  static void Key(Uint32 type, SDL_Scancode key) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = key;
    SDL_PushEvent(&event);
  }
  static void Click(Uint8 button, Uint8 clicks) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = button;
    event.button.clicks = clicks;
    SDL_PushEvent(&event);
  }
  static void Window(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = id;
    SDL_PushEvent(&event);
  }

  // What the program reads at its frame's read of the data port, the events
  // pumped before it.
  std::uint8_t PumpAndRead(std::uint64_t frame, std::uint8_t held) {
    events_.Pump(keys_, window_);
    return keys_.LastByte(frame, held);
  }

  CountingWindow window_;
  platform::KeyQueue keys_;
  SdlEvents events_;
};

// What happens before a frame: an SDL key event, a window-system message SDL
// passes on, or the frame reading the last byte, which should be `read`.
struct Step {
  Uint32 sdl_type;
  SDL_Scancode scancode;
  std::optional<X11Event> x11;
  unsigned int detail;  // the X11 message's keycode or button
  std::optional<std::uint8_t> read;
};

Step Down(SDL_Scancode key) { return {SDL_KEYDOWN, key, std::nullopt, 0, std::nullopt}; }
Step Up(SDL_Scancode key) { return {SDL_KEYUP, key, std::nullopt, 0, std::nullopt}; }
Step Message(X11Event type, unsigned int detail) {
  return {0, SDL_SCANCODE_UNKNOWN, type, detail, std::nullopt};
}
Step Reads(std::uint8_t byte) { return {0, SDL_SCANCODE_UNKNOWN, std::nullopt, 0, byte}; }

// Read through GetParam(), which cppcheck does not follow.
struct KeysCase {
  // cppcheck-suppress unusedStructMember
  const char* name;
  // cppcheck-suppress unusedStructMember
  std::vector<Step> steps;
};

void PrintTo(const KeysCase& keys_case, std::ostream* out) { *out << keys_case.name; }

class SdlKeysTest : public SdlEventsTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(SdlKeysTest, EachFrameReadsTheLastByteOfTheKeysBeforeIt) {
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  std::uint8_t held = kHeld;
  std::uint64_t frames = 0;
  for (const Step& step : GetParam().steps) {
    if (step.read) {
      held = PumpAndRead(++frames, held);
      EXPECT_EQ(held, *step.read) << "frame " << frames;
    } else if (step.x11) {
      PushX11Event(*step.x11, step.detail);
    } else {
      Key(step.sdl_type, step.scancode);
    }
  }
}

// Keycode 38 is the A key, which SDL translates; 248 one it has no scan code for.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SdlKeysTest,
    ::testing::Values(
        KeysCase{"without_events_the_byte_is_kept", {Reads(kHeld), Reads(kHeld)}},
        KeysCase{"keys_arrive_as_their_scan_codes",
                 {Down(SDL_SCANCODE_A), Reads(0x1E), Up(SDL_SCANCODE_A), Reads(0x9E),
                  Down(SDL_SCANCODE_RCTRL), Reads(0x1D)}},
        KeysCase{"of_several_releases_only_the_last_counts",
                 {Up(SDL_SCANCODE_A), Up(SDL_SCANCODE_RCTRL), Reads(0x9D)}},
        KeysCase{"a_quick_tap_is_a_press_then_a_release",
                 {Up(SDL_SCANCODE_B), Down(SDL_SCANCODE_A), Up(SDL_SCANCODE_A), Reads(0x1E),
                  Reads(0x9E)}},
        KeysCase{"keys_without_a_scan_code_are_keys_as_well",
                 {Down(SDL_SCANCODE_UNKNOWN), Reads(0x55), Up(SDL_SCANCODE_UNKNOWN), Reads(0xD5)}},
        // A release SDL dropped of a key not seen going down stays dropped.
        KeysCase{
            "keys_sdl_drops_still_go_down_and_up",
            {Message(X11Event::kKeyPress, 248), Reads(0x55), Message(X11Event::kKeyRelease, 248),
             Reads(0xD5), Message(X11Event::kKeyRelease, 38), Reads(0xD5)}},
        KeysCase{"keys_sdl_translates_keep_their_own_scan_codes",
                 {Message(X11Event::kKeyPress, 38), Down(SDL_SCANCODE_A), Reads(0x1E),
                  Message(X11Event::kKeyRelease, 38), Up(SDL_SCANCODE_A), Reads(0x9E)}},
        KeysCase{
            "other_window_system_messages_are_no_keys",
            {Message(X11Event::kButtonPress, 1), Message(X11Event::kMotion, 0), Reads(kHeld)}}),
    [](const ::testing::TestParamInfo<KeysCase>& info) { return info.param.name; });

TEST_F(SdlEventsTest, ClosingTheWindowIsAKeyPress) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(PumpAndRead(1, kHeld), kCloseRequestCode);
  EXPECT_LT(kCloseRequestCode, 0x80);
}

TEST_F(SdlEventsTest, AfterAStopSignalAFloodOfEventsIsLeftUnhandled) {
  // In a child of its own, since the hang-up stays noted.
  EXPECT_EXIT(
      {
        CatchStopSignals();
        std::raise(SIGHUP);
        for (int resize = 0; resize < 1000; ++resize) {
          Window(SDL_WINDOWEVENT_SIZE_CHANGED);
        }
        events_.Pump(keys_, window_);
        std::exit(window_.relayouts == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(SdlEventsTest, ADoubleClickTogglesFullscreenAndIsNoKey) {
  Click(SDL_BUTTON_LEFT, 1);
  EXPECT_EQ(PumpAndRead(1, kHeld), kHeld);
  EXPECT_EQ(window_.toggles, 0);
  Click(SDL_BUTTON_LEFT, 2);
  Click(SDL_BUTTON_RIGHT, 2);
  EXPECT_EQ(PumpAndRead(2, kHeld), kHeld);
  EXPECT_EQ(window_.toggles, 1);
}

TEST_F(SdlEventsTest, EverySizeChangeRelaysOutThePicture) {
  Window(SDL_WINDOWEVENT_SIZE_CHANGED);
  Window(SDL_WINDOWEVENT_MOVED);
  Window(SDL_WINDOWEVENT_SIZE_CHANGED);
  PumpAndRead(1, kHeld);
  EXPECT_EQ(window_.relayouts, 2);
  EXPECT_EQ(window_.placements, 3);
}

// Whether the thread is asleep, as the kernel tells of it.
bool Sleeping(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t end = line.rfind(')');
  return end != std::string::npos && line.compare(end + 2, 1, "S") == 0;
}

TEST_F(SdlEventsTest, AKeyPressedWhileTheClockWaitsIsInTheQueueWhenTheWaitEnds) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SdlBackend backend({});
  const pid_t waiting = ::gettid();
  // Pressed once the wait has begun: the program reads the queue right after it.
  std::thread pressing([waiting] {
    while (!Sleeping(waiting)) {
      std::this_thread::yield();
    }
    Key(SDL_KEYDOWN, SDL_SCANCODE_A);
  });
  const auto wait = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  backend.PumpUntil(wait.time_since_epoch(), keys_, window_);
  pressing.join();
  EXPECT_EQ(keys_.LastByte(1, kHeld), 0x1E);
}

}  // namespace
}  // namespace adcrawl::window::x11
