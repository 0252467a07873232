/*
 * Turns a request address into a table entry. request_path strips the address down to a decoded
 * path, and resolve tries that path under a few file names before falling back to the index page.
 * Decoding comes after the query and the trailing slash are cut, so an encoded "?" or "/" stays
 * part of the name.
 */
#include "assets/resolver.hpp"

namespace zavo::assets {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string utf8_lossy(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  const std::size_t n = in.size();
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(in[k]); };
  while (i < n) {
    unsigned char c = byte(i);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // C0 and C1 could only start overlong forms, 80 to BF are continuation bytes and F5 upwards
    // lies beyond Unicode; these take the last branch.
    if (c >= 0xC2 && c <= 0xDF) {
      need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 2;
      // The narrowed second byte rules out overlong forms (E0, F0), surrogates (ED) and values
      // above U+10FFFF (F4).
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      out += kReplacement;
      ++i;
      continue;
    }
    // Consume the longest valid prefix of the sequence; replace it by one U+FFFD if incomplete.
    std::size_t j = i + 1;
    std::size_t got = 0;
    while (got < need && j < n) {
      unsigned char b = byte(j);
      unsigned char l = got == 0 ? lo : 0x80;
      unsigned char h = got == 0 ? hi : 0xBF;
      if (b < l || b > h) break;
      ++j;
      ++got;
    }
    if (got == need) {
      out.append(in.substr(i, j - i));
    } else {
      out += kReplacement;
    }
    // Goes on at the byte that broke the sequence, so it is not lost: E2 82 41 gives one U+FFFD
    // and then "A".
    i = j;
  }
  return out;
}

std::string percent_decode_lossy(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int h = hex_value(text[i + 1]);
      int l = hex_value(text[i + 2]);
      if (h >= 0 && l >= 0) {
        // "%C3" gives 12 * 16 + 3 = 195, one raw byte. UTF-8 is checked only after the loop, since
        // a character may span several escapes.
        bytes.push_back(static_cast<char>(h * 16 + l));
        i += 2;
        continue;
      }
    }
    bytes.push_back(text[i]);
  }
  return utf8_lossy(bytes);
}

// After the origin, "/docs/a%20b/?q=1" becomes "docs/a b".
std::string request_path(std::string_view uri) {
  // 1. Cut at the first "?" or "#"; remove the app origin (else the path is empty).
  uri = uri.substr(0, uri.find_first_of("?#"));
  std::string_view path;
  for (std::string_view origin : {kAppOrigin, kAppOriginSecureHost, kAppOriginHttpHost}) {
    if (starts_with(uri, origin)) {
      path = uri.substr(origin.size());
      break;
    }
  }
  // 2. Drop one trailing "/".
  if (!path.empty() && path.back() == '/') {
    path.remove_suffix(1);
  }
  // 3. Percent-decode as UTF-8 (lossy).
  std::string decoded = percent_decode_lossy(path);
  // 4. Empty becomes "index.html"; otherwise one leading "/" is dropped.
  if (decoded.empty()) {
    return "index.html";
  }
  if (decoded.front() == '/') {
    decoded.erase(0, 1);
  }
  return decoded;
}

const Asset* resolve(const AssetTable& table, std::string_view uri) {
  const std::string path = request_path(uri);
  // "docs" tries "/docs", "/docs.html" and "/docs/index.html", in that order; the first hit wins.
  const std::string candidates[] = {"/" + path, "/" + path + ".html", "/" + path + "/index.html"};
  for (const std::string& key : candidates) {
    if (const Asset* a = table.find(key)) {
      return a;
    }
  }
  return table.find("/index.html");
}

}  // namespace zavo::assets
