// The content-security policy and the page policy: the exact policy texts, fresh nonces
// on every load, no policy on non-HTML responses.
#include "assets/page_policy.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "assets/asset_table.hpp"
#include "assets/nonce.hpp"
#include "assets/serve.hpp"

namespace zavo::assets {
namespace {

std::string sha256_source(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(text.data(), text.size(), digest, &len, EVP_sha256(), nullptr);
  std::string b64(4 * ((len + 2) / 3), '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), digest, static_cast<int>(len));
  return "'sha256-" + b64 + "'";
}

const CspSettings kSettings{
    .api_origin = "https://api.zavo.example",
    .auth_domain = "supabase.co",
    .font_style_origin = "https://fonts.googleapis.com",
    .font_file_origin = "https://fonts.gstatic.com",
    .bridge_origins = {},
};

std::string global_hashes_text() {
  std::string out;
  for (std::string_view h : global_script_hashes()) {
    out += " ";
    out += h;
  }
  return out;
}

ServeContext counting_context() {
  auto counter = std::make_shared<std::uint64_t>(1000);
  return ServeContext{&embedded_assets(), base_directives(kSettings), global_script_hashes(),
                      [counter] { return (*counter)++; }};
}

TEST(BaseDirectives, ElevenInOrder) {
  EXPECT_EQ(
      write_policy(base_directives(kSettings)),
      "default-src 'self'; "
      "connect-src 'self' http://127.0.0.1:8000 https://api.zavo.example https://*.supabase.co; "
      "img-src 'self' data: blob:; "
      "style-src 'self' 'unsafe-inline' https://fonts.googleapis.com; "
      "font-src 'self' data: https://fonts.gstatic.com; "
      "media-src 'self' http://127.0.0.1:8000 https://api.zavo.example; "
      "script-src 'self'; worker-src 'none'; frame-src 'none'; object-src 'none'; "
      "base-uri 'self'");
}

TEST(BaseDirectives, LocalApiOriginIsListedOnce) {
  CspSettings local = kSettings;
  local.api_origin = "http://127.0.0.1:8000";
  EXPECT_EQ(base_directives(local)[1].sources,
            (std::vector<std::string>{"'self'", "http://127.0.0.1:8000", "https://*.supabase.co"}));
}

TEST(InjectedScripts, HashesAreTheScriptsOwn) {
  ASSERT_EQ(injected_scripts().size(), 2u);
  ASSERT_EQ(global_script_hashes().size(), injected_scripts().size());
  for (std::size_t i = 0; i < injected_scripts().size(); ++i) {
    const InjectedScript& s = injected_scripts()[i];
    EXPECT_FALSE(s.source.empty());
    EXPECT_EQ(s.hash, sha256_source(s.source)) << s.name;
    EXPECT_EQ(global_script_hashes()[i], s.hash);
  }
}

TEST(PagePolicy, StartPageExactText) {
  Response r = serve(counting_context(), "appshell://localhost/");
  ASSERT_EQ(r.status, 200);
  ASSERT_TRUE(r.csp.has_value());
  EXPECT_EQ(
      *r.csp,
      "default-src 'self'; "
      "connect-src 'self' http://127.0.0.1:8000 https://api.zavo.example https://*.supabase.co; "
      "img-src 'self' data: blob:; "
      "style-src 'self' 'unsafe-inline' https://fonts.googleapis.com; "
      "font-src 'self' data: https://fonts.gstatic.com; "
      "media-src 'self' http://127.0.0.1:8000 https://api.zavo.example; "
      "script-src 'self'" +
          global_hashes_text() +
          "; worker-src 'none'; frame-src 'none'; object-src 'none'; base-uri 'self'");
  EXPECT_EQ(r.body.find("__SHELL_"), std::string::npos);
}

TEST(PagePolicy, OfflinePageExactText) {
  Response r = serve(counting_context(), "appshell://localhost/offline.html");
  ASSERT_TRUE(r.csp.has_value());
  EXPECT_EQ(
      *r.csp,
      "default-src 'self'; "
      "connect-src 'self' http://127.0.0.1:8000 https://api.zavo.example https://*.supabase.co; "
      "img-src 'self' data: blob:; "
      "style-src 'self' 'unsafe-inline' https://fonts.googleapis.com 'nonce-1000'; "
      "font-src 'self' data: https://fonts.gstatic.com; "
      "media-src 'self' http://127.0.0.1:8000 https://api.zavo.example; "
      "script-src 'self'" +
          global_hashes_text() +
          "; worker-src 'none'; frame-src 'none'; object-src 'none'; base-uri 'self'");
  EXPECT_NE(r.body.find("<style nonce=\"1000\">"), std::string::npos);
  EXPECT_EQ(r.body.find("__SHELL_STYLE_NONCE__"), std::string::npos);
}

TEST(PagePolicy, OfflineNonceIsFreshOnEveryLoadAndListed) {
  ServeContext ctx{&embedded_assets(), base_directives(kSettings), global_script_hashes()};
  std::set<std::string> seen;
  const std::regex in_page("<style nonce=\"([0-9]+)\">");
  for (int i = 0; i < 20; ++i) {
    Response r = serve(ctx, "appshell://localhost/offline.html");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.body, m, in_page));
    const std::string nonce = m[1];
    EXPECT_NE(r.csp->find("style-src 'self' 'unsafe-inline' https://fonts.googleapis.com 'nonce-" +
                          nonce + "';"),
              std::string::npos)
        << *r.csp;
    EXPECT_TRUE(seen.insert(nonce).second) << "nonce repeated: " << nonce;
  }
}

TEST(PagePolicy, InlineScriptsAndStylesGetNoncesAndHashes) {
  Response r = serve(counting_context(), "appshell://localhost/inline.html");
  ASSERT_TRUE(r.csp.has_value());
  const std::string inline_hash = sha256_source("window.inlineRan = true;");
  const std::string style_hash = sha256_source("p{color:red}");
  EXPECT_NE(r.csp->find("script-src 'self' 'nonce-1000' 'nonce-1001'" + global_hashes_text() + " " +
                        inline_hash + ";"),
            std::string::npos)
      << *r.csp;
  EXPECT_NE(r.csp->find("style-src 'self' 'unsafe-inline' https://fonts.googleapis.com " +
                        style_hash + ";"),
            std::string::npos)
      << *r.csp;
  EXPECT_NE(r.body.find("<script nonce=\"1000\">1</script><script nonce=\"1001\">2</script>"),
            std::string::npos);
}

TEST(PagePolicy, SelfIsAddedOnlyWhenMissing) {
  std::vector<Directive> base = base_directives(kSettings);
  const auto script_src = std::find_if(base.begin(), base.end(),
                                       [](const Directive& d) { return d.name == "script-src"; });
  ASSERT_NE(script_src, base.end());
  script_src->sources = {"'none'"};  // script-src without 'self'
  const std::string_view hashes[] = {"'sha256-x'"};
  PagePolicy p = apply_page_policy("<script nonce=\"__SHELL_SCRIPT_NONCE__\"></script>", base,
                                   hashes, {}, {}, [] { return 5u; });
  EXPECT_NE(p.csp.find("script-src 'none' 'self' 'nonce-5' 'sha256-x';"), std::string::npos);
  PagePolicy unchanged = apply_page_policy("<p>", base, {}, {}, {}, [] { return 5u; });
  EXPECT_NE(unchanged.csp.find("script-src 'none';"), std::string::npos);
}

TEST(PagePolicy, NoPolicyOnScriptsStylesImagesFonts) {
  for (const char* uri :
       {"appshell://localhost/assets/index-Fx1.js", "appshell://localhost/assets/index-Fx1.css",
        "appshell://localhost/icons/icon-192.png", "appshell://localhost/icons/icon.svg",
        "appshell://localhost/manifest.webmanifest"}) {
    Response r = serve(counting_context(), uri);
    EXPECT_EQ(r.status, 200) << uri;
    EXPECT_FALSE(r.csp.has_value()) << uri;
  }
}

TEST(Nonce, OperatingSystemRandom) {
  std::set<std::uint64_t> values;
  for (int i = 0; i < 100; ++i)
    values.insert(os_random_u64());
  EXPECT_EQ(values.size(), 100u);
}

TEST(Serve, CorruptDataAnswers500) {
  using namespace std::string_view_literals;
  static constexpr Asset kBroken[] = {
      {"/index.html"sv, "\xFF\xFF\xFF\xFF not brotli"sv, 100, {}, {}},
  };
  static const AssetTable table{kBroken};
  ServeContext ctx{&table, base_directives(kSettings), {}};
  Response r = serve(ctx, "appshell://localhost/");
  EXPECT_EQ(r.status, 500);
  EXPECT_FALSE(r.csp.has_value());
}

TEST(Serve, WrongSizeAnswers500) {
  const Asset* real = embedded_assets().find("/notes.txt");
  ASSERT_NE(real, nullptr);
  const Asset wrong[] = {{"/index.html", real->compressed, real->size + 1, {}, {}}};
  const AssetTable table{wrong};
  EXPECT_EQ(
      serve(ServeContext{&table, base_directives(kSettings), {}}, "appshell://localhost/").status,
      500);
}

}  // namespace
}  // namespace zavo::assets

