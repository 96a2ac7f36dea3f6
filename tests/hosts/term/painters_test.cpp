/*
 * Runs two consecutive crawl frames through the sixel, kitty and cell painters and checks the
 * terminal bytes they append. For sixel and kitty the bytes are decoded back into pixels and
 * compared with DotColour, the shared source of what each dot should show; the cell painter is
 * judged by how much it sends. A painter remembers what it last painted, so the order of Paint
 * calls matters: the first frame brings the whole picture, the second only differences, and a
 * repeat nothing.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "hosts/term/cell_painter.h"
#include "hosts/term/kitty_painter.h"
#include "hosts/term/sixel_painter.h"
#include "support/test_pc.h"

namespace adcrawl::term {
namespace {

// Crawl frames 100 and 101 as the monitor shows them.
std::vector<RgbScreen> TwoFrames() {
  // The 101 names the last frame to run, not a count, so the callback keeps exactly two screens
  // and callers may index frames[1].
  testing::TestPc machine;
  std::vector<RgbScreen> screens;
  machine.RunFrames(101, [&](std::uint64_t frame, platform::ScreenPixels pixels) {
    if (frame >= 100) {
      screens.emplace_back();
      ToRgb(pixels, machine.pc.vga().palette(), screens.back());
    }
  });
  return screens;
}

// What a sixel terminal draws of `bytes` on a canvas of `width` x `height`
// dots with cells of `cell_width` x `cell_height`: each image at its cell.
class SixelCanvas {
 public:
  SixelCanvas(int width, int height, int cell_width, int cell_height)
      : width_(width),
        cell_width_(cell_width),
        cell_height_(cell_height),
        dots_(static_cast<std::size_t>(width * height), kUnset) {}

  // Expects each image as a cursor move, a sixel introducer ending in 'q', the data, then ESC and
  // a backslash. Cursor positions count from 1: with 6 x 13 cells, "3;5H" becomes row 2, column 4,
  // so the image starts at dot 24,26. Any other sequence opening with ESC [ would be misread as a
  // move.
  void Draw(const std::string& bytes) {
    std::size_t at = 0;
    while ((at = bytes.find("\x1b[", at)) != std::string::npos) {
      const std::size_t end = bytes.find('H', at);
      const std::size_t semicolon = bytes.find(';', at);
      const int row = std::stoi(bytes.substr(at + 2, semicolon - at - 2)) - 1;
      const int column = std::stoi(bytes.substr(semicolon + 1, end - semicolon - 1)) - 1;
      const std::size_t start = bytes.find('q', end) + 1;
      at = bytes.find("\x1b\\", start);
      Image(bytes.substr(start, at - start), column * cell_width_, row * cell_height_);
    }
  }

  std::uint32_t Dot(int x, int y) const { return dots_[Index(x, y)]; }

  // Colours use only the low 24 bits, so this value equals none of them, and a dot that was never
  // drawn fails the comparison.
  static constexpr std::uint32_t kUnset = 0xffffffff;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  // Leaves `at` on the first character that is not a digit; with no digits it returns 0 and does
  // not move.
  static int Number(const std::string& text, std::size_t& at) {
    int number = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      number = number * 10 + (text[at++] - '0');
    }
    return number;
  }

  // Colour registers start afresh for each image, so an image has to define every colour it uses:
  // one left over from an earlier image would come out black here. Register numbers must stay
  // below 256.
  void Image(const std::string& text, int left, int top) {
    std::vector<std::uint32_t> colours(256);
    std::size_t at = 0;
    int x = 0;
    int band = 0;
    std::uint32_t colour = 0;
    while (at < text.size()) {
      const char c = text[at++];
      if (c == '"') {
        // The four raster attributes are read past and ignored.
        for (int n = 0; n < 4; ++n, ++at) {
          Number(text, at);
        }
        // The loop also steps over a separator after the fourth number, where there is none; this
        // returns to the character that follows, often the '#' of a colour.
        --at;
      } else if (c == '#') {
        const int reg = Number(text, at);
        // "#3" alone selects register 3; "#3;2;50;0;0" defines it first. The number after the
        // register is skipped and the parts are taken as RGB percentages, so 50 becomes (12750 +
        // 50) / 100 = 128.
        if (at < text.size() && text[at] == ';') {
          ++at;
          Number(text, at);
          int parts[3];
          for (int& part : parts) {
            ++at;
            part = (Number(text, at) * 255 + 50) / 100;
          }
          colours[static_cast<std::size_t>(reg)] =
              static_cast<std::uint32_t>(parts[0] << 16 | parts[1] << 8 | parts[2]);
        }
        colour = colours[static_cast<std::size_t>(reg)];
      } else if (c == '$') {
        // Back to the left edge of the same band, so that another colour can be laid over it.
        x = 0;
      } else if (c == '-') {
        x = 0;
        band += 6;
      } else {
        // "!12~" repeats '~' twelve times; without '!' the character counts once.
        int count = 1;
        char sixel = c;
        if (c == '!') {
          count = Number(text, at);
          sixel = text[at++];
        }
        for (int n = 0; n < count; ++n, ++x) {
          for (int bit = 0; bit < 6; ++bit) {
            // Bit 0 is the top dot of the six: 'A' minus '?' is 2, so only the second dot is set.
            // Clear bits leave the dot alone, which lets several colours share a band.
            if (((sixel - '?') >> bit & 1) != 0) {
              dots_[Index(left + x, top + band + bit)] = colour;
            }
          }
        }
      }
    }
  }

  int width_;
  int cell_width_;
  int cell_height_;
  std::vector<std::uint32_t> dots_;
};

// Must round exactly as SixelCanvas::Image does, or the dots would differ by rounding alone.
std::uint32_t AsSixelShowsIt(std::uint32_t rgb) {
  std::uint32_t out = 0;
  for (const int shift : {16, 8, 0}) {
    const int percent = SixelPercent(static_cast<std::uint8_t>(rgb >> shift));
    out |= static_cast<std::uint32_t>((percent * 255 + 50) / 100) << shift;
  }
  return out;
}

// Every dot of the picture is the screen pixel at its centre, as near as the
// sixel's percentages come; the next picture sends only the cell rows that changed,
// and the same picture again nothing.
TEST(SixelPainterTest, DrawsEveryPixelCentreAndThenOnlyWhatChanged) {
  const std::vector<RgbScreen> frames = TwoFrames();
  // 720 / 120 and 676 / 52 give the 6 x 13 cells that the canvas and the checks below use.
  const TerminalSize size{120, 52, 720, 676};
  const PictureFit fit = FitPixels(size, true);
  SixelPainter painter(fit);
  SixelCanvas canvas(size.width_pixels, size.height_pixels, 6, 13);
  std::string first;
  painter.Paint(frames[0], first);
  canvas.Draw(first);
  std::string second;
  painter.Paint(frames[1], second);
  // Drawn over the first picture, so a changed row that was not sent would still show the old
  // frame and fail below.
  canvas.Draw(second);
  // The crawl's rows alone: the stars above them stay as they were.
  EXPECT_LT(second.size(), first.size());
  // Skipping ESC [ leaves the row of the first cursor move, counted from 1.
  EXPECT_GT(std::stoi(second.substr(2)), fit.first_row + fit.rows / 2);
  for (int y = 0; y < fit.rows * fit.cell_height; ++y) {
    for (int x = 0; x < fit.columns * fit.cell_width; ++x) {
      const std::uint32_t want = AsSixelShowsIt(DotColour(fit, frames[1], x, y));
      ASSERT_EQ(canvas.Dot(fit.first_column * 6 + x, fit.first_row * 13 + y), want)
          << x << "," << y;
    }
  }
  std::string again;
  painter.Paint(frames[1], again);
  EXPECT_TRUE(again.empty());
}

// The 64 greys each keep a percentage of their own.
TEST(SixelPainterTest, EveryGreyHasItsOwnPercentage) {
  std::vector<int> percents;
  percents.reserve(64);
  for (int six_bit = 0; six_bit < 64; ++six_bit) {
    // Widens six bits to eight, as 32 to 130 and 63 to 255. Neighbours lie at least 4 of 255
    // apart, more than one percent, so rounding can keep them distinct.
    percents.push_back(SixelPercent(static_cast<std::uint8_t>(six_bit << 2 | six_bit >> 4)));
  }
  for (std::size_t n = 1; n < percents.size(); ++n) {
    EXPECT_LT(percents[n - 1], percents[n]);
  }
}

TEST(CellPainterTest, GreysGoToTheNearestOfEachPalette) {
  // The values sit close to where the answer changes: 0x04 is as far from black as from the grey
  // ramp's first 0x08 and goes to black, while 0x05 goes to the ramp.
  const struct {
    std::uint32_t rgb;
    int of_256;
    int of_16;
  } cases[] = {
      {0x000000, 16, 0},  {0x040404, 16, 0},   {0x050505, 232, 0},
      {0x5f5f5f, 59, 8},  {0x808080, 244, 7},  {0xaaaaaa, 248, 7},
      {0xd4d4d4, 188, 7}, {0xd5d5d5, 188, 15}, {0xffffff, 231, 15},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(NearestOf256(each.rgb), each.of_256) << std::hex << each.rgb;
    EXPECT_EQ(NearestOf16(each.rgb), each.of_16) << std::hex << each.rgb;
  }
}

TEST(CellPainterTest, SendsOnlyChangedCells) {
  const std::vector<RgbScreen> frames = TwoFrames();
  CellPainter painter(OutputMode::kTrueColour, FitHalfBlocks({80, 24, 0, 0}));
  std::string whole;
  painter.Paint(frames[0], whole);
  std::string next;
  painter.Paint(frames[1], next);
  std::string again;
  painter.Paint(frames[1], again);
  EXPECT_LT(next.size(), whole.size() / 2);
  EXPECT_TRUE(again.empty());
  std::string cleared;
  // Clear makes the painter forget what is on the screen, so the frame that just produced no
  // output is sent again.
  painter.Clear(cleared);
  std::string after_clear;
  painter.Paint(frames[1], after_clear);
  EXPECT_GT(after_clear.size(), next.size());
}

// Collects six bits per digit and emits a byte once eight are there. "Zg==" gives 25 and 32, so
// the group is 1632 with 12 bits; shifted right by 4 it is 102, 'f'. The bits left at the padding
// are dropped.
std::vector<std::uint8_t> FromBase64(const std::string& text) {
  static const std::string kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> bytes;
  std::uint32_t group = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=') {
      break;
    }
    group = group << 6 | static_cast<std::uint32_t>(kDigits.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<std::uint8_t>(group >> bits));
    }
  }
  return bytes;
}

// Each changed cell row is an image of its own, placed at its cell, whose
// 24-bit pixels are exactly the screen pixels at the dots' centres.
TEST(KittyPainterTest, EachStripeHoldsTheExactPixels) {
  const std::vector<RgbScreen> frames = TwoFrames();
  // Cells are 640 / 80 by 480 / 30, that is 8 x 16, hence the 16 rows in the buffer below.
  const TerminalSize size{80, 30, 640, 480};
  const PictureFit fit = FitPixels(size, false);
  KittyPainter painter(fit);
  std::string first;
  painter.Paint(frames[0], first);
  std::string out;
  painter.Paint(frames[1], out);
  int images = 0;
  for (std::size_t at = 0; (at = out.find("\x1b[", at)) != std::string::npos;) {
    const int row = std::stoi(out.substr(at + 2)) - 1;
    std::string data;
    std::size_t next = out.find("\x1b_G", at);
    std::size_t end = next;
    int width = 0;
    // An image may be split into chunks, "m=1" announcing another. Only the chunk with "s="
    // carries the width and format, and the payloads are joined before decoding because they form
    // one base64 text.
    for (bool more = true; more;) {
      const std::size_t semicolon = out.find(';', next);
      const std::string keys = out.substr(next + 3, semicolon - next - 3);
      if (keys.find("s=") != std::string::npos) {
        width = std::stoi(keys.substr(keys.find("s=") + 2));
        EXPECT_NE(keys.find("a=T,f=24,o=z"), std::string::npos) << keys;
        EXPECT_NE(keys.find("i=" + std::to_string(row - fit.first_row + 1) + ","),
                  std::string::npos);
      }
      more = keys.find("m=1") != std::string::npos;
      end = out.find("\x1b\\", semicolon);
      data += out.substr(semicolon + 1, end - semicolon - 1);
      next = out.find("\x1b_G", end);
    }
    const std::vector<std::uint8_t> packed = FromBase64(data);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * 16 * 3);
    // Holds the buffer's capacity going in and the unpacked length coming out; the equality below
    // rules out a short stripe.
    uLongf size_out = rgb.size();
    ASSERT_EQ(uncompress(rgb.data(), &size_out, packed.data(), packed.size()), Z_OK);
    ASSERT_EQ(size_out, rgb.size());
    const int top = (row - fit.first_row) * fit.cell_height;
    for (int y = 0; y < fit.cell_height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint32_t want = DotColour(fit, frames[1], x, top + y);
        const std::size_t n = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                              3;
        ASSERT_EQ(static_cast<std::uint32_t>(rgb[n] << 16 | rgb[n + 1] << 8 | rgb[n + 2]), want)
            << x << "," << top + y;
      }
    }
    ++images;
    at = end;
  }
  EXPECT_GT(images, 0);
  EXPECT_LT(images, fit.rows);
}

// Lengths 0, 1, 2, 3 and 6 cover every remainder by three, so two, one and no padding signs.
TEST(KittyPainterTest, Base64AsTheStandardHasIt) {
  const struct {
    std::string plain;
    std::string coded;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
  for (const auto& each : cases) {
    std::string coded;
    AppendBase64(reinterpret_cast<const std::uint8_t*>(each.plain.data()), each.plain.size(),
                 coded);
    EXPECT_EQ(coded, each.coded);
  }
}

}  // namespace
}  // namespace adcrawl::term
