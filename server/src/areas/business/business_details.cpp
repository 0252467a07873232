/*
 * Builds, checks and compares the JSON record of a business's settings without touching a
 * database. apply_business_changes lays a request over the stored record and gives back either a
 * complete new record or the stored one with a sentence saying what is wrong. changed_sections
 * then names what differs between two records, and business_reply adds the choice lists and
 * upcoming holidays to a copy for the answer. The tables at the top feed several of these steps at
 * once, so an edit to one of them changes what is offered as well as what is accepted.
 */
#include "areas/business/business_details.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <variant>

#include "areas/business/ird_number.h"
#include "areas/business/nz_holidays.h"
#include "calendar/nz_time.h"
#include "http/json_body.h"

namespace zavo::areas::business {
namespace {

// Sent to the console as the choices and matched exactly, letter case included, when a change
// comes in. Once an entry is removed, a save that sends the old trade again is refused.
constexpr std::array<std::string_view, 12> kTrades = {
    "Plumber", "Electrician", "Builder", "Physiotherapist", "Hairdresser", "Mechanic",
    "Cleaner", "Landscaper",  "Painter", "Accountant",      "Vet clinic",  "Other"};
// `key` is the day's name inside the record's "hours" object; `name` appears only in the sentences
// about a problem.
struct Day {
  std::string_view key;
  std::string_view name;
};
constexpr std::array<Day, 7> kDays = {{{"mon", "Monday"},
                                       {"tue", "Tuesday"},
                                       {"wed", "Wednesday"},
                                       {"thu", "Thursday"},
                                       {"fri", "Friday"},
                                       {"sat", "Saturday"},
                                       {"sun", "Sunday"}}};

// HH:MM from 00:00 to 23:59.
bool is_clock_time(const nlohmann::json& value) {
  if (!value.is_string()) {
    return false;
  }
  const std::string text = value.get<std::string>();
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // The length test comes first so that the indexes after it stay within the text. With two digits
  // on each side, comparing text is the same as comparing numbers: "07:30" passes, "24:00" fails
  // because "24" sorts after "23", and "7:30" fails on its length.
  return text.size() == 5 && text[2] == ':' && digit(text[0]) && digit(text[1]) && digit(text[3]) &&
         digit(text[4]) && text.substr(0, 2) <= "23" && text.substr(3, 2) <= "59";
}

// Each day given is closed (null) or open from one time to a later one on the same day.
std::optional<std::string> hours_problem(const nlohmann::json& hours) {
  if (!hours.is_object()) {
    return "Opening hours must list each day.";
  }
  // Only the days present are checked. A day left out is no problem, because the caller keeps its
  // stored times.
  for (const auto& [key, value] : hours.items()) {
    const auto day =
        std::find_if(kDays.begin(), kDays.end(), [&](const Day& d) { return d.key == key; });
    if (day == kDays.end()) {
      return "Opening hours have an unknown day: " + key + ".";
    }
    if (value.is_null()) {
      continue;
    }
    if (!value.is_array() || value.size() != 2 || !is_clock_time(value[0]) ||
        !is_clock_time(value[1])) {
      return std::string(day->name) +
             " needs an opening and a closing time from 00:00 to 23:59, like 07:30 and 17:00.";
    }
    // Both are zero-padded to the same width, so text order is time order: "07:30" sorts before
    // "17:00". Equal times are refused, and so are hours that run past midnight, such as 22:00 to
    // 02:00.
    if (value[0].get<std::string>() >= value[1].get<std::string>()) {
      return std::string(day->name) + " must close after it opens.";
    }
  }
  return std::nullopt;
}

// The sections of the record that can change, in the words the activity log uses; the GST number
// is one of GST's fields, so its value is never named.
struct Section {
  std::string_view words;
  // The second name is empty when a section has one field, and changed_sections skips empty names.
  std::array<std::string_view, 2> fields;
};
constexpr std::array<Section, 6> kSections = {{{"trade", {"trade", ""}},
                                               {"area", {"area", ""}},
                                               {"hours", {"hours", ""}},
                                               {"anniversary day", {"holiday_region", ""}},
                                               {"holiday closing", {"closed_on_holidays", ""}},
                                               {"GST", {"gst_registered", "gst_number"}}}};

// Writes YYYY-MM-DD, with zeros in front so that 5 March 2027 becomes "2027-03-05": ten characters
// and the closing null, within the 16 reserved.
std::string iso_date(std::chrono::year_month_day date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                unsigned(date.day()));
  return text;
}

}  // namespace

// "saved" stays false until apply_business_changes succeeds, which tells defaults apart from
// settings somebody confirmed. An empty holiday region means none has been chosen.
nlohmann::json default_business_details(std::string_view trade, std::string_view area) {
  nlohmann::json hours = nlohmann::json::object();
  for (const auto& day : kDays) {
    // An empty json value is null, which hours_problem reads as closed.
    hours[std::string(day.key)] = day.key == "sat" || day.key == "sun"
                                      ? nlohmann::json()
                                      : nlohmann::json::array({"07:30", "17:00"});
  }
  return {{"saved", false},          {"trade", trade},       {"area", area},
          {"hours", hours},          {"holiday_region", ""}, {"closed_on_holidays", true},
          {"gst_registered", false}, {"gst_number", ""}};
}

