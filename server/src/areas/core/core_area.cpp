/*
 * Supplies the tables and routes behind Ask ZAVO as one Area value. Messages and notes carry an
 * increasing seq because their order must not depend on timestamps: a question and its answer are
 * stored with the same time. The primary key of core_question_days allows one row per business and
 * day, which the counting upsert relies on.
 */
#include "areas/core/core_area.h"

#include "areas/core/core_routes.h"

namespace zavo::areas::core {
namespace {

// Each step moves the tables one version on. A shipped step is never edited.
constexpr std::string_view kSchema[] = {
    R"sql(
CREATE TABLE core_conversations (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  user_id TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX core_conversations_by_person ON core_conversations (organization_id, user_id, updated_at);
CREATE TABLE core_messages (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  conversation_id TEXT NOT NULL REFERENCES core_conversations(id),
  data TEXT NOT NULL
);
CREATE INDEX core_messages_by_conversation ON core_messages (organization_id, conversation_id, seq);
CREATE TABLE core_notes (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  text TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX core_notes_by_org ON core_notes (organization_id, seq);
CREATE TABLE core_question_days (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  day TEXT NOT NULL,
  asked INTEGER NOT NULL,
  ai_answers INTEGER NOT NULL,
  PRIMARY KEY (organization_id, day)
);
)sql",
};

}  // namespace

// Schema steps are handed over in array order, so a new one belongs after those already in
// kSchema.
Area area() {
  return {"core", kSchema, register_routes};
}

}  // namespace zavo::areas::core
