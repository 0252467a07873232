#include "areas/core/named_people.h"

#include <algorithm>

#include "areas/core/question_words.h"

namespace zavo::areas::core {
namespace {

// Everyone the records name, each once, in the order first met.
std::vector<std::string> known_people(const Snapshot& snapshot) {
  std::vector<std::string> names;
  const auto add = [&names](const std::string& name) {
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
      names.push_back(name);
    }
  };
  for (const auto& call : snapshot.calls) {
    add(call.caller);
  }
  for (const auto* drafts :
       {&snapshot.quotes_waiting, &snapshot.invoices_waiting, &snapshot.invoices_overdue}) {
    for (const auto& draft : *drafts) {
      add(draft.customer);
    }
  }
  for (const auto& booking : snapshot.bookings) {
    add(booking.customer);
  }
  for (const auto& person : snapshot.do_not_contact) {
    add(person.name);
  }
  return names;
}

// "Te Rangi Moana" goes by "Te Rangi": every word of the name but the last. A first name that
// is also a common word ("Will") names nobody by itself.
std::vector<std::string> first_name(const std::vector<std::string>& name) {
  if (name.size() < 2) {
    return {};
  }
  std::vector<std::string> first(name.begin(), name.end() - 1);
  if (first.size() == 1 && (first[0].size() < 3 || is_common_word(first[0]))) {
    return {};
  }
  return first;
}

bool in_full(const std::vector<std::string>& words, const std::vector<std::string>& name) {
  return find_phrase(words, name) < words.size();
}

bool by_first_name(const std::vector<std::string>& words, const std::vector<std::string>& name) {
  const auto first = first_name(name);
  return !first.empty() && find_phrase(words, first) < words.size();
}

}  // namespace

bool names_person(const std::vector<std::string>& words, const std::string& person) {
  const auto name = word_list(person);
  return !name.empty() && (in_full(words, name) || by_first_name(words, name));
}

std::vector<std::string> people_named(const Snapshot& snapshot,
                                      const std::vector<std::string>& words) {
  std::vector<std::string> named_in_full;
  std::vector<std::string> named_by_first_name;
  for (const auto& person : known_people(snapshot)) {
    const auto name = word_list(person);
    // "A caller", as a booking without a name has it, names nobody.
    if (name.empty() || name[0] == "a") {
      continue;
    }
    if (in_full(words, name)) {
      named_in_full.push_back(person);
    } else if (by_first_name(words, name)) {
      named_by_first_name.push_back(person);
    }
  }
  return named_in_full.empty() ? named_by_first_name : named_in_full;
}

}  // namespace zavo::areas::core
