// The content-security policy and the page policy applied to every HTML response.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/nonce.hpp"

namespace zavo::assets {

inline constexpr std::string_view kScriptNoncePlaceholder = "__SHELL_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__SHELL_STYLE_NONCE__";

// The build settings the policy names (Overview, Conventions).
struct CspSettings {
  std::string api_origin;         // API_ORIGIN
  std::string auth_domain;        // AUTH_DOMAIN
  std::string font_style_origin;  // FONT_STYLE_ORIGIN
  std::string font_file_origin;   // FONT_FILE_ORIGIN
  // The bridge's own transport origins. The GTK bridge carries calls through WebKit's script
  // message handlers, which need no origin, so this is empty in the shipped shell.
  std::vector<std::string> bridge_origins;
};

struct Directive {
  std::string name;
  std::vector<std::string> sources;
};

// The eleven directives, in order: default-src, connect-src, img-src, style-src, font-src,
// media-src, script-src, worker-src, frame-src, object-src, base-uri.
std::vector<Directive> base_directives(const CspSettings& settings);

// "name src src; name src ..." on one line.
std::string write_policy(const std::vector<Directive>& directives);

struct PagePolicy {
  std::string html;  // the page with its placeholders replaced by fresh nonces
  std::string csp;   // the Content-Security-Policy value
};

// Steps 1 to 5 of "Page policy for one HTML response".
PagePolicy apply_page_policy(std::string_view html, const std::vector<Directive>& base,
                             std::span<const std::string_view> global_script_hashes,
                             std::span<const std::string_view> page_script_hashes,
                             std::span<const std::string_view> page_style_hashes,
                             const NonceSource& next_nonce);

}  // namespace zavo::assets
