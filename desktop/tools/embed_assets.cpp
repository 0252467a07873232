// Build-time generator of the shell's embedded asset table.
//
//   zavo_embed_assets --dist DIR --out FILE.cpp [--script NAME=PATH]... [--icon PNG]
//
// Every file below DIR is compressed on its own with Brotli at the best quality into a table
// sorted by key ("/" + path below DIR). For HTML files the SHA-256 hashes of inline scripts and
// inline styles that carry no nonce are listed (the per-page hashes); each --script file is
// embedded as an injected script with its hash (the global script hashes); --icon is embedded
// as the window icon.
#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + p.string());
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string base64(const unsigned char* data, std::size_t n) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < n; i += 3) {
    unsigned v = data[i] << 16;
    if (i + 1 < n)
      v |= data[i + 1] << 8;
    if (i + 2 < n)
      v |= data[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=';
    out += i + 2 < n ? kAlphabet[v & 63] : '=';
  }
  return out;
}

// "'sha256-<base64>'" of text, the CSP hash source.
std::string csp_hash(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &len, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  return "'sha256-" + base64(digest, len) + "'";
}

std::string brotli(const std::string& data) {
  std::size_t size = BrotliEncoderMaxCompressedSize(data.size());
  if (size == 0)
    size = data.size() + 1024;
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC,
                             data.size(), reinterpret_cast<const uint8_t*>(data.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    throw std::runtime_error("Brotli compression failed");
  }
  out.resize(size);
  return out;
}

std::string lower(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Inline elements of one tag name ("script" or "style") that have no src and no nonce attribute:
// their bodies. A small scanner, enough for the web build's own pages.
std::vector<std::string> inline_bodies(const std::string& html, const std::string& tag) {
  std::vector<std::string> bodies;
  const std::string low = lower(html);
  const std::string open = "<" + tag;
  const std::string close = "</" + tag;
  std::size_t at = 0;
  while ((at = low.find(open, at)) != std::string::npos) {
    std::size_t after = at + open.size();
    if (after < low.size() && !std::isspace(static_cast<unsigned char>(low[after])) &&
        low[after] != '>') {
      at = after;
      continue;
    }
    std::size_t gt = low.find('>', after);
    if (gt == std::string::npos)
      break;
    std::string attrs = low.substr(after, gt - after);
    std::size_t end = low.find(close, gt + 1);
    if (end == std::string::npos)
      break;
    auto has_attr = [&](const std::string& name) {
      for (std::size_t p = attrs.find(name); p != std::string::npos; p = attrs.find(name, p + 1)) {
        bool start_ok = p == 0 || std::isspace(static_cast<unsigned char>(attrs[p - 1]));
        std::size_t q = p + name.size();
        bool end_ok = q >= attrs.size() || attrs[q] == '=' ||
                      std::isspace(static_cast<unsigned char>(attrs[q])) || attrs[q] == '/';
        if (start_ok && end_ok)
          return true;
      }
      return false;
    };
    if (!has_attr("nonce") && !(tag == "script" && has_attr("src"))) {
      bodies.push_back(html.substr(gt + 1, end - gt - 1));
    }
    at = end + close.size();
  }
  return bodies;
}

// A C++ string literal (octal escapes, always three digits), split into lines.
std::string literal(const std::string& bytes) {
  std::string out = "\"";
  std::size_t line = 0;
  for (unsigned char c : bytes) {
    if (line >= 120) {
      out += "\"\n    \"";
      line = 0;
    }
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
      line += 1;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
      line += 4;
    }
  }
  out += "\"";
  return out;
}

std::string sv_literal(const std::string& s) {
  return literal(s) + "sv";
}

struct Entry {
  std::string key;
  std::string compressed;
  std::size_t size;
  std::vector<std::string> script_hashes;
  std::vector<std::string> style_hashes;
};

