/*
 * Builds PNG files in memory from indexed or RGBA pictures. Each Encode first lays out rows_, a
 * filter byte before every row, and then hands over to Assemble, which compresses the rows and
 * writes the chunks in order. The row, compressed and file buffers and the zlib stream are reused
 * between images, so one encoder can work on only one image at a time.
 */
#include "hosts/export/png_encoder.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "platform/colour_levels.h"

namespace adcrawl::exporting {
namespace {

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kIndexedColour = 3;
// Filters only cost time and bytes on the indexed pictures, by measurement.
constexpr std::uint8_t kNoFilter = 0;
constexpr std::uint8_t kUnknownUnit = 0;
// zlib's best level with its match search cut short, by measurement on the
// crawl's stills: a tenth more bytes than the full search, in a third of its time.
constexpr int kLevel = 9;
// The limits given to deflateTune. The chain length bounds how many earlier positions are tried
// for a match, and so has the most direct hold on the time spent.
constexpr int kGoodLength = 8;
constexpr int kLazyLength = 64;
constexpr int kNiceLength = 258;
constexpr int kChainLength = 512;
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;

// PNG stores its integers with the highest byte first: 320 becomes 0, 0, 1, 64.
void PutLong(std::uint8_t* out, std::uint32_t value) {
  out[0] = static_cast<std::uint8_t>(value >> 24);
  out[1] = static_cast<std::uint8_t>(value >> 16);
  out[2] = static_cast<std::uint8_t>(value >> 8);
  out[3] = static_cast<std::uint8_t>(value);
}

// Each RGBA row is stored as it is or as its difference from the row above,
// whichever has the smaller sum of magnitudes: enlarged icons repeat rows.
constexpr std::uint8_t kUpFilter = 2;
constexpr std::uint8_t kRgbaColour = 6;
constexpr std::size_t kRgbaBytes = 4;

// Reads each byte as signed, so that small steps down count as small: 254 counts as 2, and 128 as
// 128, the largest value.
std::size_t Magnitudes(const std::uint8_t* bytes, std::size_t count) {
  std::size_t sum = 0;
  for (std::size_t n = 0; n < count; ++n) {
    sum += static_cast<std::size_t>(std::abs(static_cast<std::int8_t>(bytes[n])));
  }
  return sum;
}

}  // namespace

PngEncoder::PngEncoder() {
  if (deflateInit2(&stream_, kLevel, Z_DEFLATED, kWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::runtime_error("cannot start the PNG compressor");
  }
}

PngEncoder::~PngEncoder() { deflateEnd(&stream_); }

const std::vector<std::uint8_t>& PngEncoder::Encode(const IndexedImage& image) {
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  // Finding the indices in use first keeps colours that no pixel shows out of the file's palette.
  std::array<bool, platform::kPaletteEntries> used{};
  for (std::size_t n = 0; n < count; ++n) {
    used[image.pixels[n]] = true;
  }
  // Palette indices of one colour share an entry.
  const platform::Palette levels = platform::EightBitPalette(*image.palette);
  // Holds three bytes per entry, in order of the lowest index that shows each colour. If indices
  // 0, 3 and 7 are used and the last two share a colour, they map to entries 0, 1 and 1, and the
  // palette takes 6 bytes.
  std::vector<std::uint8_t> colours;
  std::array<std::uint8_t, platform::kPaletteEntries> entry_of{};
  for (int index = 0; index < platform::kPaletteEntries; ++index) {
    if (!used[index]) {
      continue;
    }
    const std::uint8_t* colour = &levels[static_cast<std::size_t>(index) * 3];
    std::size_t at = 0;
    // Colours are compared after conversion to 8 bits, the form in which they are stored. The
    // search steps by whole entries and ends at the size when the colour is new.
    while (at < colours.size() && std::memcmp(&colours[at], colour, 3) != 0) {
      at += 3;
    }
    if (at == colours.size()) {
      colours.insert(colours.end(), colour, colour + 3);
    }
    entry_of[index] = static_cast<std::uint8_t>(at / 3);
  }
  // One byte more per row for its filter: 320 x 200 pixels need 64200 bytes.
  rows_.resize(count + image.height);
  std::uint8_t* row = rows_.data();
  const std::uint8_t* pixel = image.pixels;
  for (int y = 0; y < image.height; ++y) {
    *row++ = kNoFilter;
    for (int x = 0; x < image.width; ++x) {
      *row++ = entry_of[*pixel++];
    }
  }
  return Assemble(
      {image.width, image.height, kIndexedColour, image.pixels_per_unit_x, image.pixels_per_unit_y},
      colours);
}

const std::vector<std::uint8_t>& PngEncoder::Encode(const RgbaImage& image) {
  const std::size_t row_bytes = static_cast<std::size_t>(image.width) * kRgbaBytes;
  rows_.resize((row_bytes + 1) * image.height);
  std::vector<std::uint8_t> up(row_bytes);
  std::uint8_t* row = rows_.data();
  for (int y = 0; y < image.height; ++y, row += row_bytes + 1) {
    const std::uint8_t* pixels = image.pixels + y * row_bytes;
    const std::uint8_t* above = pixels - row_bytes;
    for (std::size_t n = 0; n < row_bytes && y > 0; ++n) {
      // The difference wraps at 256, as the filter requires: 3 below a 5 is stored as 254, and a
      // decoder adding 5 gets 3 back.
      up[n] = static_cast<std::uint8_t>(pixels[n] - above[n]);
    }
    // The first row has none above it and stays unfiltered. On a tie the plain row is kept.
    const bool use_up = y > 0 && Magnitudes(up.data(), row_bytes) < Magnitudes(pixels, row_bytes);
    row[0] = use_up ? kUpFilter : kNoFilter;
    std::memcpy(row + 1, use_up ? up.data() : pixels, row_bytes);
  }
  return Assemble({image.width, image.height, kRgbaColour, 1, 1}, {});
}

const std::vector<std::uint8_t>& PngEncoder::Assemble(const Header& header,
                                                      const std::vector<std::uint8_t>& palette) {
  // Has to come before the IDAT chunk, whose length and data are known only after compression.
  Compress();
  file_.assign(std::begin(kSignature), std::end(kSignature));
  std::uint8_t fields[13] = {};
  PutLong(fields, static_cast<std::uint32_t>(header.width));
  PutLong(fields + 4, static_cast<std::uint32_t>(header.height));
  fields[8] = kBitDepth;
  fields[9] = header.colour_type;  // then deflate, the standard filters, not interlaced: all 0
  PutChunk("IHDR", fields, sizeof fields);
  // An indexed image needs its palette ahead of the image data. RGBA images pass an empty one and
  // get no chunk.
  if (!palette.empty()) {
    PutChunk("PLTE", palette.data(), palette.size());
  }
  std::uint8_t shape[9] = {};
  PutLong(shape, header.pixels_per_unit_x);
  PutLong(shape + 4, header.pixels_per_unit_y);
  // Without a unit the two numbers give only the pixel's shape, not a physical size.
  shape[8] = kUnknownUnit;
  PutChunk("pHYs", shape, sizeof shape);
  PutChunk("IDAT", compressed_.data(), compressed_.size());
  PutChunk("IEND", nullptr, 0);
  return file_;
}

void PngEncoder::Compress() {
  // A reset takes the search back to the level's own, so the tuning follows it.
  deflateReset(&stream_);
  deflateTune(&stream_, kGoodLength, kLazyLength, kNiceLength, kChainLength);
  // Room for the worst case lets a single deflate call finish the stream. The resize comes before
  // next_out is set because it may move the buffer.
  compressed_.resize(deflateBound(&stream_, static_cast<uLong>(rows_.size())));
  stream_.next_in = rows_.data();
  stream_.avail_in = static_cast<uInt>(rows_.size());
  stream_.next_out = compressed_.data();
  stream_.avail_out = static_cast<uInt>(compressed_.size());
  if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) {
    throw std::runtime_error("cannot compress a PNG image");
  }
  // Cuts the buffer to the bytes written. The reset above put total_out back to zero, so it counts
  // this image alone.
  compressed_.resize(stream_.total_out);
}

// Length, type, data, and the CRC of type and data.
void PngEncoder::PutChunk(const char* type, const std::uint8_t* data, std::size_t bytes) {
  std::uint8_t length[4];
  PutLong(length, static_cast<std::uint32_t>(bytes));
  file_.insert(file_.end(), length, length + 4);
  // Marks the type's first byte, since the CRC leaves out the length field.
  const std::size_t start = file_.size();
  file_.insert(file_.end(), type, type + 4);
  // IEND has no data and passes a null pointer, so nothing is inserted for it.
  if (bytes > 0) {
    file_.insert(file_.end(), data, data + bytes);
  }
  std::uint8_t crc[4];
  PutLong(crc, static_cast<std::uint32_t>(
                   crc32(0, file_.data() + start, static_cast<uInt>(file_.size() - start))));
  file_.insert(file_.end(), crc, crc + 4);
}

}  // namespace adcrawl::exporting
