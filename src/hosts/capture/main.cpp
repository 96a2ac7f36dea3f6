/*
 * Reads the arguments, then prints a text or runs a capture, and turns the two expected kinds of
 * error into exit statuses. Capture opens the exports before recording, so an output that cannot
 * be created fails before any frame is made.
 */
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/capture/capture_options.h"
#include "hosts/capture/exports.h"
#include "hosts/capture/io_error.h"

namespace {

constexpr int kIoFailure = 1;
constexpr int kUsageFailure = 2;

int Fail(const std::string& message, int status) {
  std::fprintf(stderr, "adcrawl-capture: %s\n", message.c_str());
  return status;
}

int Capture(const adcrawl::capture::CaptureOptions& options) {
  using namespace adcrawl::capture;
  std::vector<std::unique_ptr<FrameConsumer>> exports = OpenExports(options);
  // Borrowed pointers; exports keeps ownership and must outlive them.
  std::vector<FrameConsumer*> consumers;
  consumers.reserve(exports.size());
  for (const auto& consumer : exports) {
    consumers.push_back(consumer.get());
  }
  const int status = Record(options.recording, consumers);
  // Runs whatever status Record returned, but is skipped if Record throws; the exports are then
  // destroyed unfinished.
  for (FrameConsumer* consumer : consumers) {
    consumer->Finish();
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace adcrawl::capture;
  // A reader that goes away, such as a closed pipe, is a failed write, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    // Starts at argv + 1 to leave out the program's name.
    const CaptureOptions options = ParseArguments({argv + 1, argv + argc});
    switch (options.request) {
      case Request::kHelp:
        std::fputs(HelpText().c_str(), stdout);
        return 0;
      case Request::kVersion:
        std::puts("adcrawl-capture " ADCRAWL_VERSION);
        return 0;
      case Request::kCapture:
        return Capture(options);
    }
  } catch (const UsageError& error) {
    return Fail(std::string(error.what()) + " (see --help)", kUsageFailure);
  } catch (const IoError& error) {
    return Fail(error.what(), kIoFailure);
  }
  return 0;
}
