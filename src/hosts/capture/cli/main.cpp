/*
 * Turns the command line into one action and its outcome into an exit status. Options are parsed
 * first; help, version and the built-in message only print, while a run goes through RunCapture.
 * Failures arrive here as exceptions, so the objects of the run are destroyed before a message is
 * printed and a status chosen.
 */
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/capture/cli/capture_options.h"
#include "hosts/capture/cli/capture_run.h"
#include "hosts/capture/cli/option_docs.h"
#include "hosts/capture/output/output.h"
#include "hosts/common/message_source.h"
#include "hosts/common/standard_streams.h"
#include "hosts/common/stop_signals.h"
#include "hosts/common/tool_exit.h"
#include "text/message_file.h"

namespace {

constexpr std::string_view kProgram = "adcrawl-capture";
constexpr int kIoFailure = 1;

int Fail(const std::string& message, int status) {
  return adcrawl::hosts::Fail(kProgram, message, status);
}

void WriteToStandardOutput(const std::string& text) {
  using adcrawl::capture::OutputFile;
  OutputFile out(adcrawl::capture::kStandardOutputName, OutputFile::Content::kText);
  out.Write(text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace adcrawl::capture;
  // Goes before anything opens a file: POSIX gives out the lowest free descriptor, so with
  // standard output closed an export's file could become descriptor 1.
  adcrawl::hosts::OpenClosedStandardStreams();
  CatchStopSignals();
  try {
    const CaptureOptions options = ParseArguments({argv + 1, argv + argc});
    switch (options.request) {
      case Request::kHelp:
        WriteToStandardOutput(HelpText());
        return 0;
      case Request::kVersion:
        WriteToStandardOutput("adcrawl-capture " ADCRAWL_VERSION "\n");
        return 0;
      case Request::kPrintMessage:
        WriteToStandardOutput(adcrawl::BuiltInMessageFile());
        return 0;
      case Request::kRun:
        // The emulated program's own status passes through unchanged, 203 included.
        return RunCapture(options);
    }
  } catch (const UsageError& error) {
    return adcrawl::hosts::FailUsage(kProgram, error);
  } catch (const adcrawl::hosts::MessageRefused& refused) {
    return Fail(refused.what(), adcrawl::hosts::kUsageStatus);
  } catch (const std::runtime_error& error) {
    // IoError, or an encoder that could not go on (zlib without memory).
    return Fail(error.what(), kIoFailure);
  } catch (const Stopped& stop) {
    adcrawl::hosts::EndAsSignalled(stop.signal);
  } catch (const std::bad_alloc&) {
    // Caught, so that every temporary went on the way here.
    return Fail("out of memory", kIoFailure);
  } catch (const std::exception& error) {
    // Must come after the handlers for std::runtime_error and std::bad_alloc, which derive from
    // std::exception and would otherwise end here.
    return Fail(error.what(), kIoFailure);
  }
  return 0;
}
