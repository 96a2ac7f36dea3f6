#pragma once

namespace adcrawl::window {

// What the Wayland compositor that SDL would connect to offers, seen through
// its registry before SDL's video starts.
enum class WaylandCompositor {
  kAbsent,    // none answers
  kSeatless,  // one answers but offers no seat, on which SDL 2.26 crashes
  kUsable,
};

WaylandCompositor ProbeWaylandCompositor();

}  // namespace adcrawl::window
