/*
 * Builds the feature list a business starts with, and reduces a feature list to plain on/off
 * flags. Both work on the same shape, an array of objects, and are tied together by the feature
 * keys. Neither touches the database, so reading and saving a business's own list is left to the
 * caller.
 */
#include "areas/setup/feature_list.h"

namespace zavo::areas::setup {

nlohmann::json default_features() {
  const auto feature = [](const char* key, const char* title, const char* description,
                          bool available, bool on) {
    return nlohmann::json{{"key", key},
                          {"title", title},
                          {"description", description},
                          {"available", available},
                          {"on", on}};
  };
  // The last two arguments are `available`, then `on`. Reminders and the weekly summary start
  // switched off although they are available.
  return nlohmann::json::array({
      feature("onboarding", "Set-up checklist", "A short list on Today of what to set up next.",
              true, true),
      feature("posts", "Social posts",
              "Your team drafts posts from your own facts, for you to approve. Nothing is posted.",
              true, true),
      feature("designs", "Designs",
              "Flyers, posts and banners in your brand's look, for you to approve.", true, true),
      feature("reminders", "Invoice reminders",
              "A polite reminder draft for each overdue invoice, for you to approve.", true, false),
      feature("weekly_summary", "Weekly summary",
              "Calls, bookings, quotes and invoices of the last 7 days in one draft.", true, false),
      feature("work_floor", "Watch your team work", "See each step as your team writes a draft.",
              true, true),
  });
}

nlohmann::json office_features(const nlohmann::json& features) {
  // Every flag starts false, so a feature missing from the list reads as off rather than as a
  // missing key.
  nlohmann::json flags = {{"designs", false},        {"reminders", false},  {"posts", false},
                          {"weekly_summary", false}, {"onboarding", false}, {"work_floor", false}};
  for (const auto& feature : features) {
    const std::string key = feature.value("key", "");
    // An entry with an unknown key adds no flag. A new feature needs its key above as well, or its
    // switch never comes through.
    if (flags.contains(key)) {
      flags[key] = feature.value("on", false);
    }
  }
  return flags;
}

}  // namespace zavo::areas::setup
