#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

// What the emulated PC needs from the world around it: a clock for the vertical
// retrace, a keyboard, and somewhere to show the picture.
namespace adcrawl::platform {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kVisibleBytes = kScreenWidth * kScreenHeight;
inline constexpr int kPaletteEntries = 256;
using Palette = std::array<std::uint8_t, kPaletteEntries * 3>;  // red, green, blue 0..63
// The visible part of the video window: palette indices, row-major.
using ScreenPixels = std::span<const std::uint8_t, kVisibleBytes>;

// The retrace bit at one moment, and how many retraces have begun since the clock started.
struct RetraceSample {
  bool in_retrace = false;
  std::uint64_t retraces_begun = 0;
};

class RetraceClock {
 public:
  virtual ~RetraceClock() = default;
  // One read of the input status port. A clock may sleep here: the program only
  // polls this bit while it has nothing else to do.
  virtual RetraceSample Poll() = 0;
};

class KeySource {
 public:
  virtual ~KeySource() = default;
  // The last byte the keyboard has sent by now (scan code set 1), given the byte
  // the controller held before. Asked at every read of the data port.
  virtual std::uint8_t LastByte(std::uint64_t retraces_begun, std::uint8_t held) = 0;
};

struct Frame {
  ScreenPixels pixels;
  const Palette* palette = nullptr;
  std::uint64_t retrace = 0;  // which retrace start this picture was shown at, from 1
};

class DisplaySink {
 public:
  virtual ~DisplaySink() = default;
  // At every retrace start that the program observes, once, with what the refresh shows.
  virtual void ShowFrame(const Frame& frame) = 0;
  // After every mode set, with the new mode.
  virtual void ModeSet(std::uint8_t /*mode*/) {}
};

// Thrown from a host's clock, key source or sink to end a run early. The reason
// is for the host to report; a planned stop leaves it empty.
struct HostStop {
  std::string reason;
};

}  // namespace adcrawl::platform
