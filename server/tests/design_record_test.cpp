/*
 * Checks the design record at two levels. The fixture tests fetch designs from a demo server and
 * compare the reply with the draft list, including who may see a design. The plain test calls
 * design_record directly with hand-made versions, to pin which version's document, issues and
 * steps are shown. The two meet in the record's shape: the draft's own fields, with the version
 * list and one version's content added.
 */
#include "areas/office/design_record.h"

#include <optional>
#include <vector>

#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

using areas::office::DesignVersion;
using nlohmann::json;

// Finds demo drafts by kind, so the tests depend on no fixed draft ids.
class Designs : public DemoServerTest {
 protected:
  json first_of_kind(const std::string& kind) {
    // The reply is kept in a variable so the list being looped over outlives the loop's first
    // line.
    const auto drafts_reply = server().get("/v1/office/drafts", viewer());
    for (const auto& draft : drafts_reply.body["drafts"]) {
      if (draft["kind"] == kind) {
        return draft;
      }
    }
    // Marks the test failed but still returns an empty object, so the caller carries on without an
    // id.
    ADD_FAILURE() << "no " << kind << " draft";
    return json::object();
  }
};

TEST_F(Designs, ADesignReadsAsItsDraftWithItsDocumentVersionsAndChecks) {
  const json listed = first_of_kind("design");
  const auto reply =
      server().get("/v1/office/designs/" + listed["id"].get<std::string>(), viewer());
  ASSERT_EQ(reply.status, 200) << reply.body.dump();
  const json& record = reply.body;
  // Compares each listed field whole, nested design object included. Fields the record adds, such
  // as doc and versions, are not visited.
  for (const auto& [key, value] : listed.items()) {
    EXPECT_EQ(record[key], value) << "the draft's own field " << key;
  }
  EXPECT_EQ(record["version"], listed["design"]["version"]);
  ASSERT_FALSE(record["versions"].empty());
  for (const auto& version : record["versions"]) {
    EXPECT_TRUE(version["number"].is_number_integer());
    EXPECT_TRUE(version["note"].is_string());
    EXPECT_TRUE(version["made_by"].is_string());
  }
  // The last entry in versions must be the shown one, so this demo design stands at the end of its
  // history, not at a restored version.
  EXPECT_EQ(record["versions"].back()["number"], record["version"]);
  for (const char* key : {"label", "width", "height", "score", "version"}) {
    EXPECT_TRUE(record["design"].contains(key)) << key;
  }
  // The summary in design and the document itself both state the size, and the two must agree.
  EXPECT_EQ(record["design"]["width"], record["doc"]["width"]);
  EXPECT_EQ(record["design"]["height"], record["doc"]["height"]);
  EXPECT_EQ(record["doc"]["v"], 1);
  EXPECT_FALSE(record["doc"]["pages"].empty());
  // Checks the shape of the findings that exist; an empty list passes, as it does for steps below.
  for (const auto& finding : record["issues"]) {
    EXPECT_TRUE(finding["legibility"].is_boolean());
    EXPECT_TRUE(finding["text"].is_string());
  }
  for (const auto& step : record["steps"]) {
    EXPECT_TRUE(step["at"].is_number());
    EXPECT_TRUE(step["who"].is_string());
    EXPECT_TRUE(step["label"].is_string());
  }
}

// A draft of another kind, an unknown id and another business's design give the same 404 and
// message, so the reply does not tell which of them it was.
TEST_F(Designs, OnlyTheBusinesssOwnDesignsAreFound) {
  const std::string design = first_of_kind("design")["id"];
  struct Case {
    const char* name;
    std::string id;
    std::string token;
  };
  const Case cases[] = {
      {"a quote", first_of_kind("quote")["id"], viewer()},
      {"a post", first_of_kind("post")["id"], viewer()},
      {"an unknown id", "ofd_missing", viewer()},
      {"another business's design", design, token("usr_hannah", demo::kRimuPhysio)},
  };
  for (const auto& c : cases) {
    const auto reply = server().get("/v1/office/designs/" + c.id, c.token);
    EXPECT_EQ(reply.status, 404) << c.name;
    EXPECT_EQ(reply.body["message"], "That design couldn't be found.") << c.name;
  }
  // With no token the answer is 401, even for an id that exists.
  EXPECT_EQ(server().get("/v1/office/designs/" + design).status, 401);
}

// Builds a version whose content depends on its number, so a record that shows the wrong one is
// caught. Number 2 has the ground "#2", a step at 2 and is the only one with legibility true.
DesignVersion version(int number, const char* made_by) {
  return {.number = number,
          .note = "version " + std::to_string(number),
          .made_by = made_by,
          .doc = {{"v", 1}, {"pages", json::array({{{"ground", "#" + std::to_string(number)}}})}},
          .issues = json::array({{{"legibility", number == 2}, {"text", "checked"}}}),
          .steps = json::array({{{"at", number}, {"who", "Designer"}, {"label", "made"}}}),
          .created_at = {}};
}

// A named number that exists picks that version. A missing or unmatched number falls back to the
// last in the list, and an empty list gives version 0 with no document.
TEST(DesignRecord, ShowsTheDocumentOfTheVersionTheDraftNames) {
  const std::vector<DesignVersion> three = {version(1, "team"), version(2, "Mere Tawhiri"),
                                            version(3, "team")};
  struct Case {
    const char* name;
    std::vector<DesignVersion> versions;
    // The draft's design.version; absent leaves the key out.
    std::optional<int> named;
    int shown_version;
    // Which of `versions` the document, `issues` and `steps` come from; none for no document.
    std::optional<std::size_t> shown;
  };
  // With versions 1, 2 and 3, naming 2 shows index 1, while naming 7 matches nothing and shows
  // version 3 at index 2.
  const Case cases[] = {
      {"the newest", three, 3, 3, 2},
      {"an earlier one, restored", three, 2, 2, 1},
      {"a number with no version", three, 7, 3, 2},
      {"no number", three, std::nullopt, 3, 2},
      {"nothing saved yet", {}, std::nullopt, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json draft = {{"id", "ofd_1"}, {"kind", "design"}, {"design", {{"label", "Flyer"}}}};
    // Leaves the key out when nothing is named, which is a different input from a null or zero
    // version.
    if (c.named) {
      draft["design"]["version"] = *c.named;
    }
    const json record = areas::office::design_record(draft, c.versions);
    EXPECT_EQ(record["id"], "ofd_1");
    EXPECT_EQ(record["design"]["label"], "Flyer");
    EXPECT_EQ(record["version"], c.shown_version);
    ASSERT_EQ(record["versions"].size(), c.versions.size());
    for (std::size_t i = 0; i < c.versions.size(); ++i) {
      // Whole-object equality also proves that a list entry holds just these three fields and does
      // not carry the version's document, issues or steps.
      EXPECT_EQ(record["versions"][i], (json{{"number", c.versions[i].number},
                                             {"note", c.versions[i].note},
                                             {"made_by", c.versions[i].made_by}}));
    }
    if (c.shown) {
      const auto& shown = c.versions[*c.shown];
      EXPECT_EQ(record["doc"], shown.doc);
      EXPECT_EQ(record["issues"], shown.issues);
      EXPECT_EQ(record["steps"], shown.steps);
    } else {
      // With nothing saved the document is null, but issues and steps are still arrays, so a
      // reader can loop over them without a special case.
      EXPECT_TRUE(record["doc"].is_null());
      EXPECT_EQ(record["issues"], json::array());
      EXPECT_EQ(record["steps"], json::array());
    }
  }
}

}  // namespace
}  // namespace zavo::testing
