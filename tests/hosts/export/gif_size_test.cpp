// The GIF's size is the work of the LZW search and of the choices of
// transparency: a change that loses any of it shows here as another count. A
// change that makes the GIF smaller should bring the figures down with it.
#include <gtest/gtest.h>

#include "hosts/export/frame_recorder.h"
#include "hosts/export/gif_encoder.h"
#include "hosts/export/ordered_work.h"

namespace adcrawl::exporting {
namespace {

struct SizeCase {
  const char* what;
  std::uint64_t frames;
  Enlargement enlargement;
  std::size_t bytes;
};

TEST(GifSizeTest, TheCrawlKeepsItsSizeAtScalesOneAndFive) {
  const SizeCase kCases[] = {
      {"one cycle", 780, {1, false}, 214'460},
      {"120 frames at --scale 5 --aspect", 120, {5, true}, 268'228},
  };
  for (const SizeCase& c : kCases) {
    Recording recording;
    recording.frame_count = c.frames;
    GifEncoder gif(0, GifTiming(c.frames, kMinimumGifStep), c.enlargement, EncodingThreads());
    ASSERT_EQ(Record(recording, {&gif}, stdout), 0) << c.what;
    gif.Finish();
    EXPECT_EQ(gif.gif().size(), c.bytes) << c.what;
  }
}

}  // namespace
}  // namespace adcrawl::exporting
