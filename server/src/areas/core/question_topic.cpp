/*
 * Scores a question, already split into lower-case words, against a fixed table of topics and
 * gives the topic with the greatest weight. A topic's weight is the sum of its cue words found in
 * the question plus what pair_weight adds for words that mean something only together. The table's
 * order settles ties, so both the weights and the position of an entry decide the result.
 * call_subject picks out what a call was about, and finding a subject also counts towards the
 * calls topic.
 */
#include "areas/core/question_topic.h"

#include <array>
#include <string_view>
#include <utility>

#include "areas/core/question_words.h"

namespace zavo::areas::core {
namespace {

// A weight of 1 only supports other words: topic_of needs 2, so a single "phone" chooses nothing.
struct WordCue {
  std::string_view word;
  int weight;
};

// A topic's words and how surely each one means it.
struct TopicCues {
  Topic topic;
  std::vector<WordCue> words;
};

// In the order ties are settled.
const std::vector<TopicCues>& topic_cues() {
  // Cues are compared with whole words, so each plural or tense needs its own entry. The table is
  // built on first use and then shared.
  static const std::vector<TopicCues> cues = {
      {Topic::follow_ups,
       {{"follow", 3},
        {"followup", 3},
        {"followups", 3},
        {"priority", 3},
        {"priorities", 3},
        {"prioritise", 3},
        {"prioritize", 3},
        {"callback", 3},
        {"callbacks", 3}}},
      {Topic::do_not_contact, {{"opted", 4}, {"unsubscribed", 4}, {"consent", 3}}},
      {Topic::money,
       {{"quote", 5},
        {"quotes", 5},
        {"quoted", 5},
        {"invoice", 5},
        {"invoices", 5},
        {"invoiced", 5},
        {"owe", 4},
        {"owes", 4},
        {"owed", 4},
        {"owing", 4},
        {"overdue", 4},
        {"unpaid", 4},
        {"paid", 2},
        {"worth", 2},
        {"money", 2},
        {"dollars", 2}}},
      {Topic::waiting,
       {{"waiting", 3},
        {"wait", 2},
        {"waits", 2},
        {"approve", 3},
        {"approval", 3},
        {"approvals", 3},
        {"approved", 1},
        {"pending", 3}}},
      {Topic::problems,
       {{"wrong", 3},
        {"problem", 3},
        {"problems", 3},
        {"broken", 3},
        {"error", 3},
        {"errors", 3},
        {"failed", 3},
        {"failing", 3},
        {"trouble", 3},
        {"fault", 3},
        {"faults", 3},
        {"issue", 3},
        {"issues", 3},
        {"paused", 3}}},
      {Topic::bookings,
       {{"booked", 3},
        {"booking", 3},
        {"bookings", 3},
        {"book", 2},
        {"job", 2},
        {"jobs", 2},
        {"appointment", 3},
        {"appointments", 3},
        {"cancel", 2},
        {"cancelled", 2},
        {"confirm", 1}}},
      {Topic::hours,
       {{"hours", 3}, {"open", 3}, {"opening", 3}, {"close", 3}, {"closing", 3}, {"closed", 2}}},
      {Topic::business,
       {{"gst", 4}, {"ird", 3}, {"area", 3}, {"areas", 3}, {"region", 2}, {"cover", 2}}},
      {Topic::today,
       {{"today", 2},
        {"happened", 3},
        {"happening", 3},
        {"recently", 2},
        {"recent", 2},
        {"activity", 3}}},
      {Topic::calls,
       {{"calls", 2},
        {"caller", 2},
        {"callers", 2},
        {"rang", 2},
        {"called", 2},
        {"phoned", 2},
        {"interested", 2},
        {"call", 1},
        {"ring", 1},
        {"rung", 1},
        {"phone", 1},
        // "Who called today?" asks for calls, "What happened today?" for the activity.
        {"today", 1},
        {"yesterday", 1}}},
  };
  return cues;
}

// Used by both the do-not-contact pairs and call_subject, so a word added here changes both.
const WordList kContactWords = {"contact", "contacted", "call",   "called",  "calls",
                                "calling", "phone",     "phoned", "phoning", "ring",
                                "rung",    "rang",      "text",   "texted"};

// What word pairs add to a topic's weight: the meaning is in the pair, not in either word.
int pair_weight(Topic topic, const std::vector<std::string>& words) {
  switch (topic) {
    case Topic::follow_ups:
      // "Call back" as two words earns the same 3 as "callback", enough to beat the 1 that "call"
      // gives to calls.
      return comes_before(words, {"call", "ring", "phone", "contact", "called", "rung"},
                          {"first", "back", "next"})
                 ? 3
                 : 0;
    case Topic::do_not_contact:
      // "asked not to be contacted", "do not call", "doesn't want to be phoned", "opt out".
      return comes_before(words, {"not", "t", "no", "never"}, kContactWords,
                          {"to", "be", "being", "want", "wants", "wanted", "like", "me", "us",
                           "them", "again", "any", "more"}) ||
                     comes_before(words, {"opt"}, {"out"})
                 ? 4
                 : 0;
    case Topic::waiting:
      // "OK" as a noun: "waiting for my OK", "needs an OK".
      return comes_before(words, {"my", "an", "your", "our", "the", "for"}, {"ok", "okay"}) ? 2 : 0;
    case Topic::calls:
      // The 6 for "wrong number" outweighs the 3 that "wrong" gives to problems. The 2 for "most
      // recent" brings "most recent call" to 3, against the 2 that "recent" gives to today.
      return (comes_before(words, {"wrong"}, {"number", "numbers"}) ? 6 : 0) +
             (comes_before(words, {"most"}, {"recent", "recently"}) ? 2 : 0) +
             (comes_before(words, {"no", "without"}, {"name"}, {"a", "leaving", "giving", "their"})
                  ? 3
                  : 0) +
             (call_subject(words).empty() ? 0 : 2);
    default:
      return 0;
  }
}

}  // namespace

std::vector<std::string> call_subject(const std::vector<std::string>& words) {
  std::vector<std::string> subject;
  // Only an "about" directly after a contact word introduces a subject, so "what about the quotes"
  // gives none. That look back is why the loop starts at 1.
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i] != "about" || !is_one_of(words[i - 1], kContactWords)) {
      continue;
    }
    for (std::size_t j = i + 1; j < words.size(); ++j) {
      // The day words say when, not what about, so they stay out of the subject.
      if (words[j].size() >= 3 && !is_common_word(words[j]) &&
          !is_one_of(words[j], {"today", "yesterday"})) {
        subject.push_back(words[j]);
      }
    }
    break;
  }
  return subject;
}

Topic topic_of(const std::vector<std::string>& words) {
  constexpr int kLeastWeight = 2;
  Topic best = Topic::none;
  // One below the least weight, so the strict comparison below lets exactly 2 through and the
  // result stays none when every topic is weaker.
  int best_weight = kLeastWeight - 1;
  for (const auto& cues : topic_cues()) {
    int weight = pair_weight(cues.topic, words);
    for (const auto& cue : cues.words) {
      for (const auto& word : words) {
        weight += word == cue.word ? cue.weight : 0;
      }
    }
    // On a tie the earlier entry stays: "who called about the quote today" gives money 5 and calls
    // 2 + 1 + 2 = 5, and money comes first in the table.
    if (weight > best_weight) {
      best = cues.topic;
      best_weight = weight;
    }
  }
  return best;
}

}  // namespace zavo::areas::core
