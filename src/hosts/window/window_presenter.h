#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "hosts/window/picture_layout.h"
#include "hosts/window/sharp_scaler.h"
#include "hosts/window/window_framebuffer.h"
#include "platform/host_interfaces.h"

namespace adcrawl::window {

// The desktop window and the drawing of the emulated screen into it. Only the
// rows that changed since the last picture are scaled and sent to the display,
// so the crawl costs little more than its 80 moving rows.
class WindowPresenter {
 public:
  // Opens the window, in desktop fullscreen if asked; throws std::runtime_error
  // with the reason when it cannot, or cannot draw in it.
  // Or draws in `handed_over`, an X window of another program's, where there is one.
  WindowPresenter(bool fullscreen, std::optional<unsigned long> handed_over);

  // Throws std::runtime_error once the window is lost.
  void Show(platform::ScreenPixels pixels, const platform::Palette& palette);
  // Fits the picture to the window's current size and redraws it whole with the next picture.
  void Relayout();
  void ToggleFullscreen();
  // Just out of fullscreen, once the window manager has framed the window
  // again: window and frame wholly on screen, at the place asked for.
  void KeepOnScreen();

 private:
  struct WindowDeleter {
    void operator()(SDL_Window* window) const;
  };

  void OpenWindow(PixelSize size, Uint32 flags);
  void Place(const SDL_Rect& place);
  void AdoptWindow(unsigned long handed_over);
  // The source rows that differ from what the window shows.
  ScreenRows ChangedRows(platform::ScreenPixels pixels, const platform::Palette& palette) const;
  void MapColours(const platform::Palette& palette);
  // Writes the scaled picture's rows first..last from staging_ into the surface.
  void ConvertRows(const SharpScaler::Rows& rows);

  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  WindowFramebuffer framebuffer_;   // after the window, so that it goes first
  SDL_Surface* surface_ = nullptr;  // framebuffer_'s, in pixels
  PictureLayout layout_;
  std::optional<SharpScaler> scaler_;
  // The scaled picture in 32-bit XRGB, for a surface in another format; empty
  // when the scaler writes straight into the surface.
  std::vector<std::uint8_t> staging_;
  bool redraw_whole_ = true;
  SDL_Rect windowed_;           // the window's size and place out of fullscreen
  Uint64 returning_until_ = 0;  // SDL ticks: the window is still coming out of fullscreen
  // Xwayland shows a compositor only what was sent after it mapped the window,
  // and after a resize may show rows from before it: there, every frame is
  // sent whole, though drawn only where it changed.
  bool send_whole_frames_ = false;
  std::array<std::uint8_t, platform::kVisibleBytes> shown_{};
  platform::Palette shown_palette_{};
  std::array<std::uint32_t, platform::kPaletteEntries> colours_{};  // in the scaler's format
  std::array<std::uint32_t, platform::kVisibleBytes> screen_{};     // shown_ in colours_
};

}  // namespace adcrawl::window
