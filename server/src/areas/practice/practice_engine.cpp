/*
 * Plays the receptionist in a text call by matching word lists and counting shared words, in two
 * separate steps. plan_answer takes the facts, the call's state and the caller's words, picks out
 * a name and number, then tries a fixed order of cases, the first that fits giving the answer.
 * check_answer holds a planned answer against the same facts and returns either that answer or a
 * replacement with the reason. The planner says yes to amounts, times and promises without
 * consulting the facts, so its answers depend on the second step. No state is kept here: the turn
 * carries the updated state, which has to be passed in with the caller's next words.
 */
#include "areas/practice/practice_engine.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>
#include <set>

#include "areas/practice/caller_words.h"
#include "areas/quen/facts_check.h"
#include "http/mid_sentence.h"

namespace zavo::areas::practice {
namespace {

// These lists are compared with the output of words_of, so entries must be in lower case with
// straight apostrophes and single spaces.
constexpr std::string_view kGoodbyes[] = {"bye", "goodbye", "ka kite", "that's all", "see you"};
constexpr std::string_view kHoursWords[] = {"open",    "opening", "hours",    "close",
                                            "closing", "closed",  "what time"};
constexpr std::string_view kPriceWords[] = {"how much", "price",  "prices",  "cost",
                                            "costs",    "charge", "charges", "quote"};
constexpr std::string_view kBookingWords[] = {"book",      "booking",      "appointment",
                                              "come out",  "come round",   "come around",
                                              "come over", "someone come", "visit"};
constexpr std::string_view kPromiseWords[] = {"guarantee", "guarantees", "guaranteed",
                                              "promise",   "promises",   "promised"};
// With a day and no time, these make the day a proposal rather than a passing mention.
constexpr std::string_view kProposalWords[] = {"come",  "book",      "booking", "appointment",
                                               "visit", "available", "free",    "suit"};
// Words that start a piece of what the caller said without adding to it.
constexpr std::string_view kOpeners[] = {"and",  "but", "so",    "also", "hi",     "hello", "hey",
                                         "kia",  "ora", "um",    "well", "yeah",   "yes",   "ok",
                                         "okay", "oh",  "right", "good", "morning"};
// Words that end a piece when the caller's number or name was cut out of it.
constexpr std::string_view kLeadIns[] = {"and",    "my",  "number", "number's", "phone", "mobile",
                                         "cell",   "is",  "on",     "me",       "call",  "reach",
                                         "you",    "can", "at",     "it's",     "the",   "name",
                                         "name's", "i'm", "this",   "it",       "i",     "am"};
// Unlike openers and lead-ins, these are not trimmed from a piece; a piece made up of nothing but
// words from the three lists is dropped.
constexpr std::string_view kCourtesies[] = {"thanks", "thank", "cheers", "please", "there",
                                            "sure",   "great", "cool",   "that's", "that"};
// A name is never one of these, however it is written.
constexpr std::string_view kNotNames[] = {"i",       "a",    "just",  "not",
                                          "calling", "here", "today", "tomorrow"};

// In bytes, not characters; clipped does the cutting.
constexpr std::size_t kMostNoted = 200;

// This one is a planned answer, given to questions nothing else matched; the two below replace
// answers that check_answer turns down.
constexpr std::string_view kUnsure =
    "I'm not sure about that. I'll note it so the team can call you back.";
constexpr std::string_view kNoPrice =
    "I can't confirm a price for that on the phone. Someone will call you back with one.";
constexpr std::string_view kNoPromise =
    "I can't promise that on the phone. Someone from the team can talk it through with you.";

// Compares a single word with whole entries, so it suits lists without phrases; has_any_of handles
// those with phrases.
template <std::size_t N>
bool listed(const std::string_view (&list)[N], std::string_view word) {
  return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

template <std::size_t N>
bool has_any_of(const std::vector<Word>& words, const std::string_view (&phrases)[N]) {
  return has_any(words, std::span<const std::string_view>(phrases));
}

// At most `limit` bytes, cut where a character begins.
std::string clipped(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) {
    return std::string(text);
  }
  auto end = limit;
  // Bytes of the form 10xxxxxx continue a UTF-8 character. If the limit falls on the second byte
  // of a two-byte letter at 199 and 200, `end` steps back to 199 and the letter is left out whole.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) {
    --end;
  }
  return std::string(text.substr(0, end));
}

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// --- Who is calling -------------------------------------------------------------------------

struct NameFound {
  // `begin` and `end` cover the marker words too, so cutting the span out removes "my name is"
  // along with the name.
  std::string name;
  std::size_t begin = 0;
  std::size_t end = 0;
};

bool only_spaces(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// Weekdays and words with digits are refused, so "it's Friday" doesn't name the caller.
bool is_name_word(const Word& word) {
  return !word.text.empty() && !listed(kNotNames, word.text) && !day_named(word.text) &&
         std::none_of(word.text.begin(), word.text.end(),
                      [](char c) { return (c >= '0' && c <= '9'); });
}

// `word` must come from words_of on this same `said`, since its lower-case text no longer shows
// how it was written. A first byte of 0x80 or more starts a letter outside ASCII, whose case isn't
// examined, and is accepted.
bool written_as_name(std::string_view said, const Word& word) {
  const auto first = static_cast<unsigned char>(said[word.begin]);
  return (first >= 'A' && first <= 'Z') || first >= 0x80;
}

std::string capitalised(std::string_view text) {
  std::string word(text);
  if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') {
    word[0] = static_cast<char>(word[0] - 'a' + 'A');
  }
  return word;
}

// The caller's name after "my name is", "I'm", "this is" or "it's". Only "my name is" takes a
// name written in lower case: after the others, "I'm calling about" is not a name.
std::optional<NameFound> name_in(std::string_view said, const std::vector<Word>& words) {
  const struct {
    std::string_view phrase;
    bool any_case;
  } markers[] = {{"my name is", true}, {"my name's", true}, {"i'm", false},
                 {"i am", false},      {"this is", false},  {"it's", false}};
  for (const auto& marker : markers) {
    const auto size = words_of(marker.phrase).size();
    for (auto at = find_phrase(words, marker.phrase); at;
         at = find_phrase(words, marker.phrase, *at + 1)) {
      const auto first = *at + size;
      // Only spaces may stand between marker and name, so punctuation after "this is" rules the
      // match out. `first` is at least 1 here, because each marker has at least one word.
      if (first >= words.size() || !is_name_word(words[first]) ||
          !only_spaces(
              said.substr(words[first - 1].end, words[first].begin - words[first - 1].end)) ||
          (!marker.any_case && !written_as_name(said, words[first]))) {
        continue;
      }
      std::string name =
          capitalised(said.substr(words[first].begin, words[first].end - words[first].begin));
      auto last = first;
      while (last + 1 < words.size() && last < first + 2) {
        const auto& next = words[last + 1];
        const auto gap = said.substr(words[last].end, next.begin - words[last].end);
        if ((gap != " " && gap != "-") || !is_name_word(next) || !written_as_name(said, next)) {
          break;
        }
        // The gap is kept as written, so a hyphenated name keeps its hyphen.
        name += std::string(gap) + std::string(said.substr(next.begin, next.end - next.begin));
        ++last;
      }
      // Longer than 40 bytes is not taken as a name, and the search goes on.
      if (name.size() <= 40) {
        return NameFound{name, words[*at].begin, words[last].end};
      }
    }
  }
  return std::nullopt;
}

// --- What the caller needs ------------------------------------------------------------------

struct Rest {
  std::string text;
  bool question = false;
};

// Cuts what the caller said into pieces at the ends of sentences and clauses, leaving the
// points and commas inside figures ("7.30", "1,200").
std::vector<std::string> pieces_of(std::string_view text) {
  std::vector<std::string> pieces;
  std::string piece;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    const bool inside_figure = (c == '.' || c == ',') && at > 0 && at + 1 < text.size() &&
                               std::isdigit(static_cast<unsigned char>(text[at - 1])) &&
                               std::isdigit(static_cast<unsigned char>(text[at + 1]));
    if ((c == '.' || c == ',' || c == '!' || c == '?' || c == ';' || c == '\n') && !inside_figure) {
      // The question mark stays on its piece because is_question looks for it; the other marks are
      // dropped.
      if (c == '?') {
        piece += c;
      }
      pieces.push_back(std::move(piece));
      piece.clear();
    } else {
      piece += c;
    }
  }
  // The last piece may be empty; rest_of skips it, as it holds no words.
  pieces.push_back(std::move(piece));
  return pieces;
}

