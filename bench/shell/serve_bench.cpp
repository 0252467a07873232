// Google Benchmark: serving assets of the embedded table as the scheme handler's worker
// does: resolve, Brotli-decompress, content type, and for HTML the page policy with fresh nonces.
#include <benchmark/benchmark.h>

#include <regex>
#include <string>

#include "assets/asset_table.hpp"
#include "assets/serve.hpp"

namespace {

using namespace zavo::assets;

// As the shell serves: decoded assets are kept after their first request.
const ServeContext& context() {
  static const ServeContext ctx{&embedded_assets(),
                                base_directives({"http://127.0.0.1:8000",
                                                 "supabase.co",
                                                 "https://fonts.googleapis.com",
                                                 "https://fonts.gstatic.com",
                                                 {}}),
                                global_script_hashes(), os_random_u64,
                                std::make_shared<DecodedCache>(embedded_assets())};
  return ctx;
}

// Without the cache: every request decodes (the cost of an asset's first request).
const ServeContext& uncached_context() {
  static const ServeContext ctx{&embedded_assets(), context().base, global_script_hashes()};
  return ctx;
}

// The main script named by the start page: <script type="module" ... src="/assets/index-….js">.
std::string main_script_uri() {
  const std::string page = *decompress(*embedded_assets().find("/index.html"));
  std::smatch m;
  std::regex_search(page, m, std::regex("src=\"(/assets/index-[^\"]+\\.js)\""));
  return "appshell://localhost" + m[1].str();
}

std::string largest_asset_uri() {
  const Asset* largest = nullptr;
  for (const Asset& a : embedded_assets().entries()) {
    if (!largest || a.size > largest->size)
      largest = &a;
  }
  return "appshell://localhost" + std::string(largest->key);
}

void serve_uri(benchmark::State& state, const std::string& uri,
               const ServeContext& ctx = context()) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    Response r = serve(ctx, uri);
    bytes = r.body.size();
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetLabel(uri.substr(std::string("appshell://localhost").size()) + " (" +
                 std::to_string(bytes) + " bytes)");
}

void BM_ServeMainScript(benchmark::State& state) {
  serve_uri(state, main_script_uri());
}
void BM_ServeLargestAsset(benchmark::State& state) {
  serve_uri(state, largest_asset_uri());
}
void BM_ServeMainScriptFirstRequest(benchmark::State& state) {
  serve_uri(state, main_script_uri(), uncached_context());
}
void BM_ServeLargestAssetFirstRequest(benchmark::State& state) {
  serve_uri(state, largest_asset_uri(), uncached_context());
}
void BM_ServeStartPageWithPolicy(benchmark::State& state) {
  serve_uri(state, "appshell://localhost/");
}
void BM_ServeUnknownRoute(benchmark::State& state) {
  serve_uri(state, "appshell://localhost/settings/profile?tab=2#x");
}

BENCHMARK(BM_ServeMainScript)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServeLargestAsset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServeMainScriptFirstRequest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServeLargestAssetFirstRequest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServeStartPageWithPolicy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServeUnknownRoute)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
