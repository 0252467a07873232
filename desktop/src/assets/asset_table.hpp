// The embedded asset table of the shell: the web build's files, each Brotli-compressed on its own,
// looked up by exact key ("/index.html", "/assets/index-….js", ...). Immutable, shared by every
// thread without locks.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zavo::assets {

struct Asset {
  std::string_view key;         // path below the build folder, beginning with "/"
  std::string_view compressed;  // Brotli (RFC 7932) bytes
  std::size_t size;             // size of the decompressed file
  std::span<const std::string_view> script_hashes;  // HTML only: "'sha256-…'" of inline scripts
  std::span<const std::string_view> style_hashes;   // HTML only: "'sha256-…'" of inline styles
};

// A table sorted by key (byte-wise), looked up by binary search.
class AssetTable {
 public:
  constexpr AssetTable() = default;
  explicit constexpr AssetTable(std::span<const Asset> sorted) : entries_(sorted) {}

  const Asset* find(std::string_view key) const;
  std::span<const Asset> entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }

 private:
  std::span<const Asset> entries_;
};

// Decompresses one asset; nothing when the compressed data is corrupt or has the wrong size.
std::optional<std::string> decompress(const Asset& asset);

// The scripts the shell injects into pages (the command bridge), with their CSP hashes.
struct InjectedScript {
  std::string_view name;
  std::string_view source;
  std::string_view hash;  // "'sha256-<base64>'"
};

// Generated at build time (zavo_embed_assets) from ZAVO_WEB_DIST.
const AssetTable& embedded_assets();
std::span<const InjectedScript> injected_scripts();
// The CSP hashes of every injected script, in injection order ("global script hashes").
std::span<const std::string_view> global_script_hashes();
// The window icon (PNG bytes, not compressed).
std::string_view window_icon_png();

}  // namespace zavo::assets
