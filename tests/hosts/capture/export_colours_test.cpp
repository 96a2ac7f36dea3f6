// The exports of real runs read back with giflib and libpng, every frame
// compared colour for colour with what the screen showed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/capture/gif_writer.h"
#include "hosts/capture/png_writers.h"
#include "hosts/capture/raw_writer.h"
#include "hosts/export/frame_recorder.h"
#include "support/image_decoders.h"
#include "support/tool_runner.h"

namespace adcrawl::capture {
namespace {

using testing::Bytes;

// Each frame as the screen showed it, enlarged, in RGB.
class ShownColours final : public FrameConsumer {
 public:
  explicit ShownColours(Enlargement enlargement) : scaler_(enlargement) {}
  void Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
           const platform::Palette& palette) override {
    // crawl_frames and frames grow together: frames[n] is what crawl frame crawl_frames[n] showed.
    crawl_frames.push_back(crawl_frame);
    Bytes scaled;
    scaler_.Scale(pixels, scaled);
    // Turned into RGB at once with this frame's palette, as a later frame may come with another.
    frames.push_back(testing::ScreenColours(scaled, palette));
  }
  void Finish() override {}

  std::vector<std::uint64_t> crawl_frames;
  std::vector<Bytes> frames;

 private:
  FrameScaler scaler_;
};

// Every frame as a PNG of its own, named by its number.
class PngPerFrame final : public FrameConsumer {
 public:
  PngPerFrame(const testing::ScratchFolder& folder, Enlargement enlargement)
      : folder_(folder), encoder_(enlargement) {}
  void Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
           const platform::Palette& palette) override {
    OutputFile file(Path(crawl_frame));
    encoder_.Write(file, pixels, palette);
    // Committed within Add, because the test opens the file by its name later on.
    file.Commit();
  }
  void Finish() override {}
  std::string Path(std::uint64_t crawl_frame) const {
    return folder_.Path(std::to_string(crawl_frame) + ".png");
  }

 private:
  // Held by reference: the folder must outlive this consumer.
  const testing::ScratchFolder& folder_;
  FramePngEncoder encoder_;
};

struct ExportCase {
  const char* what;
  Recording recording;
  std::uint64_t gif_step;
  Enlargement enlargement;
};

TEST(ExportColoursTest, GifAndPngShowWhatTheScreenShowed) {
  // A recording gives its first frame, its number of frames and, where set, the value of --key-at;
  // 770 with 20 frames runs past 780, where a new cycle starts.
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
    const testing::ScratchFolder folder;
    const std::uint64_t frames = RecordedFrames(c.recording);
    const GifTiming timing(frames, c.gif_step);
    ShownColours shown(c.enlargement);
    GifWriter gif(folder.Path("crawl.gif"), c.recording.first_frame, timing, c.enlargement);
    PngPerFrame pngs(folder, c.enlargement);
    // One run feeds all three consumers, so the reference, the GIF and the PNGs come from the same
    // frames.
    ASSERT_EQ(Record(c.recording, {&shown, &gif, &pngs}, stdout), 0) << c.what;
    gif.Finish();
    gif.Commit();
    ASSERT_EQ(shown.frames.size(), frames) << c.what;

    const testing::DecodedGif decoded = testing::DecodeGif(folder.Path("crawl.gif"));
    // n counts recorded frames and image the GIF's pictures: a frame that timing does not show has
    // a PNG but no picture, so only n moves on.
    std::size_t image = 0;
    for (std::uint64_t n = 0; n < frames; ++n) {
      const testing::DecodedPng png = testing::DecodePng(pngs.Path(shown.crawl_frames[n]));
      EXPECT_EQ(png.rgb, shown.frames[n]) << c.what << ", PNG of frame " << shown.crawl_frames[n];
      if (!timing.Shows(n)) {
        continue;
      }
      // Stops before reading past the end when the GIF has too few pictures; the check after the
      // loop catches too many.
      ASSERT_LT(image, decoded.frames.size()) << c.what;
      EXPECT_EQ(decoded.frames[image], shown.frames[n])
          << c.what << ", GIF at frame " << shown.crawl_frames[n];
      EXPECT_EQ(decoded.delays[image], timing.DelayOf(n)) << c.what;
      ++image;
    }
    EXPECT_EQ(image, decoded.frames.size()) << c.what;
  }
}

TEST(ExportColoursTest, RgbFramesFollowThePaletteOfEachFrame) {
  Bytes pixels(platform::kVisibleBytes);
  for (std::size_t n = 0; n < pixels.size(); ++n) {
    // 13 is odd, so 256 neighbouring pixels within one run of 320 take all 256 values; n / 320
    // shifts the pattern by one from each run to the next (n = 320 gives 4161, stored as 65).
    pixels[n] = static_cast<std::uint8_t>(n * 13 + n / 320);
  }
  platform::Palette first{};
  platform::Palette second{};
  for (std::size_t n = 0; n < first.size(); ++n) {
    first[n] = static_cast<std::uint8_t>(n % 64);
    // Both palettes stay within 0 to 63; entry 10 is 10 in the first and 63 - 70 % 64 = 57 in the
    // second.
    second[n] = static_cast<std::uint8_t>(63 - n * 7 % 64);
  }
  const testing::ScratchFolder folder;
  RgbWriter writer(folder.Path("frames.rgb"));
  const platform::ScreenPixels screen(pixels.data(), platform::kVisibleBytes);
  writer.Add(0, screen, first);
  // The same pixels under a changed palette, then the first again: colours kept from an earlier
  // frame would show in the second or third.
  writer.Add(1, screen, second);
  writer.Add(2, screen, first);
  writer.Finish();
  writer.Commit();
  Bytes expected;
  for (const platform::Palette* palette : {&first, &second, &first}) {
    const Bytes frame = testing::ScreenColours(pixels, *palette);
    expected.insert(expected.end(), frame.begin(), frame.end());
  }
  EXPECT_EQ(testing::ReadFile(folder.Path("frames.rgb")), expected);
}

}  // namespace
}  // namespace adcrawl::capture
