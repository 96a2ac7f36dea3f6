/*
 * Draws changed parts of the picture as sixel images. Paint joins neighbouring changed cell rows
 * and hands each run to Image, which works down it in bands of six dot rows. For each band it
 * first gives every dot a colour register, defining new ones on the way, then writes one pass over
 * the band for each register used there.
 */
#include "hosts/term/sixel_painter.h"

#include <algorithm>
#include <array>

namespace adcrawl::term {
namespace {

constexpr int kBandRows = 6;
constexpr char kFirstSixel = '?';  // 63: no dot set
constexpr int kShortestRun = 4;    // "!4x" costs what "xxxx" does

// A count of 0 adds nothing, which callers rely on when no blanks are pending.
void Sixels(char sixel, int count, std::string& out) {
  if (count >= kShortestRun) {
    out += '!' + std::to_string(count) + sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

}  // namespace

// Rounded to the nearest percent: 170 gives 17127 / 255 = 67, and 255 gives 100.
int SixelPercent(std::uint8_t level) { return (level * 100 + 127) / 255; }

void SixelPainter::Clear(std::string& out) {
  BlackScreen(fit_, out);
  changes_.Forget();
}

void SixelPainter::Paint(const RgbScreen& screen, std::string& out) {
  const std::vector<bool> changed = changes_.Changed(screen);
  for (int first = 0; first < fit_.rows;) {
    if (!changed[static_cast<std::size_t>(first)]) {
      ++first;
      continue;
    }
    // With rows 2, 3, 4 and 7 changed, this sends images [2, 5) and [7, 8).
    int last = first;
    while (last < fit_.rows && changed[static_cast<std::size_t>(last)]) {
      ++last;
    }
    Image(screen, first, last, out);
    first = last;
  }
}

void SixelPainter::Image(const RgbScreen& screen, int first, int last, std::string& out) {
  const int width = fit_.columns * fit_.cell_width;
  const int top = first * fit_.cell_height;
  const int height = (last - first) * fit_.cell_height;
  MoveTo(fit_.first_column, fit_.first_row + first, out);
  // Dots a bit clear are left alone; a square pixel; the image's own size.
  out += "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ';' + std::to_string(height);
  // Register numbers are positions in this list and start again with each image, so each image
  // defines all the colours it uses.
  registers_.clear();
  band_.resize(static_cast<std::size_t>(width) * kBandRows);
  std::array<bool, 256> used{};
  for (int band_top = 0; band_top < height; band_top += kBandRows) {
    // The last band may be short: 16 dot rows make bands of 6, 6 and 4.
    const int band_rows = std::min(kBandRows, height - band_top);
    band_registers_.clear();
    for (int row = 0; row < band_rows; ++row) {
      for (int x = 0; x < width; ++x) {
        const std::uint32_t colour = DotColour(fit_, screen, x, top + band_top + row);
        auto found = std::find(registers_.begin(), registers_.end(), colour);
        if (found == registers_.end()) {
          // A new colour, defined where it is first used.
          registers_.push_back(colour);
          found = registers_.end() - 1;
          const auto level = [colour](int shift) {
            return std::to_string(SixelPercent(static_cast<std::uint8_t>(colour >> shift)));
          };
          out += '#' + std::to_string(registers_.size() - 1) + ";2;" + level(16) + ';' + level(8) +
                 ';' + level(0);
        }
        const auto reg = static_cast<std::uint8_t>(found - registers_.begin());
        band_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
              static_cast<std::size_t>(x)] = reg;
        if (!used[reg]) {
          used[reg] = true;
          band_registers_.push_back(reg);
        }
      }
    }
    for (std::size_t n = 0; n < band_registers_.size(); ++n) {
      const std::uint8_t reg = band_registers_[n];
      // Undoes the marks through the band's own list, so used is all false again when the next
      // band starts.
      used[reg] = false;
      // '$' goes back to the band's left edge, so each further colour is laid over the ones
      // before, its clear bits leaving them visible.
      out += (n > 0 ? "$#" : "#") + std::to_string(reg);
      char run_sixel = kFirstSixel;
      int run = 0;
      int blank = 0;  // dots clear since the last run, sent only when more follow
      for (int x = 0; x < width; ++x) {
        // The top row is the lowest bit: dots in rows 0 and 2 make 5, sent as 63 + 5, 'D'.
        int bits = 0;
        for (int row = 0; row < band_rows; ++row) {
          bits |= (band_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)] == reg
                       ? 1
                       : 0)
                  << row;
        }
        const char sixel = static_cast<char>(kFirstSixel + bits);
        // run is 0 only at the first column, where there is nothing yet to continue or to send.
        if (sixel == run_sixel && run > 0) {
          ++run;
          continue;
        }
        if (run > 0) {
          if (run_sixel == kFirstSixel) {
            blank += run;
          } else {
            Sixels(kFirstSixel, blank, out);
            blank = 0;
            Sixels(run_sixel, run, out);
          }
        }
        run_sixel = sixel;
        run = 1;
      }
      if (run_sixel != kFirstSixel) {
        Sixels(kFirstSixel, blank, out);
        Sixels(run_sixel, run, out);
      }
    }
    // '-' steps down to the next band, so none follows the last.
    if (band_top + kBandRows < height) {
      out += '-';
    }
  }
  out += "\x1b\\";
}

}  // namespace adcrawl::term
