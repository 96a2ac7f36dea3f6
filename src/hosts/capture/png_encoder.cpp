/*
 * Two separate ways to make a PNG in memory. EncodePng hands an RGBA image to libpng, while
 * PngEncoder assembles an indexed one chunk by chunk, using zlib directly. Encode reduces the
 * palette to the colours in use, lays out the rows in rows_, has Compress fill compressed_, and
 * wraps the result into file_. The zlib stream and these buffers are reused from call to call, so
 * one encoder can serve only one thread at a time.
 */
#include "hosts/capture/png_encoder.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <iterator>

#include "hosts/capture/output/capture_errors.h"
#include "platform/colour_levels.h"

namespace adcrawl::capture {
namespace {

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kIndexedColour = 3;
// Filters only cost time and bytes on these indexed pictures, by measurement.
constexpr std::uint8_t kNoFilter = 0;
constexpr std::uint8_t kUnknownUnit = 0;
// zlib's best level with its match search cut short, by measurement on the
// crawl's stills: a tenth more bytes than the full search, in a third of its time.
constexpr int kLevel = 9;
constexpr int kGoodLength = 8;
constexpr int kLazyLength = 64;
constexpr int kNiceLength = 258;
constexpr int kChainLength = 512;
// A 32 KB window; the positive value also asks for the zlib header and checksum that PNG expects
// around the data.
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;

// PNG stores integers with the highest byte first: 640 becomes 00 00 02 80.
void PutLong(std::uint8_t* out, std::uint32_t value) {
  out[0] = static_cast<std::uint8_t>(value >> 24);
  out[1] = static_cast<std::uint8_t>(value >> 16);
  out[2] = static_cast<std::uint8_t>(value >> 8);
  out[3] = static_cast<std::uint8_t>(value);
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  // The pointer is the vector given to png_set_write_fn.
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng reports errors by longjmp, so nothing here may need destruction.
bool EncodeRgba(png_structp png, png_infop info, const RgbaImage& image, png_bytep* rows,
                std::vector<std::uint8_t>* out) {
  // setjmp returns 0 at first; a libpng error jumps back here with another value, and the caller
  // then frees the structures.
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_set_write_fn(png, out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // One to one with no unit states only that the pixels are square.
  png_set_pHYs(png, info, 1, 1, PNG_RESOLUTION_UNKNOWN);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const RgbaImage& image) {
  constexpr std::size_t kRgbaBytes = 4;
  const std::size_t row_bytes = static_cast<std::size_t>(image.width) * kRgbaBytes;
  std::vector<png_bytep> rows(image.height);
  for (int y = 0; y < image.height; ++y) {
    // libpng's row type is not const, though the rows are only read here.
    rows[y] = const_cast<png_bytep>(image.pixels + y * row_bytes);
  }
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool encoded = info != nullptr && EncodeRgba(png, info, image, rows.data(), &out);
  // Reached on success and failure alike; libpng accepts null pointers here, so a failed creation
  // needs no case of its own.
  png_destroy_write_struct(&png, &info);
  if (!encoded) {
    throw IoError("cannot encode a PNG image");
  }
  return out;
}

PngEncoder::PngEncoder() {
  if (deflateInit2(&stream_, kLevel, Z_DEFLATED, kWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw IoError("cannot start the PNG compressor");
  }
}

PngEncoder::~PngEncoder() { deflateEnd(&stream_); }

// The result refers to file_, so it holds only until the next Encode or the encoder's end.
const std::vector<std::uint8_t>& PngEncoder::Encode(const IndexedImage& image) {
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  // Only indices that occur in the picture get a colour, which keeps the PLTE chunk short.
  std::array<bool, platform::kPaletteEntries> used{};
  for (std::size_t n = 0; n < count; ++n) {
    used[image.pixels[n]] = true;
  }
  // Palette indices of one colour share an entry.
  const platform::Palette levels = platform::EightBitPalette(*image.palette);
  std::vector<std::uint8_t> colours;
  std::array<std::uint8_t, platform::kPaletteEntries> entry_of{};
  for (int index = 0; index < platform::kPaletteEntries; ++index) {
    if (!used[index]) {
      continue;
    }
    const std::uint8_t* colour = &levels[static_cast<std::size_t>(index) * 3];
    std::size_t at = 0;
    // A linear search over three-byte colours. If indices 3 and 7 are in use and have the same
    // colour, the first adds it at offset 0, the second finds it there, and both map to entry 0.
    while (at < colours.size() && std::memcmp(&colours[at], colour, 3) != 0) {
      at += 3;
    }
    if (at == colours.size()) {
      colours.insert(colours.end(), colour, colour + 3);
    }
    // The byte offset divided by three is the entry: offset 6 is entry 2.
    entry_of[index] = static_cast<std::uint8_t>(at / 3);
  }
  // Each row starts with a filter byte, so 320 by 200 pixels take 64000 + 200 = 64200 bytes.
  rows_.resize(count + image.height);
  std::uint8_t* row = rows_.data();
  const std::uint8_t* pixel = image.pixels;
  for (int y = 0; y < image.height; ++y) {
    *row++ = kNoFilter;
    for (int x = 0; x < image.width; ++x) {
      *row++ = entry_of[*pixel++];
    }
  }
  Compress();

  file_.assign(std::begin(kSignature), std::end(kSignature));
  // Four bytes each for width and height, then five single-byte fields.
  std::uint8_t header[13] = {};
  PutLong(header, static_cast<std::uint32_t>(image.width));
  PutLong(header + 4, static_cast<std::uint32_t>(image.height));
  header[8] = kBitDepth;
  header[9] = kIndexedColour;  // then deflate, the standard filters, not interlaced: all 0
  PutChunk("IHDR", header, sizeof header);
  // PLTE has to come before IDAT, and so does pHYs.
  PutChunk("PLTE", colours.data(), colours.size());
  std::uint8_t shape[9] = {};
  PutLong(shape, image.pixels_per_unit_x);
  PutLong(shape + 4, image.pixels_per_unit_y);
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
  // deflateBound gives the most this stream can need with its present settings, so a single
  // deflate call can finish. An end other than Z_STREAM_END is therefore a failure and not a full
  // buffer.
  compressed_.resize(deflateBound(&stream_, static_cast<uLong>(rows_.size())));
  stream_.next_in = rows_.data();
  stream_.avail_in = static_cast<uInt>(rows_.size());
  stream_.next_out = compressed_.data();
  stream_.avail_out = static_cast<uInt>(compressed_.size());
  if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) {
    throw IoError("cannot compress a PNG image");
  }
  // Cut to the bytes produced, since IDAT takes its length from this size.
  compressed_.resize(stream_.total_out);
}

// Length, type, data, and the CRC of type and data.
void PngEncoder::PutChunk(const char* type, const std::uint8_t* data, std::size_t bytes) {
  std::uint8_t length[4];
  PutLong(length, static_cast<std::uint32_t>(bytes));
  file_.insert(file_.end(), length, length + 4);
  // The CRC starts after the length field, which counts the data alone: IEND has length 0 but
  // takes 12 bytes.
  const std::size_t start = file_.size();
  file_.insert(file_.end(), type, type + 4);
  if (bytes > 0) {
    file_.insert(file_.end(), data, data + bytes);
  }
  std::uint8_t crc[4];
  PutLong(crc, static_cast<std::uint32_t>(
                   crc32(0, file_.data() + start, static_cast<uInt>(file_.size() - start))));
  file_.insert(file_.end(), crc, crc + 4);
}

}  // namespace adcrawl::capture
