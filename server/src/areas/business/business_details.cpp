#include "areas/business/business_details.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>

#include "areas/business/nz_holidays.h"
#include "http/json_body.h"

namespace zavo::areas::business {
namespace {

constexpr std::array<std::string_view, 12> kTrades = {
    "Plumber", "Electrician", "Builder", "Physiotherapist", "Hairdresser", "Mechanic",
    "Cleaner", "Landscaper",  "Painter", "Accountant",      "Vet clinic",  "Other"};
constexpr std::array<std::string_view, 7> kDays = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};

bool is_clock_time(const nlohmann::json& value) {
  if (!value.is_string()) {
    return false;
  }
  const std::string text = value.get<std::string>();
  return text.size() == 5 && text[2] == ':' && std::isdigit(text[0]) && std::isdigit(text[1]) &&
         std::isdigit(text[3]) && std::isdigit(text[4]) && text.substr(0, 2) <= "23" &&
         text.substr(3, 2) <= "59";
}

std::optional<std::string> hours_problem(const nlohmann::json& hours) {
  if (!hours.is_object()) {
    return "Opening hours must list each day.";
  }
  for (const auto& [key, value] : hours.items()) {
    if (std::find(kDays.begin(), kDays.end(), key) == kDays.end()) {
      return "Opening hours have an unknown day: " + key + ".";
    }
    if (value.is_null()) {
      continue;
    }
    if (!value.is_array() || value.size() != 2 || !is_clock_time(value[0]) ||
        !is_clock_time(value[1])) {
      return "Opening hours need an opening and a closing time, like 07:30 and 17:00.";
    }
    if (value[0].get<std::string>() >= value[1].get<std::string>()) {
      return "Each day must close after it opens.";
    }
  }
  return std::nullopt;
}

std::size_t digit_count(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

}  // namespace

nlohmann::json default_business_details(std::string_view trade, std::string_view area) {
  nlohmann::json hours = nlohmann::json::object();
  for (const auto day : kDays) {
    hours[std::string(day)] =
        day == "sat" || day == "sun" ? nlohmann::json() : nlohmann::json::array({"07:30", "17:00"});
  }
  return {{"saved", false},          {"trade", trade},       {"area", area},
          {"hours", hours},          {"holiday_region", ""}, {"closed_on_holidays", true},
          {"gst_registered", false}, {"gst_number", ""}};
}

nlohmann::json business_reply(const nlohmann::json& stored, store::TimePoint now) {
  nlohmann::json reply = stored;
  reply["trades"] = kTrades;
  reply["regions"] = nlohmann::json::array();
  for (const auto& region : holiday_regions()) {
    reply["regions"].push_back(
        {{"key", region.key}, {"name", region.name}, {"covers", region.covers}});
  }
  reply["holidays"] = nlohmann::json::array();
  const std::chrono::year_month_day today(std::chrono::floor<std::chrono::days>(now));
  for (const auto& holiday : holidays_from(today, stored.value("holiday_region", ""), 14)) {
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02u-%02u", int(holiday.date.year()),
                  unsigned(holiday.date.month()), unsigned(holiday.date.day()));
    reply["holidays"].push_back({{"date", date}, {"name", holiday.name}});
  }
  return reply;
}

BusinessUpdate apply_business_changes(const nlohmann::json& stored, const nlohmann::json& changes) {
  nlohmann::json record = stored;
  http::BodyFields fields(changes);
  const auto trade = fields.text("trade");
  const auto area = fields.text("area");
  const auto region = fields.text("holiday_region");
  const auto closed = fields.boolean("closed_on_holidays");
  const auto registered = fields.boolean("gst_registered");
  const auto gst_number = fields.text("gst_number");
  if (fields.problem()) {
    return {stored, fields.problem()->body["message"].get<std::string>()};
  }
  if (trade) {
    if (!trade->empty() && std::find(kTrades.begin(), kTrades.end(), *trade) == kTrades.end()) {
      return {stored, "Choose your trade from the list."};
    }
    record["trade"] = *trade;
  }
  if (area) {
    if (http::character_count(*area) > 120) {
      return {stored, "Where you work can be at most 120 characters."};
    }
    record["area"] = http::trim(*area);
  }
  if (changes.contains("hours")) {
    if (auto problem = hours_problem(changes["hours"])) {
      return {stored, *problem};
    }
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
    if (http::character_count(http::trim(*gst_number)) > 20) {
      return {stored, "A GST number can be at most 20 characters."};
    }
    record["gst_number"] = http::trim(*gst_number);
  }
  const std::string number = record.value("gst_number", "");
  if (record.value("gst_registered", false)) {
    const bool plain = std::all_of(number.begin(), number.end(), [](char c) {
      return (c >= '0' && c <= '9') || c == '-' || c == ' ';
    });
    if (!plain || number.size() > 14 || (digit_count(number) != 8 && digit_count(number) != 9)) {
      return {stored, "A GST number has 8 or 9 digits, like 123-456-789."};
    }
  }
  record["saved"] = true;
  return {record, std::nullopt};
}

}  // namespace zavo::areas::business
