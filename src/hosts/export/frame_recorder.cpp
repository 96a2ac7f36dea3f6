#include "hosts/export/frame_recorder.h"

#include <algorithm>

#include "driver/run_program.h"
#include "platform/scan_codes.h"
#include "platform/scripted_keys.h"
#include "platform/simulated_clock.h"

namespace adcrawl::capture {
namespace {

// Takes what each retrace start shows and stops the program after the last
// frame wanted.
class RecordingSink final : public platform::DisplaySink {
 public:
  RecordingSink(const Recording& recording, const std::vector<FrameConsumer*>& consumers,
                const std::function<void()>& at_each_retrace)
      : first_(recording.first_frame),
        end_(recording.first_frame + RecordedFrames(recording)),
        consumers_(consumers),
        at_each_retrace_(at_each_retrace) {}

  void ShowFrame(const platform::Frame& frame) override {
    if (at_each_retrace_) {
      at_each_retrace_();
    }
    palette_ = *frame.palette;
    if (ShowsCrawlFrame(frame.retrace) && Deliver(FrameShownAt(frame.retrace), frame.pixels)) {
      throw platform::HostStop{};
    }
  }

  // The frame drawn before the key test that ended the program: no retrace
  // showed it, but the graphics window still holds it.
  void DeliverFinal(std::uint64_t crawl_frame, platform::ScreenPixels pixels) {
    Deliver(crawl_frame, pixels);
  }

 private:
  // Returns whether that was the last frame wanted.
  bool Deliver(std::uint64_t crawl_frame, platform::ScreenPixels pixels) {
    if (crawl_frame < first_ || crawl_frame >= end_) {
      return false;
    }
    for (FrameConsumer* consumer : consumers_) {
      consumer->Add(crawl_frame, pixels, palette_);
    }
    return crawl_frame + 1 == end_;
  }

  std::uint64_t first_;
  std::uint64_t end_;
  const std::vector<FrameConsumer*>& consumers_;
  const std::function<void()>& at_each_retrace_;
  platform::Palette palette_{};
};

}  // namespace

std::uint64_t RecordedFrames(const Recording& recording) {
  if (!recording.key_after_frame) {
    return recording.frame_count;
  }
  const std::uint64_t frames_drawn = *recording.key_after_frame + 1;
  const std::uint64_t until_key =
      frames_drawn > recording.first_frame ? frames_drawn - recording.first_frame : 0;
  return std::min(recording.frame_count, until_key);
}

int Record(const Recording& recording, const std::vector<FrameConsumer*>& consumers,
           std::FILE* console_stream, const std::function<void()>& at_each_retrace) {
  std::vector<platform::ScriptedKeys::Event> keys;
  if (recording.key_after_frame) {
    keys.push_back({RetraceBeforeFrame(*recording.key_after_frame), platform::kSpaceMakeCode});
  }
  // cppcheck misses that the clock initialises its own members.
  // cppcheck-suppress unassignedVariable
  platform::SimulatedRetraceClock clock;
  platform::ScriptedKeys key_source(std::move(keys));
  RecordingSink sink(recording, consumers, at_each_retrace);
  platform::FileConsole console(console_stream);
  platform::Pc pc({clock, key_source, sink, console, recording.free_store_bytes});
  const std::optional<int> status = RunProgram(pc).status;
  if (status == 0 && recording.key_after_frame) {
    sink.DeliverFinal(*recording.key_after_frame, pc.vga().visible());
  }
  console.Flush();
  return status.value_or(0);
}

}  // namespace adcrawl::capture
