/*
 * Checks that a GifWriter finished and committed without a single frame leaves nothing in its
 * folder, under whatever name.
 */
#include "hosts/capture/gif_writer.h"

#include <gtest/gtest.h>

#include "support/tool_runner.h"

namespace adcrawl::capture {
namespace {

TEST(GifWriterTest, WritesNothingWithoutFrames) {
  const testing::ScratchFolder folder;
  {
    GifWriter writer(folder.Path("out.gif"), 0, exporting::GifTiming(5, 2), {});
    writer.Finish();
    writer.Commit();
  }
  EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
}  // namespace adcrawl::capture