std::string hash_array(const std::string& name, const std::vector<std::string>& hashes) {
  if (hashes.empty())
    return "";
  std::string out = "constexpr std::string_view " + name + "[] = {";
  for (const std::string& h : hashes)
    out += sv_literal(h) + ", ";
  out += "};\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    fs::path dist, out_path, icon;
    std::vector<std::pair<std::string, fs::path>> scripts;
    for (int i = 1; i < argc; ++i) {
      std::string a = argv[i];
      auto next = [&]() -> std::string {
        if (i + 1 >= argc)
          throw std::runtime_error("missing value after " + a);
        return argv[++i];
      };
      if (a == "--dist") {
        dist = next();
      } else if (a == "--out") {
        out_path = next();
      } else if (a == "--icon") {
        icon = next();
      } else if (a == "--script") {
        std::string v = next();
        std::size_t eq = v.find('=');
        if (eq == std::string::npos)
          throw std::runtime_error("--script wants NAME=PATH");
        scripts.emplace_back(v.substr(0, eq), v.substr(eq + 1));
      } else {
        throw std::runtime_error("unknown argument " + a);
      }
    }
    if (dist.empty() || out_path.empty()) {
      throw std::runtime_error(
          "usage: zavo_embed_assets --dist DIR --out FILE.cpp "
          "[--script NAME=PATH]... [--icon PNG]");
    }

    std::vector<Entry> entries;
    for (const auto& item : fs::recursive_directory_iterator(dist)) {
      if (!item.is_regular_file())
        continue;
      std::string key = "/" + fs::relative(item.path(), dist).generic_string();
      std::string data = read_file(item.path());
      Entry e{key, brotli(data), data.size(), {}, {}};
      if (key.size() >= 5 && key.compare(key.size() - 5, 5, ".html") == 0) {
        for (const std::string& body : inline_bodies(data, "script"))
          e.script_hashes.push_back(csp_hash(body));
        for (const std::string& body : inline_bodies(data, "style"))
          e.style_hashes.push_back(csp_hash(body));
      }
      entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });

    std::ostringstream o;
    o << "// Generated by zavo_embed_assets from " << dist.generic_string() << ". Do not edit.\n"
      << "#include <span>\n#include <string_view>\n\n#include \"assets/asset_table.hpp\"\n\n"
      << "namespace zavo::assets {\nnamespace {\nusing namespace std::string_view_literals;\n\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      o << "// " << e.key << ": " << e.size << " bytes, " << e.compressed.size() << " compressed\n";
      o << "constexpr std::string_view kData" << i << " =\n    " << sv_literal(e.compressed)
        << ";\n";
      o << hash_array("kScriptHashes" + std::to_string(i), e.script_hashes);
      o << hash_array("kStyleHashes" + std::to_string(i), e.style_hashes);
    }
    o << "\nconstexpr Asset kEntries[] = {\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      std::string n = std::to_string(i);
      o << "    {" << sv_literal(e.key) << ", kData" << n << ", " << e.size << "u, "
        << (e.script_hashes.empty() ? "{}"
                                    : "std::span<const std::string_view>(kScriptHashes" + n + ")")
        << ", "
        << (e.style_hashes.empty() ? "{}"
                                   : "std::span<const std::string_view>(kStyleHashes" + n + ")")
        << "},\n";
    }
    if (entries.empty())
      o << "    {\"\"sv, \"\"sv, 0u, {}, {}},\n";
    o << "};\n\n";

    o << "constexpr InjectedScript kScripts[] = {\n";
    std::vector<std::string> hashes;
    for (const auto& [name, path] : scripts) {
      std::string text = read_file(path);
      hashes.push_back(csp_hash(text));
      o << "    {" << sv_literal(name) << ",\n     " << sv_literal(text) << ",\n     "
        << sv_literal(hashes.back()) << "},\n";
    }
    if (scripts.empty())
      o << "    {\"\"sv, \"\"sv, \"\"sv},\n";
    o << "};\n\nconstexpr std::string_view kGlobalScriptHashes[] = {\n";
    for (const std::string& h : hashes)
      o << "    " << sv_literal(h) << ",\n";
    if (hashes.empty())
      o << "    \"\"sv,\n";
    o << "};\n\n";
    std::string icon_bytes = icon.empty() ? std::string() : read_file(icon);
    o << "constexpr std::string_view kWindowIcon =\n    " << sv_literal(icon_bytes) << ";\n\n";
    o << "}  // namespace\n\n"
      << "const AssetTable& embedded_assets() {\n"
      << "  static const AssetTable table(std::span<const Asset>(kEntries, " << entries.size()
      << "));\n  return table;\n}\n\n"
      << "std::span<const InjectedScript> injected_scripts() {\n"
      << "  return std::span<const InjectedScript>(kScripts, " << scripts.size() << ");\n}\n\n"
      << "std::span<const std::string_view> global_script_hashes() {\n"
      << "  return std::span<const std::string_view>(kGlobalScriptHashes, " << hashes.size()
      << ");\n}\n\n"
      << "std::string_view window_icon_png() { return kWindowIcon; }\n\n"
      << "}  // namespace zavo::assets\n";

    std::string text = o.str();
    fs::create_directories(out_path.parent_path());
    std::ofstream out(out_path, std::ios::binary);
    out << text;
    if (!out)
      throw std::runtime_error("cannot write " + out_path.string());
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "zavo_embed_assets: " << e.what() << "\n";
    return 1;
  }
}
