#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace zavo::website {

struct Offering {
  std::string name, description, price;
};

struct Answer {
  std::string q, a;
};

// What a business's page says the receptionist may tell callers, as a draft for the owner.
struct DraftFacts {
  std::string about, hours_note;
  std::vector<Offering> offerings;
  std::vector<Answer> faq;
  std::vector<std::string> questions_for_owner;
};

// Deterministic: the same text always gives the same facts. Prices appear only where the text
// states them for that service.
DraftFacts extract_facts(std::string_view text);
// Typed details run sentences together on one line ("Open 7am to 5pm. Drain clear-out $180."),
// where a page puts them on lines of their own: each sentence is read as a line.
DraftFacts extract_typed_facts(std::string_view text);

// {about, hours_note, offerings:[{name, description, price}], faq:[{q, a}],
//  questions_for_owner:[...]}
nlohmann::json to_json(const DraftFacts& facts);

}  // namespace zavo::website
