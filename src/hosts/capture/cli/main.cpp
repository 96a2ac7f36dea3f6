#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "hosts/capture/cli/capture_options.h"
#include "hosts/capture/cli/capture_run.h"
#include "hosts/capture/cli/option_docs.h"
#include "hosts/capture/output/output.h"
#include "hosts/common/message_source.h"
#include "hosts/common/printable_text.h"
#include "hosts/common/standard_streams.h"
#include "text/message_file.h"

namespace {

constexpr int kIoFailure = 1;
constexpr int kUsageFailure = 2;

int Fail(const std::string& message, int status) {
  const std::string line = "adcrawl-capture: " + adcrawl::hosts::PrintableText(message) + "\n";
  std::fputs(line.c_str(), stderr);
  return status;
}

void WriteToStandardOutput(const std::string& text) {
  using adcrawl::capture::OutputFile;
  OutputFile out(adcrawl::capture::kStandardOutputName, OutputFile::Content::kText);
  out.Write(text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace adcrawl::capture;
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
      case Request::kCapture:
        return RunCapture(options);
    }
  } catch (const UsageError& error) {
    return Fail(std::string(error.what()) + " (see --help)", kUsageFailure);
  } catch (const adcrawl::hosts::MessageRefused& refused) {
    return Fail(refused.what(), kUsageFailure);
  } catch (const std::runtime_error& error) {
    // IoError, or an encoder that could not go on (zlib without memory).
    return Fail(error.what(), kIoFailure);
  } catch (const Stopped& stop) {
    EndAsSignalled(stop.signal);
  } catch (const std::bad_alloc&) {
    // Caught, so that every temporary went on the way here.
    return Fail("out of memory", kIoFailure);
  } catch (const std::exception& error) {
    return Fail(error.what(), kIoFailure);
  }
  return 0;
}
