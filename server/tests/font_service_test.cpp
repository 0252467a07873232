// The local web-font service: stylesheet queries of the hosted service's form, and the font files
// they point at, served from a folder of font packages read at start.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/command_line.h"
#include "fonts/font_shelf.h"
#include "settings/design_fonts.h"
#include "settings/font_folder.h"
#include "support/raw_client.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

namespace zavo::testing {
namespace {

using net::testing::RawClient;
using net::testing::Reply;

// One @font-face rule as a browser would read it, with the subset named by the comment before it.
struct FaceRule {
  // Comes from the comment ahead of the rule, because CSS itself has no property that names the
  // subset.
  std::string subset;
  std::map<std::string, std::string> properties;

  // A property the rule lacks reads as an empty string, so a comparison fails and shows the value
  // instead of throwing. The map's own operator[] would not do here: it inserts missing names and
  // cannot be called on a const rule.
  std::string operator[](const std::string& name) const {
    const auto found = properties.find(name);
    return found == properties.end() ? std::string() : found->second;
  }
};

std::vector<FaceRule> read_rules(const std::string& css) {
  // The subset comment is part of the match, so a rule without one directly before it is skipped
  // without a word. Tests notice that through the number or the list of rules they get back. The
  // body ends at the first closing brace.
  static const std::regex rule(R"(/\* ([a-z-]+) \*/\s*@font-face \{([^}]*)\})");
  // A value runs up to its semicolon, so a last property written without one would not be picked
  // up.
  static const std::regex property(R"(([a-z-]+): ([^;]*);)");
  std::vector<FaceRule> rules;
  for (auto it = std::sregex_iterator(css.begin(), css.end(), rule); it != std::sregex_iterator();
       ++it) {
    FaceRule face{(*it)[1], {}};
    // The body needs a name of its own: the inner iterator keeps pointing into this string, and a
    // temporary would be gone before the loop starts.
    const std::string body = (*it)[2];
    for (auto p = std::sregex_iterator(body.begin(), body.end(), property);
         p != std::sregex_iterator(); ++p) {
      // When a property is repeated in one rule the last value wins, as it does in a browser.
      face.properties[(*p)[1]] = (*p)[2];
    }
    rules.push_back(std::move(face));
  }
  return rules;
}

// "url(/fonts/a/b.woff2) format('woff2')" gives "/fonts/a/b.woff2".
std::string source_address(const FaceRule& face) {
  // The whole src value has to be one url and format pair. A list of several sources, or another
  // format, gives an empty address, which the caller's check for a leading "/" turns into a
  // failure.
  static const std::regex source(R"(url\(([^)]+)\) format\('woff2'\))");
  std::smatch found;
  // Kept in a variable because the match result points into it; regex_match does not accept a
  // temporary string here.
  const std::string src = face["src"];
  return std::regex_match(src, found, source) ? std::string(found[1]) : std::string();
}

// The layout of the @fontsource packages: <package>/files/<package>-<subset>-<weight>-normal.woff2.
std::filesystem::path package_file(const std::filesystem::path& folder, std::string_view package,
                                   std::string_view subset, int weight) {
  // For "fraunces", "latin" and 400 this is
  // <folder>/fraunces/files/fraunces-latin-400-normal.woff2. The address it is served under has no
  // "files" part: /fonts/fraunces/fraunces-latin-400-normal.woff2.
  return folder / package / "files" /
         (std::string(package) + "-" + std::string(subset) + "-" + std::to_string(weight) +
          "-normal.woff2");
}

// The folders come first because opening a stream does not create them. The stream is a temporary,
// so the file is closed by the end of the statement and can be read back at once. Binary mode
// keeps the bytes as given on every platform.
void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Bytes that tell which file they came from.
std::string fake_woff2(const std::filesystem::path& path) {
  // The file name alone is enough, since it holds package, subset and weight: "wOF2
  // fraunces-latin-400-normal.woff2". A reply with another file's bytes therefore never compares
  // equal.
  return "wOF2 " + path.filename().string();
}

// These three together name the single gap in the folder. SetUp skips a file only when all three
// match, so Fraunces 700 still has its latin file and Fraunces 600 has both.
// AMissingFileIsLeftOutOfTheStylesheet depends on exactly that.
constexpr int kMissingWeight = 700;
constexpr std::string_view kMissingPackage = "fraunces";
constexpr std::string_view kMissingSubset = "latin-ext";

// A server whose font folder holds a tiny fake file for every file of the catalogue but one
// (Fraunces 700, Latin Extended), a package the catalogue does not list, and a stray file.
class FontService : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& font : settings::design_fonts()) {
      for (const int weight : font.weights) {
        for (const std::string_view subset : {"latin-ext", "latin"}) {
          if (font.package == kMissingPackage && subset == kMissingSubset &&
              weight == kMissingWeight) {
            continue;
          }
          const auto path = package_file(fonts_.path(), font.package, subset, weight);
          write_file(path, fake_woff2(path));
        }
      }
    }
    // Laid out just as a catalogue package is, so when its address gives 404 the catalogue is the
    // reason and not a wrong path.
    const auto uncatalogued = package_file(fonts_.path(), "ibm-plex-mono", "latin", 400);
    write_file(uncatalogued, fake_woff2(uncatalogued));
    // Lies inside a package that is served, next to its "files" folder. Its text lacks the "wOF2"
    // mark, which is why OnlyTheCataloguesFilesAreServed also looks for "not a font" in refusals.
    write_file(fonts_.path() / "fraunces" / "secret.woff2", "not a font of the catalogue");

