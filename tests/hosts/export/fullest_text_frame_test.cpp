#include "hosts/export/fullest_text_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/colour_levels.h"
#include "support/test_pc.h"
#include "text/message_file.h"

namespace adcrawl::exporting {
namespace {

constexpr std::uint64_t kFirstCycleFrames = 779;

// The grey of each screen pixel (the palette's red, as each of its entries is a grey)
// in every frame of the first cycle.
void EachFrameGreys(const OwnMessage* message,
                    const std::function<void(const std::vector<std::uint8_t>&)>& on_frame) {
  testing::TestPc machine;
  machine.own_message = message;
  std::vector<std::uint8_t> greys(platform::kVisibleBytes);
  machine.RunFrames(kFirstCycleFrames - 1, [&](std::uint64_t, platform::ScreenPixels pixels) {
    const platform::Palette palette = platform::EightBitPalette(machine.pc.vga().palette());
    for (std::size_t at = 0; at < greys.size(); ++at) {
      greys[at] = palette[pixels[at] * 3U];
    }
    on_frame(greys);
  });
}

// The text each frame shows, told apart from the stars by a message of blank
// rows alone, whose every frame is the same: the pixels whose grey differs from it.
std::vector<int> TextShown(const OwnMessage* message) {
  static const std::vector<std::uint8_t> stars = [] {
    const OwnMessage blank;
    std::vector<std::uint8_t> first;
    EachFrameGreys(&blank, [&](const std::vector<std::uint8_t>& greys) {
      if (first.empty()) {
        first = greys;
      }
      EXPECT_EQ(greys, first) << "a blank message's frames differ";
    });
    return first;
  }();
  std::vector<int> shown;
  EachFrameGreys(message, [&](const std::vector<std::uint8_t>& greys) {
    int differing = 0;
    for (std::size_t at = 0; at < greys.size(); ++at) {
      differing += greys[at] != stars[at] ? 1 : 0;
    }
    shown.push_back(differing);
  });
  return shown;
}

struct Case {
  // cppcheck-suppress unusedStructMember
  const char* name;                 // read by the name generator alone
  std::optional<std::string> file;  // a message file's text; none for the built-in message
};

class FullestTextFrameCases : public ::testing::TestWithParam<Case> {};

TEST_P(FullestTextFrameCases, IsTheFirstFrameThatShowsTheMostText) {
  std::optional<OwnMessage> message;
  if (GetParam().file) {
    MessageFileReading reading = ReadMessageFile(*GetParam().file);
    ASSERT_FALSE(reading.fault);
    message = std::move(reading.message);
  }
  const OwnMessage* own = message ? &*message : nullptr;
  const std::vector<int> shown = TextShown(own);
  const std::uint64_t fullest = FullestTextFrame(own);
  ASSERT_LT(fullest, shown.size());
  EXPECT_GT(shown[fullest], 0);
  for (std::size_t frame = 0; frame < shown.size(); ++frame) {
    if (frame < fullest) {
      EXPECT_LT(shown[frame], shown[fullest]) << "frame " << frame;
    } else {
      EXPECT_LE(shown[frame], shown[fullest]) << "frame " << frame;
    }
  }
  // The same on every call, as every host must show it.
  EXPECT_EQ(FullestTextFrame(own), fullest);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FullestTextFrameCases,
    ::testing::Values(Case{"BuiltIn", std::nullopt}, Case{"TwoRows", "HELLO\nWORLD\n"},
                      Case{"OneLetter", "A"},
                      Case{"LastRowOnly", std::string(89, '\n') + "LAST ROW\n"},
                      Case{"SixteenLines",
                           " CALL THE\n   SHED\n\n A BOARD\n FOR ALL\n TINKERS\n\n  FILES\n"
                           "  CHAT\n  MAIL\n\n\n DIAL IN\n 555 0100\n\n  24 HRS\n"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace adcrawl::exporting
