#pragma once

#include <SDL.h>

#include <memory>
#include <mutex>
#include <optional>

#include "hosts/window/backend.h"
#include "hosts/window/frame_log.h"
#include "hosts/window/picture/picture_layout.h"
#include "hosts/window/presenter.h"
#include "hosts/window/x11/surface_drawer.h"
#include "hosts/window/x11/x11_display.h"

namespace adcrawl::window::x11 {

// SDL keeps a window's size and surface unguarded, and takes a new size in
// SDL_PumpEvents: the thread that pumps and the one that draws hold this in
// turn, so a picture is drawn and sent for the size the window has meanwhile.
std::mutex& SdlWindowState();

// The desktop window that SDL opens, and the drawing of the emulated screen
// into its surface. Only the rows that changed since the last picture are sent
// to the display.
class WindowPresenter final : public Presenter {
 public:
  // Opens the window, in desktop fullscreen if `request` asks; throws std::runtime_error
  // with the reason when it cannot, or cannot draw in it.
  // Or draws in the X window of another program's it hands over, where there is one.
  // `on_x11` tells that SDL's video is its X11 driver. Records each picture
  // shown in `log`, where there is one.
  WindowPresenter(bool on_x11, const WindowRequest& request, FrameLog* log);

  // Throws std::runtime_error once the window is lost.
  void Show(const platform::Frame& frame, std::uint64_t made) override;
  // Fits the picture to the window's current size and redraws it whole with the next picture.
  void Relayout() override;
  void ToggleFullscreen() override;
  // Just out of fullscreen, once the window manager has framed the window
  // again: window and frame wholly on screen, at the place asked for. Just
  // mapped, in a kiosk: fullscreen.
  void KeepOnScreen() override;

 private:
  struct WindowDeleter {
    void operator()(SDL_Window* window) const;
  };

  void OpenWindow(picture::PixelSize size, Uint32 flags);
  // Relayout() with the window held.
  void Refit();
  // Draws the picture and sends what changed; false when SDL had dropped the surface.
  bool DrawAndSend(platform::ScreenPixels pixels, const platform::Palette& palette);
  void Place(const SDL_Rect& place);
  // From now on, the window manager's first size for the window as it maps
  // it tells whether it is a kiosk's.
  void AwaitPlacement();
  void NoteMapped();
  void NoteFrameRoom(const X11Placement& placement);
  void NotePlacement();
  void MapAnew();
  void AdoptWindow(unsigned long handed_over);
  // Takes the X window as the one to draw in, as it is.
  void DrawIn(unsigned long x11_window);

  FrameLog* log_;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  SurfaceDrawer drawer_;           // in the window's surface
  SDL_Rect windowed_;              // the window's size and place out of fullscreen
  Uint64 returning_until_ = 0;     // SDL ticks: the window is still coming out of fullscreen
  bool covering_ = false;          // the screen, as fullscreen where no window manager runs
  bool work_area_untold_ = false;  // by the window manager that runs
  bool placing_ = false;           // the window manager is still to size the window it maps
  picture::PixelSize asked_;       // the size the window asked for as it was mapped
  bool kiosk_ = false;             // the window manager leaves no room beside the window
  // What the window manager's frame adds to the window's size.
  std::optional<picture::PixelSize> frame_room_;
  // Xwayland shows a compositor only what was sent after it mapped the window,
  // and after a resize may show rows from before it: there, every frame is
  // sent whole, though drawn only where it changed.
  bool send_whole_frames_ = false;
};

}  // namespace adcrawl::window::x11
