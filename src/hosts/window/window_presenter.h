#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "hosts/window/picture_layout.h"
#include "platform/host_interfaces.h"

namespace adcrawl::window {

// The desktop window and the renderer that puts the emulated screen into it.
class WindowPresenter {
 public:
  // Opens the window; throws std::runtime_error with SDL's reason when it cannot.
  WindowPresenter();

  void Show(const std::uint8_t* pixels, const platform::Palette& palette);
  // Fits the picture to the window's current size in pixels.
  void Relayout();
  void ToggleFullscreen();

 private:
  struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  };
  template <typename T>
  using SdlPointer = std::unique_ptr<T, SdlDeleter>;

  void Upload(const std::uint8_t* pixels, const platform::Palette& palette);

  SdlPointer<SDL_Window> window_;
  SdlPointer<SDL_Renderer> renderer_;
  SdlPointer<SDL_Texture> screen_;    // the 320 x 200 picture, one texel a pixel
  SdlPointer<SDL_Texture> enlarged_;  // its whole-pixel enlargement
  PictureLayout layout_;
};

}  // namespace adcrawl::window