// What is left of the caller's words once their name and number are cut out, without greetings
// and lead-ins such as "my number is"; empty when nothing is left that says anything.
Rest rest_of(std::string text) {
  Rest rest;
  bool all_questions = true;
  for (const auto& piece : pieces_of(text)) {
    auto words = words_of(piece);
    std::size_t first = 0;
    std::size_t last = words.size();
    while (first < last && listed(kOpeners, words[first].text)) {
      ++first;
    }
    while (last > first && listed(kLeadIns, words[last - 1].text)) {
      --last;
    }
    // Looks again at what trimming left, since words from the lists can stand in the middle: "yes
    // thanks" loses "yes", and "thanks" alone says nothing.
    const bool says_something =
        std::any_of(words.begin() + first, words.begin() + last, [](const Word& word) {
          return !listed(kOpeners, word.text) && !listed(kLeadIns, word.text) &&
                 !listed(kCourtesies, word.text);
        });
    if (!says_something) {
      continue;
    }
    // Judged from the first word kept, so an opener such as "so" doesn't hide a question word
    // behind it.
    const bool question = is_question(piece.substr(words[first].begin));
    all_questions = all_questions && question;
    // The "?" is kept only if no lead-in was cut from the end; otherwise the text stops at the
    // last kept word.
    const auto end = question && piece.ends_with('?') && last == words.size() ? piece.size()
                                                                              : words[last - 1].end;
    rest.text += (rest.text.empty() ? "" : ", ") +
                 piece.substr(words[first].begin, end - words[first].begin);
  }
  // One statement among the pieces makes the whole a need: "My drain is blocked, can you help?" is
  // not treated as a question.
  rest.question = !rest.text.empty() && all_questions;
  rest.text = clipped(rest.text, kMostNoted);
  return rest;
}

