/*
 * Keeps accounts in the auth_accounts table and reads them back as Account values. Lookups share
 * one column list and one row reader, and writes that return an account read it again from the
 * table. E-mails are normalised both when stored and when looked up, so the two forms meet. Times
 * are stored as the text iso_utc gives.
 */
#include "auth_service/account_store.h"

#include "http/json_body.h"
#include "store/ids.h"

namespace zavo::auth_service {
namespace {

// read_account picks columns by position, so a change of order here must be made there too.
constexpr std::string_view kColumns =
    "id, email, password_hash, demo, provider, email_confirmed_at, last_sign_in_at, created_at, "
    "updated_at";

Account read_account(const store::Statement& row) {
  return Account{row.text(0),          row.text(1), row.optional_text(2),
                 row.integer(3) != 0,  row.text(4), row.optional_text(5),
                 row.optional_text(6), row.text(7), row.text(8)};
}

// The column name is joined into the SQL text, so it must be a fixed name from this code, never
// input. The value is bound.
std::optional<Account> find_by(store::Connection& db, std::string_view column,
                               std::string_view value) {
  auto row = db.prepare("SELECT " + std::string(kColumns) + " FROM auth_accounts WHERE " +
                        std::string(column) + " = ?");
  row.bind_all(value);
  if (!row.step()) {
    return std::nullopt;
  }
  return read_account(row);
}

}  // namespace

std::optional<Account> find_account(store::Connection& db, std::string_view id) {
  return find_by(db, "id", id);
}

std::optional<Account> find_account_by_email(store::Connection& db, std::string_view email) {
  return find_by(db, "email", normalise_email(email));
}

Account create_account(store::Connection& db, const NewAccount& account, store::TimePoint now) {
  const std::string at = store::iso_utc(now);
  const std::optional<std::string> confirmed_at =
      account.confirmed ? std::optional(at) : std::nullopt;
  const std::string id = new_uuid();
  db.prepare(
        "INSERT INTO auth_accounts (id, email, password_hash, demo, provider, email_confirmed_at, "
        "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
      .bind_all(id, normalise_email(account.email), account.password_hash, account.demo,
                account.provider, confirmed_at, at, at)
      .run();
  // Reading the row back fills in what the database holds, such as the still empty
  // last_sign_in_at.
  return *find_account(db, id);
}

// The id must belong to an unconfirmed account: the WHERE clause matches no other, and the final
// lookup relies on the row now having new_id.
Account restart_unconfirmed_account(store::Connection& db, std::string_view id,
                                    std::string_view password_hash, store::TimePoint now) {
  const std::string at = store::iso_utc(now);
  const std::string new_id = new_uuid();
  db.prepare(
        "UPDATE auth_accounts SET id = ?, password_hash = ?, created_at = ?, updated_at = ? "
        "WHERE id = ? AND email_confirmed_at IS NULL")
      .bind_all(new_id, password_hash, at, at, id)
      .run();
  return *find_account(db, new_id);
}

void set_password(store::Connection& db, std::string_view id, std::string_view password_hash,
                  store::TimePoint now) {
  const std::string at = store::iso_utc(now);
  // COALESCE keeps the first confirmation time; only an account without one gets the present time.
  db.prepare(
        "UPDATE auth_accounts SET password_hash = ?, updated_at = ?, "
        "email_confirmed_at = COALESCE(email_confirmed_at, ?) WHERE id = ?")
      .bind_all(password_hash, at, at, id)
      .run();
}

void confirm_email(store::Connection& db, std::string_view id, store::TimePoint now) {
  const std::string at = store::iso_utc(now);
  db.prepare(
        "UPDATE auth_accounts SET email_confirmed_at = COALESCE(email_confirmed_at, ?), "
        "updated_at = ? WHERE id = ?")
      .bind_all(at, at, id)
      .run();
}

// Leaves updated_at alone, so a sign-in does not look like a change to the account.
void note_sign_in(store::Connection& db, std::string_view id, store::TimePoint now) {
  db.prepare("UPDATE auth_accounts SET last_sign_in_at = ? WHERE id = ?")
      .bind_all(store::iso_utc(now), id)
      .run();
}

std::string normalise_email(std::string_view email) {
  std::string text = http::trim(email);
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return text;
}

bool looks_like_email(std::string_view email) {
  const auto at = email.find('@');
  return email.size() <= 254 && at != std::string_view::npos && at > 0 && at == email.rfind('@') &&
         email.find('.', at) != std::string_view::npos && email.back() != '.' &&
         email.find_first_of(" \t\r\n<>\"") == std::string_view::npos;
}

std::string new_uuid() {
  // The 32 hex digits are cut 8-4-4-4-12. Digit 12 is the version and digit 16 the variant, which
  // must be 8, 9, a or b: a '7' has character code 55, and 55 % 4 = 3 picks 'b'.
  std::string hex = store::random_hex(16);
  hex[12] = '4';
  hex[16] = "89ab"[hex[16] % 4];
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20);
}

}  // namespace zavo::auth_service
