// A column copied from a document's field is added by a step that fills it for the documents
// already kept: a file from before the step must answer reads on the column as it would had the
// column always been there.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/data_schema.h"
#include "areas/quen/quen_records.h"
#include "areas/workflows/workflow_records.h"
#include "store/database.h"
#include "store/schema.h"
#include "support/temp_folder.h"

namespace zavo::testing {
namespace {

// Every owner's steps, those of `owner` only up to the one that holds `text`.
std::vector<store::Schema> steps_before(std::string_view owner, std::string_view text) {
  auto schemas = app::data_schemas();
  for (auto& schema : schemas) {
    if (schema.owner != owner) {
      continue;
    }
    const auto step =
        std::find_if(schema.steps.begin(), schema.steps.end(),
                     [&](std::string_view sql) { return sql.find(text) != sql.npos; });
    EXPECT_NE(step, schema.steps.end()) << "no step of " << owner << " holds " << text;
    schema.steps = schema.steps.first(static_cast<std::size_t>(step - schema.steps.begin()));
  }
  return schemas;
}

class DocumentColumns : public ::testing::Test {
 protected:
  DocumentColumns() : store_(store::Store::open(folder_.path() / "zavo.db")) {}

  // Migrates up to the step that adds the column, keeps the rows, then migrates the rest.
  void upgrade_with(std::string_view owner, std::string_view step_text, std::string_view rows) {
    auto db = store_->writer();
    store::migrate(*db, steps_before(owner, step_text));
    db->execute_script(
        "INSERT INTO organizations (id, name, created_at) VALUES "
        "('org_a', 'Harbourside Plumbing', '2026-01-01T00:00:00Z'), "
        "('org_b', 'Kōwhai Electrical', '2026-01-01T00:00:00Z');");
    db->execute_script(rows);
    app::migrate_data(*db);
  }

  TempFolder folder_;
  std::unique_ptr<store::Store> store_;
};

TEST_F(DocumentColumns, AWorkflowsStateIsFilledFromItsDocument) {
  upgrade_with("workflows", "ADD COLUMN state", R"sql(
INSERT INTO workflows (id, organization_id, created_at, data) VALUES
  ('wf_waiting', 'org_a', '2026-02-01T00:00:00Z', '{"id":"wf_waiting","state":"waiting_for_tesh"}'),
  ('wf_retry', 'org_a', '2026-02-02T00:00:00Z', '{"id":"wf_retry","state":"retryable"}'),
  ('wf_done', 'org_a', '2026-02-03T00:00:00Z', '{"id":"wf_done","state":"completed"}'),
  ('wf_none', 'org_a', '2026-02-04T00:00:00Z', '{"id":"wf_none"}'),
  ('wf_other', 'org_b', '2026-02-05T00:00:00Z', '{"id":"wf_other","state":"retryable"}');
)sql");
  auto db = store_->writer();
  std::vector<std::string> unfinished;
  for (const auto& workflow : areas::workflows::load_unfinished_workflows(*db, "org_a")) {
    unfinished.push_back(workflow["id"]);
  }
  std::sort(unfinished.begin(), unfinished.end());
  EXPECT_EQ(unfinished, (std::vector<std::string>{"wf_retry", "wf_waiting"}));
}

TEST_F(DocumentColumns, ACallsChannelIsFilledFromItsDocument) {
  upgrade_with("quen", "ADD COLUMN channel", R"sql(
INSERT INTO quen_calls (organization_id, id, started, data) VALUES
  ('org_a', 'qc_phone', '2026-02-01T00:00:00Z', '{"id":"qc_phone","channel":"phone"}'),
  ('org_a', 'qc_practice', '2026-02-02T00:00:00Z', '{"id":"qc_practice","channel":"browser"}'),
  ('org_b', 'qc_plain', '2026-02-03T00:00:00Z', '{"id":"qc_plain"}');
)sql");
  auto db = store_->writer();
  EXPECT_TRUE(areas::quen::any_call_on(*db, "org_a", "browser"));
  EXPECT_TRUE(areas::quen::any_call_on(*db, "org_a", "phone"));
  EXPECT_FALSE(areas::quen::any_call_on(*db, "org_b", "browser"));
}

// A document written after the step carries its field into the column on every write.
TEST_F(DocumentColumns, AWrittenWorkflowsStateFollowsItsDocument) {
  upgrade_with("workflows", "ADD COLUMN state", "");
  auto db = store_->writer();
  nlohmann::json workflow = {
      {"id", "wf_new"}, {"created_at", "2026-03-01T00:00:00Z"}, {"state", "waiting_for_tesh"}};
  areas::workflows::insert_workflow_record(*db, "org_a", workflow, std::nullopt);
  EXPECT_EQ(areas::workflows::load_unfinished_workflows(*db, "org_a").size(), 1u);
  workflow["state"] = "completed";
  areas::workflows::save_workflow(*db, "org_a", workflow);
  EXPECT_TRUE(areas::workflows::load_unfinished_workflows(*db, "org_a").empty());
}

}  // namespace
}  // namespace zavo::testing
