/*
 * Scales the emulated screen to the output in two passes, across and then down. The constructor
 * works out with SharpAxis, once for columns and once for rows, which source pixel each output
 * pixel shows and how much of the next is mixed in. Scale then widens the changed source rows into
 * a cache and builds from it the output rows that depend on them. The cache outlives the call, so
 * a changed row can be blended with a neighbour widened earlier.
 */
#include "hosts/window/picture/sharp_scaler.h"

#include <algorithm>
#include <cstring>

#include "platform/host_interfaces.h"

namespace adcrawl::window::picture {

// `enlarged` must be a whole multiple of `source` and not zero, or the divisions by `factor` fail.
// With 2 pixels enlarged to 4 and output 5, the samples are pixel 0 twice, an even blend of 0 and
// 1 (weight 128), then pixel 1 twice.
std::vector<AxisSample> SharpAxis(int source, int enlarged, int output) {
  const int factor = enlarged / source;
  std::vector<AxisSample> samples(static_cast<std::size_t>(std::max(output, 0)));
  for (int index = 0; index < output; ++index) {
    // The output pixel's centre in the enlargement, less half a pixel: the
    // enlarged pixel it starts in and the fraction towards the next one.
    const int numerator = (2 * index + 1) * enlarged - output;
    const int denominator = 2 * output;
    if (numerator <= 0) {
      continue;  // before the first centre: the first pixel unblended
    }
    const int enlarged_pixel = numerator / denominator;
    // The clamp keeps the last enlarged pixel from reaching past the end, so a nonzero weight
    // implies that the source pixel after `source` exists. Scale and Widen read that pixel without
    // a check of their own.
    const int next_pixel = std::min(enlarged_pixel + 1, enlarged - 1);
    AxisSample& sample = samples[static_cast<std::size_t>(index)];
    sample.source = enlarged_pixel / factor;
    if (next_pixel / factor != sample.source) {
      // Rounded to the nearest 256th. For large outputs this can come to the full 256, which Blend
      // takes as the second pixel alone.
      sample.next_weight =
          ((numerator % denominator) * kFullWeight + denominator / 2) / denominator;
    }
  }
  // Below twice the size the enlargement is the screen itself, and the
  // resampling would blend nearly every pixel: the output pixel that holds a
  // source pixel's centre shows that pixel alone, so blends fall between centres.
  if (output >= source) {
    for (int pixel = 0; pixel < source; ++pixel) {
      // From 320 to 480, pixels 0, 1 and 2 land on outputs 0, 2 and 3, so output 1 keeps its
      // blend. With fewer outputs than source pixels two centres could share one output, hence the
      // condition above.
      const auto index = static_cast<std::size_t>((2 * pixel + 1) * output / (2 * source));
      samples[index] = {pixel, 0};
    }
  }
  return samples;
}

// Two bytes at a time, each with 8 spare bits above it. The weights add up to 256, so a sum is at
// most 255 * 256 and cannot spill into the next byte. The odd bytes were shifted down first, so
// their products already lie in place. Bytes 200 and 100 at weight 64 give (200 * 192 + 100 * 64)
// >> 8 = 175.
std::uint32_t Blend(std::uint32_t first, std::uint32_t second, int second_weight) {
  const auto next = static_cast<std::uint32_t>(second_weight);
  const std::uint32_t keep = kFullWeight - next;
  const std::uint32_t even = ((first & 0x00FF00FF) * keep + (second & 0x00FF00FF) * next) >> 8;
  const std::uint32_t odd = ((first >> 8 & 0x00FF00FF) * keep + (second >> 8 & 0x00FF00FF) * next);
  return (even & 0x00FF00FF) | (odd & 0xFF00FF00);
}

// `widened_` is sized from `columns_`, which must therefore stay declared before it.
SharpScaler::SharpScaler(const PictureLayout& layout)
    : columns_(SharpAxis(platform::kScreenWidth, layout.enlarged.width, layout.picture.width)),
      rows_(SharpAxis(platform::kScreenHeight, layout.enlarged.height, layout.picture.height)),
      widened_(columns_.size() * platform::kScreenHeight) {}

SharpScaler::Rows SharpScaler::Scale(const std::uint32_t* screen, const ScreenRows& changed,
                                     std::uint8_t* picture, int pitch) {
  const std::size_t width = columns_.size();
  for (int row = 0; row < platform::kScreenHeight; ++row) {
    if (changed[static_cast<std::size_t>(row)]) {
      Widen(screen + row * platform::kScreenWidth, Widened(row));
    }
  }
  // An empty range until a row is written. Rows between first and last may have been skipped.
  Rows written{static_cast<int>(rows_.size()), -1};
  for (int y = 0; y < static_cast<int>(rows_.size()); ++y) {
    const AxisSample sample = rows_[static_cast<std::size_t>(y)];
    const auto source = static_cast<std::size_t>(sample.source);
    // The weight is tested first because the last source row has no row after it to look up.
    if (!changed[source] && !(sample.next_weight != 0 && changed[source + 1])) {
      continue;
    }
    auto* out = reinterpret_cast<std::uint32_t*>(picture + static_cast<std::ptrdiff_t>(y) * pitch);
    const std::uint32_t* upper = Widened(sample.source);
    if (sample.next_weight == 0) {
      std::memcpy(out, upper, width * sizeof(std::uint32_t));
    } else {
      const std::uint32_t* lower = Widened(sample.source + 1);
      for (std::size_t x = 0; x < width; ++x) {
        out[x] = Blend(upper[x], lower[x], sample.next_weight);
      }
    }
    written.first = std::min(written.first, y);
    written.last = y;
  }
  return written;
}

std::uint32_t* SharpScaler::Widened(int row) {
  return widened_.data() + static_cast<std::size_t>(row) * columns_.size();
}

void SharpScaler::Widen(const std::uint32_t* source_row, std::uint32_t* out) const {
  for (std::size_t x = 0; x < columns_.size(); ++x) {
    const AxisSample sample = columns_[x];
    const std::uint32_t pixel = source_row[sample.source];
    out[x] = sample.next_weight == 0
                 ? pixel
                 : Blend(pixel, source_row[sample.source + 1], sample.next_weight);
  }
}

}  // namespace adcrawl::window::picture
