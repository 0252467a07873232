#pragma once

#include <string>
#include <vector>

namespace zavo::areas::core {

// What a question asks about, when no person is named in it.
enum class Topic {
  none,
  follow_ups,
  do_not_contact,
  money,
  waiting,
  problems,
  bookings,
  hours,
  business,
  today,
  calls,
};

// The topic the question's words point to most strongly. Each topic has words and word pairs
// that carry its meaning, weighed by how surely they do: "approval" is about what is waiting,
// but "ok" only as a noun ("my OK"), never in "is it ok to". Short function words weigh nothing.
// A topic needs more than one weak word to be chosen.
Topic topic_of(const std::vector<std::string>& words);

// The words after "about" that say what a call was about: "who rang about a blocked drain"
// gives "blocked" and "drain". Empty when the question names no subject.
std::vector<std::string> call_subject(const std::vector<std::string>& words);

}  // namespace zavo::areas::core