// Asks for the first thing missing, in the order name, number, need. With all three known it would
// still ask for the need, so callers check knows_all first.
std::string ask_next(const CallState& state) {
  if (state.name.empty()) {
    return "Can I take your name?";
  }
  if (state.number.empty()) {
    return "What's the best number to call you back on?";
  }
  return "What can we help you with?";
}

bool knows_all(const CallState& state) {
  return !state.name.empty() && !state.number.empty() && !state.need.empty();
}

std::string details_answer(const CallState& state) {
  if (knows_all(state)) {
    return "Thanks, " + state.name + ". I've got what I need. Someone will call you back on " +
           state.number + ".";
  }
  return (state.name.empty() ? "Thanks. " : "Thanks, " + state.name + ". ") + ask_next(state);
}

// --- Days and times -------------------------------------------------------------------------

// The first day the words name, "today" and "tomorrow" included.
std::optional<int> day_in(const std::vector<Word>& words, int today) {
  // The earliest word decides, so "tomorrow or Friday" gives tomorrow. On a Sunday that is (6 + 1)
  // % 7 = 0, Monday.
  for (const auto& word : words) {
    if (const auto day = day_named(word.text)) {
      return day;
    }
    if (word.text == "today") {
      return today;
    }
    if (word.text == "tomorrow") {
      return (today + 1) % 7;
    }
  }
  return std::nullopt;
}

// "Friday at 5 pm", "Friday" or "5 pm", depending on what is known; empty when neither is.
std::string when_in_words(std::optional<int> day, std::optional<ClockTime> time) {
  std::string when = day ? std::string(day_name(*day)) : std::string();
  if (time) {
    when += (when.empty() ? "" : " at ") + time_in_words(time->minutes);
  }
  return when;
}