    app::ApiServerOptions options;
    options.data_folder = data_.path();
    options.settings.font_dir = fonts_.path();
    options.log = {};
    // Comes last, because the font folder is read when the server starts: a file written after
    // this point would not be served.
    server_ = std::make_unique<TestServer>(std::move(options));
  }

  // The port belongs in the name. This is the Host that gets an answer, while another name with
  // the same port is turned away with 421.
  std::string own_host() const { return "127.0.0.1:" + std::to_string(server_->port()); }

  // The request is written out by hand so that "..", "%2f" and "%66" reach the server exactly as
  // the test spells them. An empty host stands for the server's own. The checks are EXPECT and not
  // ASSERT because ASSERT cannot be used in a function that returns a value.
  Reply fetch(const std::string& target, const std::string& host = {}) const {
    RawClient client(server_->port());
    EXPECT_TRUE(client.send("GET " + target + " HTTP/1.1\r\nHost: " +
                            (host.empty() ? own_host() : host) + "\r\nConnection: close\r\n\r\n"));
    auto reply = client.read_reply();
    EXPECT_TRUE(reply.has_value()) << target;
    // Without a reply the caller gets a default one and carries on; the test has already been
    // marked as failed above.
    return reply.value_or(Reply{});
  }

  // For queries that must succeed. A refusal marks the test as failed and its plain text holds no
  // rules, so the caller goes on with an empty list.
  std::vector<FaceRule> stylesheet(const std::string& query) const {
    const auto reply = fetch("/css2?" + query);
    EXPECT_EQ(reply.status, 200) << query << ": " << reply.body;
    return read_rules(reply.body);
  }

  // Members are destroyed in reverse order, so the server goes before the two folders it was
  // started with.
  TempFolder data_;
  TempFolder fonts_;
  std::unique_ptr<TestServer> server_;
};

