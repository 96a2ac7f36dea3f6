#include "hosts/window/picture/window_icon.h"

#include <gtest/gtest.h>

#include <vector>

#include "hosts/export/crawl_icon.h"

namespace adcrawl::window::picture {
namespace {

// The pixels built into the window are the ones the export code draws today,
// as for the installed icons: a change to either shows here.
TEST(WindowIcon, IsTheIconTheExportCodeDraws) {
  const WindowIcon icon = BuiltInIcon();
  ASSERT_GT(icon.size, 0);
  const std::vector<std::uint8_t> built_in(icon.rgba.begin(), icon.rgba.end());
  EXPECT_EQ(built_in, exporting::DrawCrawlIcon(icon.size).rgba);
}

}  // namespace
}  // namespace adcrawl::window::picture
