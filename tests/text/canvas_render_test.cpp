/*
 * Checks how message rows become pixels on the text canvas, and that drawing stays inside its
 * buffers. The canvas is 80 bytes wide: text row k starts at pixel row 8k and character i at
 * column 8i, with ink 1, paper 255 and 0 where nothing was drawn. The fixture prepares buffers,
 * message table and glyph strip through the real setup functions, and tests then alter rows and
 * call RenderMessage. The bounds tests bypass that setup and point a bare state at buffers of
 * their own.
 */
#include "text/canvas_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "driver/main_sequence.h"
#include "support/test_pc.h"
#include "text/glyph_capture.h"
#include "text/message_file.h"
#include "text/message_table.h"

namespace adcrawl {
namespace {

constexpr int kGuard = 4096;
// Differs from the 0, 1 and 255 found on a rendered canvas, so a stray pixel in a guard zone
// shows.
constexpr std::uint8_t kGuardByte = 0xA5;

class CanvasRenderTest : public ::testing::Test {
 protected:
  // AllocateBuffers has to come first, since CaptureGlyphs fills the strip it provides.
  void SetUp() override {
    AllocateBuffers(*machine_.state, machine_.pc);
    FillMessageTable(*machine_.state);
    CaptureGlyphs(*machine_.state, machine_.pc);
  }
  ProgramState& State() { return *machine_.state; }
  const std::uint8_t* Canvas() { return State().TextCanvas; }
  std::uint8_t Pixel(int x, int y) { return Canvas()[y * 80 + x]; }
  // Takes pixel rows, not text rows, and both ends of each range are included. Text row 11 is thus
  // 88 to 95.
  bool RowsAre(int first_row, int last_row, int first_x, int last_x, std::uint8_t value) {
    for (int y = first_row; y <= last_row; ++y) {
      for (int x = first_x; x <= last_x; ++x) {
        if (Pixel(x, y) != value) {
          return false;
        }
      }
    }
    return true;
  }

  testing::TestPc machine_;
};

TEST_F(CanvasRenderTest, RenderedMessageLayout) {
  RenderMessage(State());
  // Drawing starts at text row 10, pixel row 80, so the ten rows above stay zero.
  EXPECT_TRUE(RowsAre(0, 79, 0, 79, 0));
  EXPECT_TRUE(RowsAre(88, 95, 0, 79, 255)) << "blank row 11";
  EXPECT_TRUE(RowsAre(792, 799, 0, 79, 255)) << "blank row 99";
  // Nine characters of eight pixels end at column 71. The rest of the row is not even paper,
  // unlike a row filled with spaces.
  EXPECT_TRUE(RowsAre(80, 87, 72, 79, 0)) << "nine characters leave columns 72 to 79";
  EXPECT_TRUE(RowsAre(600, 607, 64, 79, 0)) << "row 75 has eight";
  EXPECT_TRUE(RowsAre(664, 671, 64, 79, 0)) << "row 83 has eight";
  EXPECT_TRUE(RowsAre(80, 87, 0, 7, 255)) << "a leading space is paper";
  EXPECT_TRUE(std::all_of(Canvas(), Canvas() + kCanvasBytes,
                          [](std::uint8_t b) { return b == 0 || b == 1 || b == 255; }));
  // The loop counters and the last row copied are part of the state the renderer leaves behind: it
  // ends on row 100, which is ten spaces.
  EXPECT_EQ(State().K, 100);
  EXPECT_EQ(State().I, 10);
  EXPECT_EQ(State().RowText.Text(), "          ");
}

TEST_F(CanvasRenderTest, GlyphInkBecomesOneAndPaper255) {
  RenderMessage(State());
  // Row 42 starts with K, glyph 10.
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      // The strip is 320 bytes wide, so glyph 10 starts at column 80; row 42 starts at pixel row
      // 336.
      const std::uint8_t strip = State().GlyphStrip[r * 320 + 10 * 8 + c];
      ASSERT_EQ(Pixel(c, 42 * 8 + r), strip == 2 ? 1 : 255);
    }
  }
}

// Row 100 would start at pixel row 800, just past the last one, 799. Emptying it must therefore
// give the same picture.
TEST_F(CanvasRenderTest, RowHundredLeavesNoTrace) {
  RenderMessage(State());
  const std::vector<std::uint8_t> with_row_100(Canvas(), Canvas() + kCanvasBytes);
  // Zeroed so that pixels left from the first render cannot make the comparison pass.
  std::fill_n(State().TextCanvas, kCanvasBytes, 0);
  State().MessageRows[100].Store("");
  RenderMessage(State());
  EXPECT_TRUE(std::equal(with_row_100.begin(), with_row_100.end(), Canvas()));
}

