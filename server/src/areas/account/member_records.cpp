/*
 * Reads and writes users, organizations and the memberships that join them. Results are read by
 * column position, so the order of a SELECT list has to match the fields of the struct filled from
 * it. Demo lookups require the mark on both the person and the business. E-mails are stored as
 * given and compared trimmed and in lower case.
 */
#include "areas/account/member_records.h"

namespace zavo::areas::account {
namespace {

using Person = auth::MemberDirectory::Person;
using Membership = auth::MemberDirectory::Membership;

// Expects a bound statement that selects the id and then the display name, and reads at most one
// row.
std::optional<Person> person_from(store::Statement& statement) {
  if (!statement.step()) {
    return std::nullopt;
  }
  return Person{statement.text(0), statement.text(1)};
}

}  // namespace

void insert_organization(store::Connection& db, std::string_view id, std::string_view name,
                         bool demo, store::TimePoint now) {
  db.prepare("INSERT INTO organizations (id, name, created_at, demo) VALUES (?, ?, ?, ?)")
      .bind_all(id, name, store::iso_utc(now), demo)
      .run();
}

// The pair of user and business is the primary key, so adding a member twice fails and does not
// change the role.
void add_member(store::Connection& db, std::string_view user_id, std::string_view organization_id,
                std::string_view role) {
  db.prepare("INSERT INTO memberships (user_id, organization_id, role) VALUES (?, ?, ?)")
      .bind_all(user_id, organization_id, role)
      .run();
}

// Only a repeated id is passed over. E-mail is not unique, so a new id with an address already in
// use still adds a second user.
void ensure_user(store::Connection& db, std::string_view user_id, std::string_view display_name,
                 std::string_view email, bool demo, store::TimePoint now) {
  db.prepare(
        "INSERT INTO users (id, display_name, email, created_at, demo) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT (id) DO NOTHING")
      .bind_all(user_id, display_name, email, store::iso_utc(now), demo)
      .run();
}

bool user_exists(store::Connection& db, std::string_view user_id) {
  auto statement = db.prepare("SELECT 1 FROM users WHERE id = ?");
  statement.bind_all(user_id);
  return statement.step();
}

bool any_business(store::Connection& db) {
  auto statement = db.prepare("SELECT 1 FROM organizations LIMIT 1");
  return statement.step();
}

std::vector<std::string> business_ids(store::Connection& db) {
  // The id settles the order of businesses created at the same time.
  auto statement = db.prepare("SELECT id FROM organizations ORDER BY created_at, id");
  std::vector<std::string> ids;
  while (statement.step()) {
    ids.push_back(statement.text(0));
  }
  return ids;
}

// The lookups capture nothing and are handed a connection on each call, so the directory is tied
// to no connection and can be kept.
auth::MemberDirectory member_directory() {
  auth::MemberDirectory directory;
  directory.person_by_id = [](store::Connection& db, std::string_view user_id) {
    auto statement = db.prepare("SELECT id, display_name FROM users WHERE id = ?");
    statement.bind_all(user_id);
    return person_from(statement);
  };
  directory.person_by_email = [](store::Connection& db, std::string_view email) {
    auto statement = db.prepare(
        "SELECT id, display_name FROM users WHERE trim(email) <> '' AND "
        "lower(trim(email)) = lower(trim(?)) ORDER BY id LIMIT 1");
    statement.bind_all(email);
    return person_from(statement);
  };
  directory.membership = [](store::Connection& db, std::string_view user_id,
                            std::string_view organization_id) -> std::optional<Membership> {
    // No row means the user is not in that business, or that one of the two does not exist; the
    // caller gets nullopt either way.
    auto statement = db.prepare(
        "SELECT m.role, o.name FROM memberships m JOIN organizations o ON o.id = "
        "m.organization_id WHERE m.user_id = ? AND m.organization_id = ?");
    statement.bind_all(user_id, organization_id);
    if (!statement.step()) {
      return std::nullopt;
    }
    return Membership{statement.text(0), statement.text(1)};
  };
  return directory;
}

std::vector<MemberOf> businesses_of(store::Connection& db, std::string_view user_id) {
  auto statement = db.prepare(
      "SELECT o.id, o.name, m.role FROM memberships m JOIN organizations o "
      "ON o.id = m.organization_id WHERE m.user_id = ? ORDER BY o.name, o.id");
  statement.bind_all(user_id);
  std::vector<MemberOf> businesses;
  while (statement.step()) {
    businesses.push_back({statement.text(0), statement.text(1), statement.text(2)});
  }
  return businesses;
}

std::vector<DemoAccount> demo_memberships(store::Connection& db) {
  // Admins come first, then approvers, operators and any other role, with names in order inside
  // each. Sorting by o.id before the role keeps two businesses created at the same time from
  // mixing their members.
  auto statement = db.prepare(
      "SELECT u.id, m.organization_id, u.display_name, o.name, m.role FROM memberships m "
      "JOIN users u ON u.id = m.user_id JOIN organizations o ON o.id = m.organization_id "
      "WHERE u.demo = 1 AND o.demo = 1 ORDER BY o.created_at, o.id, CASE m.role WHEN 'admin' THEN "
      "0 WHEN 'approver' THEN 1 "
      "WHEN 'operator' THEN 2 ELSE 3 END, u.display_name");
  std::vector<DemoAccount> accounts;
  while (statement.step()) {
    accounts.push_back({statement.text(0), statement.text(1), statement.text(2), statement.text(3),
                        statement.text(4)});
  }
  return accounts;
}

std::optional<Member> demo_member_of(store::Connection& db, std::string_view user_id,
                                     std::string_view organization_id) {
  // The e-mail column may be NULL, and coalesce turns that into the empty string that Member uses
  // for unknown.
  auto statement = db.prepare(
      "SELECT u.display_name, coalesce(u.email, '') FROM memberships m "
      "JOIN users u ON u.id = m.user_id JOIN organizations o ON o.id = m.organization_id "
      "WHERE m.user_id = ? AND m.organization_id = ? AND u.demo = 1 AND o.demo = 1");
  statement.bind_all(user_id, organization_id);
  if (!statement.step()) {
    return std::nullopt;
  }
  return Member{statement.text(0), statement.text(1)};
}

bool knows_email(store::Connection& db, std::string_view email) {
  // A NULL address never equals anything, so users without one are not matched.
  auto statement =
      db.prepare("SELECT 1 FROM users WHERE lower(trim(email)) = lower(trim(?)) LIMIT 1");
  statement.bind_all(email);
  return statement.step();
}

std::vector<PersonWithEmail> demo_people_with_email(store::Connection& db) {
  // One row for each address, even when several demo users share it. The comparison gives 1 or 0
  // for each membership and MAX keeps the highest, so an operator in one business who is admin in
  // another gets 1. The LEFT JOIN keeps people who belong to no business.
  auto statement = db.prepare(
      "SELECT lower(trim(u.email)), MAX(m.role = 'admin') FROM users u "
      "LEFT JOIN memberships m ON m.user_id = u.id "
      "WHERE u.demo = 1 AND u.email IS NOT NULL AND trim(u.email) <> '' "
      "GROUP BY lower(trim(u.email)) ORDER BY 1");
  std::vector<PersonWithEmail> people;
  while (statement.step()) {
    people.push_back({statement.text(0), statement.integer(1) == 1});
  }
  return people;
}

}  // namespace zavo::areas::account
