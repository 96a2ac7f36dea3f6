// Prints, for each of adcrawl-term's modes at three terminal sizes, the bytes
// a second it sends over one cycle of the crawl at 70.086 pictures a second,
// sending only what changed and sending every picture whole, and the time it
// takes to paint a picture (median of the cycle). Writes one picture, whole,
// as 640 x 480 RGB to the file named on the command line, for other encoders.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/term/picture_painter.h"
#include "support/test_pc.h"

namespace {

using namespace adcrawl;
using term::OutputMode;

constexpr std::uint64_t kCycle = 780;
constexpr double kPicturesPerSecond = 70.086;

struct Size {
  const char* name;
  term::TerminalSize size;
};

// Cells of 8 x 16 pixels; the last is 640 x 480 pixels.
constexpr Size kSizes[] = {
    {"80x24", {80, 24, 640, 384}},
    {"160x50", {160, 50, 1280, 800}},
    {"640x480px", {80, 30, 640, 480}},
};

constexpr OutputMode kModes[] = {OutputMode::kSixel, OutputMode::kKitty, OutputMode::kTrueColour,
                                 OutputMode::k256Colours, OutputMode::k16Colours};

struct Measure {
  double bytes_per_second = 0;
  double median_microseconds = 0;
};

Measure Run(const std::vector<term::RgbScreen>& screens, OutputMode mode,
            const term::TerminalSize& size, bool whole) {
  const auto painter = term::MakePainter(mode, size);
  std::string out;
  std::size_t bytes = 0;
  std::vector<double> times;
  for (const term::RgbScreen& screen : screens) {
    out.clear();
    const auto start = std::chrono::steady_clock::now();
    if (whole) {
      painter->Clear(out);
    }
    painter->Paint(screen, out);
    times.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
    bytes += out.size();
  }
  std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
  return {static_cast<double>(bytes) / static_cast<double>(screens.size()) * kPicturesPerSecond,
          times[times.size() / 2]};
}

void WriteWholePicture(const term::RgbScreen& screen, const char* path) {
  const term::PictureFit fit = term::FitPixels({80, 30, 640, 480}, false);
  std::ofstream file(path, std::ios::binary);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int column = fit.screen_column[static_cast<std::size_t>(x)];
      const int row = fit.screen_row[static_cast<std::size_t>(y)];
      const std::uint32_t rgb =
          column < 0 || row < 0
              ? 0
              : screen[static_cast<std::size_t>(row) * 320 + static_cast<std::size_t>(column)];
      const char bytes[3] = {static_cast<char>(rgb >> 16), static_cast<char>(rgb >> 8),
                             static_cast<char>(rgb)};
      file.write(bytes, 3);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::TestPc machine;
  std::vector<term::RgbScreen> screens;
  screens.reserve(kCycle);
  machine.RunFrames(kCycle - 1, [&](std::uint64_t, platform::ScreenPixels pixels) {
    screens.emplace_back();
    term::ToRgb(pixels, machine.pc.vga().palette(), screens.back());
  });
  if (argc > 1) {
    WriteWholePicture(screens[400], argv[1]);
  }
  std::printf("%-10s %-10s %14s %14s %7s %12s %12s\n", "mode", "size", "changed B/s", "whole B/s",
              "ratio", "changed us", "whole us");
  for (const OutputMode mode : kModes) {
    for (const Size& size : kSizes) {
      const Measure changed = Run(screens, mode, size.size, false);
      const Measure whole = Run(screens, mode, size.size, true);
      std::printf("%-10s %-10s %14.0f %14.0f %7.2f %12.1f %12.1f\n",
                  std::string(term::ModeName(mode)).c_str(), size.name, changed.bytes_per_second,
                  whole.bytes_per_second, changed.bytes_per_second / whole.bytes_per_second,
                  changed.median_microseconds, whole.median_microseconds);
    }
  }
  return 0;
}
