#include "hosts/window/window_presenter.h"

#include <array>
#include <stdexcept>
#include <string>

namespace adcrawl::window {
namespace {

constexpr char kTitle[] = "adcrawl";
constexpr PixelSize kFallbackUsable{1280, 960};

[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

PixelSize UsableDisplaySize() {
  SDL_Rect bounds;
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) {
    return kFallbackUsable;
  }
  return {bounds.w, bounds.h};
}

// The DAC's 6-bit levels, spread over 8 bits so that 63 is full intensity.
constexpr std::uint32_t Expand(std::uint8_t level) {
  const auto six_bits = static_cast<std::uint32_t>(level & 0x3F);
  return six_bits << 2 | six_bits >> 4;
}

std::uint32_t Argb(const platform::Palette& palette, int index) {
  return 0xFF000000u | Expand(palette[index * 3]) << 16 | Expand(palette[index * 3 + 1]) << 8 |
         Expand(palette[index * 3 + 2]);
}

}  // namespace

WindowPresenter::WindowPresenter() {
  const PixelSize size = DefaultWindowSize(UsableDisplaySize());
  window_.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                 size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window_) {
    Fail("cannot open a window");
  }
  // No SDL_RENDERER_PRESENTVSYNC: the crawl keeps the VGA's pace, not the monitor's.
  renderer_.reset(
      SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
  if (!renderer_) {
    renderer_.reset(
        SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
  }
  if (!renderer_) {
    Fail("cannot draw in the window");
  }
  screen_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, platform::kScreenWidth,
                                  platform::kScreenHeight));
  if (!screen_) {
    Fail("cannot draw in the window");
  }
  SDL_SetTextureScaleMode(screen_.get(), SDL_ScaleModeNearest);
  Relayout();
  if (!enlarged_) {
    Fail("cannot draw in the window");
  }
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);  // the bars
  SDL_RenderClear(renderer_.get());
  SDL_RenderPresent(renderer_.get());
}

void WindowPresenter::Show(const std::uint8_t* pixels, const platform::Palette& palette) {
  Upload(pixels, palette);
  SDL_Renderer* renderer = renderer_.get();
  SDL_SetRenderTarget(renderer, enlarged_.get());
  SDL_RenderCopy(renderer, screen_.get(), nullptr, nullptr);
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_RenderClear(renderer);
  const PixelRect& picture = layout_.picture;
  const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
  SDL_RenderCopy(renderer, enlarged_.get(), nullptr, &target);
  SDL_RenderPresent(renderer);
}

void WindowPresenter::Relayout() {
  PixelSize output;
  if (SDL_GetRendererOutputSize(renderer_.get(), &output.width, &output.height) != 0) {
    return;
  }
  const PictureLayout layout = LayoutPicture(output);
  if (!enlarged_ || layout.enlarged != layout_.enlarged) {
    SDL_Texture* enlarged =
        SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                          layout.enlarged.width, layout.enlarged.height);
    if (!enlarged) {
      return;  // keep drawing through the old enlargement
    }
    enlarged_.reset(enlarged);
    SDL_SetTextureScaleMode(enlarged, SDL_ScaleModeLinear);
    layout_.enlarged = layout.enlarged;
  }
  layout_.picture = layout.picture;
}

void WindowPresenter::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowPresenter::Upload(const std::uint8_t* pixels, const platform::Palette& palette) {
  std::array<std::uint32_t, platform::kPaletteEntries> colours;
  for (int index = 0; index < platform::kPaletteEntries; ++index) {
    colours[index] = Argb(palette, index);
  }
  void* texels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(screen_.get(), nullptr, &texels, &pitch) != 0) {
    return;
  }
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(texels) + y * pitch);
    const std::uint8_t* source = pixels + y * platform::kScreenWidth;
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      row[x] = colours[source[x]];
    }
  }
  SDL_UnlockTexture(screen_.get());
}

}  // namespace adcrawl::window
