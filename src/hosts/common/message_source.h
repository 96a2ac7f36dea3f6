#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "text/own_message.h"

namespace adcrawl::hosts {

// What --message and --print-message name: a file, or "-" for standard input.
inline constexpr const char* kStandardInputName = "-";

// A message file that cannot be read or that the crawl cannot show; what() is
// the one line to report after the tool's name (escape it before printing).
struct MessageRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The message in the file at `path`, or on standard input for "-". A signal
// that interrupts the reading calls `on_interrupt`, which may throw, and the
// reading goes on. Throws MessageRefused.
OwnMessage ReadOwnMessage(const std::string& path, const std::function<void()>& on_interrupt = {});

}  // namespace adcrawl::hosts