namespace zavo::assets {
namespace {

TEST(DecodedCache, ServesTheSameBytesAndKeepsThem) {
  auto cache = std::make_shared<DecodedCache>(embedded_assets());
  ServeContext cached{&embedded_assets(), base_directives(kSettings), global_script_hashes(),
                      os_random_u64, cache};
  ServeContext plain{&embedded_assets(), base_directives(kSettings), global_script_hashes()};
  for (const Asset& a : embedded_assets().entries()) {
    const std::string uri = "appshell://localhost" + std::string(a.key);
    Response first = serve(cached, uri), second = serve(cached, uri), reference = serve(plain, uri);
    if (!reference.csp) {
      EXPECT_EQ(first.body, reference.body) << uri;
      EXPECT_EQ(second.body, reference.body) << uri;
      EXPECT_EQ(cache->get(a), cache->get(a)) << uri;  // decoded once, the same bytes after
    } else if (a.key == "/offline.html") {
      EXPECT_NE(first.body, second.body) << "HTML is not cached: fresh nonces " << uri;
    }
    EXPECT_EQ(first.content_type, reference.content_type) << uri;
  }
}

TEST(DecodedCache, ManyThreadsAtOnce) {
  auto cache = std::make_shared<DecodedCache>(embedded_assets());
  const Asset* js = embedded_assets().find("/assets/index-Fx1.js");
  ASSERT_NE(js, nullptr);
  std::vector<const std::string*> seen(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] { seen[i] = cache->get(*js); });
  for (auto& t : threads)
    t.join();
  for (const std::string* s : seen)
    EXPECT_EQ(s, seen[0]);
  EXPECT_EQ(*seen[0], *decompress(*js));
}

TEST(DecodedCache, CorruptDataIsNotCachedAndAnswers500) {
  using namespace std::string_view_literals;
  static constexpr Asset kBroken[] = {
      {"/a.js"sv, "\xFF\xFF not brotli"sv, 10, {}, {}},
      {"/index.html"sv, "\xFF\xFF not brotli"sv, 10, {}, {}},
  };
  static const AssetTable table{kBroken};
  ServeContext ctx{
      &table, base_directives(kSettings), {}, os_random_u64, std::make_shared<DecodedCache>(table)};
  EXPECT_EQ(serve(ctx, "appshell://localhost/a.js").status, 500);
  EXPECT_EQ(serve(ctx, "appshell://localhost/a.js").status, 500);
  EXPECT_EQ(ctx.decoded->get(kBroken[0]), nullptr);
}

}  // namespace
}  // namespace zavo::assets
