// DrawGlyph at any coordinates with any glyph number. Input: records of five
// bytes, X and Y as 16-bit little-endian words, then the glyph number.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/exact_buffers.h"
#include "text/canvas_render.h"

namespace adcrawl::fuzzing {
namespace {

constexpr int kCell = 8;
constexpr std::size_t kRecordBytes = 5;
// Never written: DrawGlyph only writes a strip byte less one, and strip bytes are 0 or 2.
constexpr std::uint8_t kUntouched = 0xA5;

std::uint16_t Word(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// The buffers, with the canvas all kUntouched between calls: each check puts the
// cell back once it has looked at it.
struct UntouchedCanvas {
  UntouchedCanvas() { std::fill_n(buffers.canvas.get(), kCanvasBytes, kUntouched); }

  ExactBuffers buffers;
  const std::vector<std::uint8_t> untouched = std::vector<std::uint8_t>(kCanvasBytes, kUntouched);
};

// Exactly the cell's pixels that lie inside the canvas change, and nothing else.
void DrawAndCheck(UntouchedCanvas& fixture, std::uint16_t x, std::uint16_t y, std::uint8_t glyph) {
  std::uint8_t* canvas = fixture.buffers.canvas.get();
  DrawGlyph(*fixture.buffers.state, x, y, glyph);
  for (long r = 0; r < kCell; ++r) {
    for (long c = 0; c < kCell; ++c) {
      const long offset = (r + y) * kCanvasWidth + x + c;
      if (offset < kCanvasBytes) {
        Require(canvas[offset] != kUntouched);
        canvas[offset] = kUntouched;
      }
    }
  }
  Require(std::memcmp(canvas, fixture.untouched.data(), kCanvasBytes) == 0);
}

}  // namespace
}  // namespace adcrawl::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace adcrawl::fuzzing;
  static UntouchedCanvas fixture;
  for (std::size_t at = 0; at + kRecordBytes <= size; at += kRecordBytes) {
    DrawAndCheck(fixture, Word(data + at), Word(data + at + 2), data[at + 4]);
  }
  return 0;
}