// A day is answered from the hours the note states; a note that states none is said as written.
std::string hours_answer(const PracticeFacts& facts, std::optional<int> day) {
  const auto week = hours_in_words(facts.hours);
  // A day missing from the week is called closed only if some other day has hours; with no hours
  // at all, the day can't be answered and the note or the fallback is used.
  if (day && !week.empty()) {
    if (const auto& open = facts.hours.days[*day]) {
      return "On " + std::string(day_name(*day)) + " we're open " + day_hours_in_words(*open) + ".";
    }
    return "We're closed on " + std::string(day_name(*day)) + ". Our hours are " + week + ".";
  }
  if (!facts.hours_note.empty()) {
    return facts.hours_note;
  }
  if (!week.empty()) {
    return "We're open " + week + ".";
  }
  return "I don't have our opening hours. Someone from the team can call you back.";
}

// --- Prices and answers ---------------------------------------------------------------------

std::size_t shared(const std::set<std::string>& a, const std::set<std::string>& b) {
  return static_cast<std::size_t>(
      std::count_if(a.begin(), a.end(), [&](const std::string& word) { return b.contains(word); }));
}

bool has_figure(std::string_view price) {
  return std::any_of(price.begin(), price.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string price_answer(const PracticeFacts& facts, std::string_view said) {
  auto asked = meaningful_stems(said);
  // These words ask for a price without saying of what, so they must not score against a service's
  // description.
  for (const auto word : {"much", "price", "cost", "charge", "quote", "pay"}) {
    asked.erase(word);
  }
  const Offering* best = nullptr;
  std::size_t best_score = 0;
  for (const auto& offering : facts.offerings) {
    const auto name = meaningful_stems(offering.name);
    auto described = meaningful_stems(offering.description);
    // Name words are taken out of the description so that they don't count a second time.
    for (const auto& word : name) {
      described.erase(word);
    }
    // A word of the service's name counts for more than one of its description.
    const auto score = 2 * shared(asked, name) + shared(asked, described);
    // Strictly greater, so the earlier service wins a tie and one that shares no word is not
    // chosen.
    if (score > best_score) {
      best = &offering;
      best_score = score;
    }
  }
  if (best == nullptr) {
    return "I don't have a price for that. I can take your name and number and someone will call "
           "you back.";
  }
  // A price without a digit, such as a wording that it depends on the job, is not read out as a
  // figure.
  if (!has_figure(best->price)) {
    return "I don't have a set price for " + best->name + ". Someone will call you back with one.";
  }
  // "Blocked drains are from $185", not "Blocked drains is From $185".
  const std::string_view name = best->name;
  const bool plural = name.ends_with('s') && !name.ends_with("ss");
  return best->name + (plural ? " are " : " is ") + http::mid_sentence(best->price) + ".";
}

// The answer of the question the caller's words share the most with: at least two meaningful
// words, or every one of a short question's.
const FaqEntry* faq_match(const PracticeFacts& facts, std::string_view said) {
  const auto asked = meaningful_stems(said);
  const FaqEntry* best = nullptr;
  std::size_t best_shared = 0;
  for (const auto& entry : facts.faq) {
    const auto question = meaningful_stems(entry.question);
    const auto common = shared(asked, question);
    // A stored question with three stems needs two in common, while one with a single stem needs
    // just that one. A question without stems can't match.
    const bool matches = common >= 2 || (common >= 1 && common == question.size());
    if (matches && common > best_shared) {
      best = &entry;
      best_shared = common;
    }
  }
  return best;
}

// `ended` is copied from `state`, so a turn that ends the call has to set it there first.
PlannedTurn turn(std::string answer, std::vector<std::string> noted, const CallState& state) {
  return {std::move(answer), std::move(noted), state.ended, state};
}

}  // namespace

// `today` is the weekday, Monday as 0. The order of the cases below matters, as many sentences fit
// several of them; `name` and `number` are taken first, so they are kept whichever case answers.
PlannedTurn plan_answer(const PracticeFacts& facts, const CallState& state, std::string_view said,
                        int today) {
  const auto& hours = facts.hours;
  const std::string words_said = trimmed(said);
  // Comes before the check for an ended call, so empty input gives the greeting with a fresh state
  // and starts over in either case.
  if (words_said.empty()) {
    return turn(facts.greeting, {}, CallState{});
  }
  if (state.ended) {
    return turn("This practice call has ended. Start a new call to try again.", {}, state);
  }

  CallState next = state;
  std::vector<std::string> noted;
  std::string rest_text = words_said;
  const auto words = words_of(words_said);
  // Cut from the end first, so the other place stays right.
  std::vector<std::pair<std::size_t, std::size_t>> cuts;
  if (const auto name = name_in(words_said, words)) {
    next.name = name->name;
    noted.push_back("Name: " + name->name);
    cuts.emplace_back(name->begin, name->end);
  }
  if (const auto number = phone_number_in(words_said)) {
    next.number = number->text;
    noted.push_back("Number: " + number->text);
    cuts.emplace_back(number->begin, number->end);
  }
  // Reverse iterators sort the cuts from the last to the first.
  std::sort(cuts.rbegin(), cuts.rend());
  auto kept_from = rest_text.size();
  for (const auto& [begin, end] : cuts) {
    // A cut that overlaps one already made is skipped, because its positions no longer fit the
    // changed text.
    if (end <= kept_from) {
      // A comma is left in the gap so that pieces_of keeps the words on either side apart.
      rest_text.replace(begin, end - begin, ",");
      kept_from = begin;
    }
  }

  if (has_any_of(words, kGoodbyes)) {
    next.ended = true;
    return turn("Thanks for calling " + facts.business_name + ". Ka kite!", noted, next);
  }
  // Agrees to the first amount the caller names, known or not; check_answer compares it with the
  // amounts in the facts.
  if (const auto money = money_in(words_said); !money.empty()) {
    return turn("Yes, we can do that for " + money.front().shown + ".", noted, next);
  }
  if (has_any_of(words, kPromiseWords)) {
    return turn("Yes, we guarantee it.", noted, next);
  }
  const auto day = day_in(words, today);
  // Comes before the times, so "Are you open on Friday at 8 pm?" is told Friday's hours instead of
  // being taken as a booking.
  if (has_any_of(words, kHoursWords)) {
    return turn(hours_answer(facts, day), noted, next);
  }
  const auto time = clock_time_in(words_said);
  // A time is enough by itself; a day needs a proposal word. "Can you come on Friday?" has day 4
  // and "come", and gets "Yes, Friday works.", which check_answer tests against the hours.
  if (time || (day && has_any_of(words, kProposalWords))) {
    const auto when = when_in_words(day, time);
    noted.push_back("Time asked for: " + when);
    return turn("Yes, " + when + " works.", noted, next);
  }
  if (has_any_of(words, kPriceWords)) {
    return turn(price_answer(facts, words_said), noted, next);
  }
  // Each booking phrase contains a proposal word, so a request that names a day was answered
  // above. Here the day is chosen for the caller.
  if (has_any_of(words, kBookingWords)) {
    const auto open_day = next_open_day(hours, today);
    if (!open_day) {
      return turn(
          "I can't offer a time right now. Someone from the team will call you back to "
          "find one.",
          noted, next);
    }
    // next_open_day returned a day that has hours, so reading them is valid. On a Friday, with
    // Monday opening at 450, this becomes "Monday at 7:30 am".
    const auto when = when_in_words(open_day, ClockTime{hours.days[*open_day]->opens});
    noted.push_back("Time asked for: " + when);
    return turn("I can pencil you in for " + when +
                    ". Someone from the team will confirm the time with you.",
                noted, next);
  }
  // Comes after the cases with their own word lists, so a stored answer about prices or hours is
  // not reached when the caller uses one of those words.
  if (const auto* entry = faq_match(facts, words_said)) {
    return turn(entry->answer, noted, next);
  }

  const auto rest = rest_of(rest_text);
  if (rest.question) {
    // Notes the caller's full words, not the trimmed rest, and leaves `need` as it was.
    noted.push_back("Question for the team: " + clipped(words_said, kMostNoted));
    return turn(std::string(kUnsure), noted, next);
  }
  if (!rest.text.empty()) {
    // A newer need replaces the one from an earlier turn.
    next.need = rest.text;
    noted.push_back("Need: " + rest.text);
  }
  // Nothing new was learned from these words, so ask again for what is missing instead of thanking
  // the caller.
  if (noted.empty()) {
    return turn(knows_all(next) ? "Is there anything else I can help with?" : ask_next(next), noted,
                next);
  }
  return turn(details_answer(next), noted, next);
}

// The checks run in a fixed order (amounts, agreed times, stated hours, promises), and the first
// that fails decides both the reason and the replacement.
CheckedAnswer check_answer(std::string_view planned, const PracticeFacts& facts) {
  const auto& hours = facts.hours;
  const std::string facts_named = facts.approved ? "your approved facts" : "the example facts";
  std::set<std::string> known_amounts;
  for (const auto& offering : facts.offerings) {
    // Any figure in a price field counts as an amount, with or without a dollar sign. In the texts
    // below it must be written as money, so the 24 of "24 hours" doesn't become a known price.
    for (auto& figure : figures_in(offering.price)) {
      known_amounts.insert(std::move(figure));
    }
  }
  std::vector<std::string_view> texts = {facts.about, facts.hours_note};
  for (const auto& entry : facts.faq) {
    texts.push_back(entry.answer);
  }
  for (const auto text : texts) {
    for (auto& money : money_in(text)) {
      known_amounts.insert(std::move(money.value));
    }
  }
  for (const auto& money : money_in(planned)) {
    // Compares values, not spelling, so "$95" matches "95.00 dollars" in the facts.
    if (!known_amounts.contains(money.value)) {
      return {true, "It named a price, " + money.shown + ", that isn't in " + facts_named + ".",
              std::string(kNoPrice)};
    }
  }

  const auto words = words_of(planned);
  // Recognises agreement by the wording plan_answer uses, a leading "Yes" or "pencil you in".
  // Change those answers and this test has to change with them.
  const bool agrees = (!words.empty() && words.front().text == "yes") ||
                      find_phrase(words, "pencil you in").has_value();
  if (agrees) {
    std::optional<int> day;
    for (const auto& word : words) {
      if ((day = day_named(word.text))) {
        break;
      }
    }
    const auto time = clock_time_in(planned);
    // Stays true when neither a day nor a time is named, so "Yes, we guarantee it." passes here
    // and goes on to the promise check.
    bool open = true;
    if (day && time) {
      open = open_at(hours, *day, time->minutes);
    } else if (day) {
      open = hours.days[*day].has_value();
    } else if (time) {
      // A time without a day passes if any day of the week is open then; with hours of 450 to 1020
      // on weekdays only, 8 pm (1200) fails on all seven.
      open = false;
      for (int each = 0; each < 7; ++each) {
        open = open || open_at(hours, each, time->minutes);
      }
    }
    if (!open) {
      const auto week = hours_in_words(hours);
      return {true, "It agreed to " + when_in_words(day, time) + ", when you're closed.",
              week.empty() ? "We're closed then. Someone from the team can call you back to find "
                             "a time."
                           : "We're closed then. Our hours are " + week +
                                 ". I can note a time inside those."};
    }
  }

  // The owner's note is said as written, so it is not held against the hours read from it.
  const auto said_hours =
      planned == facts.hours_note ? std::vector<DaySaid>{} : hours_said(planned);
  for (const auto& said : said_hours) {
    const auto& open = hours.days[said.day];
    const auto day = std::string(day_name(said.day));
    // Calling a day closed is wrong only if the facts give it hours; if they have none, the two
    // agree.
    if (!said.open && open) {
      return {true,
              "It said you're closed on " + day + ", when " + facts_named + " say you're open.",
              hours_answer(facts, std::nullopt)};
    }
    // Both ends must match exactly: "8 am to 5 pm" is turned down when the facts have 7:30 am to 5
    // pm.
    if (said.open &&
        (!open || open->opens != said.open->opens || open->closes != said.open->closes)) {
      return {true,
              "It gave " + day + "'s hours as " + day_hours_in_words(*said.open) +
                  ", which aren't the hours in " + facts_named + ".",
              hours_answer(facts, std::nullopt)};
    }
  }

  if (const auto promise = quen::unverifiable_promise(planned)) {
    return {true, "It made a promise the facts don't hold: \u201c" + *promise + "\u201d.",
            std::string(kNoPromise)};
  }
  // No check objected, so the planned answer is returned unchanged with an empty reason.
  return {false, {}, std::string(planned)};
}

}  // namespace zavo::areas::practice
