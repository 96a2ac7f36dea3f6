#pragma once

namespace adcrawl::window::picture {

struct PixelSize {
  int width = 0;
  int height = 0;

  bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const PixelRect&) const = default;
};

// Where the 320 x 200 picture goes in an output of a given size: as large as
// fits at the 4:3 of a PC monitor, centred between black bars. It is enlarged
// by whole pixels first, then smoothed only over the last fraction.
struct PictureLayout {
  PixelRect picture;
  PixelSize enlarged;  // the whole-pixel enlargement that is smoothed onto `picture`

  bool operator==(const PictureLayout&) const = default;
};

PictureLayout LayoutPicture(PixelSize output);

// The window's first size: the largest of 1 to 4 times 320 x 240 that fits on
// the usable part of the display, and when none does the largest 4:3 that
// fits, of at least 1 x 1.
PixelSize DefaultWindowSize(PixelSize usable);

// The first size on a desktop that tells a window neither where its panels
// lie nor how tall the title bar it draws comes: the default that fits the
// output with room kept for both.
PixelSize DesktopWindowSize(PixelSize output);

}  // namespace adcrawl::window::picture
