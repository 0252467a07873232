// libFuzzer target for the request resolver and the page-policy writer, checked against
// an independent, deliberately simple model of the algorithm.
//
// Input: the first line is a request URI, the rest is an HTML page. Checks:
//   - resolve() never crashes and always answers an asset, the one the model picks;
//   - apply_page_policy() replaces the placeholders exactly as the model does, and its policy is
//     always the eleven directives in order, with one 'nonce-…' per replaced placeholder.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_table.hpp"
#include "assets/page_policy.hpp"
#include "assets/resolver.hpp"
#include "core/utf8.hpp"

namespace {

using namespace std::string_view_literals;
using zavo::assets::Asset;
using zavo::assets::AssetTable;

// Keys of a small table, sorted.
constexpr Asset kAssets[] = {
    {"/about.html"sv, ""sv, 0, {}, {}},
    {"/assets/index-a1.js"sv, ""sv, 0, {}, {}},
    {"/docs/index.html"sv, ""sv, 0, {}, {}},
    {"/icons/icon-192.png"sv, ""sv, 0, {}, {}},
    {"/index.html"sv, ""sv, 0, {}, {}},
    {"/offline.html"sv, ""sv, 0, {}, {}},
    {"/\xC3\xA9t\xC3\xA9.html"sv, ""sv, 0, {}, {}},
    {"/\xEF\xBF\xBD"sv, ""sv, 0, {}, {}},
};
// The code under test searches this table while model_has scans kAssets itself, so both sides
// answer from the same entries without sharing a lookup.
const AssetTable kTable{kAssets};

// Aborting makes libFuzzer report the current input as a crash. As this never returns, the code
// after a failed check can rely on what was checked, such as a non-null asset or exactly eleven
// directives.
[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "model disagreement: %s\n", what);
  std::abort();
}

// ---- the model ---------------------------------------------------------------------------------

bool model_has(std::string_view key) {
  // A plain scan, so the model's answer does not depend on the order of the keys.
  for (const Asset& a : kAssets) {
    if (a.key == key)
      return true;
  }
  return false;
}

// Returns the bytes as valid UTF-8, with U+FFFD in place of each invalid sequence. The loop ends
// only because the reader gives a length of at least 1 for invalid input too.
std::string model_lossy(const std::string& bytes) {
  // Re-encode code point by code point with the core's UTF-8 reader (written independently).
  std::string out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    zavo::core::CodePoint cp = zavo::core::decode_code_point(bytes, i);
    if (cp.valid) {
      out.append(bytes, i, cp.length);
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += cp.length;
  }
  return out;
}

