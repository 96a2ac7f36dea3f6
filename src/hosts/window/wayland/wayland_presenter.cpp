#include "hosts/window/wayland/wayland_presenter.h"

#include <wayland-client.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace adcrawl::window::wayland {
namespace {

constexpr picture::PixelSize kFallbackOutput{1280, 960};

picture::PixelSize OutputSize(const WaylandConnection& connection) {
  const picture::PixelSize output = connection.OutputSize();
  return output.width > 0 && output.height > 0 ? output : kFallbackOutput;
}

// Whether the window's surface can hold the picture alone at `scale`: whole
// units from the window's corner, whole units in size, and laid out in a
// window of its own size just as it is.
bool StandsAlone(const picture::PixelRect& picture, int scale) {
  const picture::PixelRect alone{0, 0, picture.width, picture.height};
  return picture.x % scale == 0 && picture.y % scale == 0 && picture.width % scale == 0 &&
         picture.height % scale == 0 &&
         picture::LayoutPicture({picture.width, picture.height}).picture == alone;
}

}  // namespace

WaylandPresenter::WaylandPresenter(WaylandConnection& connection, const WindowRequest& request,
                                   FrameLog* log)
    : connection_(connection),
      log_(log),
      toplevel_(connection, request.fullscreen),
      backdrop_(connection, toplevel_),
      // A Wayland compositor tells no client where its panels lie.
      floating_(picture::DesktopWindowSize(OutputSize(connection))) {
  Configure();
}

void WaylandPresenter::Show(const platform::Frame& frame, std::uint64_t made) {
  if (connection_.Lost()) {
    throw std::runtime_error(kLostWaylandDisplay);
  }
  std::copy(frame.pixels.begin(), frame.pixels.end(), newest_.pixels.begin());
  newest_.palette = *frame.palette;
  newest_.retrace = frame.retrace;
  newest_.made = made;
  newest_sent_ = false;
  Configure();
  SendNewest();
}

void WaylandPresenter::SendNewest() {
  if (newest_sent_ || !framebuffer_->Ready()) {
    return;
  }
  framebuffer_->Send(newest_.pixels, newest_.palette);
  newest_sent_ = true;
  sent_ = newest_;
}

void WaylandPresenter::Ready(bool shown) {
  if (shown && sent_) {
    if (log_ != nullptr && sent_->retrace != 0) {
      log_->Record(sent_->retrace, sent_->made);
    }
    sent_.reset();
  }
  // Not configured here: the framebuffer this comes from must outlive the call.
  SendNewest();
}

void WaylandPresenter::Relayout() { framebuffer_->Refit(); }

void WaylandPresenter::ToggleFullscreen() { toplevel_.SetFullscreen(!fullscreen_); }

void WaylandPresenter::Configure() {
  bool configured = false;
  if (const std::optional<WaylandToplevel::Configure> configure = toplevel_.TakeConfigure()) {
    fullscreen_ = configure->fullscreen;
    size_ = configure->size;
    if (size_.width <= 0 || size_.height <= 0) {
      size_ = fullscreen_ ? OutputSize(connection_) : floating_;
    } else if (!configure->fixed) {
      floating_ = size_;  // where the person at the screen dragged its edges
    }
    toplevel_.Acknowledge(*configure);
    configured = true;
  }
  const int scale = toplevel_.Scale();
  const picture::PixelSize pixels{size_.width * scale, size_.height * scale};
  const picture::PixelRect picture = picture::LayoutPicture(pixels).picture;
  const bool framed = backdrop_.Made() && StandsAlone(picture, scale);
  const picture::PixelSize buffers =
      framed ? picture::PixelSize{picture.width, picture.height} : pixels;
  const bool rebuilt = !framebuffer_ || framebuffer_->Size() != buffers || scale != scale_;
  if (configured || rebuilt) {
    // Shown with the next picture, as the new state is.
    if (framed) {
      backdrop_.Cover(size_, {picture.x / scale, picture.y / scale, picture.width / scale,
                              picture.height / scale});
    } else {
      backdrop_.Uncover(size_);
    }
  }
  if (!rebuilt) {
    if (configured) {
      // Drawn whole, and sent, with the next picture, for the new state to
      // take effect even at the same size.
      framebuffer_->Refit();
    }
    return;
  }
  framebuffer_.reset();  // its buffers go before the new ones are made
  wl_surface* surface = toplevel_.Surface();
  framebuffer_.emplace(connection_.Display(), connection_.SharedMemory(), surface, buffers,
                       [this](bool shown) { Ready(shown); });
  if (!framebuffer_->Valid()) {
    const std::string failure = "cannot draw in the window: " + framebuffer_->Failure();
    framebuffer_.reset();
    throw std::runtime_error(failure);
  }
  scale_ = scale;
  sent_.reset();  // its frame event, if still to come, went with the old buffers
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >=
      WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) {
    wl_surface_set_buffer_scale(surface, scale);
  }
}

}  // namespace adcrawl::window::wayland
