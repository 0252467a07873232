/*
 * Answers a question about the business by matching its words against subjects and writing the
 * reply from a Snapshot. answer_offline splits the question into lower-case words and tries one
 * subject after another; the first match picks the builder that writes the text, buttons and
 * sources. If no subject matches, the team notes are searched for shared words, and failing that
 * the reply says it doesn't know. The builders read the snapshot and change nothing, so
 * facts_in_words can run the same ones to put the facts into words.
 */
#include "areas/core/offline_brain.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <set>

namespace zavo::areas::core {
namespace {

using Words = std::set<std::string>;

// The question's words in lower case; anything but letters and digits separates them.
std::vector<std::string> word_list(std::string_view text) {
  // "What's OK?" gives "what", "s", "ok", and "follow-up" gives "follow", "up", which is why
  // answer_offline can look for "follow" alone.
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    // The cast comes first because std::isalnum and std::tolower are undefined for negative char
    // values. Bytes from 0x80 up belong to multi-byte UTF-8 characters; keeping them holds "Māori"
    // together as one word.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || byte >= 0x80) {
      word += static_cast<char>(std::tolower(byte));
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is emptied before the next word is
      // collected.
      word.clear();
    }
  }
  // Text that ends without a separator still has its last word in hand here.
  if (!word.empty()) {
    words.push_back(std::move(word));
  }
  return words;
}

// Whole words are compared, so "book" does not match "ok". The wanted words must be in lower case,
// as word_list delivers them.
bool has_any(const Words& words, std::initializer_list<std::string_view> wanted) {
  return std::any_of(wanted.begin(), wanted.end(),
                     [&](std::string_view word) { return words.contains(std::string(word)); });
}

// "call first", "ring back": a word of the first list straight before one of the second.
bool has_pair(const std::vector<std::string>& words, std::initializer_list<std::string_view> first,
              std::initializer_list<std::string_view> second) {
  // Written as i + 1 < size() because size() - 1 would wrap around for an empty list. Just direct
  // neighbours count: "call back" matches, "call me back" does not.
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (std::find(first.begin(), first.end(), words[i]) != first.end() &&
        std::find(second.begin(), second.end(), words[i + 1]) != second.end()) {
      return true;
    }
  }
  return false;
}

// Zero takes the plural form. The verb can travel with the noun: plural(1, "job was", "jobs were")
// gives "1 job was".
std::string plural(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (const auto& part : parts) {
    if (!text.empty()) {
      text += separator;
    }
    text += part;
  }
  return text;
}

// Changes one byte, which is enough for an ASCII first letter: "quote 14" becomes "Quote 14".
std::string sentence_case(std::string text) {
  if (!text.empty()) {
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  }
  return text;
}

AnswerAction open(std::string_view target, std::string_view label) {
  return {"open", std::string(label), std::string(target), ""};
}

// Sets both verified and recognised, so a reply such as "No calls are waiting" counts as a full
// answer from the records too.
Answer known(std::string text, std::vector<AnswerAction> actions,
             std::vector<std::string> sources) {
  return {std::move(text), std::move(actions), std::move(sources), true, true};
}

constexpr std::size_t kMostFollowUps = 3;

