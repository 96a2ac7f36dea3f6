#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run_program.h"
#include "hosts/common/message_source.h"
#include "hosts/common/standard_streams.h"
#include "hosts/common/stop_signals.h"
#include "hosts/common/tool_exit.h"
#include "hosts/term/term_keys.h"
#include "hosts/term/term_options.h"
#include "hosts/term/term_signals.h"
#include "hosts/term/term_sink.h"
#include "hosts/term/terminal_link.h"
#include "hosts/term/terminal_modes.h"
#include "hosts/term/terminal_probe.h"
#include "platform/pc.h"
#include "platform/real_time_clock.h"
#include "text/message_file.h"

namespace {

constexpr std::string_view kProgram = "adcrawl-term";

int Fail(const std::string& message, int status) {
  return adcrawl::hosts::Fail(kProgram, message, status);
}

// A file, a directory, a device other than a terminal: nothing there answers.
bool CannotBeTerminal(int fd) {
  struct stat status {};
  if (adcrawl::hosts::WasClosedAtStart(fd) || ::fstat(fd, &status) != 0) {
    return true;
  }
  return !S_ISFIFO(status.st_mode) && !S_ISSOCK(status.st_mode) && ::isatty(fd) != 1;
}

// "<retraces> <pictures sent> <bytes>" where ADCRAWL_FRAME_LOG names a file, for the benches.
void LogCounts(const adcrawl::term::TermCounts& counts) {
  if (const char* path = std::getenv("ADCRAWL_FRAME_LOG")) {
    std::ofstream(path) << counts.retraces << ' ' << counts.pictures << ' ' << counts.bytes << '\n';
  }
}

// The crawl on standard input and output; the terminal is given back on every
// way out, an exception's too.
int RunInTerminal(const adcrawl::term::TermOptions& options,
                  const adcrawl::OwnMessage* own_message) {
  using namespace adcrawl;
  using namespace adcrawl::term;
  CatchTermSignals();
  TerminalLink link(STDIN_FILENO, STDOUT_FILENO);
  TerminalModes modes(link);
  ReplyReader replies;
  // A connection that is no terminal device must answer before anything
  // but the queries is sent; a terminal is asked in raw mode, off its screen.
  if (link.InputIsTerminal()) {
    modes.Enter();
    Probe(link, replies);
  } else {
    Probe(link, replies);
    // An input that ends before anything answered (a pipe of a message) had
    // no terminal on it either.
    if (!replies.answers().attributes && !replies.KeyPressed()) {
      return Fail("no terminal answers on standard input and output", EXIT_FAILURE);
    }
    modes.Enter();
  }
  const OutputMode mode = options.mode.value_or(
      ChooseMode(replies.answers(), std::getenv("COLORTERM"), std::getenv("TERM")));
  const TerminalSize size = ResolveSize(link.KernelSize(), replies.answers());

  int status = EXIT_SUCCESS;
  {
    platform::RealTimeRetraceClock clock;
    TermSink sink(link, modes, mode, size);
    TermKeys keys(link, replies, options.seconds);
    platform::FileConsole console(stdout);
    platform::Pc pc({clock, keys, sink, console});
    const RunOutcome outcome = RunProgram(pc, own_message);
    const bool cut_short = sink.Stop();
    modes.Leave(cut_short);
    LogCounts(sink.Counts());
    if (outcome.status) {
      status = *outcome.status;
    } else {
      status = Fail(outcome.stop_reason, EXIT_FAILURE);
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace adcrawl;
  using namespace adcrawl::term;
  hosts::OpenClosedStandardStreams();
  hosts::CatchStopSignals(hosts::kEndSignals, hosts::Waits::kGoOn);
  TermOptions options;
  try {
    options = ParseTermArguments({argv + 1, argv + argc});
  } catch (const hosts::UsageError& error) {
    return hosts::FailUsage(kProgram, error);
  }
  if (const std::optional<int> answered =
          hosts::AnswerRequest(options.request, TermDocument(), ADCRAWL_VERSION)) {
    return *answered;
  }
  std::optional<OwnMessage> own_message;
  if (options.message) {
    // Before the terminal is touched, a stop ends it as the signal does.
    const auto end_if_stopped = [] {
      if (hosts::StopRequested()) {
        hosts::EndAsSignalled(hosts::StopSignal());
      }
    };
    try {
      const hosts::InterruptingStopSignals interrupting;
      end_if_stopped();
      own_message = hosts::ReadOwnMessage(*options.message, end_if_stopped);
      end_if_stopped();
    } catch (const hosts::MessageRefused& refused) {
      return Fail(refused.what(), hosts::kUsageStatus);
    }
  }
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    if (CannotBeTerminal(fd)) {
      return Fail(hosts::StreamName(fd) + " is not a terminal", EXIT_FAILURE);
    }
  }
  try {
    return RunInTerminal(options, own_message ? &*own_message : nullptr);
  } catch (const std::exception& error) {
    // Out of memory or the like: said once the terminal is given back.
    return Fail(error.what(), EXIT_FAILURE);
  }
}
