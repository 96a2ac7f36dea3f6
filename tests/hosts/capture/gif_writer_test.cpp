#include "hosts/capture/gif_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "image_decoders.h"
#include "platform/colour_levels.h"
#include "tool_runner.h"

namespace adcrawl::capture {
namespace {

using Frame = std::vector<std::uint8_t>;

// Frames that take every path of the encoder: noise that fills the LZW table
// many times, small changes, no change at all, a change to every pixel with
// every index in use (no index left for transparency), and long runs.
std::vector<Frame> Frames() {
  std::mt19937 random(7);
  std::vector<Frame> frames;
  Frame frame(platform::kVisibleBytes);
  for (auto& pixel : frame) {
    pixel = static_cast<std::uint8_t>(random());
  }
  frames.push_back(frame);
  for (int n = 0; n < 3; ++n) {
    for (int k = 0; k < 50; ++k) {
      frame[random() % frame.size()] = static_cast<std::uint8_t>(random() % 4);
    }
    frames.push_back(frame);
  }
  frames.push_back(frame);
  frames.push_back(frame);
  for (auto& pixel : frame) {
    ++pixel;
  }
  frames.push_back(frame);
  for (std::size_t n = 0; n < frame.size(); ++n) {
    frame[n] = n % 320 < 160 ? frame[n] : static_cast<std::uint8_t>(n / 3000);
  }
  frames.push_back(frame);
  for (int y = 150; y < 170; ++y) {
    frame[y * 320 + 319] = 0;
    frame[y * 320 + 2] = 255;
  }
  frames.push_back(frame);
  return frames;
}

struct WriterCase {
  std::uint64_t step;
  Enlargement enlargement;
};

TEST(GifWriterTest, GiflibReadsBackEveryShownFrame) {
  const std::vector<Frame> frames = Frames();
  platform::Palette palette{};
  for (std::size_t n = 0; n < palette.size(); ++n) {
    palette[n] = static_cast<std::uint8_t>(n % 64);
  }
  for (const WriterCase c : {WriterCase{2, {1, false}}, WriterCase{3, {2, true}}}) {
    const testing::ScratchFolder folder;
    const std::string path = folder.Path("out.gif");
    const GifTiming timing(frames.size(), c.step);
    GifWriter writer(path, 100, timing, c.enlargement);
    for (std::size_t n = 0; n < frames.size(); ++n) {
      writer.Add(100 + n, platform::ScreenPixels(frames[n].data(), platform::kVisibleBytes),
                 palette);
    }
    writer.Finish();
    writer.Commit();
    const testing::DecodedGif gif = testing::DecodeGif(path);
    const FrameScaler scaler(c.enlargement);
    EXPECT_EQ(gif.width, scaler.width());
    EXPECT_EQ(gif.height, scaler.height());
    EXPECT_TRUE(gif.loops);
    for (std::size_t n = 0; n < palette.size(); ++n) {
      ASSERT_EQ(gif.colours[n], platform::EightBitLevel(palette[n]));
    }
    std::size_t image = 0;
    for (std::size_t n = 0; n < frames.size(); ++n) {
      if (!timing.Shows(n)) {
        continue;
      }
      ASSERT_LT(image, gif.frames.size());
      Frame expected;
      scaler.Scale(platform::ScreenPixels(frames[n].data(), platform::kVisibleBytes), expected);
      EXPECT_EQ(gif.frames[image], expected) << "frame " << n << " step " << c.step;
      EXPECT_EQ(gif.delays[image], timing.DelayOf(n));
      ++image;
    }
    EXPECT_EQ(image, gif.frames.size());
  }
}

TEST(GifWriterTest, WritesNothingWithoutFrames) {
  const testing::ScratchFolder folder;
  {
    GifWriter writer(folder.Path("out.gif"), 0, GifTiming(5, 2), {});
    writer.Finish();
    writer.Commit();
  }
  EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
}  // namespace adcrawl::capture