TEST_F(FontService, EachFamilyGetsTheAskedWeightsItHasInBothSubsets) {
  // Every family is asked for the same four weights, though only one of them has all four. Weights
  // a family lacks are dropped as long as one is left; a family left with none is refused, as
  // "family=Gelasio:wght@800" shows further down.
  const auto reply = fetch(
      "/css2?family=Instrument+Sans:wght@400;600;700;800&family=Playfair+Display:wght@400;600;700;"
      "800&family=DM+Serif+Display:wght@400;600;700;800&family=Cormorant+Garamond:wght@400;600;"
      "700;800&family=Gelasio:wght@400;600;700;800&display=swap");
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(reply.header("Content-Type"), "text/css; charset=utf-8");
  EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), "*");
  EXPECT_EQ(reply.header("Cache-Control"), "public, max-age=86400");
  EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff");

  // Order counts as well: families as in the query, weights rising, and latin-ext before latin
  // within a weight. The 3 + 4 + 1 + 3 + 3 weights make 14, so 28 rules are expected.
  const std::vector<std::pair<std::string, std::vector<int>>> expected = {
      {"Instrument Sans", {400, 600, 700}}, {"Playfair Display", {400, 600, 700, 800}},
      {"DM Serif Display", {400}},          {"Cormorant Garamond", {400, 600, 700}},
      {"Gelasio", {400, 600, 700}},
  };
  std::vector<std::tuple<std::string, std::string, std::string>> wanted;
  for (const auto& [family, weights] : expected) {
    for (const int weight : weights) {
      for (const char* subset : {"latin-ext", "latin"}) {
        // The stylesheet puts the family name in single quotes, and read_rules keeps them as part
        // of the value.
        wanted.emplace_back("'" + family + "'", std::to_string(weight), subset);
      }
    }
  }
  const auto rules = read_rules(reply.body);
  std::vector<std::tuple<std::string, std::string, std::string>> given;
  for (const auto& face : rules) {
    given.emplace_back(face["font-family"], face["font-weight"], face.subset);
  }
  EXPECT_EQ(given, wanted);

  for (const auto& face : rules) {
    EXPECT_EQ(face["font-style"], "normal");
    EXPECT_EQ(face["font-display"], "swap");
    // The subsets' own first block of characters: basic Latin, then Latin Extended-A.
    EXPECT_TRUE(
        face["unicode-range"].starts_with(face.subset == "latin" ? "U+0000-00FF," : "U+0100-02BA,"))
        << face["unicode-range"];
    // An address starting with "/" resolves against the stylesheet's own origin: this server.
    const std::string address = source_address(face);
    // Stops here when no address could be read, since an empty one would make a malformed request
    // line.
    ASSERT_TRUE(address.starts_with("/")) << face["src"];
    const auto file = fetch(address);
    EXPECT_EQ(file.status, 200) << address;
    EXPECT_EQ(file.header("Content-Type"), "font/woff2");
    EXPECT_EQ(file.header("Access-Control-Allow-Origin"), "*");
    // A font file may be kept for 365 days without asking again, the stylesheet that points at it
    // for one day (86400 seconds).
    EXPECT_EQ(file.header("Cache-Control"), "public, max-age=31536000, immutable");
    const std::string family = face["font-family"];
    // Takes off the quotes: 'Gelasio' with them is 9 characters, so 7 are taken from position 1.
    // The catalogue entry then gives the package name needed for the path.
    const auto* font = settings::find_design_font(family.substr(1, family.size() - 2));
    ASSERT_NE(font, nullptr) << family;
    // Status 200 alone would not show a mix-up of weights or subsets. The fake bytes name their
    // file, so they do.
    EXPECT_EQ(file.body, fake_woff2(package_file(fonts_.path(), font->package, face.subset,
                                                 std::stoi(face["font-weight"]))))
        << "the file of that family, weight and subset";
  }
}

TEST_F(FontService, QueriesOfTheHostedServicesFormAreRead) {
  struct Case {
    std::string query;
    std::vector<std::string> weights;  // of the one family asked for, each in two rules
    std::string display;
  };
  // Without a weight list 400 is served, and without display the answer says swap. Weights come
  // back sorted and once each: 700;400;700 gives 400 and 700. Montserrat has no 850, so only 900
  // is left. The parameters may come in either order, and text= does not narrow the answer.
  const Case cases[] = {
      {"family=Instrument+Sans", {"400"}, "swap"},
      {"family=Instrument%20Sans", {"400"}, "swap"},
      {"family=Instrument%20Sans:wght@600", {"600"}, "swap"},
      {"family=Cormorant+Garamond:wght@300;500&display=swap", {"300", "500"}, "swap"},
      {"family=Gelasio:wght@700;400;700", {"400", "700"}, "swap"},
      {"family=Poppins:wght@100;900&display=optional", {"100", "900"}, "optional"},
      {"display=fallback&family=Montserrat:wght@850;900", {"900"}, "fallback"},
      {"family=DM+Serif+Display&text=Hello&display=block", {"400"}, "block"},
  };
  for (const auto& c : cases) {
    const auto rules = stylesheet(c.query);
    std::vector<std::string> weights;
    for (std::size_t i = 0; i < rules.size(); ++i) {
      // Each weight has two neighbouring rules, one per subset. The even one starts a new weight
      // and the odd one has to repeat it, so a weight with just one subset shifts the pairs and
      // fails.
      if (i % 2 == 0) {
        weights.push_back(rules[i]["font-weight"]);
      }
      EXPECT_EQ(rules[i]["font-weight"], weights.back()) << c.query;
      EXPECT_EQ(rules[i]["font-display"], c.display) << c.query;
    }
    EXPECT_EQ(weights, c.weights) << c.query;
  }
}

