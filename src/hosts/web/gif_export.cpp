#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

#include "hosts/export/frame_recorder.h"
#include "hosts/export/gif_encoder.h"
#include "hosts/web/page_message.h"

namespace {

using namespace adcrawl::exporting;

// Twice the screen's size with the rows stretched to 4:3: what the page shows, as square pixels.
constexpr Enlargement kGifEnlargement{2, true};

// The latest GIF, kept until the next is made so that the page can copy it out.
std::unique_ptr<GifEncoder> latest;

adcrawl::web::PageMessage message;

// What a GIF of a refused message gives, as the capture tool's status for it.
constexpr int kRefusedMessage = 2;

}  // namespace

// Room for the message shown, `bytes` of UTF-8, which the page writes in first.
extern "C" EMSCRIPTEN_KEEPALIVE char* adcrawl_message_room(double bytes) {
  return message.Room(static_cast<std::size_t>(bytes));
}

// The page's GIF: `frame_count` crawl frames from `first_frame`, as adcrawl-capture
// --gif FILE --skip FIRST --frames COUNT --scale 2 --aspect writes them, with
// --message of the text written when `own_message` is not 0. Returns the
// program's status; on 0, adcrawl_gif_bytes and adcrawl_gif_size give the GIF.
extern "C" EMSCRIPTEN_KEEPALIVE int adcrawl_make_gif(double first_frame, double frame_count,
                                                     int own_message) {
  Recording recording;
  recording.first_frame = static_cast<std::uint64_t>(first_frame);
  recording.frame_count = static_cast<std::uint64_t>(frame_count);
  if (own_message != 0) {
    adcrawl::MessageFileReading reading = message.Read();
    if (reading.fault) {
      return kRefusedMessage;
    }
    recording.own_message = std::move(reading.message);
  }
  latest = std::make_unique<GifEncoder>(
      recording.first_frame, GifTiming(recording.frame_count, kMinimumGifStep), kGifEnlargement);
  const int status = Record(recording, {latest.get()}, stdout);
  latest->Finish();
  return status;
}

extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* adcrawl_gif_bytes() {
  return latest->gif().data();
}

extern "C" EMSCRIPTEN_KEEPALIVE double adcrawl_gif_size() {
  return static_cast<double>(latest->gif().size());
}
