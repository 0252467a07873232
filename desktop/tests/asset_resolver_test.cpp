// Resolving a request: the edge cases as one table over a small embedded dist.
#include <gtest/gtest.h>

#include <string>

#include "assets/asset_table.hpp"
#include "assets/resolver.hpp"
#include "assets/serve.hpp"

namespace zavo::assets {
namespace {

struct Case {
  const char* uri;
  const char* key;           // the asset that answers
  const char* content_type;  // of the response
};

const Case kCases[] = {
    // The bare app origin, with or without a trailing slash.
    {"appshell://localhost", "/index.html", "text/html"},
    {"appshell://localhost/", "/index.html", "text/html"},
    {"appshell://localhost/index.html", "/index.html", "text/html"},
    // A path that names no asset, with or without ".html" or a trailing slash.
    {"appshell://localhost/settings", "/index.html", "text/html"},
    {"appshell://localhost/settings.html", "/index.html", "text/html"},
    {"appshell://localhost/settings/", "/index.html", "text/html"},
    {"appshell://localhost/#approvals", "/index.html", "text/html"},
    {"appshell://localhost/index.html#settings/profile", "/index.html", "text/html"},
    // Query and fragment are ignored.
    {"appshell://localhost/assets/index-Fx1.js?v=2#top", "/assets/index-Fx1.js", "text/javascript"},
    {"appshell://localhost/assets/index-Fx1.js#top?x", "/assets/index-Fx1.js", "text/javascript"},
    {"appshell://localhost/assets/index-Fx1.css", "/assets/index-Fx1.css", "text/css"},
    // Percent-encoded hyphen.
    {"appshell://localhost/icons/icon%2D192.png", "/icons/icon-192.png", "image/png"},
    {"appshell://localhost/icons/icon%2d192.png", "/icons/icon-192.png", "image/png"},
    {"appshell://localhost/%69cons/icon.svg", "/icons/icon.svg", "image/svg+xml"},
    // The ".html" and "/index.html" lookups.
    {"appshell://localhost/about", "/about.html", "text/html"},
    {"appshell://localhost/about/", "/about.html", "text/html"},
    {"appshell://localhost/docs", "/docs/index.html", "text/html"},
    {"appshell://localhost/docs/", "/docs/index.html", "text/html"},
    {"appshell://localhost/offline", "/offline.html", "text/html"},
    // The Windows-style forms of the app origin.
    {"https://appshell.localhost/offline.html", "/offline.html", "text/html"},
    {"http://appshell.localhost/about", "/about.html", "text/html"},
    {"https://appshell.localhost", "/index.html", "text/html"},
    // Not the app origin: the path is empty.
    {"https://example.com/assets/index-Fx1.js", "/index.html", "text/html"},
    {"", "/index.html", "text/html"},
    {"appshell://localhos/assets/index-Fx1.js", "/index.html", "text/html"},
    // Odd paths still get an asset.
    {"appshell://localhost//assets/index-Fx1.js", "/index.html", "text/html"},
    {"appshell://localhost/%ZZ", "/index.html", "text/html"},
    {"appshell://localhost/%", "/index.html", "text/html"},
    {"appshell://localhost/%FF%FE", "/index.html", "text/html"},
    {"appshell://localhost/assets/", "/index.html", "text/html"},
    // Content types: extension, sniffing of binary formats, no extension.
    {"appshell://localhost/manifest.webmanifest", "/manifest.webmanifest",
     "application/manifest+json"},
    {"appshell://localhost/notes.txt", "/notes.txt", "text/plain"},
    {"appshell://localhost/icons/pixel.ico.txt", "/icons/pixel.ico.txt", "image/gif"},
    {"appshell://localhost/LICENSE", "/LICENSE", "application/octet-stream"},
};

class ResolveTable : public ::testing::TestWithParam<Case> {};

TEST_P(ResolveTable, AnswersTheExpectedAsset) {
  const Case& c = GetParam();
  const Asset* asset = resolve(embedded_assets(), c.uri);
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->key, c.key) << c.uri;

  ServeContext ctx{&embedded_assets(), base_directives({}), {}, [] { return 7u; }};
  Response r = serve(ctx, c.uri);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.content_type, c.content_type) << c.uri;
  EXPECT_EQ(r.csp.has_value(), std::string(c.key).ends_with(".html")) << c.uri;
}

INSTANTIATE_TEST_SUITE_P(Part12, ResolveTable, ::testing::ValuesIn(kCases));

TEST(RequestPath, StepsOneToFour) {
  EXPECT_EQ(request_path("appshell://localhost"), "index.html");
  EXPECT_EQ(request_path("appshell://localhost/"), "index.html");
  EXPECT_EQ(request_path("appshell://localhost/a/b/"), "a/b");
  EXPECT_EQ(request_path("appshell://localhost/a?b/c"), "a");
  EXPECT_EQ(request_path("appshell://localhost//"), "");  // step 4 runs its empty check first
  EXPECT_EQ(request_path("appshell://localhost///"), "/");
  EXPECT_EQ(request_path("file:///etc/passwd"), "index.html");
}

struct DecodeCase {
  const char* in;
  const char* out;
};

const DecodeCase kDecodeCases[] = {
    {"abc", "abc"},
    {"%41%42", "AB"},
    {"%e2%82%ac", "\xE2\x82\xAC"},
    {"%E2%82", "\xEF\xBF\xBD"},                             // truncated sequence: one U+FFFD
    {"%FF", "\xEF\xBF\xBD"},                                // never valid
    {"%C0%AF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong: each byte replaced
    {"%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
    {"%F0%9F%98", "\xEF\xBF\xBD"},                          // maximal subpart
    {"%F0%9F%98%80", "\xF0\x9F\x98\x80"},
    {"%F4%90%80%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
    {"%", "%"},
    {"%4", "%4"},
    {"%G1", "%G1"},
    {"100%25", "100%"},
    {"a%2Fb", "a/b"},
};

class PercentDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PercentDecode, DecodesLossily) {
  EXPECT_EQ(percent_decode_lossy(GetParam().in), GetParam().out) << GetParam().in;
}

INSTANTIATE_TEST_SUITE_P(Part12, PercentDecode, ::testing::ValuesIn(kDecodeCases));

}  // namespace
}  // namespace zavo::assets