Answer follow_ups(const Snapshot& snapshot) {
  if (snapshot.follow_ups.empty()) {
    return known("No calls are waiting for a follow-up right now.", {open("#calls", "Open Calls")},
                 {"Calls", "Follow-up priority"});
  }
  // load_snapshot has already sorted the calls by score, so the first three are the hottest. With
  // five calls, three are listed and the text ends "2 more calls wait for a follow-up."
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

Answer waiting(const Snapshot& snapshot) {
  const auto approvals = snapshot.waiting_approvals.size();
  const auto drafts = snapshot.waiting_drafts.size();
  // Returning here also guarantees that the list searched for the oldest item below is not empty,
  // so its result can be dereferenced.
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
  // The verb follows the total, not the single parts: 1 approval and 1 draft give "1 approval and
  // 1 office draft are waiting for an OK."
  std::string text =
      joined(parts, " and ") + (approvals + drafts == 1 ? " is" : " are") + " waiting for an OK.\n";
  std::vector<const WaitingItem*> all;
  // Approvals go in first. std::min_element returns the first of equal items, so when an approval
  // and a draft are equally old, the approval is named.
  for (const auto* list : {&snapshot.waiting_approvals, &snapshot.waiting_drafts}) {
    for (const auto& item : *list) {
      all.push_back(&item);
    }
  }
  const auto* oldest = *std::min_element(
      all.begin(), all.end(), [](const auto* a, const auto* b) { return a->since < b->since; });
  text += "The oldest is " + oldest->subject + ", waiting " +
          waited_for(oldest->since, snapshot.now) + ".";
  std::vector<AnswerAction> actions;
  // Chosen from the approvals alone, because office drafts carry no approval_id. If a draft is the
  // oldest item overall, the sentence names the draft while this button opens the oldest approval.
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
  // The smaller of the two bounds keeps the index valid on a day with fewer than five events.
  for (std::size_t i = 0; i < std::min(kMostEvents, snapshot.today.size()); ++i) {
    text += "- " + snapshot.today[i] + "\n";
  }
  return known(text, {open("#activity", "Open Activity")}, {"Activity"});
}

Answer problems(const Snapshot& snapshot) {
  std::vector<std::string> lines;
  std::vector<AnswerAction> actions;
  std::vector<std::string> sources;
  for (const auto& connection : snapshot.connections) {
    // A failed import and a revoked connection are tested separately, so one connection can add
    // two lines.
    if (connection.import_failed) {
      lines.push_back("The last import from the " + connection.name + " connection failed" +
                      (connection.import_error.empty() ? "." : ": " + connection.import_error));
      // One button covers all failed imports; without this check, two failing connections would
      // give two identical buttons.
      if (std::none_of(actions.begin(), actions.end(),
                       [](const auto& action) { return action.kind == "import"; })) {
        actions.push_back({"import", "Check for new calls", "", ""});
      }
    }
    if (connection.revoked) {
      lines.push_back("The " + connection.name + " connection is revoked.");
    }
  }
  // Must come before the held drafts are added: up to here lines holds nothing but connection
  // problems, so a non-empty list means Connections is a source.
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
  if (snapshot.paused_reason) {
    // The optional says whether work is paused and its text says why, so a pause without a reason
    // still reads "Work is paused."
    lines.push_back("Work is paused" +
                    (snapshot.paused_reason->empty() ? "." : ": " + *snapshot.paused_reason));
  }
  for (const auto& limit : snapshot.used_up_limits) {
    lines.push_back("Today's " + std::to_string(limit.limit) + " " + limit.what + " are used up.");
  }
  if (snapshot.paused_reason || !snapshot.used_up_limits.empty()) {
    sources.push_back("Safety");
  }
  // With no problem found, all three sources are named because all were checked. Otherwise just
  // those that contributed a line are listed.
  if (lines.empty()) {
    return known("Nothing looks wrong right now.", {open("#safety", "Open Safety")},
                 {"Connections", "Office drafts", "Safety"});
  }
  std::string text = lines.size() == 1 ? "One thing needs a look:\n" : "These need a look:\n";
  for (const auto& line : lines) {
    text += "- " + line + "\n";
  }
  actions.push_back(open("#safety", "Open Safety"));
  return known(text, std::move(actions), std::move(sources));
}

Answer bookings(const Snapshot& snapshot) {
  const auto booked = snapshot.booked_this_week.size();
  std::string text;
  if (booked == 0) {
    text = "No jobs were booked from calls in the last 7 days.";
  } else {
    text = plural(booked, "job was", "jobs were") + " booked from calls in the last 7 days:\n";
    for (const auto& caller : snapshot.booked_this_week) {
      text += "- " + caller + "\n";
    }
  }
  if (snapshot.bookings_to_confirm > 0) {
    // The list of callers ends in a line break but the no-jobs sentence does not, so the break is
    // added in that case alone. No jobs and 2 bookings to confirm give two lines, the second being
    // "2 bookings wait for you to confirm."
    text += (booked == 0 ? "\n" : "") +
            plural(static_cast<std::size_t>(snapshot.bookings_to_confirm), "booking waits",
                   "bookings wait") +
            " for you to confirm.";
  }
  return known(text, {open("#bookings", "Open Bookings")}, {"Calls", "Bookings"});
}

// "07:30" -> "7:30 am", "17:00" -> "5 pm".
std::string clock_words(const std::string& time) {
  // Text of any other length is shown as it stands. Five characters are taken as hours, a
  // separator and minutes; std::stoi throws if no number starts the first two.
  if (time.size() != 5) {
    return time;
  }
  const int hour = std::stoi(time.substr(0, 2));
  const std::string minutes = time.substr(3, 2);
  // Hours 0 and 12 both leave remainder 0 and have to show as 12: "00:15" becomes "12:15 am" and
  // "12:00" becomes "12 pm".
  const int shown = hour % 12 == 0 ? 12 : hour % 12;
  return std::to_string(shown) + (minutes == "00" ? "" : ":" + minutes) +
         (hour < 12 ? " am" : " pm");
}

Answer hours(const Snapshot& snapshot) {
  // The array fixes the order from Monday on. Walking the JSON object itself would give its keys
  // alphabetically, with Friday first.
  static constexpr std::array<std::pair<const char*, const char*>, 7> kDays = {{
      {"mon", "Monday"},
      {"tue", "Tuesday"},
      {"wed", "Wednesday"},
      {"thu", "Thursday"},
      {"fri", "Friday"},
      {"sat", "Saturday"},
      {"sun", "Sunday"},
  }};
  std::string text = snapshot.business_name + " is open:\n";
  for (const auto& [key, name] : kDays) {
    const auto day = snapshot.hours.value(key, nlohmann::json());
    text += std::string("- ") + name + ": ";
    // A day counts as open with exactly two strings; one that is missing, null or of another shape
    // reads as closed.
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

// Words too common to tie a question to a note.
const Words& common_words() {
  // Built on the first call and shared afterwards. Words are looked up before a final "s" is cut,
  // so entries such as "does" and "has" stand in full.
  static const Words words = {
      "the",    "and",   "for",   "are",  "was",  "were", "you",  "your",  "our",  "we",
      "what",   "when",  "where", "who",  "why",  "how",  "does", "did",   "can",  "could",
      "should", "would", "will",  "with", "from", "this", "that", "there", "have", "has",
      "about",  "any",   "all",   "not",  "but",  "they", "them", "their", "its",  "into",
      "out",    "ask",   "tell",  "know", "much", "many", "some", "need",  "get",  "got",
  };
  return words;
}

Words meaningful_words(std::string_view text) {
  Words words;
  for (auto& word : word_list(text)) {
    if (word.size() < 3 || common_words().contains(word)) {
      continue;
    }
    // "vans" and "van" are the same word here.
    if (word.size() > 3 && word.back() == 's') {
      // Questions and notes are cut alike, so an odd stem still matches: "glass" becomes "glas" on
      // both sides. Three-letter words such as "gas" keep their "s".
      word.pop_back();
    }
    words.insert(std::move(word));
  }
  return words;
}

std::optional<Answer> from_notes(const Snapshot& snapshot, std::string_view question) {
  const Words asked = meaningful_words(question);
  const TeamNote* best = nullptr;
  std::size_t best_shared = 0;
  for (const auto& note : snapshot.notes) {
    const Words said = meaningful_words(note.text);
    const auto shared = static_cast<std::size_t>(std::count_if(
        asked.begin(), asked.end(), [&](const std::string& word) { return said.contains(word); }));
    // Starting from 0 with a strict comparison, a note needs at least one shared word, and the
    // earlier note wins a tie. "Where are the vans parked?" becomes van and parked; the note "The
    // van is parked behind the shed" shares 2 and beats one that shares just "van".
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

// The one reply with verified and recognised both false, which sets it apart from answers built on
// records.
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
  // Both forms are needed: the list keeps the word order for has_pair, the set serves the
  // single-word lookups.
  const auto list = word_list(question);
  const Words words(list.begin(), list.end());
  // The order of these tests decides questions that touch several subjects: "Which jobs are
  // waiting for approval?" goes to waiting, not bookings, and "Are we open today?" goes to hours,
  // not today. A word added to an early test takes questions away from the later ones and from the
  // team notes.
  if (has_any(words, {"follow", "followup", "followups", "priority", "priorities", "prioritise",
                      "prioritize", "callback", "callbacks"}) ||
      has_pair(list, {"call", "ring", "phone"}, {"first", "back", "next"})) {
    return follow_ups(snapshot);
  }
  if (has_any(words,
              {"waiting", "wait", "approve", "approval", "approvals", "pending", "ok", "okay"})) {
    return waiting(snapshot);
  }
  if (has_any(words, {"wrong", "problem", "problems", "broken", "error", "errors", "failed",
                      "failing", "trouble", "fault"})) {
    return problems(snapshot);
  }
  if (has_any(words, {"booked", "booking", "bookings", "job", "jobs"})) {
    return bookings(snapshot);
  }
  if (has_any(words, {"hours", "open", "opening", "close", "closing", "closed"})) {
    return hours(snapshot);
  }
  if (has_any(words, {"today", "happened", "happening", "recently", "recent", "activity"})) {
    return today(snapshot);
  }
  if (auto noted = from_notes(snapshot, question)) {
    return *noted;
  }
  return not_known();
}

std::vector<std::string> facts_in_words(const Snapshot& snapshot) {
  // Keeps the text and drops buttons and sources. Six entries come back even when there is nothing
  // to report, since each builder has wording for that. Team notes are not among them.
  return {follow_ups(snapshot).text, waiting(snapshot).text,  today(snapshot).text,
          problems(snapshot).text,   bookings(snapshot).text, hours(snapshot).text};
}

std::vector<std::string> offline_suggestions() {
  // Each question has to hit a word or pair that answer_offline tests, as "call first" does for
  // follow_ups. Check new wording against those tests in their order.
  return {"Who should I call first?",
          "What's waiting for my OK?",
          "What happened today?",
          "Is anything wrong?",
          "How many jobs were booked this week?",
          "When are we open?"};
}

std::string waited_for(store::TimePoint since, store::TimePoint now) {
  using namespace std::chrono;
  // A start later than now counts as 0. The unit is written std::chrono::minutes because the
  // variable being declared already hides the short name in its own initializer.
  const auto minutes = std::max<long>(0, duration_cast<std::chrono::minutes>(now - since).count());
  if (minutes < 60) {
    return plural(static_cast<std::size_t>(std::max<long>(1, minutes)), "minute", "minutes");
  }
  // Division drops the remainder and hours run up to 48: 90 minutes is "1 hour", 47 hours 59
  // minutes is "47 hours", and 48 hours is "2 days".
  if (minutes < 48 * 60) {
    return plural(static_cast<std::size_t>(minutes / 60), "hour", "hours");
  }
  return plural(static_cast<std::size_t>(minutes / (24 * 60)), "day", "days");
}

}  // namespace zavo::areas::core
