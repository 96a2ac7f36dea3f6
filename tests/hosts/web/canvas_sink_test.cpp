/*
 * Feeds hand-made frames to a CanvasSink whose canvas only records what it is asked to draw.
 * Frames are handed over with ShowFrame and drawn at Present, so the tests look at which frame,
 * and how many, come out of a given order of calls.
 */
#include "hosts/web/canvas_sink.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/vga.h"

namespace adcrawl::web {
namespace {

class RecordingCanvas final : public Canvas {
 public:
  void ShowPicture(std::span<const std::uint8_t> rgba, std::uint64_t retrace) override {
    // The span is only a view, so the bytes are copied for checking later.
    pictures.emplace_back(rgba.begin(), rgba.end());
    retraces.push_back(retrace);
  }
  void ShowTextScreen() override { ++text_screens; }

  std::vector<std::vector<std::uint8_t>> pictures;
  std::vector<std::uint64_t> retraces;
  int text_screens = 0;
};

class CanvasSinkTest : public ::testing::Test {
 protected:
  // `pixels_` is a view of `storage_`, so a test can change the pixels after handing a frame over
  // and see whether the change leaks into the picture.
  void Show(std::uint64_t retrace) { sink_.ShowFrame({pixels_, &palette_, retrace}); }

  RecordingCanvas canvas_;
  // Members are built in the order written here: the canvas must come before the sink, and the
  // storage before the view of it.
  CanvasSink sink_{canvas_};
  std::vector<std::uint8_t> storage_ = std::vector<std::uint8_t>(platform::kVisibleBytes);
  platform::ScreenPixels pixels_{storage_.data(), platform::kVisibleBytes};
  platform::Palette palette_{};
};

TEST_F(CanvasSinkTest, DrawsTheLatestPictureOnceAsEightBitColours) {
  palette_[3 * 7] = 63;  // entry 7: full red, half green, no blue
  palette_[3 * 7 + 1] = 32;
  storage_[1] = 7;
  Show(5);
  storage_[2] = 7;
  // This replaces the frame of retrace 5, which was never presented, so only retrace 6 is
  // recorded.
  Show(6);
  storage_[3] = 7;  // drawn after the retrace start: not yet shown
  sink_.Present();
  // With no new frame since the last call, this one must draw nothing.
  sink_.Present();
  ASSERT_EQ(canvas_.pictures.size(), 1U);
  EXPECT_EQ(canvas_.retraces, std::vector<std::uint64_t>{6});
  const std::vector<std::uint8_t>& rgba = canvas_.pictures[0];
  ASSERT_EQ(rgba.size(), platform::kVisibleBytes * 4U);
  const std::vector<std::uint8_t> black{0, 0, 0, 255};
  // Level 63 becomes 255 and level 32 becomes 130; the fourth byte is full opacity.
  const std::vector<std::uint8_t> red{255, 130, 0, 255};
  for (const auto& [pixel, colour] : std::vector<std::pair<int, std::vector<std::uint8_t>>>{
           {0, black}, {1, red}, {2, red}, {3, black}}) {
    EXPECT_EQ(std::vector<std::uint8_t>(rgba.begin() + pixel * 4, rgba.begin() + pixel * 4 + 4),
              colour)
        << "pixel " << pixel;
  }
}

TEST_F(CanvasSinkTest, TheTextModeShowsTheTextScreen) {
  sink_.ModeSet(platform::kModeGraphics320x200);
  // This frame is still waiting when the text mode is set, and must not be drawn over the text
  // screen.
  Show(1);
  sink_.ModeSet(platform::kModeText80x25);
  sink_.Present();
  EXPECT_EQ(canvas_.text_screens, 1);
  EXPECT_TRUE(canvas_.pictures.empty());
}

}  // namespace
}  // namespace adcrawl::web