// Order matters here: query and fragment are cut first, then the origin and one trailing slash,
// and only then are percent escapes decoded. An escaped %3F or a final %2F is therefore part of
// the path, not a delimiter.
std::string model_key(std::string uri) {
  for (char stop : {'?', '#'}) {
    std::size_t at = uri.find(stop);
    if (at != std::string::npos)
      uri.resize(at);
  }
  std::string path;
  const char* origins[] = {"appshell://localhost", "https://appshell.localhost",
                           "http://appshell.localhost"};
  // A plain prefix test, so the path need not start with a slash. A URI with none of these origins
  // leaves the path empty and ends at /index.html.
  for (const char* o : origins) {
    if (uri.compare(0, std::strlen(o), o) == 0) {
      path = uri.substr(std::strlen(o));
      break;
    }
  }
  if (!path.empty() && path[path.size() - 1] == '/')
    path.pop_back();
  std::string bytes;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // Both digits must be present: in "/%4" the percent sign stays as it is. Decoding is done
    // once, so "%2541" gives "%41" and not "A".
    if (path[i] == '%' && i + 2 < path.size() &&
        std::isxdigit(static_cast<unsigned char>(path[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(path[i + 2]))) {
      bytes += static_cast<char>(std::strtol(path.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      bytes += path[i];
    }
  }
  // Done on the whole decoded path, as one character may be spread over several escapes: %C3%A9
  // becomes é, while a lone %FF becomes U+FFFD and can match the table's last key.
  std::string p = model_lossy(bytes);
  if (p.empty()) {
    p = "index.html";
  } else if (p[0] == '/') {
    p = p.substr(1);
  }
  // The first match wins. "/docs/" arrives here as "docs" and tries /docs, then /docs.html, then
  // finds /docs/index.html.
  for (const std::string& key : {"/" + p, "/" + p + ".html", "/" + p + "/index.html"}) {
    if (model_has(key))
      return key;
  }
  return "/index.html";
}

// Replaces left to right without overlaps, giving each placeholder the next counter value and
// recording it in numbers. The placeholder must not be empty, or the loop would not advance.
std::string model_replace(const std::string& text, const std::string& placeholder,
                          std::uint64_t& counter, std::vector<std::string>& numbers) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.size() - i >= placeholder.size() &&
        std::equal(placeholder.begin(), placeholder.end(), text.begin() + static_cast<long>(i))) {
      numbers.push_back(std::to_string(counter++));
      out += numbers.back();
      i += placeholder.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Returns one part more than there are separators, so even an empty string gives one part and
// taking element 0 is valid.
std::vector<std::string> split(const std::string& s, const std::string& sep) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at = s.find(sep); at != std::string::npos; at = s.find(sep, from)) {
    parts.push_back(s.substr(from, at - from));
    from = at + sep.size();
  }
  parts.push_back(s.substr(from));
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t nl = input.find('\n');
  const std::string uri = input.substr(0, nl);
  // Without a newline the whole input is the URI and the page is empty.
  const std::string html = nl == std::string::npos ? std::string() : input.substr(nl + 1);

  // Resolution: always an asset, the model's.
  for (const std::string& u : {uri, "appshell://localhost/" + uri, "appshell://localhost" + uri}) {
    // The two forms with a prefix let the fuzzer reach the path rules without having to discover
    // an origin by itself.
    const Asset* asset = zavo::assets::resolve(kTable, u);
    if (asset == nullptr)
      fail("no asset");
    if (asset->key != model_key(u))
      fail("resolved a different asset");
  }

  // Page policy.
  const zavo::assets::CspSettings settings{
      "https://api.example", "auth.example", "https://fonts.example", "https://files.example", {}};
  const auto base = zavo::assets::base_directives(settings);
  const std::string_view hashes[] = {"'sha256-AAAA'"sv, "'sha256-BBBB'"sv};
  // Taken from the input, so that a saved input replays the same case: a page of 7 bytes gets one
  // hash.
  const std::size_t nhashes = html.size() % 3;  // 0, 1 or 2 global hashes
  std::uint64_t counter = 0;
  // A counter stands in for random nonces, which makes the output predictable. The model must draw
  // its numbers in the same order to agree.
  auto policy = zavo::assets::apply_page_policy(html, base,
                                                std::span<const std::string_view>(hashes, nhashes),
                                                {}, {}, [&counter] { return counter++; });

  std::uint64_t model_counter = 0;
  std::vector<std::string> script_nonces, style_nonces;
  std::string model_html =
      model_replace(html, "__SHELL_SCRIPT_NONCE__", model_counter, script_nonces);
  // Continues with the same counter after all script placeholders: with two of those and one style
  // placeholder, the scripts get 0 and 1 and the style gets 2.
  model_html = model_replace(model_html, "__SHELL_STYLE_NONCE__", model_counter, style_nonces);
  if (policy.html != model_html)
    fail("page text differs");

  const std::vector<std::string> directives = split(policy.csp, "; ");
  const char* names[] = {"default-src", "connect-src", "img-src",    "style-src",
                         "font-src",    "media-src",   "script-src", "worker-src",
                         "frame-src",   "object-src",  "base-uri"};
  if (directives.size() != 11)
    fail("not eleven directives");
  for (std::size_t i = 0; i < 11; ++i) {
    if (split(directives[i], " ")[0] != names[i])
      fail("directive out of order");
  }
  // Nonces come before hashes. Two script placeholders and one global hash give script-src 'self'
  // 'nonce-0' 'nonce-1' 'sha256-AAAA'.
  std::string script = "script-src 'self'";
  for (const std::string& n : script_nonces)
    script += " 'nonce-" + n + "'";
  for (std::size_t i = 0; i < nhashes; ++i)
    script += " " + std::string(hashes[i]);
  // Index 6 is script-src, as the order was checked above. The whole text is compared, so an extra
  // or missing source fails too.
  if (directives[6] != script)
    fail("script-src");
  std::string style = "style-src 'self' 'unsafe-inline' https://fonts.example";
  for (const std::string& n : style_nonces)
    style += " 'nonce-" + n + "'";
  if (directives[3] != style)
    fail("style-src");
  return 0;
}
