/*
 * Keeps outgoing mail in a table instead of sending it, and lists it as JSON. Addresses are
 * normalised both when stored and when searched, so differently typed forms of one address can
 * meet.
 */
#include "auth_service/outbox.h"

#include "auth_service/account_store.h"

namespace zavo::auth_service {
namespace {

// The outbox is a development aid, not an archive.
constexpr int kKeptMessages = 500;
constexpr int kListedMessages = 100;

}  // namespace

void send_mail(store::Connection& db, const Mail& mail, store::TimePoint now) {
  db.prepare(
        "INSERT INTO auth_outbox (recipient, subject, body, code, sent_at) VALUES (?, ?, ?, ?, ?)")
      .bind_all(normalise_email(mail.to), mail.subject, mail.text, mail.code, store::iso_utc(now))
      .run();
  // Trims by sequence number after each insert: with a newest seq of 1200, rows up to 700 go and
  // 701 to 1200 stay.
  db.prepare("DELETE FROM auth_outbox WHERE seq <= (SELECT MAX(seq) FROM auth_outbox) - ?")
      .bind_all(kKeptMessages)
      .run();
}

nlohmann::json outbox_messages(store::Connection& db, OutboxReach reach,
                               const std::optional<std::string>& to) {
  // A null ?1 switches the address filter off, and a true ?3 skips the demo account test. The
  // limit applies after both filters, so narrowing by address can reach older messages.
  auto rows = db.prepare(
      "SELECT o.recipient, o.subject, o.body, o.code, o.sent_at FROM auth_outbox o "
      "WHERE (?1 IS NULL OR o.recipient = ?1) AND (?3 OR EXISTS (SELECT 1 FROM auth_accounts a "
      "WHERE a.email = o.recipient AND a.demo = 1)) ORDER BY o.seq DESC LIMIT ?2");
  rows.bind(1, to ? std::optional(normalise_email(*to)) : std::nullopt)
      .bind(2, kListedMessages)
      .bind(3, reach == OutboxReach::everyone);
  nlohmann::json messages = nlohmann::json::array();
  while (rows.step()) {
    messages.push_back({{"to", rows.text(0)},
                        {"subject", rows.text(1)},
                        {"text", rows.text(2)},
                        {"code", rows.is_null(3) ? nlohmann::json() : nlohmann::json(rows.text(3))},
                        {"sent_at", rows.text(4)}});
  }
  return {{"messages", messages}};
}

}  // namespace zavo::auth_service
