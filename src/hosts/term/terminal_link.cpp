/*
 * Moves bytes to and from the terminal, doing its waiting in poll. Write and Read share hung_up_,
 * which either may set and nothing here clears. The descriptors have to be non-blocking, as
 * TerminalModes::Enter makes them, or a full link would hold Write where give_up is not asked.
 */
#include "hosts/term/terminal_link.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace adcrawl::term {
namespace {

constexpr int kPollMilliseconds = 20;

}  // namespace

bool TerminalLink::Write(std::string_view bytes, const std::function<bool()>& give_up) {
  while (!bytes.empty()) {
    if (HungUp() || (give_up && give_up())) {
      return false;
    }
    // A write may take only part: if 4096 of 5000 bytes go, the next round offers the other 904.
    const ssize_t written = ::write(output_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd room{output_, POLLOUT, 0};
      ::poll(&room, 1, kPollMilliseconds);
      continue;
    }
    hung_up_.store(true);  // EPIPE, EIO: the caller is gone
  }
  return true;
}

void TerminalLink::Read(std::string& into, std::chrono::milliseconds wait) {
  pollfd ready{input_, POLLIN, 0};
  const int count = ::poll(&ready, 1, static_cast<int>(wait.count()));
  // A time-out or an interrupted poll is no hang-up, so it only leaves `into` as it was.
  if (count <= 0 || HungUp()) {
    return;
  }
  char buffer[4096];
  const ssize_t got = ::read(input_, buffer, sizeof buffer);
  if (got > 0) {
    into.append(buffer, static_cast<std::size_t>(got));
  } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
    hung_up_.store(true);  // end of input, EIO
  }
}

bool TerminalLink::InputIsTerminal() const { return ::isatty(input_) == 1; }

std::optional<TerminalSize> TerminalLink::KernelSize() const {
  // Either descriptor may be redirected, so the second is tried too; zero columns or rows count as
  // unknown.
  for (const int fd : {output_, input_}) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
      return TerminalSize{size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
    }
  }
  return std::nullopt;
}

}  // namespace adcrawl::term
