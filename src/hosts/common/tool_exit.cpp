/*
 * Covers the ways a tool ends without its run: a failure becomes a line on standard error, an
 * asked-for text goes to standard output. FailUsage and WriteAskedText report through Fail. Each
 * hands back a status and leaves exiting to the caller.
 */
#include "hosts/common/tool_exit.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosts/common/printable_text.h"
#include "hosts/common/standard_streams.h"
#include "text/message_file.h"

namespace adcrawl::hosts {

int Fail(std::string_view program, const std::string& message, int status) {
  // The newline joins after escaping, or it would come out as \n.
  const std::string line = std::string(program) + ": " + PrintableText(message) + "\n";
  std::fputs(line.c_str(), stderr);
  return status;
}

int FailUsage(std::string_view program, const UsageError& error) {
  return Fail(program, std::string(error.what()) + " (see --help)", kUsageStatus);
}

int WriteAskedText(std::string_view program, const std::string& text) {
  // Asked first, because OpenClosedStandardStreams puts /dev/null on a closed output, where the
  // write would succeed and the text be lost.
  if (WasClosedAtStart(STDOUT_FILENO)) {
    return Fail(program, "cannot write standard output: it is closed", EXIT_FAILURE);
  }
  // Output may be buffered, so a full disk can show only at the flush.
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    return Fail(program, std::string("cannot write standard output: ") + std::strerror(errno),
                EXIT_FAILURE);
  }
  return EXIT_SUCCESS;
}

std::optional<int> AnswerRequest(Request request, const OptionDocument& document,
                                 std::string_view version) {
  switch (request) {
    case Request::kHelp:
      return WriteAskedText(document.program, HelpText(document));
    case Request::kVersion:
      return WriteAskedText(document.program,
                            std::string(document.program) + " " + std::string(version) + "\n");
    case Request::kPrintMessage:
      return WriteAskedText(document.program, BuiltInMessageFile());
    case Request::kRun:
      break;
  }
  return std::nullopt;
}

}  // namespace adcrawl::hosts
