// Arbitrary message tables, rendered. Input: for each of the 101 rows a length
// byte (any value, so often past the capacity of 10 that storing must keep),
// then up to that many character bytes; rows past the input's end are empty.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz/exact_buffers.h"
#include "text/canvas_render.h"

namespace adcrawl::fuzzing {
namespace {

constexpr int kCell = 8;
constexpr int kFirstDrawnRow = 10;
constexpr int kRowsOnCanvas = kCanvasRows / kCell;  // message rows 0 to 99

void FillRows(ProgramState& state, const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  for (auto& row : state.MessageRows) {
    const std::size_t wanted = at < size ? data[at++] : 0;
    const std::size_t taken = std::min(wanted, size - at);
    row.Store({reinterpret_cast<const char*>(data + at), taken});
    at += taken;
    Require(row.length == std::min<std::size_t>(taken, kMessageRowCapacity));
  }
}

// Only the three pixel codes; nothing above row 10; a row of length L fills
// exactly its first L cells and leaves the rest of its band undrawn.
void CheckCanvas(const ProgramState& state) {
  const std::uint8_t* canvas = state.TextCanvas;
  for (int row = 0; row < kRowsOnCanvas; ++row) {
    const int drawn_columns = row < kFirstDrawnRow ? 0 : state.MessageRows[row].length * kCell;
    for (int y = row * kCell; y < (row + 1) * kCell; ++y) {
      for (int x = 0; x < kCanvasWidth; ++x) {
        const std::uint8_t v = canvas[y * kCanvasWidth + x];
        Require(x < drawn_columns ? v == kCanvasInk || v == kCanvasPaper : v == kCanvasUndrawn);
      }
    }
  }
}

}  // namespace
}  // namespace adcrawl::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace adcrawl::fuzzing;
  static ExactBuffers buffers;
  adcrawl::ProgramState& state = *buffers.state;
  std::memset(state.TextCanvas, 0, adcrawl::kCanvasBytes);
  FillRows(state, data, size);
  adcrawl::RenderMessage(state);
  CheckCanvas(state);
  return 0;
}
