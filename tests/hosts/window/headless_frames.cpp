// Writes what the program shows in crawl frames <first> to <last> on the
// simulated clock: the palette (768 bytes, 6-bit levels), then each frame's
// 64,000 palette indices, with the message of a message file where one is
// named. The window tests compare screenshots against it.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "support/test_pc.h"
#include "text/message_file.h"

int main(int argc, char** argv) {
  using namespace adcrawl;
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: headless_frames <first> <last> <output> [<message file>]\n";
    return EXIT_FAILURE;
  }
  std::optional<OwnMessage> own_message;
  if (argc == 5) {
    std::ifstream file(argv[4], std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const MessageFileReading reading = ReadMessageFile(bytes);
    if (!file || reading.fault) {
      std::cerr << "headless_frames: cannot use the message " << argv[4] << "\n";
      return EXIT_FAILURE;
    }
    own_message = reading.message;
  }
  const std::uint64_t first = std::stoull(argv[1]);
  const std::uint64_t last = std::stoull(argv[2]);
  std::ofstream out(argv[3], std::ios::binary);
  testing::TestPc machine;
  machine.own_message = own_message ? &*own_message : nullptr;
  bool palette_written = false;
  machine.RunFrames(last, [&](std::uint64_t frame, platform::ScreenPixels pixels) {
    if (frame < first) {
      return;
    }
    if (!palette_written) {
      const platform::Palette& palette = machine.pc.vga().palette();
      out.write(reinterpret_cast<const char*>(palette.data()),
                static_cast<std::streamsize>(palette.size()));
      palette_written = true;
    }
    out.write(reinterpret_cast<const char*>(pixels.data()), platform::kVisibleBytes);
  });
  return out ? EXIT_SUCCESS : EXIT_FAILURE;
}
