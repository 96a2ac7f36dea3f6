/*
 * Fits the 4:3 picture into an output and picks a first window size, in whole-number arithmetic.
 */
#include "hosts/window/picture_layout.h"

#include <algorithm>

#include "platform/host_interfaces.h"

namespace adcrawl::window {
namespace {

constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;
constexpr int kDefaultScaleLimit = 4;

}  // namespace

PictureLayout LayoutPicture(PixelSize output) {
  PixelRect picture;
  // Cross-multiplied to compare the shapes without fractions. An output of 1920 x 1080 is wider
  // than 4:3, so the picture is 1440 x 1080 at x = 240, enlarged to 1280 x 1000 before smoothing.
  if (output.width * kAspectHeight <= output.height * kAspectWidth) {
    picture.width = output.width;
    picture.height = output.width * kAspectHeight / kAspectWidth;
  } else {
    picture.height = output.height;
    picture.width = output.height * kAspectWidth / kAspectHeight;
  }
  picture.x = (output.width - picture.width) / 2;
  picture.y = (output.height - picture.height) / 2;
  const PixelSize enlarged{
      platform::kScreenWidth * std::max(1, picture.width / platform::kScreenWidth),
      platform::kScreenHeight * std::max(1, picture.height / platform::kScreenHeight)};
  return {picture, enlarged};
}

PixelSize DefaultWindowSize(PixelSize usable) {
  constexpr int kUnitHeight = platform::kScreenWidth * kAspectHeight / kAspectWidth;
  int scale = kDefaultScaleLimit;
  // For 1366 x 768, 4 times is too tall at 960 and 3 times fits, giving 960 x 720.
  while (scale > 1 &&
         (platform::kScreenWidth * scale > usable.width || kUnitHeight * scale > usable.height)) {
    --scale;
  }
  return {platform::kScreenWidth * scale, kUnitHeight * scale};
}

}  // namespace adcrawl::window
