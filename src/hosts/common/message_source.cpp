#include "hosts/common/message_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hosts/common/descriptor_names.h"
#include "hosts/common/standard_streams.h"
#include "text/message_file.h"

namespace adcrawl::hosts {
namespace {

// No message a file may hold is longer than about a kilobyte (90 rows of ten
// characters with CR LF), so the first fault of any longer file lies within
// the bytes read; /dev/zero is refused at once.
constexpr std::size_t kMostBytesRead = 64 * 1024;

[[noreturn]] void CannotRead(const std::string& name, int error) {
  throw MessageRefused("cannot read the message " + name + ": " + std::strerror(error));
}

// Retries a call that a signal interrupted.
template <typename Call>
auto Retried(const std::function<void()>& on_interrupt, Call call) {
  for (;;) {
    const auto result = call();
    // The result is tested first because errno means nothing after a call that succeeded.
    if (result >= 0 || errno != EINTR) {
      return result;
    }
    // The callback may throw to give up; otherwise the call is made again.
    if (on_interrupt) {
      on_interrupt();
    }
  }
}

// Closes the descriptor on every way out, exceptions included, but only when it is owned, so
// standard input stays open.
class Descriptor {
 public:
  explicit Descriptor(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~Descriptor() {
    if (owned_) {
      close(fd_);
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
  bool owned_;
};

std::string ReadBytes(const Descriptor& file, const std::string& name,
                      const std::function<void()>& on_interrupt) {
  std::string bytes(kMostBytesRead, '\0');
  std::size_t size = 0;
  // One read may return less than asked, as from a pipe, so reading goes on until the end of input
  // or a full buffer.
  while (size < bytes.size()) {
    const ssize_t got = Retried(
        on_interrupt, [&] { return read(file.fd(), bytes.data() + size, bytes.size() - size); });
    if (got < 0) {
      CannotRead(name, errno);
    }
    if (got == 0) {
      break;
    }
    size += static_cast<std::size_t>(got);
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace

OwnMessage ReadOwnMessage(const std::string& path, const std::function<void()>& on_interrupt) {
  // Standard input by any name is read where it stands, and a closed one is
  // not the /dev/null that holds its place.
  const bool standard_input = path == kStandardInputName || DescriptorReached(path) == STDIN_FILENO;
  const std::string name = path == kStandardInputName ? StreamName(STDIN_FILENO) : path;
  if (standard_input && WasClosedAtStart(STDIN_FILENO)) {
    throw MessageRefused("cannot read the message from standard input: it is closed");
  }
  const int fd = standard_input ? STDIN_FILENO : Retried(on_interrupt, [&] {
    return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  });
  if (fd < 0) {
    CannotRead(name, errno);
  }
  const Descriptor file(fd, !standard_input);
  const MessageFileReading reading = ReadMessageFile(ReadBytes(file, name, on_interrupt));
  if (reading.fault) {
    throw MessageRefused(DescribeFault(name, *reading.fault));
  }
  return reading.message;
}

}  // namespace adcrawl::hosts
