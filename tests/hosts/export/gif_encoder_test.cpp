#include "hosts/export/gif_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "support/image_decoders.h"

namespace adcrawl::exporting {
namespace {

using Frame = std::vector<std::uint8_t>;

struct Shown {
  Frame pixels;
  platform::Palette palette;
};

// A palette of 64 greys, each four times, so that distinct indices share colours.
platform::Palette RepeatedGreys() {
  platform::Palette palette{};
  for (std::size_t n = 0; n < palette.size(); ++n) {
    palette[n] = static_cast<std::uint8_t>(n / 3 % 64);
  }
  return palette;
}

platform::Palette RandomColours(std::mt19937& random) {
  platform::Palette palette{};
  for (auto& level : palette) {
    level = static_cast<std::uint8_t>(random() % 64);
  }
  return palette;
}

// Frames that take every path of the encoder: noise that fills the LZW table
// many times, small changes, no change at all, a change of index but not of
// colour, a change to every pixel with every index in use, long runs; with
// `new_colours`, the palette then changes to colours the table has no room
// for, and back.
std::vector<Shown> Frames(bool new_colours) {
  std::mt19937 random(7);
  const platform::Palette first = new_colours ? RandomColours(random) : RepeatedGreys();
  std::vector<Shown> frames;
  Frame frame(platform::kVisibleBytes);
  for (auto& pixel : frame) {
    pixel = static_cast<std::uint8_t>(random());
  }
  frames.push_back({frame, first});
  for (int n = 0; n < 3; ++n) {
    for (int k = 0; k < 50; ++k) {
      frame[random() % frame.size()] = static_cast<std::uint8_t>(random() % 4);
    }
    frames.push_back({frame, first});
  }
  frames.push_back({frame, first});
  for (auto& pixel : frame) {
    pixel = static_cast<std::uint8_t>(pixel ^ 64);  // the same grey in RepeatedGreys
  }
  frames.push_back({frame, first});
  for (auto& pixel : frame) {
    ++pixel;
  }
  frames.push_back({frame, new_colours ? RandomColours(random) : first});
  for (std::size_t n = 0; n < frame.size(); ++n) {
    frame[n] = n % 320 < 160 ? frame[n] : static_cast<std::uint8_t>(n / 3000);
  }
  frames.push_back({frame, frames.back().palette});
  for (int y = 150; y < 170; ++y) {
    frame[y * 320 + 319] = 0;
    frame[y * 320 + 2] = 255;
  }
  frames.push_back({frame, first});
  return frames;
}

struct EncoderCase {
  bool new_colours;
  std::uint64_t step;
  Enlargement enlargement;
};

testing::Bytes Encoded(const std::vector<Shown>& frames, const GifTiming& timing,
                       Enlargement enlargement, std::size_t threads) {
  GifEncoder encoder(100, timing, enlargement, threads);
  for (std::size_t n = 0; n < frames.size(); ++n) {
    encoder.Add(100 + n, platform::ScreenPixels(frames[n].pixels.data(), platform::kVisibleBytes),
                frames[n].palette);
  }
  encoder.Finish();
  return encoder.gif();
}

// Each case on one thread, and on three, which must give the same bytes.
TEST(GifEncoderTest, GiflibShowsEveryShownFrameInItsColours) {
  const EncoderCase kCases[] = {
      {false, 2, {1, false}},
      {false, 3, {2, true}},
      {true, 2, {1, false}},
      {true, 2, {3, false}},
  };
  for (const EncoderCase& c : kCases) {
    const std::vector<Shown> frames = Frames(c.new_colours);
    const GifTiming timing(frames.size(), c.step);
    const testing::Bytes bytes = Encoded(frames, timing, c.enlargement, 0);
    EXPECT_EQ(Encoded(frames, timing, c.enlargement, 3), bytes) << "threads change the bytes";
    const testing::DecodedGif gif = testing::DecodeGif(bytes);
    const FrameScaler scaler(c.enlargement);
    EXPECT_EQ(gif.width, scaler.width());
    EXPECT_EQ(gif.height, scaler.height());
    EXPECT_TRUE(gif.loops);
    std::size_t image = 0;
    for (std::size_t n = 0; n < frames.size(); ++n) {
      if (!timing.Shows(n)) {
        continue;
      }
      ASSERT_LT(image, gif.frames.size());
      Frame scaled;
      scaler.Scale(platform::ScreenPixels(frames[n].pixels.data(), platform::kVisibleBytes),
                   scaled);
      EXPECT_EQ(gif.frames[image], testing::ScreenColours(scaled, frames[n].palette))
          << "frame " << n << " step " << c.step << " scale " << c.enlargement.scale;
      EXPECT_EQ(gif.delays[image], timing.DelayOf(n));
      ++image;
    }
    EXPECT_EQ(image, gif.frames.size());
    EXPECT_EQ(gif.own_tables > 0, c.new_colours)
        << "more than 256 colours need tables of their own";
  }
}

// Entries 0 and 64 are the same grey: a frame that swaps them changes nothing
// on the screen, and the table lists each grey once.
TEST(GifEncoderTest, ComparesColoursNotIndices) {
  const platform::Palette palette = RepeatedGreys();
  Frame before(platform::kVisibleBytes, 0);
  before[100] = 5;
  Frame after = before;
  std::fill(after.begin() + 1000, after.end(), 64);
  GifEncoder encoder(0, GifTiming(4, 2), {});
  encoder.Add(0, platform::ScreenPixels(before.data(), platform::kVisibleBytes), palette);
  encoder.Add(2, platform::ScreenPixels(after.data(), platform::kVisibleBytes), palette);
  encoder.Finish();
  const testing::DecodedGif gif = testing::DecodeGif(encoder.gif());
  ASSERT_EQ(gif.areas.size(), 2U);
  EXPECT_EQ(gif.areas[1].width * gif.areas[1].height, 1) << "nothing changed";
  EXPECT_EQ(gif.entries, 2) << "black and grey 5";
  EXPECT_EQ(gif.frames[1], testing::ScreenColours(after, palette));
}

TEST(GifEncoderTest, WithoutFramesThereIsNoGif) {
  GifEncoder encoder(0, GifTiming(5, 2), {});
  encoder.Finish();
  EXPECT_TRUE(encoder.gif().empty());
}

}  // namespace
}  // namespace adcrawl::exporting