TEST_F(CanvasRenderTest, OwnMessageDrawsTheCellsOfTheBuiltInOne) {
  RenderMessage(State());
  const std::vector<std::uint8_t> built_in(Canvas(), Canvas() + kCanvasBytes);
  // Where each character first stands in the built-in message: (row, position).
  std::map<char, std::pair<int, int>> first_seen;
  // Walks backwards so that earlier places overwrite later ones and the map ends up with the
  // first. Rows below 10 are left out because they are not drawn.
  for (int k = kMessageRowCount - 1; k >= 10; --k) {
    const std::string_view text = State().MessageRows[k].Text();
    for (int i = static_cast<int>(text.size()) - 1; i >= 0; --i) {
      first_seen[text[i]] = {k, i};
    }
  }
  // Every character here, once capitalised, must also occur in the built-in message, or there is
  // no cell to compare it with.
  const MessageFileReading reading =
      ReadMessageFile("kestravel\n\nQuiet Hall\n1234567890\n  low\nwho dials\nVOICES\n");
  ASSERT_FALSE(reading.fault) << reading.fault->text;
  FillMessageTable(State(), reading.message);
  std::fill_n(State().TextCanvas, kCanvasBytes, 0);
  RenderMessage(State());

  int cells = 0;
  for (std::size_t n = 0; n < reading.message.rows.size(); ++n) {
    const std::string& row = reading.message.rows[n];
    for (std::size_t i = 0; i < row.size(); ++i) {
      ASSERT_EQ(first_seen.count(row[i]), 1U) << row[i];
      const auto [k, at] = first_seen.at(row[i]);
      for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
          // Message row n lands on text row 10 + n, so the third line, n = 2, is compared from
          // pixel row 96.
          ASSERT_EQ(Pixel(static_cast<int>(i) * 8 + c, (10 + static_cast<int>(n)) * 8 + r),
                    built_in[(k * 8 + r) * 80 + at * 8 + c])
              << row[i] << " in row " << 10 + n;
        }
      }
      ++cells;
    }
  }
  // Guards against loops that compare too little. The empty line counts as ten, because it is read
  // as a row of spaces.
  EXPECT_EQ(cells, 9 + 10 + 10 + 10 + 5 + 9 + 6);
}

TEST_F(CanvasRenderTest, EmptyRowDrawsNothing) {
  State().MessageRows[30].Store("");
  RenderMessage(State());
  // An empty row leaves the canvas at 0, while a row of spaces would paint 255.
  EXPECT_TRUE(RowsAre(240, 247, 0, 79, 0));
}

TEST_F(CanvasRenderTest, StoringCutsLongTextsToTenCharacters) {
  State().MessageRows[30].Store("ABCDEFGHIJKLMN");
  EXPECT_EQ(State().MessageRows[30].Text(), "ABCDEFGHIJ");
}

TEST_F(CanvasRenderTest, CharactersOutsideTheSetStillFindACell) {
  struct Mapping {
    char ch;
    char drawn_as;
  };
  // The pairs fit two rules: from 'A' up the glyph number is the code less 65, below it the code
  // less 22. So '[' is 91 - 65 = 26, the cell of 0, and '.' is 46 - 22 = 24, the cell of Y.
  const Mapping kMappings[] = {{'.', 'Y'}, {':', ' '}, {'a', '6'}, {'d', '9'}, {'[', '0'}};
  for (const Mapping& mapping : kMappings) {
    State().MessageRows[30].Store(std::string(1, mapping.ch));
    State().MessageRows[31].Store(std::string(1, mapping.drawn_as));
    std::fill_n(State().TextCanvas, kCanvasBytes, 0);
    RenderMessage(State());
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        ASSERT_EQ(Pixel(c, 240 + r), Pixel(c, 248 + r)) << mapping.ch;
      }
    }
  }
  State().MessageRows[30].Store(";");  // number 37: right of the space, no ink
  // The canvas is not cleared here, so paper also has to replace the 0 drawn in this row by the
  // last mapping.
  RenderMessage(State());
  EXPECT_TRUE(RowsAre(240, 247, 0, 7, 255));
}

