/*
 * Keeps push subscriptions in one table, where a row is one person's browser endpoint in one
 * business with its keys and chosen kinds. Keys are stored as base64url text and decoded on the
 * way out. Kinds are stored as a JSON list, so choosing who hears of a kind happens here after the
 * rows are read, not in the SQL.
 */
#include "areas/push/subscription_records.h"

#include "store/base64url.h"

namespace zavo::areas::push {
namespace {

using nlohmann::json;

// Shared by subscriptions_for and hot_queries, so the plan that gets checked is that of the query
// really run.
constexpr std::string_view kOfBusinessSql =
    "SELECT endpoint, p256dh, auth, kinds FROM push_subscriptions "
    "WHERE organization_id = ? ORDER BY seq";

// Expects endpoint, p256dh and auth as the first three columns, so a SELECT that feeds it must
// keep that order. A key that can't be decoded becomes empty text.
webpush::Subscription read_subscription(const store::Statement& statement) {
  return {statement.text(0),
          {store::base64url_decode(statement.text_view(1)).value_or(""),
           store::base64url_decode(statement.text_view(2)).value_or("")}};
}

std::optional<std::string> stored_kinds(store::Connection& db, std::string_view user_id,
                                        std::string_view organization_id,
                                        std::string_view endpoint) {
  auto statement = db.prepare(
      "SELECT kinds FROM push_subscriptions "
      "WHERE user_id = ? AND organization_id = ? AND endpoint = ?");
  statement.bind_all(user_id, organization_id, endpoint);
  return statement.step() ? std::optional<std::string>(statement.text(0)) : std::nullopt;
}

}  // namespace

Saved save_subscription(store::Connection& db, std::string_view user_id,
                        std::string_view organization_id, const webpush::Subscription& subscription,
                        const std::vector<PushKind>& kinds, store::TimePoint at) {
  const std::string kinds_text = kinds_json(kinds).dump();
  // Read before the write, because afterwards the row already holds the new kinds and the outcome
  // couldn't be told.
  const auto before = stored_kinds(db, user_id, organization_id, subscription.endpoint);
  // On a repeat endpoint only the keys and kinds change. The row keeps its seq and created_at, so
  // subscribing again doesn't make it newer for the limit below.
  db.prepare(
        "INSERT INTO push_subscriptions "
        "(user_id, organization_id, endpoint, p256dh, auth, kinds, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (user_id, organization_id, endpoint) DO UPDATE SET "
        "p256dh = excluded.p256dh, auth = excluded.auth, kinds = excluded.kinds")
      .bind_all(user_id, organization_id, subscription.endpoint,
                store::base64url_encode(subscription.keys.p256dh),
                store::base64url_encode(subscription.keys.auth), kinds_text, store::iso_utc(at))
      .run();
  // Keeps the rows with the highest seq for this person in this business. With a limit of 10, an
  // eleventh browser removes the one with the lowest seq.
  db.prepare(
        "DELETE FROM push_subscriptions WHERE user_id = ? AND organization_id = ? AND seq NOT IN "
        "(SELECT seq FROM push_subscriptions WHERE user_id = ? AND organization_id = ? "
        "ORDER BY seq DESC LIMIT ?)")
      .bind_all(user_id, organization_id, user_id, organization_id, kMaxSubscriptionsPerPerson)
      .run();
  if (!before) {
    return Saved::added;
  }
  // Compares stored text, which works because kinds_json writes the same kinds in a fixed order.
  // New keys with the same kinds still count as unchanged.
  return *before == kinds_text ? Saved::unchanged : Saved::kinds_changed;
}

bool remove_subscription(store::Connection& db, std::string_view user_id,
                         std::string_view organization_id, std::string_view endpoint) {
  db.prepare(
        "DELETE FROM push_subscriptions "
        "WHERE user_id = ? AND organization_id = ? AND endpoint = ?")
      .bind_all(user_id, organization_id, endpoint)
      .run();
  // Counts the rows of the delete just run, so no other write may come between.
  return db.changes() > 0;
}

std::optional<webpush::Subscription> find_subscription(store::Connection& db,
                                                       std::string_view user_id,
                                                       std::string_view organization_id,
                                                       std::string_view endpoint) {
  auto statement = db.prepare(
      "SELECT endpoint, p256dh, auth FROM push_subscriptions "
      "WHERE user_id = ? AND organization_id = ? AND endpoint = ?");
  statement.bind_all(user_id, organization_id, endpoint);
  if (!statement.step()) {
    return std::nullopt;
  }
  return read_subscription(statement);
}

std::vector<webpush::Subscription> subscriptions_for(store::Connection& db,
                                                     std::string_view organization_id,
                                                     PushKind kind) {
  auto statement = db.prepare(kOfBusinessSql);
  statement.bind_all(organization_id);
  const json wanted = kind_name(kind);
  std::vector<webpush::Subscription> found;
  while (statement.step()) {
    // Parsing without exceptions turns bad JSON into a value that isn't an array, so one such row
    // is skipped and the others are still found.
    const json kinds = json::parse(statement.text_view(3), nullptr, false);
    if (kinds.is_array() && std::find(kinds.begin(), kinds.end(), wanted) != kinds.end()) {
      found.push_back(read_subscription(statement));
    }
  }
  return found;
}

void forget_endpoint(store::Connection& db, std::string_view endpoint) {
  db.prepare("DELETE FROM push_subscriptions WHERE endpoint = ?").bind_all(endpoint).run();
}

store::HotQueries hot_queries() {
  return {{"push.subscriptions_of_business", std::string(kOfBusinessSql)}};
}

}  // namespace zavo::areas::push
