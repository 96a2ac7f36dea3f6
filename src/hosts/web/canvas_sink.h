#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/host_interfaces.h"

namespace adcrawl::web {

inline constexpr std::uint64_t kNoRetrace = 0;

// Where the page's picture goes.
class Canvas {
 public:
  virtual ~Canvas() = default;
  // The graphics screen as shown at retrace start `retrace`: 320 x 200 pixels
  // of red, green, blue and opaque alpha bytes, row-major.
  virtual void ShowPicture(std::span<const std::uint8_t> rgba, std::uint64_t retrace) = 0;
  // The text mode's screen, which the program leaves cleared.
  virtual void ShowTextScreen() = 0;
};

// The emulated PC's display. Keeps what the latest retrace start showed, and
// hands it to the canvas once per animation frame however many retraces began.
class CanvasSink final : public platform::DisplaySink {
 public:
  explicit CanvasSink(Canvas& canvas) : canvas_(canvas) {}

  void ShowFrame(const platform::Frame& frame) override;
  void ModeSet(std::uint8_t mode) override;

  // Draws what changed since the last call, if anything did.
  void Present();

 private:
  Canvas& canvas_;
  std::array<std::uint8_t, platform::kVisibleBytes> pixels_{};
  platform::Palette palette_{};
  std::uint64_t retrace_ = kNoRetrace;  // the retrace start that showed pixels_
  bool text_mode_ = false;
  bool changed_ = false;
  std::array<std::uint8_t, platform::kVisibleBytes * 4> rgba_{};
};

}  // namespace adcrawl::web
