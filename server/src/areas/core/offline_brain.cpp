/*
 * Answers a question about the business from a loaded Snapshot, using word matching and fixed
 * sentences, with no database reads of its own. answer_offline splits the question into words and
 * tries the people it names first, then its topic, then the team notes, and at last admits that it
 * doesn't know. The function for a topic builds the text and hands it to `known` together with the
 * buttons to offer and the names of the records it drew on. facts_in_words runs the same functions
 * without a question and keeps only their text, so a change of wording shows in both places.
 */
#include "areas/core/offline_brain.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "areas/core/answer_text.h"
#include "areas/core/named_people.h"
#include "areas/core/question_topic.h"
#include "areas/core/question_words.h"
#include "areas/core/record_answers.h"

namespace zavo::areas::core {
namespace {

constexpr std::size_t kMostFollowUps = 3;

// Takes the calls from the front of the list, so it relies on load_snapshot having sorted them
// hottest first.
Answer follow_ups(const Snapshot& snapshot) {
  if (snapshot.follow_ups.empty()) {
    return known("No calls are waiting for a follow-up right now.", {open("#calls", "Open Calls")},
                 {"Calls", "Follow-up priority"});
  }
  // With five calls waiting, three are listed and the text ends with "2 more calls wait for a
  // follow-up." With two, both are listed and that sentence is left out.
  const std::size_t shown = std::min(kMostFollowUps, snapshot.follow_ups.size());
  std::string text = shown == 1 ? "Call this one first:\n" : "Call these first:\n";
  for (std::size_t i = 0; i < shown; ++i) {
    const auto& call = snapshot.follow_ups[i];
    text += "- " + (call.caller.empty() ? std::string("A caller who left no name") : call.caller) +
            " (" + call.need + ", " + call.level + ")";
    if (!call.reasons.empty()) {
      text += ": " + joined(call.reasons, "; ");
    }
    text += "\n";
  }
  if (snapshot.follow_ups.size() > shown) {
    text += plural(snapshot.follow_ups.size() - shown, "more call waits", "more calls wait") +
            " for a follow-up.";
  }
  std::vector<AnswerAction> actions = {open("#calls", "Open Calls")};
  // Drafts are made for calls that have none yet, and paused work takes no new ones.
  if (snapshot.ready_to_draft > 0 && !snapshot.paused_reason) {
    actions.push_back({"draft", "Draft follow-ups", "", ""});
  }
  return known(text, std::move(actions), {"Calls", "Follow-up priority"});
}

// Limits the list under "Then:" only. The oldest item has its own sentence and is not counted.
constexpr std::size_t kMostWaitingListed = 4;

Answer waiting(const Snapshot& snapshot) {
  const auto approvals = snapshot.waiting_approvals.size();
  const auto drafts = snapshot.waiting_drafts.size();
  if (approvals + drafts == 0) {
    return known("Nothing is waiting for an OK right now.", {open("#approve", "Open Approvals")},
                 {"Approvals", "Office drafts"});
  }
  std::vector<std::string> parts;
  if (approvals > 0) {
    parts.push_back(plural(approvals, "approval", "approvals"));
  }
  if (drafts > 0) {
    parts.push_back(plural(drafts, "office draft", "office drafts"));
  }
  std::string text =
      joined(parts, " and ") + (approvals + drafts == 1 ? " is" : " are") + " waiting for an OK.\n";
  // Pointers into the snapshot's two lists, so that both can be sorted together without copying or
  // reordering them. They hold because the snapshot is const and outlives this call.
  std::vector<const WaitingItem*> all;
  for (const auto* list : {&snapshot.waiting_approvals, &snapshot.waiting_drafts}) {
    for (const auto& item : *list) {
      all.push_back(&item);
    }
  }
  // Oldest first; of two as old, the one listed first.
  std::stable_sort(all.begin(), all.end(),
                   [](const auto* a, const auto* b) { return a->since < b->since; });
  // front() is valid here because the case of nothing waiting has already returned.
  text += "The oldest is " + all.front()->subject + ", waiting " +
          waited_for(all.front()->since, snapshot.now) + ".";
  if (all.size() > 1) {
    std::vector<std::string> next;
    for (std::size_t i = 1; i < all.size(); ++i) {
      next.push_back(sentence_case(all[i]->subject) + ", waiting " +
                     waited_for(all[i]->since, snapshot.now));
    }
    text += "\nThen:\n" + list_lines(next, kMostWaitingListed);
  }
  std::vector<AnswerAction> actions;
  // The oldest item overall may be an office draft, which has no approval id to open. The button
  // therefore looks among the approvals alone, and is left out when only drafts wait.
  if (!snapshot.waiting_approvals.empty()) {
    const auto& first =
        *std::min_element(snapshot.waiting_approvals.begin(), snapshot.waiting_approvals.end(),
                          [](const auto& a, const auto& b) { return a.since < b.since; });
    actions.push_back({"open_approval", "Open the oldest", "", first.approval_id});
  }
  actions.push_back(open("#approve", "Open Approvals"));
  return known(text, std::move(actions), {"Approvals", "Office drafts"});
}

constexpr std::size_t kMostEvents = 5;

Answer today(const Snapshot& snapshot) {
  if (snapshot.today.empty()) {
    return known("Nothing has happened in ZAVO ONE yet today.",
                 {open("#activity", "Open Activity")}, {"Activity"});
  }
  std::string text = "Today so far, newest first:\n";
  // The newest events are at the front, so a busy day shows its latest five. The min keeps the
  // index in range on a quiet day.
  for (std::size_t i = 0; i < std::min(kMostEvents, snapshot.today.size()); ++i) {
    text += "- " + snapshot.today[i] + "\n";
  }
  return known(text, {open("#activity", "Open Activity")}, {"Activity"});
}

// Everything that needs a look; asked whether work is paused, it says so first either way.
Answer problems(const Snapshot& snapshot, const std::vector<std::string>& words) {
  const bool asks_paused = std::find(words.begin(), words.end(), "paused") != words.end();
  // Filled only when the question has the word "paused" and work is running. When work is paused,
  // the line added further down says so, with its reason.
  const std::string paused_or_not =
      asks_paused && !snapshot.paused_reason ? "Work is not paused.\n" : "";
  std::vector<std::string> lines;
  std::vector<AnswerAction> actions;
  std::vector<std::string> sources;
  for (const auto& connection : snapshot.connections) {
    if (connection.import_failed) {
      lines.push_back("The last import from the " + connection.name + " connection failed" +
                      (connection.import_error.empty() ? "." : ": " + connection.import_error));
      // One import button is enough, even when more than one connection has failed.
      if (std::none_of(actions.begin(), actions.end(),
                       [](const auto& action) { return action.kind == "import"; })) {
        actions.push_back({"import", "Check for new calls", "", ""});
      }
    }
    if (connection.revoked) {
      lines.push_back("The " + connection.name + " connection is revoked.");
    }
  }
  // `lines` holds only connection troubles at this point, so this test has to stay ahead of the
  // held drafts. Below them it would name Connections as a source for trouble that came from
  // elsewhere.
  if (!lines.empty()) {
    sources.push_back("Connections");
  }
  for (const auto& held : snapshot.held_drafts) {
    lines.push_back(sentence_case(held.subject) + " is held by the safety check" +
                    (held.reason.empty() ? "." : ": " + held.reason));
  }
  if (!snapshot.held_drafts.empty()) {
    sources.push_back("Office drafts");
  }
  // Tests whether the reason is set, not whether it has text: paused without a reason still gives
  // "Work is paused."
  if (snapshot.paused_reason) {
    lines.push_back("Work is paused" +
                    (snapshot.paused_reason->empty() ? "." : ": " + *snapshot.paused_reason));
  }
  for (const auto& limit : snapshot.used_up_limits) {
    lines.push_back("Today's " + std::to_string(limit.limit) + " " + limit.what + " are used up.");
  }
  if (snapshot.paused_reason || !snapshot.used_up_limits.empty()) {
    sources.push_back("Safety");
  }
  // All three sources are named because finding nothing wrong rests on having looked through each
  // of them.
  if (lines.empty()) {
    return known(paused_or_not + "Nothing looks wrong right now.", {open("#safety", "Open Safety")},
                 {"Connections", "Office drafts", "Safety"});
  }
  std::string text =
      paused_or_not + (lines.size() == 1 ? "One thing needs a look:\n" : "These need a look:\n");
  for (const auto& line : lines) {
    text += "- " + line + "\n";
  }
  actions.push_back(open("#safety", "Open Safety"));
  return known(text, std::move(actions), std::move(sources));
}

constexpr std::size_t kMostBookingsListed = 5;

// Keeps the snapshot's order and leaves out empty parts. A requested job with a said time reads
// "Hemi Parata: gutter repair, Friday morning"; a cancel reason would follow after a full stop.
std::vector<std::string> bookings_with(const Snapshot& snapshot, std::string_view status) {
  std::vector<std::string> lines;
  for (const auto& booking : snapshot.bookings) {
    if (booking.status != status) {
      continue;
    }
    std::string line = booking.customer + ": " + booking.job;
    if (!booking.when.empty()) {
      line += ", " + booking.when;
    }
    if (!booking.cancel_reason.empty()) {
      line += ". " + booking.cancel_reason;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// "2 bookings wait for you to confirm", with them listed when they are known.
std::string to_confirm(const Snapshot& snapshot) {
  // The number comes from bookings_to_confirm and the lines from `bookings`. load_snapshot fills
  // both in the same loop, so they agree; a snapshot that carries only the count gives a sentence
  // without a list.
  const auto lines = bookings_with(snapshot, "requested");
  return plural(static_cast<std::size_t>(snapshot.bookings_to_confirm), "booking waits",
                "bookings wait") +
         " for you to confirm" +
         (lines.empty() ? "." : ":\n" + list_lines(lines, kMostBookingsListed));
}

// The bookings of one status the question asks for: "which do I need to confirm", "who
// cancelled", "what's coming up". Nothing when it asks for none in particular.
std::optional<std::string> bookings_asked_for(const Snapshot& snapshot,
                                              const std::vector<std::string>& words) {
  const auto has = [&words](const WordList& wanted) {
    return std::any_of(words.begin(), words.end(),
                       [&](const std::string& word) { return is_one_of(word, wanted); });
  };
  // The first group that matches wins, so a question with both "cancelled" and "confirmed" gets
  // the cancelled bookings.
  if (has({"cancel", "cancelled", "canceled", "cancellation", "cancellations"})) {
    const auto lines = bookings_with(snapshot, "cancelled");
    return lines.empty() ? "No bookings were cancelled."
                         : "Cancelled:\n" + list_lines(lines, kMostBookingsListed);
  }
  // "confirm" asks for requests that still need the owner, while "confirmed" below asks for those
  // already settled. Merging the two word lists would mix up these answers.
  if (has({"confirm"})) {
    return snapshot.bookings_to_confirm == 0 ? "No bookings wait for you to confirm."
                                             : to_confirm(snapshot);
  }
  if (has({"confirmed", "upcoming", "coming", "next"})) {
    const auto lines = bookings_with(snapshot, "confirmed");
    return lines.empty() ? "No bookings are confirmed yet."
                         : "Coming up:\n" + list_lines(lines, kMostBookingsListed);
  }
  return std::nullopt;
}

// A question about one status gets that list alone. Otherwise the answer runs through jobs booked
// from calls, requests to confirm, confirmed bookings and cancelled ones, leaving out the last
// three where there are none.
Answer bookings(const Snapshot& snapshot, const std::vector<std::string>& words) {
  std::vector<AnswerAction> actions = {open("#bookings", "Open Bookings")};
  if (auto asked = bookings_asked_for(snapshot, words)) {
    return known(std::move(*asked), std::move(actions), {"Bookings"});
  }
  const auto booked = snapshot.booked_this_week.size();
  std::string text;
  if (booked == 0) {
    text = "No jobs were booked from calls in the last 7 days.";
  } else {
    text = plural(booked, "job was", "jobs were") + " booked from calls in the last 7 days:\n" +
           list_lines(snapshot.booked_this_week, kMostBookingsListed);
  }
  if (snapshot.bookings_to_confirm > 0) {
    // The sentence for no booked jobs has no line break at its end, so one is added before the
    // next part.
    text += (booked == 0 ? "\n" : "") + to_confirm(snapshot);
  }
  const std::pair<const char*, const char*> kLater[] = {{"confirmed", "Coming up:"},
                                                        {"cancelled", "Cancelled:"}};
  for (const auto& [status, heading] : kLater) {
    if (const auto lines = bookings_with(snapshot, status); !lines.empty()) {
      // The text may end in a sentence or in a list by now, so a line break is added only where
      // one is missing.
      if (!text.ends_with('\n')) {
        text += '\n';
      }
      text += std::string(heading) + "\n" + list_lines(lines, kMostBookingsListed);
    }
  }
  return known(text, std::move(actions), {"Calls", "Bookings"});
}

// "07:30" -> "7:30 am", "17:00" -> "5 pm".
std::string clock_words(const std::string& time) {
  // Text of any other length is returned unchanged. Five characters are taken to be "HH:MM", and
  // the first two must be digits because std::stoi throws when it finds no number.
  if (time.size() != 5) {
    return time;
  }
  const int hour = std::stoi(time.substr(0, 2));
  const std::string minutes = time.substr(3, 2);
  // A 12-hour clock has no hour 0, so midnight and noon both show as 12: "00:15" gives "12:15 am",
  // "12:00" gives "12 pm" and "13:30" gives "1:30 pm".
  const int shown = hour % 12 == 0 ? 12 : hour % 12;
  return std::to_string(shown) + (minutes == "00" ? "" : ":" + minutes) +
         (hour < 12 ? " am" : " pm");
}

// The week's days, or only those the question names ("on Friday", "at the weekend").
Answer hours(const Snapshot& snapshot, const std::vector<std::string>& words) {
  struct Day {
    const char* key;
    const char* name;
    const char* word;  // as the question's words have it
    bool weekend;
  };
  static constexpr std::array<Day, 7> kDays = {{
      {"mon", "Monday", "monday", false},
      {"tue", "Tuesday", "tuesday", false},
      {"wed", "Wednesday", "wednesday", false},
      {"thu", "Thursday", "thursday", false},
      {"fri", "Friday", "friday", false},
      {"sat", "Saturday", "saturday", true},
      {"sun", "Sunday", "sunday", true},
  }};
  // "weekend" picks both Saturday and Sunday. The day words are in lower case because they are
  // compared exactly with the question's words.
  const auto named = [&words](const Day& day) {
    return std::any_of(words.begin(), words.end(), [&](const std::string& word) {
      return word == day.word || (day.weekend && word == "weekend");
    });
  };
  // When no day is named, all seven are listed. Without this flag, such a question would skip
  // every day and leave only the heading.
  const bool some_days = std::any_of(kDays.begin(), kDays.end(), named);
  std::string text = snapshot.business_name + " is open:\n";
  for (const auto& day_of_week : kDays) {
    if (some_days && !named(day_of_week)) {
      continue;
    }
    const auto day = snapshot.hours.value(day_of_week.key, nlohmann::json());
    text += std::string("- ") + day_of_week.name + ": ";
    // Only a pair of texts counts as opening hours. A null, a missing day or any other shape reads
    // as closed, so a business with no stored hours shows as closed all week.
    if (day.is_array() && day.size() == 2 && day[0].is_string() && day[1].is_string()) {
      text += clock_words(day[0].get<std::string>()) + " to " +
              clock_words(day[1].get<std::string>()) + "\n";
    } else {
      text += "closed\n";
    }
  }
  if (snapshot.closed_on_holidays) {
    text += "Closed on public holidays.";
  }
  return known(text, {}, {"Business details"});
}

// Picks the note that shares the most meaningful words with the question. If three notes share 1,
// 2 and 2 words, the second wins, because a later note must beat the best and not just equal it. A
// note that shares none is never chosen.
std::optional<Answer> from_notes(const Snapshot& snapshot, std::string_view question) {
  const WordSet asked = meaningful_words(question);
  const TeamNote* best = nullptr;
  std::size_t best_shared = 0;
  for (const auto& note : snapshot.notes) {
    const WordSet said = meaningful_words(note.text);
    const auto shared = static_cast<std::size_t>(std::count_if(
        asked.begin(), asked.end(), [&](const std::string& word) { return said.contains(word); }));
    if (shared > best_shared) {
      best = &note;
      best_shared = shared;
    }
  }
  if (best == nullptr) {
    return std::nullopt;
  }
  return known("From your team notes: " + best->text, {}, {"Team notes"});
}

// Built directly instead of through `known`, with no buttons and no sources, since nothing in the
// records backs it.
Answer not_known() {
  return {
      "I don't know that yet. I can answer questions about your calls, drafts waiting, "
      "today's activity, problems, bookings and your hours.",
      {},
      {},
      false,
      false};
}

}  // namespace

Answer answer_offline(const Snapshot& snapshot, std::string_view question) {
  const auto words = word_list(question);
  // People come before topics, so a question that names someone in the records goes to
  // about_people even when its other words fit a topic. The words go along so that the answer can
  // still depend on what was asked.
  if (const auto people = people_named(snapshot, words); !people.empty()) {
    return about_people(snapshot, people, words);
  }
  switch (topic_of(words)) {
    case Topic::follow_ups:
      return follow_ups(snapshot);
    case Topic::do_not_contact:
      return not_to_contact(snapshot);
    case Topic::money:
      return money(snapshot, words);
    case Topic::waiting:
      return waiting(snapshot);
    case Topic::problems:
      return problems(snapshot, words);
    case Topic::bookings:
      return bookings(snapshot, words);
    case Topic::hours:
      return hours(snapshot, words);
    case Topic::business:
      return business_facts(snapshot, words);
    case Topic::today:
      return today(snapshot);
    case Topic::calls:
      return calls(snapshot, words);
    // The only case that does not return; it falls through to the team notes. Notes are thus
    // consulted only when the question names nobody and fits no topic.
    case Topic::none:
      break;
  }
  // Takes the question as typed, not `words`, because from_notes picks out the meaningful words
  // itself.
  if (auto noted = from_notes(snapshot, question)) {
    return *noted;
  }
  return not_known();
}

// With an empty word list nothing is narrowed: `hours` lists the whole week, `bookings` gives its
// full account and `problems` leaves out the sentence that work is not paused. The buttons and
// sources are dropped.
std::vector<std::string> facts_in_words(const Snapshot& snapshot) {
  return {follow_ups(snapshot).text,     waiting(snapshot).text,      today(snapshot).text,
          problems(snapshot, {}).text,   bookings(snapshot, {}).text, hours(snapshot, {}).text,
          not_to_contact(snapshot).text, money(snapshot, {}).text,    calls(snapshot, {}).text};
}

std::vector<std::string> offline_suggestions() {
  return {"Who should I call first?",
          "What's waiting for my OK?",
          "What happened today?",
          "Is anything wrong?",
          "How many jobs were booked this week?",
          "When are we open?"};
}

std::string waited_for(store::TimePoint since, store::TimePoint now) {
  using namespace std::chrono;
  // A `since` later than `now` counts as no wait at all instead of a negative one, which would
  // turn into a huge number when cast to std::size_t.
  const auto minutes = std::max<long>(0, duration_cast<std::chrono::minutes>(now - since).count());
  if (minutes < 60) {
    // A wait of under a minute is shown as one minute, never as zero.
    return plural(static_cast<std::size_t>(std::max<long>(1, minutes)), "minute", "minutes");
  }
  // Hours are used up to two full days and rounded down: 119 minutes is 1 hour, and 47 hours 59
  // minutes is 47 hours. Days therefore start at 2, and 71 hours still counts as 2 days.
  if (minutes < 48 * 60) {
    return plural(static_cast<std::size_t>(minutes / 60), "hour", "hours");
  }
  return plural(static_cast<std::size_t>(minutes / (24 * 60)), "day", "days");
}

}  // namespace zavo::areas::core
