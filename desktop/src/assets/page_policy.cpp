/*
 * Builds the Content-Security-Policy value and fits it to one HTML page. base_directives gives the
 * starting list; apply_page_policy copies such a list, swaps the page's placeholders for fresh
 * nonces, adds those nonces and the script and style hashes to the copy, and writes it out as
 * text. The numbers in the page and in the policy must be the same, so replace_nonces returns what
 * it inserted.
 */
#include "assets/page_policy.hpp"

#include <algorithm>
#include <cstdint>

namespace zavo::assets {
namespace {

// Replaces every occurrence of placeholder with a fresh decimal number; returns the numbers.
std::vector<std::string> replace_nonces(std::string& text, std::string_view placeholder,
                                        const NonceSource& next_nonce) {
  // Each occurrence gets its own number, so a page with three placeholders yields three entries,
  // in page order.
  std::vector<std::string> numbers;
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, from)) {
    out.append(text, from, at - from);
    numbers.push_back(std::to_string(next_nonce()));
    out += numbers.back();
    from = at + placeholder.size();
  }
  // Nothing was replaced, so text is already right and out is still empty.
  if (numbers.empty()) {
    return numbers;
  }
  out.append(text, from, std::string::npos);
  text = std::move(out);
  return numbers;
}

void extend(Directive& d, const std::vector<std::string>& nonces,
            std::span<const std::string_view> hashes_a,
            std::span<const std::string_view> hashes_b) {
  // With nothing to add the directive stays as it is. This matters for style-src, where browsers
  // ignore 'unsafe-inline' once a nonce or hash is listed.
  if (nonces.empty() && hashes_a.empty() && hashes_b.empty()) {
    return;
  }
  if (std::find(d.sources.begin(), d.sources.end(), "'self'") == d.sources.end()) {
    d.sources.emplace_back("'self'");
  }
  for (const std::string& n : nonces) {
    d.sources.push_back("'nonce-" + n + "'");
  }
  for (std::string_view h : hashes_a) {
    d.sources.emplace_back(h);
  }
  for (std::string_view h : hashes_b) {
    d.sources.emplace_back(h);
  }
}

// The pointer leads into ds and holds only until that vector grows or is destroyed.
Directive* find_directive(std::vector<Directive>& ds, std::string_view name) {
  for (Directive& d : ds) {
    if (d.name == name)
      return &d;
  }
  return nullptr;
}

}  // namespace

std::vector<Directive> base_directives(const CspSettings& s) {
  std::vector<std::string> connect = {"'self'"};
  for (const std::string& o : s.bridge_origins)
    connect.push_back(o);
  const std::string local_server = "http://127.0.0.1:8000";
  connect.push_back(local_server);
  // The guard keeps an unset origin out and avoids listing the local server twice.
  if (!s.api_origin.empty() && s.api_origin != local_server)
    connect.push_back(s.api_origin);
  // The wildcard covers subdomains of auth_domain, not the bare domain.
  if (!s.auth_domain.empty())
    connect.push_back("https://*." + s.auth_domain);

  // Voice samples play straight from the API server, which makes them.
  std::vector<std::string> media = {"'self'", local_server};
  if (!s.api_origin.empty() && s.api_origin != local_server)
    media.push_back(s.api_origin);

  std::vector<std::string> style = {"'self'", "'unsafe-inline'"};
  if (!s.font_style_origin.empty())
    style.push_back(s.font_style_origin);
  std::vector<std::string> font = {"'self'", "data:"};
  if (!s.font_file_origin.empty())
    font.push_back(s.font_file_origin);

  return {
      {"default-src", {"'self'"}},
      {"connect-src", connect},
      {"img-src", {"'self'", "data:", "blob:"}},
      {"style-src", style},
      {"font-src", font},
      {"media-src", media},
      {"script-src", {"'self'"}},
      {"worker-src", {"'none'"}},
      {"frame-src", {"'none'"}},
      {"object-src", {"'none'"}},
      {"base-uri", {"'self'"}},
  };
}

std::string write_policy(const std::vector<Directive>& directives) {
  std::string out;
  for (const Directive& d : directives) {
    // Separators go between directives only: two of them give "a x; b y", with none at the end.
    if (!out.empty())
      out += "; ";
    out += d.name;
    for (const std::string& src : d.sources) {
      out += ' ';
      out += src;
    }
  }
  return out;
}

PagePolicy apply_page_policy(std::string_view html, const std::vector<Directive>& base,
                             std::span<const std::string_view> global_script_hashes,
                             std::span<const std::string_view> page_script_hashes,
                             std::span<const std::string_view> page_style_hashes,
                             const NonceSource& next_nonce) {
  PagePolicy result{std::string(html), {}};
  // Works on a copy, so the nonces of one response do not pile up in base and reach the next.
  std::vector<Directive> directives = base;
  std::vector<std::string> script_nonces =
      replace_nonces(result.html, kScriptNoncePlaceholder, next_nonce);
  std::vector<std::string> style_nonces =
      replace_nonces(result.html, kStyleNoncePlaceholder, next_nonce);
  if (Directive* d = find_directive(directives, "script-src")) {
    extend(*d, script_nonces, global_script_hashes, page_script_hashes);
  }
  if (Directive* d = find_directive(directives, "style-src")) {
    extend(*d, style_nonces, page_style_hashes, {});
  }
  result.csp = write_policy(directives);
  return result;
}

}  // namespace zavo::assets
