/*
 * Builds the facts a practice call works from, either out of the front desk's stored JSON or from
 * a fixed example. load_practice_facts reads the desk once, picks facts_from or example_facts by
 * the approval flag, then puts the business name, receptionist's name and greeting on top of
 * either. In both sources the hours are parsed from the note's own text, so a change to the note
 * has to go through opening_hours_in again.
 */
#include "areas/practice/practice_facts.h"

#include "areas/quen/front_desk.h"
#include "http/json_body.h"
#include "store/json_fields.h"

namespace zavo::areas::practice {
namespace {

using nlohmann::json;

std::string text_of(const json& object, const char* key) {
  return http::trim(store::text_field(object, key));
}

// A missing key, a value that isn't an array and an input that isn't an object all give an empty
// array, so the loops in facts_from simply don't run.
json list_of(const json& object, const char* key) {
  const auto found = object.is_object() ? object.find(key) : object.end();
  return object.is_object() && found != object.end() && found->is_array() ? *found : json::array();
}

}  // namespace

PracticeFacts facts_from(const json& facts) {
  PracticeFacts read;
  read.approved = true;
  read.about = text_of(facts, "about");
  read.hours_note = text_of(facts, "hours_note");
  read.hours = opening_hours_in(read.hours_note);
  for (const auto& offering : list_of(facts, "offerings")) {
    Offering entry{text_of(offering, "name"), text_of(offering, "description"),
                   text_of(offering, "price")};
    // Only the name is required: an offering without a description or price is kept with those
    // fields empty.
    if (!entry.name.empty()) {
      read.offerings.push_back(std::move(entry));
    }
  }
  for (const auto& entry : list_of(facts, "faq")) {
    FaqEntry answer{text_of(entry, "q"), text_of(entry, "a")};
    // A question without an answer, or the reverse, is dropped whole.
    if (!answer.question.empty() && !answer.answer.empty()) {
      read.faq.push_back(std::move(answer));
    }
  }
  return read;
}

PracticeFacts example_facts() {
  PracticeFacts facts;
  facts.about = "A small local trade business looking after homes and shops nearby.";
  facts.hours_note = "We're open Monday to Friday 7:30 am to 5 pm.";
  facts.hours = opening_hours_in(facts.hours_note);
  facts.offerings = {
      {"Call-out", "A tradesperson visits and works the first half hour.", "$90 incl GST"},
      {"Small repairs", "Leaking taps, sticking doors and other jobs of an hour or two.",
       "From $120 incl GST"},
      {"Bigger jobs", "Renovations and replacements.", "Quoted after a visit"},
  };
  facts.faq = {
      {"Which areas do you cover?", "The town and the suburbs around it."},
      {"Do you work weekends?", "We work weekdays only."},
      {"Do you give quotes?", "Yes, for bigger jobs, after a visit."},
  };
  // approved keeps its default of false here, which is how callers tell these facts from the
  // business's own.
  return facts;
}

PracticeFacts load_practice_facts(store::Connection& db, std::string_view organization_id,
                                  std::string_view business_name) {
  const json desk = quen::load_front_desk(db, organization_id);
  // Indexing a const json can't add a missing key, so the desk must hold "facts" whenever the flag
  // is true, and "caller" in either case.
  PracticeFacts facts =
      desk.value("facts_approved", false) ? facts_from(desk["facts"]) : example_facts();
  facts.business_name = std::string(business_name);
  const json& caller = desk["caller"];
  // Until the business gives its receptionist a name, it answers without one.
  facts.assistant_name = text_of(caller, "assistant_name");
  facts.greeting = text_of(caller, "greeting");
  if (facts.greeting.empty()) {
    facts.greeting = facts.assistant_name.empty()
                         ? "Kia ora, " + facts.business_name + ". How can I help?"
                         : "Kia ora, " + facts.business_name + ", this is " + facts.assistant_name +
                               ". How can I help?";
  }
  return facts;
}

}  // namespace zavo::areas::practice