TEST_F(FontService, QueriesForWhatIsNotServedAreRefusedInASentence) {
  // One unknown family refuses the whole query, even beside a good one. Family names are matched
  // with their capitals, an empty entry in a weight list counts as an error, and the ital axis is
  // refused both alone and together with wght.
  const char* queries[] = {
      "",
      "display=swap",
      "family=Comic+Sans",
      "family=gelasio",
      "family=Gelasio&family=Comic+Sans",
      "family=Gelasio:wght@800",
      "family=DM+Serif+Display:wght@700",
      "family=Gelasio:wght@",
      "family=Gelasio:wght@400;",
      "family=Gelasio:wght@bold",
      "family=Gelasio:wght@1400",
      "family=Gelasio:ital,wght@0,400",
      "family=Gelasio:ital@1",
      "family=Gelasio&display=sometimes",
  };
  for (const char* query : queries) {
    const auto reply = fetch("/css2?" + std::string(query));
    EXPECT_EQ(reply.status, 400) << query;
    EXPECT_EQ(reply.header("Content-Type"), "text/plain; charset=utf-8") << query;
    EXPECT_TRUE(reply.body.ends_with(".\n")) << query << ": " << reply.body;
    // The first line break has to be the last character. An empty body would pass this check,
    // since both sides become npos, so the ends_with check before it is the one that rules that
    // out.
    EXPECT_EQ(reply.body.find('\n'), reply.body.size() - 1) << "one sentence: " << reply.body;
  }
}

TEST_F(FontService, AMissingFileIsLeftOutOfTheStylesheet) {
  // The control: weight 600 has both files, so the gap seen next belongs to 700 and not to the
  // family.
  const auto complete = stylesheet("family=Fraunces:wght@600");
  ASSERT_EQ(complete.size(), 2u);

  const auto rules = stylesheet("family=Fraunces:wght@600;700");
  std::vector<std::string> given;
  for (const auto& face : rules) {
    given.push_back(face["font-weight"] + " " + face.subset);
  }
  // Only the rule of the missing file goes. The latin half of 700 is still offered, and the query
  // is answered rather than refused.
  EXPECT_EQ(given, (std::vector<std::string>{"600 latin-ext", "600 latin", "700 latin"}));
  // The file's own address agrees with the stylesheet: what is not listed is not found either.
  EXPECT_EQ(fetch("/fonts/fraunces/fraunces-latin-ext-700-normal.woff2").status, 404);
}

TEST_F(FontService, OnlyTheCataloguesFilesAreServed) {
  // The port is right and only the name is foreign, so the name alone must bring about the 421.
  const std::string evil = "evil.example:" + std::to_string(server_->port());
  struct Case {
    std::string target;
    std::string host;
    int status;
  };
  // The address is compared after decoding, so %66raunces is found. An address that follows the
  // folders on disk, with "files" in it, is not. A query string plays no part in finding the file,
  // and 450 is refused because no such weight is in the catalogue.
  const Case cases[] = {
      {"/fonts/fraunces/fraunces-latin-400-normal.woff2", "", 200},
      {"/fonts/%66raunces/fraunces-latin-400-normal.woff2", "", 200},
      {"/fonts/../../etc/passwd", "", 404},
      {"/fonts/fraunces/..%2f..%2fx.woff2", "", 404},
      {"/fonts/fraunces/..%2f..%2fibm-plex-mono%2ffiles%2fibm-plex-mono-latin-400-normal.woff2", "",
       404},
      {"/fonts/fraunces/files/fraunces-latin-400-normal.woff2", "", 404},
      {"/fonts/fraunces/secret.woff2", "", 404},
      {"/fonts/ibm-plex-mono/ibm-plex-mono-latin-400-normal.woff2", "", 404},
      {"/fonts/fraunces/fraunces-latin-400-normal.woff", "", 404},
      {"/fonts/fraunces/fraunces-latin-450-normal.woff2", "", 404},
      {"/fonts/fraunces/fraunces-latin-400-normal.woff2?v=1", "", 200},
      // Fonts are fetched at this server's own address like every other call.
      {"/fonts/fraunces/fraunces-latin-400-normal.woff2", evil, 421},
      {"/css2?family=Fraunces", evil, 421},
  };
  for (const auto& c : cases) {
    const auto reply = fetch(c.target, c.host);
    EXPECT_EQ(reply.status, c.status) << c.target << " at " << c.host;
    if (c.status != 200) {
      // Every fake font starts with "wOF2" and the stray file with "not a font", so neither text
      // may turn up in a refusal.
      EXPECT_EQ(reply.body.find("wOF2"), std::string::npos) << c.target;
      EXPECT_EQ(reply.body.find("not a font"), std::string::npos) << c.target;
    }
  }
}

