/*
 * Works out sizes in whole pixels for a picture shown at 4:3. LayoutPicture centres the largest
 * such picture in an output; the other two functions choose a window size, DesktopWindowSize by
 * leaving some room free and passing the rest to DefaultWindowSize.
 */
#include "hosts/window/picture/picture_layout.h"

#include <algorithm>

#include "platform/host_interfaces.h"

namespace adcrawl::window::picture {
namespace {

constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;
constexpr int kDefaultScaleLimit = 4;
constexpr PixelSize kDesktopRoom{40, 80};

}  // namespace

PictureLayout LayoutPicture(PixelSize output) {
  PixelRect picture;
  // Cross-multiplied to compare the shapes without rounding: 1000 x 600 gives 3000 against 2400,
  // so the height limits and the picture is 800 x 600 at x 100.
  if (output.width * kAspectHeight <= output.height * kAspectWidth) {
    picture.width = output.width;
    picture.height = output.width * kAspectHeight / kAspectWidth;
  } else {
    picture.height = output.height;
    picture.width = output.height * kAspectWidth / kAspectHeight;
  }
  picture.x = (output.width - picture.width) / 2;
  picture.y = (output.height - picture.height) / 2;
  // Whole multiples that fit, at least one: 800 x 600 gives 640 x 600.
  const PixelSize enlarged{
      platform::kScreenWidth * std::max(1, picture.width / platform::kScreenWidth),
      platform::kScreenHeight * std::max(1, picture.height / platform::kScreenHeight)};
  return {picture, enlarged};
}

PixelSize DefaultWindowSize(PixelSize usable) {
  constexpr int kUnitHeight = platform::kScreenWidth * kAspectHeight / kAspectWidth;
  int scale = kDefaultScaleLimit;
  // For 1000 x 700, 1280 x 960 and 960 x 720 are too large, so 640 x 480 is chosen.
  while (scale > 0 &&
         (platform::kScreenWidth * scale > usable.width || kUnitHeight * scale > usable.height)) {
    --scale;
  }
  if (scale > 0) {
    return {platform::kScreenWidth * scale, kUnitHeight * scale};
  }
  // A screen smaller than 320 x 240: as much of it as 4:3 allows.
  if (usable.width * kAspectHeight >= usable.height * kAspectWidth) {
    return {std::max(1, usable.height * kAspectWidth / kAspectHeight), std::max(1, usable.height)};
  }
  return {std::max(1, usable.width), std::max(1, usable.width * kAspectHeight / kAspectWidth)};
}

PixelSize DesktopWindowSize(PixelSize output) {
  // The difference may be zero or negative; DefaultWindowSize still returns at least 1 x 1.
  return DefaultWindowSize(
      {output.width - kDesktopRoom.width, output.height - kDesktopRoom.height});
}

}  // namespace adcrawl::window::picture
