#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "hosts/term/output_mode.h"
#include "hosts/term/picture_painter.h"
#include "hosts/term/terminal_link.h"
#include "hosts/term/terminal_modes.h"
#include "platform/host_interfaces.h"

namespace adcrawl::term {

// What a run sent, for the frame log.
struct TermCounts {
  std::uint64_t retraces = 0;  // pictures the program showed
  std::uint64_t pictures = 0;  // of them, those sent to the terminal
  std::uint64_t bytes = 0;
};

// The emulated PC's display on the terminal. The program hands over each
// picture and goes on; a thread of its own paints the newest one it has when
// the terminal has taken the one before, so a slow link skips pictures and
// never slows the crawl or piles up output. The same thread gives the terminal
// back and takes it again around a stop (SIGTSTP, SIGCONT) and follows its size.
class TermSink final : public platform::DisplaySink {
 public:
  TermSink(TerminalLink& link, TerminalModes& modes, OutputMode mode, TerminalSize size);
  ~TermSink() override;
  TermSink(const TermSink&) = delete;
  TermSink& operator=(const TermSink&) = delete;

  // Throws platform::HostStop, with the reason, once the pictures cannot be made.
  void ShowFrame(const platform::Frame& frame) override;

  // Finishes the picture being sent, within a deadline, and ends the thread.
  // Whether one was left unfinished.
  bool Stop();
  TermCounts Counts();

 private:
  void Run();
  void Paint();
  void Relayout(const TerminalSize& size);
  void Send(const std::string& bytes);
  void FollowSignals();

  TerminalLink& link_;
  TerminalModes& modes_;
  OutputMode mode_;
  TerminalSize size_;
  std::unique_ptr<PicturePainter> painter_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::array<std::uint8_t, platform::kVisibleBytes> pixels_{};
  platform::Palette palette_{};
  bool posted_ = false;
  bool stopping_ = false;
  // Once stopping: when the picture being sent is cut short, in steady nanoseconds.
  std::atomic<std::int64_t> deadline_{INT64_MAX};
  bool cut_short_ = false;
  TermCounts counts_;
  std::optional<std::string> failure_;

  RgbScreen screen_{};
  std::string out_;
  std::thread thread_;  // last: it starts once everything above is ready
};

}  // namespace adcrawl::term
