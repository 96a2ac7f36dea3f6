#include "hosts/export/frame_recorder.h"

#include <algorithm>

#include "driver/crawl_loop.h"
#include "driver/run_program.h"
#include "platform/scan_codes.h"
#include "platform/scripted_keys.h"
#include "platform/simulated_clock.h"

namespace adcrawl::exporting {
namespace {

// The first cycle is one frame short; from then on every cycle shows the same
// frames, so a long skip runs only to the same frame of an earlier cycle.
constexpr std::uint64_t kFirstCycleFrames = kFramesPerCycle - 1;

std::uint64_t CyclesLeftOut(std::uint64_t first_frame) {
  if (first_frame < kFirstCycleFrames) {
    return 0;
  }
  return (first_frame - kFirstCycleFrames) / kFramesPerCycle * kFramesPerCycle;
}

// Takes what each retrace start shows and stops the program after the last
// frame wanted.
class RecordingSink final : public platform::DisplaySink {
 public:
  // `recording` as run, frame numbers `left_out` short of those delivered.
  RecordingSink(const Recording& recording, std::uint64_t left_out,
                const std::vector<FrameConsumer*>& consumers,
                const std::function<void()>& at_each_retrace)
      : left_out_(left_out),
        first_(recording.first_frame),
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
      consumer->Add(crawl_frame + left_out_, pixels, palette_);
    }
    return crawl_frame + 1 == end_;
  }

  std::uint64_t left_out_;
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

int Record(const Recording& wanted, const std::vector<FrameConsumer*>& consumers,
           std::FILE* console_stream, const std::function<void()>& at_each_retrace) {
  const std::uint64_t left_out = CyclesLeftOut(wanted.first_frame);
  Recording recording = wanted;
  recording.first_frame -= left_out;
  if (recording.key_after_frame) {
    // Never before the first frame recorded, which the options make sure of.
    *recording.key_after_frame -= left_out;
  }
  std::vector<platform::ScriptedKeys::Event> keys;
  if (recording.key_after_frame) {
    keys.push_back({RetraceBeforeFrame(*recording.key_after_frame), platform::kSpaceMakeCode});
  }
  // cppcheck misses that the clock initialises its own members.
  // cppcheck-suppress unassignedVariable
  platform::SimulatedRetraceClock clock;
  platform::ScriptedKeys key_source(std::move(keys));
  RecordingSink sink(recording, left_out, consumers, at_each_retrace);
  platform::FileConsole console(console_stream);
  platform::Pc pc({clock, key_source, sink, console, recording.free_store_bytes});
  const OwnMessage* own_message = recording.own_message ? &*recording.own_message : nullptr;
  const std::optional<int> status = RunProgram(pc, own_message).status;
  if (status == 0 && recording.key_after_frame) {
    sink.DeliverFinal(*recording.key_after_frame, pc.vga().visible());
  }
  console.Flush();
  return status.value_or(0);
}

}  // namespace adcrawl::exporting
