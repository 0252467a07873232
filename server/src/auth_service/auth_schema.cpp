/*
 * Builds the authentication tables in two SQL steps and hands them over as one named schema.
 * Accounts are the root: sessions, authenticator factors and Google grants point at an account,
 * refresh tokens at a session, and a challenge at both a factor and a session. Codes, throttle
 * counts, Google flows and the outbox stand alone, tied to no account row. The second step alters
 * the throttle table that the first one creates, so the order of the array matters. The tables for
 * codes, refresh tokens and Google grants hold a hash, not the plain value.
 */
#include "auth_service/auth_schema.h"

#include <array>
#include <string_view>

namespace zavo::auth_service {
namespace {

// Each entry moves the schema one version on. Entries are never edited once shipped.
constexpr std::array<std::string_view, 2> kSteps = {
    R"sql(
CREATE TABLE auth_accounts (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  -- NULL: no password of its own yet (a demo account, a Google account, an invited person).
  password_hash TEXT,
  demo INTEGER NOT NULL DEFAULT 0,
  provider TEXT NOT NULL,
  email_confirmed_at TEXT,
  last_sign_in_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE auth_sessions (
  id TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES auth_accounts(id),
  aal TEXT NOT NULL,
  methods TEXT NOT NULL,
  created_at TEXT NOT NULL,
  ended_at TEXT
);
CREATE INDEX auth_sessions_by_account ON auth_sessions (account_id);
CREATE TABLE auth_refresh_tokens (
  token_hash TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES auth_sessions(id),
  used INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE TABLE auth_codes (
  email TEXT NOT NULL COLLATE NOCASE,
  purpose TEXT NOT NULL,
  code_hash TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  PRIMARY KEY (email, purpose)
);
CREATE TABLE auth_factors (
  id TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES auth_accounts(id),
  friendly_name TEXT NOT NULL,
  sealed_secret TEXT NOT NULL,
  status TEXT NOT NULL,
  last_used_step INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX auth_factors_by_account ON auth_factors (account_id);
CREATE TABLE auth_challenges (
  id TEXT PRIMARY KEY,
  factor_id TEXT NOT NULL REFERENCES auth_factors(id),
  session_id TEXT NOT NULL REFERENCES auth_sessions(id),
  expires_at TEXT NOT NULL,
  used INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE auth_google_flows (
  id TEXT PRIMARY KEY,
  redirect_to TEXT NOT NULL,
  code_challenge TEXT NOT NULL,
  expires_at TEXT NOT NULL
);
CREATE TABLE auth_google_grants (
  code_hash TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES auth_accounts(id),
  code_challenge TEXT NOT NULL,
  expires_at TEXT NOT NULL
);
CREATE TABLE auth_throttle (
  key TEXT PRIMARY KEY,
  count INTEGER NOT NULL,
  window_started_at TEXT NOT NULL
);
CREATE TABLE auth_outbox (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  recipient TEXT NOT NULL,
  subject TEXT NOT NULL,
  body TEXT NOT NULL,
  code TEXT,
  sent_at TEXT NOT NULL
);
)sql",
    // Each row keeps when its window ends, so rows whose window has passed can be found and
    // dropped. Rows from before count for the longest window any limit has.
    R"sql(
ALTER TABLE auth_throttle ADD COLUMN window_ends_at TEXT NOT NULL DEFAULT '';
UPDATE auth_throttle
  SET window_ends_at = strftime('%Y-%m-%dT%H:%M:%SZ', window_started_at, '+15 minutes');
CREATE INDEX auth_throttle_by_window_end ON auth_throttle (window_ends_at);
)sql",
};

}  // namespace

// A further step goes at the end of kSteps, and the array's size of 2 has to grow with it. The
// second step also fills in old rows: a throttle window begun at 10:00:00 gets an end of 10:15:00.
store::Schema auth_schema() {
  // kSteps lives for the whole run, so the views of its SQL text stay valid however long the
  // schema is kept.
  return {"auth_service", kSteps};
}

}  // namespace zavo::auth_service
