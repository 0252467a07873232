/*
 * Turns a canvas's RGB pixels into a complete PNG held in memory. encode_png filters each row
 * against the one above it, deflates all the filtered rows as one zlib stream, and wraps header,
 * data and end marker in chunks. Each filtered row starts with the number of its filter, so a
 * decoder can undo it. The helpers keep no state and only append to the string they are given.
 */
#include "demo/png_encoder.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace zavo::demo {
namespace {

void append_big_endian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<char>((value >> shift) & 0xff));
  }
}

// The checksum covers the type and the data but not the length, so checked_from is taken after the
// length is written. The pointer is taken only once both appends are done, because an append can
// move the string's buffer.
void append_chunk(std::string& out, std::string_view type, std::string_view data) {
  append_big_endian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t checked_from = out.size();
  out.append(type);
  out.append(data);
  const auto* checked = reinterpret_cast<const Bytef*>(out.data() + checked_from);
  append_big_endian(out, static_cast<std::uint32_t>(
                             crc32(0, checked, static_cast<uInt>(out.size() - checked_from))));
}

// Ties go to left, then up, then up_left. A decoder repeats the same choice, so another order
// would corrupt the picture. With left 10, up 20 and up_left 15 the estimate is 15, the distances
// are 5, 5 and 0, and up_left is returned.
int paeth(int left, int up, int up_left) {
  const int estimate = left + up - up_left;
  const int to_left = std::abs(estimate - left);
  const int to_up = std::abs(estimate - up);
  const int to_up_left = std::abs(estimate - up_left);
  if (to_left <= to_up && to_left <= to_up_left) {
    return left;
  }
  return to_up <= to_up_left ? up : up_left;
}

// What PNG's filter number `filter` predicts a byte to be from its neighbours.
int predicted(std::size_t filter, int left, int up, int up_left) {
  switch (filter) {
    case 1:
      return left;
    case 2:
      return up;
    case 3:
      return (left + up) / 2;
    case 4:
      return paeth(left, up, up_left);
    default:
      return 0;
  }
}

// The row filtered the way whose bytes are smallest as signed values, which usually compresses
// best.
void append_filtered_row(std::string& out, const std::uint8_t* row, const std::uint8_t* above,
                         std::size_t length) {
  constexpr std::size_t kPixel = 3;
  constexpr std::size_t kFilters = 5;
  // Predicts from the unfiltered bytes and takes neighbours outside the picture as 0. The
  // difference wraps modulo 256: a byte of 3 predicted as 5 is stored as 254, which the cost below
  // counts as 2.
  const auto filtered = [&](std::size_t filter, std::size_t i) {
    const int left = i >= kPixel ? row[i - kPixel] : 0;
    const int up = above != nullptr ? above[i] : 0;
    const int up_left = above != nullptr && i >= kPixel ? above[i - kPixel] : 0;
    return static_cast<std::uint8_t>(row[i] - predicted(filter, left, up, up_left));
  };
  std::array<long, kFilters> costs{};
  for (std::size_t filter = 0; filter < kFilters; ++filter) {
    for (std::size_t i = 0; i < length; ++i) {
      costs[filter] += std::abs(static_cast<std::int8_t>(filtered(filter, i)));
    }
  }
  std::size_t best = 0;
  for (std::size_t filter = 1; filter < kFilters; ++filter) {
    // Only a strictly smaller cost wins, so a tie keeps the lower filter number.
    best = costs[filter] < costs[best] ? filter : best;
  }
  out.push_back(static_cast<char>(best));
  for (std::size_t i = 0; i < length; ++i) {
    out.push_back(static_cast<char>(filtered(best, i)));
  }
}

}  // namespace

std::string encode_png(const Canvas& canvas) {
  const auto width = static_cast<std::size_t>(canvas.width());
  const auto height = static_cast<std::size_t>(canvas.height());
  const std::size_t row_bytes = width * 3;
  const auto pixels = canvas.pixels();

  std::string filtered;
  filtered.reserve((row_bytes + 1) * height);
  for (std::size_t y = 0; y < height; ++y) {
    append_filtered_row(filtered, pixels.data() + y * row_bytes,
                        y > 0 ? pixels.data() + (y - 1) * row_bytes : nullptr, row_bytes);
  }

  // compress2 reads packed_size as the room in the buffer and overwrites it with the bytes
  // written, hence the resize afterwards.
  uLongf packed_size = compressBound(static_cast<uLong>(filtered.size()));
  std::string packed(packed_size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                reinterpret_cast<const Bytef*>(filtered.data()),
                static_cast<uLong>(filtered.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
    throw std::runtime_error("zlib could not compress a demo picture");
  }
  packed.resize(packed_size);

  std::string header;
  append_big_endian(header, static_cast<std::uint32_t>(width));
  append_big_endian(header, static_cast<std::uint32_t>(height));
  header.append({8, 2, 0, 0, 0});  // 8 bits a channel, RGB, deflate, adaptive filters, no interlace

  std::string png("\x89PNG\r\n\x1a\n", 8);
  append_chunk(png, "IHDR", header);
  append_chunk(png, "IDAT", packed);
  append_chunk(png, "IEND", {});
  return png;
}

}  // namespace zavo::demo
