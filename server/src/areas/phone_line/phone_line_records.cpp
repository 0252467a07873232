/*
 * Reads and writes the one phone_lines row an organization may have. An owner's account and ZAVO's
 * own line exclude each other: save_account clears the line flag and save_zavo_line clears the
 * account columns. A non-NULL account_sid is what marks an account as connected, so the four
 * account columns are filled and cleared together. Each function works on the connection it is
 * given and opens no transaction itself, so the caller decides what is saved together.
 */
#include "areas/phone_line/phone_line_records.h"

namespace zavo::areas::phone_line {

// An organization without a row gets the default PhoneLine: not on ZAVO's line, no number and no
// account.
PhoneLine load_phone_line(store::Connection& db, std::string_view organization_id) {
  auto statement = db.prepare(
      "SELECT zavo_line, phone_number, account_sid, account_name, sealed_token, last_error "
      "FROM phone_lines WHERE organization_id = ?");
  statement.bind_all(organization_id);
  PhoneLine line;
  if (!statement.step()) {
    return line;
  }
  line.zavo_line = statement.integer(0) != 0;
  line.phone_number = statement.optional_text(1);
  // account_sid alone decides whether there is an account. The other three columns are then read
  // as plain text, which relies on save_account having written them along with it.
  if (!statement.is_null(2)) {
    line.account =
        ProviderAccount{statement.text(2), statement.text(3), statement.text(4), statement.text(5)};
  }
  return line;
}

bool line_ready(store::Connection& db, std::string_view organization_id) {
  auto statement = db.prepare(
      "SELECT 1 FROM phone_lines WHERE organization_id = ? "
      "AND (zavo_line = 1 OR phone_number IS NOT NULL)");
  statement.bind_all(organization_id);
  return statement.step();
}

// The upsert serves a first connection and a later one alike. Connecting the same account again
// also clears the number, so one has to be chosen afresh.
void save_account(store::Connection& db, std::string_view organization_id,
                  const ProviderAccount& account, store::TimePoint at) {
  db.prepare(
        "INSERT INTO phone_lines (organization_id, zavo_line, phone_number, account_sid, "
        "account_name, sealed_token, last_error, updated_at) VALUES (?, 0, NULL, ?, ?, ?, ?, ?) "
        "ON CONFLICT (organization_id) DO UPDATE SET zavo_line = 0, phone_number = NULL, "
        "account_sid = excluded.account_sid, account_name = excluded.account_name, "
        "sealed_token = excluded.sealed_token, last_error = excluded.last_error, "
        "updated_at = excluded.updated_at")
      .bind_all(organization_id, account.account_sid, account.name, account.sealed_token,
                account.last_error, store::iso_utc(at))
      .run();
}

// Without a row this changes nothing and doesn't say so, so check for a connected account first,
// in the same transaction. The empty last_error means that no problem is noted.
void save_number(store::Connection& db, std::string_view organization_id,
                 std::string_view phone_number, store::TimePoint at) {
  db.prepare(
        "UPDATE phone_lines SET phone_number = ?, last_error = '', updated_at = ? "
        "WHERE organization_id = ?")
      .bind_all(phone_number, store::iso_utc(at), organization_id)
      .run();
}

void save_zavo_line(store::Connection& db, std::string_view organization_id,
                    std::string_view phone_number, store::TimePoint at) {
  db.prepare(
        "INSERT INTO phone_lines (organization_id, zavo_line, phone_number, updated_at) "
        "VALUES (?, 1, ?, ?) "
        "ON CONFLICT (organization_id) DO UPDATE SET zavo_line = 1, "
        "phone_number = excluded.phone_number, account_sid = NULL, account_name = NULL, "
        "sealed_token = NULL, last_error = NULL, updated_at = excluded.updated_at")
      .bind_all(organization_id, phone_number, store::iso_utc(at))
      .run();
}

// A NULL account_sid equals nothing in SQL, so a problem that arrives after a disconnect is
// dropped as well.
void save_last_error(store::Connection& db, std::string_view organization_id,
                     std::string_view account_sid, std::string_view sentence, store::TimePoint at) {
  db.prepare(
        "UPDATE phone_lines SET last_error = ?, updated_at = ? "
        "WHERE organization_id = ? AND account_sid = ?")
      .bind_all(sentence, store::iso_utc(at), organization_id, account_sid)
      .run();
}

// The row stays and only its columns are emptied. The account_sid condition leaves a business on
// ZAVO's own line alone, so it keeps its number.
bool forget_account(store::Connection& db, std::string_view organization_id, store::TimePoint at) {
  db.prepare(
        "UPDATE phone_lines SET phone_number = NULL, account_sid = NULL, account_name = NULL, "
        "sealed_token = NULL, last_error = NULL, updated_at = ? "
        "WHERE organization_id = ? AND account_sid IS NOT NULL")
      .bind_all(store::iso_utc(at), organization_id)
      .run();
  // A second call in a row gives false, because the first one already set account_sid to NULL.
  return db.changes() > 0;
}

}  // namespace zavo::areas::phone_line