TEST(FontShelf, TellsOfEachFileItCannotReadOnce) {
  TempFolder fonts;
  const auto& gelasio = *settings::find_design_font("Gelasio");
  // The one good file of the whole folder; everything else in the catalogue is missing or, in one
  // case, empty.
  const auto kept = package_file(fonts.path(), gelasio.package, "latin", 400);
  write_file(kept, fake_woff2(kept));
  // An empty file is no font either.
  write_file(package_file(fonts.path(), gelasio.package, "latin-ext", 400), "");

  const auto reading = fonts::read_font_shelf(fonts.path());
  EXPECT_EQ(reading.shelf.size(), 1u);
  // The shelf is searched by the address a browser asks for, not by the path on disk.
  const auto* bytes =
      reading.shelf.find(fonts::font_file_address(gelasio, 400, fonts::Subset::latin));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(*bytes, fake_woff2(kept));

  // Two subsets for each weight of each font. One file is good, so one warning fewer than this is
  // expected: three weights alone would make 6 files and 5 warnings. The empty file counts among
  // the warnings.
  std::size_t files = 0;
  for (const auto& font : settings::design_fonts()) {
    files += 2 * font.weights.size();
  }
  ASSERT_EQ(reading.warnings.size(), files - 1);
  // A set drops repeats, so equal sizes mean that no file was reported twice.
  std::set<std::string> distinct(reading.warnings.begin(), reading.warnings.end());
  EXPECT_EQ(distinct.size(), reading.warnings.size());
  EXPECT_NE(reading.warnings.front().find(".woff2"), std::string::npos) << reading.warnings.front();

  const auto nowhere = fonts::read_font_shelf(fonts.path() / "nowhere");
  EXPECT_EQ(nowhere.shelf.size(), 0u);
  EXPECT_EQ(nowhere.warnings.size(), 1u) << "one line for a missing folder, not one per file";
}

// The folder baked in at build time is the web console's installed packages; without them (no
// npm install yet) there is nothing to check.
TEST(FontShelf, TheBundledFolderHoldsEveryFileOfTheCatalogue) {
  const auto folder = settings::bundled_font_folder();
  if (!std::filesystem::is_directory(folder)) {
    GTEST_SKIP() << folder << " is not installed";
  }
  const auto reading = fonts::read_font_shelf(folder);
  // The text after << is only evaluated when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(reading.warnings.empty()) << reading.warnings.front();
  for (const auto& font : settings::design_fonts()) {
    for (const auto subset : fonts::kSubsets) {
      // One weight is enough here, because the empty warning list above already speaks for the
      // others.
      EXPECT_TRUE(reading.shelf.holds(fonts::font_file_address(font, 400, subset)))
          << font.family << " " << fonts::subset_name(subset);
    }
    // The packages publish the characters of each subset; the stylesheet must say the same.
    std::ifstream published(folder / font.package / "unicode.json");
    // With exceptions switched off, a missing or broken file gives a value that is not an object.
    // The ASSERT then names the package, where a throw would not.
    const auto ranges = nlohmann::json::parse(published, nullptr, false);
    ASSERT_TRUE(ranges.is_object()) << font.package;
    for (const auto subset : fonts::kSubsets) {
      // A subset the package does not list reads as empty text, which shows up as a difference.
      EXPECT_EQ(ranges.value(std::string(fonts::subset_name(subset)), ""),
                fonts::unicode_range(subset))
          << font.package;
    }
  }
}

TEST(FontServiceCommandLine, TheFontFolderIsAnOptionWithTheBundledDefault) {
  const std::vector<std::string_view> none;
  // std::get throws when the parser returned a problem instead of a command line, and that fails
  // the test as well.
  EXPECT_EQ(std::get<app::CommandLine>(app::parse_command_line(none)).font_dir,
            settings::bundled_font_folder());
  // The default can be reached in two ways, through the parser and through plain settings, and
  // both have to give the same folder.
  EXPECT_EQ(settings::ServerSettings{}.font_dir, settings::bundled_font_folder());

  const std::vector<std::string_view> given = {"--font-dir", "/srv/fonts"};
  EXPECT_EQ(std::get<app::CommandLine>(app::parse_command_line(given)).font_dir, "/srv/fonts");
  // The option without a folder after it is a problem to report; it does not fall back to the
  // default.
  const std::vector<std::string_view> empty = {"--font-dir"};
  EXPECT_TRUE(std::holds_alternative<app::CommandLineProblem>(app::parse_command_line(empty)));
  EXPECT_NE(app::usage_text().find("--font-dir"), std::string::npos);
}

}  // namespace
}  // namespace zavo::testing
