// The protocols' interface tables, as wayland-scanner wrote them at configure
// time. They are C that is also C++; their headers first give them C linkage,
// which leaves the tables' own visibility, given after that, to be ignored.
#include "viewporter-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
// clang-format off
#include "xdg-shell-protocol.c"  // NOLINT(bugprone-suspicious-include)
#include "xdg-decoration-unstable-v1-protocol.c"  // NOLINT(bugprone-suspicious-include)
#include "viewporter-protocol.c"  // NOLINT(bugprone-suspicious-include)
// clang-format on
#pragma GCC diagnostic pop