nlohmann::json business_reply(const nlohmann::json& stored, store::TimePoint now) {
  // The lists are added to a copy, so they never become part of the stored record.
  nlohmann::json reply = stored;
  reply["trades"] = kTrades;
  reply["regions"] = nlohmann::json::array();
  for (const auto& region : holiday_regions()) {
    reply["regions"].push_back(
        {{"key", region.key}, {"name", region.name}, {"covers", region.covers}});
  }
  reply["holidays"] = nlohmann::json::array();
  // The business is in New Zealand: its today may already be UTC's tomorrow.
  const std::chrono::year_month_day today(calendar::nz_day(now));
  // Going through sys_days turns a date that doesn't exist into a real one. From 29 February 2028,
  // a year on would be 29 February 2029, which becomes 1 March 2029.
  const std::chrono::year_month_day a_year_on(
      std::chrono::sys_days((today.year() + std::chrono::years(1)) / today.month() / today.day()));
  for (const auto& holiday :
       holidays_between(today, a_year_on, stored.value("holiday_region", ""))) {
    reply["holidays"].push_back({{"date", iso_date(holiday.date)}, {"name", holiday.name}});
  }
  return reply;
}

BusinessUpdate apply_business_changes(const nlohmann::json& stored, const nlohmann::json& changes) {
  // Changes go into this copy, and each refusal returns `stored`, so a request that fails halfway
  // leaves nothing half applied.
  nlohmann::json record = stored;
  http::BodyFields fields(changes);
  const auto trade = fields.text("trade");
  const auto area = fields.line("area", "Where you work");
  const auto region = fields.text("holiday_region");
  const auto closed = fields.boolean("closed_on_holidays");
  const auto registered = fields.boolean("gst_registered");
  const auto gst_number = fields.line("gst_number", "A GST number");
  // One check after all the reads covers every field read above, before any value is used.
  if (fields.problem()) {
    return {stored, fields.problem()->body["message"].get<std::string>()};
  }
  if (trade) {
    // An empty trade is accepted and clears the choice; the region below works the same way.
    if (!trade->empty() && std::find(kTrades.begin(), kTrades.end(), *trade) == kTrades.end()) {
      return {stored, "Choose your trade from the list."};
    }
    record["trade"] = *trade;
  }
  if (area) {
    if (http::character_count(*area) > 120) {
      return {stored, "Where you work can be at most 120 characters."};
    }
    record["area"] = *area;
  }
  if (changes.contains("hours")) {
    if (auto problem = hours_problem(changes["hours"])) {
      return {stored, *problem};
    }
    // Copied only after the whole object passed, and day by day: sending {"sat": null} closes
    // Saturday and leaves the other days as stored.
    for (const auto& [key, value] : changes["hours"].items()) {
      record["hours"][key] = value;
    }
  }
  if (region) {
    if (!region->empty() && !is_holiday_region(*region)) {
      return {stored, "Choose your anniversary day from the list."};
    }
    record["holiday_region"] = *region;
  }
  if (closed) {
    record["closed_on_holidays"] = *closed;
  }
  if (registered) {
    record["gst_registered"] = *registered;
  }
  if (gst_number) {
    // Kept while the business is not registered, so it is limited then too.
    if (http::character_count(*gst_number) > 20) {
      return {stored, "A GST number can be at most 20 characters."};
    }
    record["gst_number"] = *gst_number;
  }
  // Looks at the merged record, not at the request. Turning registration on therefore checks a
  // number stored earlier, and sending {"gst_registered": true} while the number is empty is
  // refused. While the business stays registered, a change to some other field checks the number
  // again too.
  if (record.value("gst_registered", false)) {
    const auto number = read_ird_number(record.value("gst_number", ""));
    if (const auto* problem = std::get_if<IrdNumberProblem>(&number)) {
      return {stored, *problem == IrdNumberProblem::wrong_length
                          ? "A GST number has 8 or 9 digits, like 123-456-789."
                          : "That GST number isn't valid. Check it against your IRD letters."};
    }
    // Keeps the one written form, so the same number typed with other spacing does not show up as
    // a change in changed_sections.
    record["gst_number"] = std::get<std::string>(number);
  }
  // Set even when the request changed nothing. No section lists "saved", so changed_sections does
  // not report it.
  record["saved"] = true;
  return {record, std::nullopt};
}

// Both records must be JSON objects. A field missing from one counts as null, so it differs from
// an empty text in the other. Names come out in the order of kSections, and a section appears once
// even if both of its fields changed: switching registration on and adding a number gives a single
// "GST".
std::vector<std::string> changed_sections(const nlohmann::json& before,
                                          const nlohmann::json& after) {
  std::vector<std::string> changed;
  for (const auto& section : kSections) {
    const bool differs = std::any_of(section.fields.begin(), section.fields.end(), [&](auto field) {
      return !field.empty() && before.value(std::string(field), nlohmann::json()) !=
                                   after.value(std::string(field), nlohmann::json());
    });
    if (differs) {
      changed.emplace_back(section.words);
    }
  }
  return changed;
}

}  // namespace zavo::areas::business
