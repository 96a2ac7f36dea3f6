// The encoders fed by real runs, read back with giflib and libpng, every frame
// compared colour for colour with what the screen showed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/export/frame_png_encoder.h"
#include "hosts/export/frame_recorder.h"
#include "hosts/export/gif_encoder.h"
#include "hosts/export/ordered_work.h"
#include "hosts/export/rgb_encoder.h"
#include "support/image_decoders.h"

namespace adcrawl::exporting {
namespace {

using testing::Bytes;

// Each frame as the screen showed it, enlarged, in RGB.
class ShownColours final : public FrameConsumer {
 public:
  // Built with the same enlargement as the encoders under test, so that the frames compare byte
  // for byte at equal size.
  explicit ShownColours(Enlargement enlargement) : scaler_(enlargement) {}
  void Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
           const platform::Palette& palette) override {
    crawl_frames.push_back(crawl_frame);
    Bytes scaled;
    scaler_.Scale(pixels, scaled);
    // Colours are worked out at once with this frame's palette, as a later frame may bring
    // another.
    frames.push_back(testing::ScreenColours(scaled, palette));
  }
  void Finish() override {}

  std::vector<std::uint64_t> crawl_frames;
  std::vector<Bytes> frames;

 private:
  FrameScaler scaler_;
};

// Every frame as a PNG of its own.
class PngPerFrame final : public FrameConsumer {
 public:
  // One encoder serves the whole run, so anything wrongly carried over from an earlier frame would
  // show in a later PNG.
  explicit PngPerFrame(Enlargement enlargement) : encoder_(enlargement) {}
  void Add(std::uint64_t /*crawl_frame*/, platform::ScreenPixels pixels,
           const platform::Palette& palette) override {
    pngs.push_back(encoder_.Encode(pixels, palette));
  }
  void Finish() override {}

  std::vector<Bytes> pngs;

 private:
  FramePngEncoder encoder_;
};

struct ExportCase {
  const char* what;
  Recording recording;
  std::uint64_t gif_step;
  Enlargement enlargement;
};

TEST(ExportColoursTest, GifAndPngShowWhatTheScreenShowed) {
  const ExportCase kCases[] = {
      {"default", {0, 20, {}}, 2, {}},
      {"--scale 3", {0, 12, {}}, 2, {3, false}},
      {"--scale 2 --aspect", {0, 12, {}}, 2, {2, true}},
      {"--aspect", {0, 12, {}}, 2, {1, true}},
      {"--skip 300", {300, 16, {}}, 2, {}},
      {"--gif-step 3", {0, 16, {}}, 3, {}},
      {"--key-at 20", {0, 780, 20}, 2, {}},
      {"across the restart", {770, 20, {}}, 2, {}},
  };
  for (const ExportCase& c : kCases) {
    const std::uint64_t frames = RecordedFrames(c.recording);
    const GifTiming timing(frames, c.gif_step);
    ShownColours shown(c.enlargement);
    GifEncoder gif(c.recording.first_frame, timing, c.enlargement, EncodingThreads());
    PngPerFrame pngs(c.enlargement);
    // All three consumers are fed by one run, so the same n means the same frame in each. A
    // failure must end the test here, because the loop below indexes their results.
    ASSERT_EQ(Record(c.recording, {&shown, &gif, &pngs}, stdout), 0) << c.what;
    gif.Finish();
    ASSERT_EQ(shown.frames.size(), frames) << c.what;

    const testing::DecodedGif decoded = testing::DecodeGif(gif.gif());
    // Counts GIF images while n counts recorded frames; it moves on only where timing.Shows(n)
    // holds, so it falls behind n when frames are left out.
    std::size_t image = 0;
    for (std::uint64_t n = 0; n < frames; ++n) {
      const testing::DecodedPng png = testing::DecodePng(pngs.pngs[n]);
      EXPECT_EQ(png.rgb, shown.frames[n]) << c.what << ", PNG of frame " << shown.crawl_frames[n];
      // This comes after the PNG check, so frames the GIF leaves out still have their PNG
      // compared.
      if (!timing.Shows(n)) {
        continue;
      }
      ASSERT_LT(image, decoded.frames.size()) << c.what;
      EXPECT_EQ(decoded.frames[image], shown.frames[n])
          << c.what << ", GIF at frame " << shown.crawl_frames[n];
      EXPECT_EQ(decoded.delays[image], timing.DelayOf(n)) << c.what;
      ++image;
    }
    // Catches images left over at the end of the GIF, which the loop would not reach.
    EXPECT_EQ(image, decoded.frames.size()) << c.what;
  }
}

TEST(ExportColoursTest, RgbFramesFollowThePaletteOfEachFrame) {
  Bytes pixels(platform::kVisibleBytes);
  for (std::size_t n = 0; n < pixels.size(); ++n) {
    // Values wrap at 256, and since 13 is odd the first 256 pixels already use every palette entry
    // once.
    pixels[n] = static_cast<std::uint8_t>(n * 13 + n / 320);
  }
  platform::Palette first{};
  platform::Palette second{};
  for (std::size_t n = 0; n < first.size(); ++n) {
    first[n] = static_cast<std::uint8_t>(n % 64);
    // The product and remainder come before the subtraction, so the result stays within 0 to 63: n
    // = 10 gives 70, then 6, then 57.
    second[n] = static_cast<std::uint8_t>(63 - n * 7 % 64);
  }
  RgbEncoder encoder;
  const platform::ScreenPixels screen(pixels.data(), platform::kVisibleBytes);
  // The pixels stay the same while the palette changes and changes back, so colours kept from an
  // earlier palette would show at the second or third step.
  for (const platform::Palette* palette : {&first, &second, &first}) {
    const std::vector<std::uint8_t>& rgb = encoder.Encode(screen, *palette);
    // Only the first kRgbFrameBytes are compared; the test says nothing of bytes after them.
    EXPECT_EQ(Bytes(rgb.begin(), rgb.begin() + kRgbFrameBytes),
              testing::ScreenColours(pixels, *palette));
  }
}

}  // namespace
}  // namespace adcrawl::exporting