// Every byte value and every length, drawn through strip and canvas buffers that
// sit between guard zones; any read or write outside them is a failure (and the
// sanitizer build also watches the reads).
TEST(DrawGlyphBoundsTest, AnyMessageStaysInsideStripAndCanvas) {
  std::vector<std::uint8_t> strip_memory(kStripBytes + 2 * kGuard, kGuardByte);
  std::vector<std::uint8_t> canvas_memory(kCanvasBytes + 2 * kGuard, kGuardByte);
  auto state = std::make_unique<ProgramState>();
  // Both pointers start one guard zone in, so an offset below the start hits the first zone and
  // one past the end hits the second.
  state->GlyphStrip = strip_memory.data() + kGuard;
  state->TextCanvas = canvas_memory.data() + kGuard;
  std::fill_n(state->GlyphStrip, kStripBytes, 2);
  for (int length = 0; length <= 10; ++length) {
    // Steps of ten match the longest row: at length 10, row 0 alone runs through 0 to 9, 10 to 19
    // and so on, up to 250 to 255 and around to 3.
    for (int first = 0; first < 256; first += 10) {
      for (int k = 0; k < kMessageRowCount; ++k) {
        std::string text;
        for (int n = 0; n < length; ++n) {
          text += static_cast<char>((first + k + n) % 256);
        }
        state->MessageRows[k].Store(text);
      }
      RenderMessage(*state);
    }
  }
  for (int glyph = 0; glyph < 256; ++glyph) {
    // The last canvas pixel, so most of the cell hangs over the right and bottom edges; then the
    // largest 16-bit position.
    DrawGlyph(*state, 79, 799, static_cast<std::uint8_t>(glyph));
    DrawGlyph(*state, 0xFFFF, 0xFFFF, static_cast<std::uint8_t>(glyph));
  }
  auto guards_intact = [](const std::vector<std::uint8_t>& memory, int size) {
    return std::all_of(memory.begin(), memory.begin() + kGuard,
                       [](std::uint8_t b) { return b == kGuardByte; }) &&
           std::all_of(memory.begin() + kGuard + size, memory.end(),
                       [](std::uint8_t b) { return b == kGuardByte; });
  };
  EXPECT_TRUE(guards_intact(strip_memory, kStripBytes));
  EXPECT_TRUE(guards_intact(canvas_memory, kCanvasBytes));
}

// A strip that is ink everywhere, over a canvas filled with one value.
struct InkOverCanvas {
  // The state gets plain pointers into the two vectors, so neither may be resized afterwards.
  explicit InkOverCanvas(std::uint8_t fill) : canvas(kCanvasBytes, fill) {
    state->GlyphStrip = strip.data();
    state->TextCanvas = canvas.data();
  }
  std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
  std::vector<std::uint8_t> strip = std::vector<std::uint8_t>(kStripBytes, 2);
  std::vector<std::uint8_t> canvas;
};

TEST(DrawGlyphBoundsTest, PixelsBelowTheCanvasAreNotWrittenAndOffsetsDoNotWrap) {
  InkOverCanvas buffers(7);
  ProgramState* state = buffers.state.get();
  const std::vector<std::uint8_t>& canvas = buffers.canvas;
  // The pixel one right and one down lies at 65536 * 80 + 65536, a multiple of 65536. An offset
  // cut to 16 bits would make it byte 0 and spoil the fill.
  DrawGlyph(*state, 0xFFFF, 0xFFFF, 0);
  DrawGlyph(*state, 0, 0xFFF0, 0);
  EXPECT_TRUE(std::all_of(canvas.begin(), canvas.end(), [](std::uint8_t b) { return b == 7; }));
  // Starts at byte 799 * 80 + 72 = 63992, the last eight bytes of the canvas.
  DrawGlyph(*state, 72, 799, 0);
  EXPECT_EQ(std::count(canvas.begin(), canvas.end(), 1), 8) << "only the cell's first row fits";
  EXPECT_TRUE(std::all_of(canvas.end() - 8, canvas.end(), [](std::uint8_t b) { return b == 1; }));
}

TEST(DrawGlyphBoundsTest, CellPastTheStripEndIsPaper) {
  InkOverCanvas buffers(0);
  const std::vector<std::uint8_t>& canvas = buffers.canvas;
  // The cell starts at strip byte 255 * 8 = 2040 and moves 320 a row, which puts row 6 at 3960 and
  // row 7 at 4280.
  DrawGlyph(*buffers.state, 0, 0, 255);  // rows 6 and 7 of this cell lie past the strip
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(canvas[0 * 80 + c], 1);
    EXPECT_EQ(canvas[7 * 80 + c], 255);
  }
}

}  // namespace
}  // namespace adcrawl
