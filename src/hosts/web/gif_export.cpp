#include <emscripten.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

#include "hosts/capture/frame_recorder.h"
#include "hosts/capture/gif_writer.h"
#include "hosts/capture/io_error.h"

namespace {

// Twice the screen's size with the rows stretched to 4:3: what the page shows, as square pixels.
constexpr adcrawl::capture::Enlargement kGifEnlargement{2, true};

}  // namespace

// The page's GIF: `frame_count` crawl frames from `first_frame`, as adcrawl-capture
// --gif PATH --skip FIRST --frames COUNT --scale 2 --aspect writes them. Returns
// the program's status, or 1 when the file could not be written.
extern "C" EMSCRIPTEN_KEEPALIVE int adcrawl_make_gif(const char* path, double first_frame,
                                                     double frame_count) {
  using namespace adcrawl::capture;
  // Emscripten's processes start with every permission masked, which would
  // leave the finished file unreadable; 022 is what a shell gives.
  umask(S_IWGRP | S_IWOTH);
  Recording recording;
  recording.first_frame = static_cast<std::uint64_t>(first_frame);
  recording.frame_count = static_cast<std::uint64_t>(frame_count);
  try {
    GifWriter gif(path, recording.first_frame, GifTiming(recording.frame_count, kMinimumGifStep),
                  kGifEnlargement);
    const int status = Record(recording, {&gif}, stdout);
    gif.Finish();
    gif.Commit();
    return status;
  } catch (const IoError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
