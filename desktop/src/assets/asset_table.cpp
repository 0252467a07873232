/*
 * Finds embedded files by binary search and unpacks them one at a time into strings of exactly the
 * recorded size.
 */
#include "assets/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>

namespace zavo::assets {

const Asset* AssetTable::find(std::string_view key) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const Asset& a, std::string_view k) { return a.key < k; });
  // lower_bound gives the first key not less than the wanted one, which may be a different, larger
  // key.
  if (it == entries_.end() || it->key != key) {
    return nullptr;
  }
  return &*it;
}

std::optional<std::string> decompress(const Asset& asset) {
  std::string out(asset.size, '\0');
  std::size_t decoded = asset.size;
  // BrotliDecoderDecompress needs a non-null output pointer even for an empty file.
  uint8_t empty = 0;
  uint8_t* dst = asset.size ? reinterpret_cast<uint8_t*>(out.data()) : &empty;
  BrotliDecoderResult r = BrotliDecoderDecompress(
      asset.compressed.size(), reinterpret_cast<const uint8_t*>(asset.compressed.data()), &decoded,
      dst);
  // decoded went in as the buffer's capacity and now holds the bytes written; a short result
  // counts as a failure too.
  if (r != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.size) {
    return std::nullopt;
  }
  return out;
}

}  // namespace zavo::assets
