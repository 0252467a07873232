/*
 * Drafts a business's facts from plain text by rules on its lines: questions with answers, opening
 * hours, offerings with prices, and a short description. The readers run one after another over
 * the same lines and mark what they take, so a later reader passes over it. What they couldn't
 * find becomes questions for the owner, which is why those come last. Typed text is first split
 * into sentences and then goes the same way, and the result can be turned into JSON.
 */
#include "website/facts_extractor.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "website/hours_text.h"
#include "website/price_text.h"
#include "website/text_lines.h"
#include "website/utf8_text.h"

namespace zavo::website {
namespace {

// What the console's editor takes.
constexpr std::size_t kMaxOfferings = 40;
constexpr std::size_t kMaxAnswers = 40;
constexpr std::size_t kMaxQuestionsForOwner = 12;
// Keeps prices from crowding out the rest: hours, five prices, callout fee and areas make 8
// questions at most, which leaves 4 of the 12 for those the page didn't answer.
constexpr std::size_t kMaxPriceQuestions = 5;
constexpr std::size_t kMaxName = 120;
constexpr std::size_t kMaxDescription = 300;
constexpr std::size_t kMaxPrice = 60;
// Also the longest line is_question accepts, in bytes; a longer one is treated as ordinary text.
constexpr std::size_t kMaxQuestion = 300;
constexpr std::size_t kMaxAnswer = 600;
constexpr std::size_t kMaxAbout = 300;
constexpr std::size_t kMaxHours = 500;
// A service's name is a few words; more than this before a price is a sentence about it.
constexpr std::size_t kMaxNameWords = 10;

// Headings over a list of what the business does.
constexpr std::array<std::string_view, 20> kServiceHeadings{
    "services",      "service",         "what we do",   "what we offer", "we offer",
    "treatments",    "treatment",       "we can help",  "help with",     "our work",
    "we specialise", "specialties",     "specialities", "therapies",     "classes",
    "jobs we do",    "how we can help", "menu",         "we provide",    "products"};

// How trade businesses' words start; trades usually charge to come out.
constexpr std::array<std::string_view, 26> kTrades{
    "plumb",    "electric",  "drain",     "gasfit",           "gas fit", "roof",
    "builder",  "carpent",   "locksmith", "handyman",         "painter", "tiler",
    "glazier",  "heat pump", "heatpump",  "hot water",        "sparky",  "tradie",
    "joiner",   "plasterer", "gutter",    "appliance repair", "fencing", "concret",
    "landscap", "scaffold"};

// Place names and the words a page uses to say where a business works, split by "|".
constexpr std::string_view kAreaWords =
    "auckland|wellington|christchurch|hamilton|tauranga|dunedin|palmerston north|napier|"
    "hastings|nelson|rotorua|new plymouth|whangarei|whang\xC4\x81rei|invercargill|whanganui|"
    "gisborne|queenstown|timaru|blenheim|taupo|taup\xC5\x8D|masterton|levin|porirua|"
    "lower hutt|upper hutt|hutt valley|kapiti|k\xC4\x81piti|north shore|manukau|henderson|"
    "papakura|pukekohe|orewa|cambridge|te awamutu|ashburton|oamaru|greymouth|wanaka|"
    "northland|waikato|bay of plenty|canterbury|otago|southland|taranaki|manawatu|"
    "manawat\xC5\xAB|hawke's bay|hawkes bay|marlborough|tasman|west coast|coromandel|"
    "wairarapa|te aro|ponsonby|mt eden|mount eden|newtown|karori|johnsonville|petone|"
    "new zealand|nationwide|suburbs|suburb|region|we cover|areas we|service area|servicing|"
    "throughout|local to|based in";

// Whether lower-case `text` holds any of the "|"-split `words`.
bool has_any_word(std::string_view lower, std::string_view words) {
  // Takes one word off the front each round. With "taupo|levin", `bar` is 5 and 6 characters go,
  // leaving "levin"; then `bar` is the whole size, and the second min keeps remove_prefix from
  // running past the end.
  while (!words.empty()) {
    const auto bar = std::min(words.find('|'), words.size());
    if (has_word(lower, words.substr(0, bar))) {
      return true;
    }
    words.remove_prefix(std::min(bar + 1, words.size()));
  }
  return false;
}

// Matches anywhere, even inside a longer word, so "menu" also finds "menus" and "plumb" would find
// "plumbing". `lower` must already be in lower case.
bool contains_fragment(std::string_view lower, std::span<const std::string_view> fragments) {
  return std::any_of(fragments.begin(), fragments.end(), [lower](std::string_view fragment) {
    return lower.find(fragment) != std::string_view::npos;
  });
}

// A question mark doesn't count as an ending here; callers that care test for it themselves. The
// last bytes are the single character "…".
bool ends_sentence(std::string_view text) {
  return text.ends_with('.') || text.ends_with('!') || text.ends_with("\xE2\x80\xA6");
}

std::string without_q_prefix(std::string_view text) {
  std::string lower = lowercase_ascii(text);
  if (lower.starts_with("q:") || lower.starts_with("q.")) {
    return std::string(trim_text(text.substr(2)));
  }
  return std::string(text);
}

// Two words are the least, so a bare "Questions?" over a list of them isn't taken as one.
bool is_question(const TextLine& line) {
  return line.text.ends_with('?') && word_count(line.text) >= 2 && line.text.size() <= kMaxQuestion;
}

// A short line that names what follows: "Our services", "Opening hours", "We can help with:".
bool is_heading(const TextLine& line) {
  // List entries and lines with a dollar sign are never headings, however short, so a price line
  // can't end or name a section.
  if (line.item || line.text.find('$') != std::string::npos) {
    return false;
  }
  // A colon promises that something follows, so such a line may have eight words; without one the
  // limit is six words and 60 bytes, and the line mustn't end like a sentence.
  if (line.text.ends_with(':')) {
    return word_count(line.text) <= 8;
  }
  return !ends_sentence(line.text) && !line.text.ends_with('?') && word_count(line.text) <= 6 &&
         line.text.size() <= 60;
}

// "Yes, with a referral": a short answer that reads like a heading otherwise.
bool says_yes_or_no(std::string_view text) {
  // One character past the word is kept so that has_word can see what follows it: "No, sorry" is
  // tested as "no," and "Not yet" as "not".
  const std::string lower = lowercase_ascii(text);
  return has_word(lower.substr(0, 4), "yes") || has_word(lower.substr(0, 3), "no");
}

bool is_service_heading(const TextLine& line) {
  return is_heading(line) && contains_fragment(lowercase_ascii(line.text), kServiceHeadings);
}

// Separators left around a name once its price is taken out: "—", "-", ":", "|", "...".
std::string_view trim_separators(std::string_view text) {
  static constexpr std::string_view kAscii = "-:|.=, ~";
  static constexpr std::array<std::string_view, 4> kWide{"\xE2\x80\x94", "\xE2\x80\x93",
                                                         "\xE2\x80\xA6", "\xC2\xB7"};
  // Separators come in layers, so this repeats until a pass removes nothing. "- — Massage: " loses
  // a dash and a space, then a space and the colon, then the long dash and its space, and is
  // "Massage" after three passes. The wide ones are several bytes long and must be taken off
  // whole.
  bool changed = true;
  while (changed && !text.empty()) {
    changed = false;
    for (const auto wide : kWide) {
      if (text.starts_with(wide)) {
        text.remove_prefix(wide.size());
        changed = true;
      }
      if (text.ends_with(wide)) {
        text.remove_suffix(wide.size());
        changed = true;
      }
    }
    // The text may have just become empty, and front() and back() need at least one character.
    if (!text.empty() && kAscii.find(text.front()) != std::string_view::npos) {
      text.remove_prefix(1);
      changed = true;
    }
    if (!text.empty() && kAscii.find(text.back()) != std::string_view::npos) {
      text.remove_suffix(1);
      changed = true;
    }
  }
  return text;
}

std::string capitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  }
  return text;
}

// "Our callout fee is" -> "Callout fee": the words around a price that aren't its name.
std::string clean_name(std::string_view text) {
  static constexpr std::array<std::string_view, 14> kTrailing{
      " is",      " are", " costs",   " cost", " at",       " for",    " priced",
      " charged", " of",  " will be", " be",   " starting", " starts", " now"};
  static constexpr std::array<std::string_view, 5> kLeading{"our ", "the ", "a ", "an ", "all "};
  std::string_view name = trim_separators(trim_text(text));
  // Every cut starts the search again, as one can uncover another: "Our consults are priced at"
  // loses " at", " priced", " are" and then "our ", and comes out as "Consults". The search is on
  // the lower-case copy, but the cuts are made on `name`, which keeps its capitals.
  while (true) {
    const std::string lower = lowercase_ascii(name);
    const auto trailing = std::find_if(kTrailing.begin(), kTrailing.end(), [&](auto word) {
      return lower.ends_with(word) && lower.size() > word.size();
    });
    if (trailing != kTrailing.end()) {
      name = trim_separators(name.substr(0, name.size() - trailing->size()));
      continue;
    }
    const auto leading = std::find_if(kLeading.begin(), kLeading.end(), [&](auto word) {
      return lower.starts_with(word) && lower.size() > word.size();
    });
    if (leading != kLeading.end()) {
      name = trim_separators(name.substr(leading->size()));
      continue;
    }
    return capitalised(std::string(name));
  }
}

// "Initial assessment (45 min)" -> "Initial assessment" and "45 min".
std::pair<std::string, std::string> split_parenthesis(std::string name) {
  if (!name.ends_with(')')) {
    return {std::move(name), {}};
  }
  const auto open = name.rfind('(');
  // A name that is all brackets stays as it is, since splitting it would leave no name.
  if (open == std::string::npos || open == 0) {
    return {std::move(name), {}};
  }
  // The 2 stands for the two brackets: "Scan (30 min)" has 13 characters with the bracket at 5, so
  // 6 are taken from position 6, "30 min".
  std::string detail = name.substr(open + 1, name.size() - open - 2);
  name = std::string(trim_text(name.substr(0, open)));
  return {std::move(name), std::move(detail)};
}

// "Dry needling – eases tight muscles" -> "Dry needling" and "eases tight muscles".
std::pair<std::string, std::string> split_description(std::string_view text) {
  // Tried in this order, not by which comes first in the text: "Massage: neck - back" splits at
  // the dash into "Massage: neck" and "back". The spaces around the dashes keep "Follow-up" in one
  // piece.
  for (const std::string_view separator : {" \xE2\x80\x94 ", " \xE2\x80\x93 ", " - ", ": "}) {
    const auto at = text.find(separator);
    if (at != std::string_view::npos && at > 0) {
      return {std::string(trim_text(text.substr(0, at))),
              std::string(trim_separators(trim_text(text.substr(at + separator.size()))))};
    }
  }
  return {std::string(text), {}};
}

// A name inside a sentence: "Dry needling" -> "dry needling", "ACC visits" stays.
std::string in_sentence(std::string name) {
  if (name.size() >= 2 && name[0] >= 'A' && name[0] <= 'Z' && name[1] >= 'a' && name[1] <= 'z') {
    name[0] = static_cast<char>(name[0] - 'A' + 'a');
  }
  return name;
}

// Reads one text once: run() moves the facts out, so an Extractor isn't to be run again. `lines_`,
// `lower_` and `used_` have the same length and share one index, and nothing may add or remove
// lines after construction.
class Extractor {
 public:
  explicit Extractor(std::string_view text) : lines_(text_lines(text)), used_(lines_.size()) {
    for (const auto& line : lines_) {
      lower_.push_back(lowercase_ascii(line.text));
    }
  }

  // The order matters. Questions go first so that a price or a time inside an answer isn't read as
  // an offering or as stated hours; the description comes after the offerings because it must skip
  // the lines they took.
  DraftFacts run() {
    read_questions();
    read_opening_hours();
    read_offerings();
    read_about();
    ask_owner();
    return std::move(facts_);
  }

 private:
  void read_questions() {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (!is_question(lines_[i])) {
        continue;
      }
      used_[i] = true;
      std::string question = without_q_prefix(lines_[i].text);
      std::string answer;
      std::size_t j = i + 1;
      // An answer is at most the four lines after its question.
      for (; j < lines_.size() && j < i + 5; ++j) {
        const TextLine& line = lines_[j];
        const bool first = j == i + 1;
        // The first line after a question answers it unless it starts something else (another
        // question, a heading, a list); later lines carry on the answer only as sentences or
        // list entries in the same paragraph.
        const bool next_section = is_question(line) || (line.text.ends_with(':') && !line.item) ||
                                  is_service_heading(line) || (first && next_is_list(j));
        // A line that looks like a heading ends the answer, except a first line starting with yes
        // or no: "Yes, with a referral" is kept while "Opening hours" stops it. After the first
        // line, a gap stops it as well.
        if (next_section || (is_heading(line) && !(first && says_yes_or_no(line.text))) ||
            (!first && line.after_gap)) {
          break;
        }
        std::string text = line.text;
        if (lowercase_ascii(text).starts_with("a:")) {
          text = std::string(trim_text(std::string_view(text).substr(2)));
        }
        answer += (answer.empty() ? "" : " ") + text;
        used_[j] = true;
        // `used_` hides the line from the other readers; this list lets hours_from find it again
        // if no hours are stated elsewhere.
        answer_line_.push_back(j);
      }
      // A question without an answer is passed on to the owner. One with an answer is dropped once
      // the list is full, though its lines stay used.
      if (answer.empty()) {
        unanswered_.push_back(cut_at_word(question, kMaxQuestion));
      } else if (facts_.faq.size() < kMaxAnswers) {
        facts_.faq.push_back(
            {cut_at_word(question, kMaxQuestion), cut_at_word(answer, kMaxAnswer)});
      }
      // `j` is the line that ended the answer and may itself be a question, so the loop's own ++i
      // has to land on it.
      i = j - 1;
    }
  }

  // Looks at the line after `i`: the first line under a question is taken for a list's
  // introduction, not an answer, when an entry follows it.
  bool next_is_list(std::size_t i) const { return i + 1 < lines_.size() && lines_[i + 1].item; }

  // Hours stated on the page itself; an answer to a question counts only when nothing else does.
  void read_opening_hours() {
    std::vector<std::string> phrases = hours_from(false);
    if (phrases.empty()) {
      phrases = hours_from(true);
    }
    std::string note;
    for (const auto& phrase : phrases) {
      note += (note.empty() ? "" : ", ") + phrase;
    }
    facts_.hours_note = cut_at_word(note, kMaxHours);
  }

  // `answers` picks the lines: false reads those that are neither used nor part of an answer, true
  // reads the answers alone, although they are marked used. Lines that yield hours are marked in
  // both cases.
  std::vector<std::string> hours_from(bool answers) {
    std::vector<std::string> phrases;
    // Drops repeats, so hours given at both the top and the foot of a page are noted once, in the
    // order first seen.
    auto add = [&phrases](std::vector<std::string> found) {
      for (auto& phrase : found) {
        if (std::find(phrases.begin(), phrases.end(), phrase) == phrases.end()) {
          phrases.push_back(std::move(phrase));
        }
      }
    };
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const bool answer =
          std::find(answer_line_.begin(), answer_line_.end(), i) != answer_line_.end();
      if (answer != answers || (used_[i] && !answer)) {
        continue;
      }
      LineHours hours = website::read_hours(lines_[i].text);
      if (hours.days_only && i + 1 < lines_.size() && !used_[i + 1]) {
        // "Monday – Friday" then "7:00am – 5:00pm" on the next line.
        const LineHours times = website::read_hours(lines_[i + 1].text);
        if (times.times_only) {
          // The two lines are read again as one text, so that the days and their times end up
          // together. The second line is used up only if that gave a phrase; otherwise it stays
          // free for its own turn.
          hours = website::read_hours(lines_[i].text + " " + lines_[i + 1].text);
          if (!hours.phrases.empty()) {
            used_[i + 1] = true;
          }
        }
      }
      if (!hours.phrases.empty()) {
        used_[i] = true;
        add(std::move(hours.phrases));
      }
    }
    return phrases;
  }

  // Adds an offering or merges it into one of the same name, ignoring ASCII case. The first price
  // and description found stay, and a later mention only fills blanks: "Massage" without a price,
  // then "massage" at $90, becomes one "Massage" at $90. Merging still works when the list is
  // full; only new names are then dropped.
  void add_offering(Offering offering) {
    // Cut before comparing, because the stored names are cut too and a long name would otherwise
    // never match its own repeat.
    offering.name = cut_at_word(offering.name, kMaxName);
    offering.description = cut_at_word(offering.description, kMaxDescription);
    offering.price = cut_at_word(offering.price, kMaxPrice);
    if (offering.name.empty()) {
      return;
    }
    const std::string key = lowercase_ascii(offering.name);
    for (auto& known : facts_.offerings) {
      if (lowercase_ascii(known.name) == key) {
        if (known.price.empty()) {
          known.price = std::move(offering.price);
        }
        if (known.description.empty()) {
          known.description = std::move(offering.description);
        }
        return;
      }
    }
    if (facts_.offerings.size() < kMaxOfferings) {
      facts_.offerings.push_back(std::move(offering));
    }
  }

  // A sentence right after a priced service that describes it.
  std::string description_after(std::size_t i) {
    if (i + 1 >= lines_.size() || used_[i + 1]) {
      return {};
    }
    const TextLine& next = lines_[i + 1];
    if (next.item || !ends_sentence(next.text) || next.text.size() > kMaxDescription ||
        find_price(next.text) || is_question(next)) {
      return {};
    }
    // Taken here so that the sentence doesn't turn up again in the description of the business.
    used_[i + 1] = true;
    return next.text;
  }

  // Finds the name and description that belong to a price on line `i`. On nullopt the caller
  // leaves that line unmarked. `price.begin` and `price.end` are positions in the whole line, not
  // in a cell or sentence.
  std::optional<Offering> priced_offering(std::size_t i, const PriceMention& price) {
    const std::string& text = lines_[i].text;
    Offering offering;
    offering.price = price.price;
    if (text.find(" | ") != std::string::npos) {
      // A table row: the price's cell, the first other cell names it, the rest describe it.
      std::vector<std::string> others;
      std::size_t start = 0;
      // For "Massage | 60 min | $90" the cells start at 0, 10 and 19, and the price at 19 to 22
      // lies in the third; "Massage" becomes the name and "60 min" the description. The next start
      // is 25, past the size of 22, which ends the loop.
      while (start <= text.size()) {
        const auto end = std::min(text.find(" | ", start), text.size());
        const std::string_view cell = trim_text(std::string_view(text).substr(start, end - start));
        const bool price_cell = start <= price.begin && price.end <= end;
        if (!price_cell && !cell.empty()) {
          others.emplace_back(cell);
        } else if (price_cell) {
          const std::string rest = std::string(cell.substr(0, price.begin - start)) +
                                   std::string(cell.substr(price.end - start));
          // Words beside the price in its own cell count as a cell of their own, so a row whose
          // name and price share a cell still gets a name.
          if (!trim_separators(trim_text(rest)).empty()) {
            others.emplace_back(trim_separators(trim_text(rest)));
          }
        }
        start = end + 3;
      }
      if (others.empty()) {
        return std::nullopt;
      }
      offering.name = clean_name(others[0]);
      for (std::size_t k = 1; k < others.size(); ++k) {
        offering.description += (k > 1 ? "; " : "") + others[k];
      }
    } else {
      // The name is in the price's own sentence: "Based in Napier. Our callout fee is $85".
      std::string_view lead = std::string_view(text).substr(0, price.begin);
      // Each round cuts after the last such ending in what remains, so the three together leave
      // the text after the latest one. The space is part of the match, which keeps "1.5 hour
      // visit" whole.
      for (const std::string_view end : {". ", "! ", "? "}) {
        if (const auto stop = lead.rfind(end); stop != std::string_view::npos) {
          lead.remove_prefix(stop + end.size());
        }
      }
      const std::string before = clean_name(lead);
      std::string after(trim_separators(trim_text(std::string_view(text).substr(price.end))));
      if (after.size() >= 2 && after.front() == '(' && after.back() == ')') {
        after = after.substr(1, after.size() - 2);
      }
      // The name is looked for in three places in turn: before the price, after it if that is at
      // most ten words, and in an unused heading just above. "$90 initial visit" takes the second
      // and becomes "Initial visit". If none fits, the name stays empty and the price is given up
      // further down.
      if (!before.empty()) {
        offering.name = before;
        offering.description = after;
      } else if (!after.empty() && word_count(after) <= kMaxNameWords) {
        offering.name = clean_name(after);
      } else if (i > 0 && !used_[i - 1] && is_heading(lines_[i - 1])) {
        // "Blocked drains" as a heading, then "From $180 + GST" under it.
        offering.name = clean_name(lines_[i - 1].text);
        offering.description = after;
        used_[i - 1] = true;
      }
    }
    auto [name, detail] = split_parenthesis(offering.name);
    offering.name = std::move(name);
    // Bracketed detail only fills a gap; a description found beside the price or in the table row
    // is kept instead.
    if (offering.description.empty()) {
      offering.description = std::move(detail);
    }
    const std::string lower = lowercase_ascii(text);
    const bool callout = lower.find("callout") != std::string::npos ||
                         lower.find("call-out") != std::string::npos ||
                         lower.find("call out") != std::string::npos;
    if (word_count(offering.name) > kMaxNameWords) {
      if (!callout) {
        return std::nullopt;  // a sentence that mentions a price, not a price list
      }
      // A callout fee is worth keeping even from a long sentence, so a fixed name replaces the
      // sentence and the description starts empty again.
      offering = Offering{"Callout fee", {}, price.price};
    }
    if (offering.name.empty()) {
      return std::nullopt;
    }
    // Left until no return without an offering remains, because description_after marks the next
    // line as used and a price that was given up mustn't take it along.
    if (offering.description.empty()) {
      offering.description = description_after(i);
    }
    return offering;
  }

  void read_offerings() {
    bool under_services = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const TextLine& line = lines_[i];
      // Tracks whether the entries that follow belong to a services list. A service heading starts
      // one; another heading or a plain line without a price ends it, while priced lines and the
      // entries themselves leave it as it was. This comes before the check for used lines, so that
      // a line another reader took still ends the list.
      if (!line.item) {
        under_services =
            is_service_heading(line) ? true : (is_heading(line) ? false : under_services);
        if (!is_heading(line) && !find_price(line.text)) {
          under_services = false;
        }
      }
      if (used_[i]) {
        continue;
      }
      // A priced line counts wherever it stands, with or without a services heading above it.
      if (const auto price = find_price(line.text)) {
        if (auto offering = priced_offering(i, *price)) {
          used_[i] = true;
          add_offering(std::move(*offering));
        }
        continue;
      }
      // Without a price, being a short entry in a services list is the only sign of an offering.
      // "Dry needling – eases tight muscles" gives a name and a description but no price, which
      // ask_owner later asks for.
      if (line.item && under_services && word_count(line.text) <= 12 && !line.text.ends_with('?')) {
        auto [name, description] = split_description(line.text);
        auto [short_name, detail] = split_parenthesis(capitalised(std::move(name)));
        used_[i] = true;
        add_offering({std::move(short_name), description.empty() ? detail : description, {}});
      }
    }
  }

  bool reads_as_about(std::size_t i) const {
    const TextLine& line = lines_[i];
    const std::string& lower = lower_[i];
    if (used_[i] || line.item || is_heading(line) || is_question(line) ||
        line.text.find('$') != std::string::npos || line.text.find('@') != std::string::npos) {
      return false;
    }
    const std::size_t words = word_count(line.text);
    // Five to nine words must end like a sentence, or they are more likely a slogan or a menu;
    // from ten words on, the ending doesn't matter.
    if (words < 5 || (words < 10 && !ends_sentence(line.text))) {
      return false;
    }
    static constexpr std::array<std::string_view, 9> kBoilerplate{
        "\xC2\xA9",  "copyright", "all rights reserved", "cookie", "javascript", "privacy",
        "subscribe", "sign up",   "terms and conditions"};
    static constexpr std::array<std::string_view, 10> kCallsToAction{
        "call ",    "phone ",       "email ",    "book ", "click ",
        "contact ", "get in touch", "follow us", "text ", "ring "};
    // These rule a line out wherever they stand in it, but the calls to action only at its start:
    // "Call us today for a free quote" is skipped, "We always call before we arrive" isn't.
    if (contains_fragment(lower, kBoilerplate)) {
      return false;
    }
    if (std::any_of(kCallsToAction.begin(), kCallsToAction.end(),
                    [&lower](std::string_view start) { return lower.starts_with(start); })) {
      return false;
    }
    // A run of digits long enough to be a phone number.
    std::size_t digits = 0;
    // A space keeps the count and any other character resets it: "04 555 0100" reaches seven at
    // its eighth digit position counting none of the spaces, while "Since 1998, 25 staff" gets to
    // four, drops to zero at the comma and ends at two.
    for (const char c : line.text) {
      digits = c >= '0' && c <= '9' ? digits + 1 : (c == ' ' && digits > 0 ? digits : 0);
      if (digits >= 7) {
        return false;
      }
    }
    return true;
  }

  void read_about() {
    std::string about;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (!reads_as_about(i)) {
        continue;
      }
      about = lines_[i].text;
      // Starts from the first fitting line and adds its direct neighbours until one doesn't fit or
      // 200 bytes are reached. The size is tested before adding, so the text can still grow past
      // kMaxAbout and need the cut below.
      for (std::size_t j = i + 1; j < lines_.size() && about.size() < 200 && reads_as_about(j);
           ++j) {
        about += " " + lines_[j].text;
      }
      break;
    }
    if (about.size() > kMaxAbout) {
      // End on a whole sentence when one ends far enough in.
      const std::string_view start = utf8_prefix(about, kMaxAbout);
      // A last full stop at 240 keeps 241 bytes. If the last one is before 80, ending there would
      // leave too little, so the text is cut at a word instead.
      const auto stop = start.rfind(". ");
      about = stop != std::string_view::npos && stop >= 80 ? std::string(start.substr(0, stop + 1))
                                                           : cut_at_word(about, kMaxAbout);
    }
    facts_.about = std::move(about);
  }

  // Asks in order of weight, since `ask` ignores everything after the twelfth question: hours,
  // prices, callout fee, areas, then what the page left unanswered.
  void ask_owner() {
    std::string all;
    for (const auto& lower : lower_) {
      all += lower;
      // The line break keeps the last word of one line from running into the first of the next.
      all += '\n';
    }
    auto& questions = facts_.questions_for_owner;
    auto ask = [&questions](std::string question) {
      if (questions.size() < kMaxQuestionsForOwner &&
          std::find(questions.begin(), questions.end(), question) == questions.end()) {
        questions.push_back(std::move(question));
      }
    };
    if (facts_.hours_note.empty()) {
      ask("What are your opening hours?");
    }
    std::size_t price_questions = 0;
    for (const auto& offering : facts_.offerings) {
      if (offering.price.empty() && price_questions < kMaxPriceQuestions) {
        ask(cut_at_word("What do you charge for " + in_sentence(offering.name) + "?",
                        kMaxQuestion));
        ++price_questions;
      }
    }
    // Stems match the start of a word, so "plumb" covers both plumber and plumbing.
    const bool trade = std::any_of(kTrades.begin(), kTrades.end(), [&all](std::string_view stem) {
      return has_word_starting(all, stem);
    });
    // Any mention of a callout counts as stated, priced or not. Written as two words it needs
    // "fee" or "charge" after it, as "call out" alone can be a plain verb.
    const bool callout_stated = all.find("callout") != std::string::npos ||
                                all.find("call-out") != std::string::npos ||
                                all.find("call out fee") != std::string::npos ||
                                all.find("call out charge") != std::string::npos;
    if (trade && !callout_stated) {
      ask("Do you charge a callout fee?");
    }
    // One place name or phrase such as "we cover" anywhere in the text is enough to leave this
    // out.
    if (!has_any_word(all, kAreaWords)) {
      ask("What areas do you cover?");
    }
    for (auto& question : unanswered_) {
      ask(std::move(question));
    }
  }

  std::vector<TextLine> lines_;
  std::vector<std::string> lower_;
  std::vector<bool> used_;
  // Indexes into `lines_`, in rising order, of the lines that became part of an answer.
  std::vector<std::size_t> answer_line_;
  std::vector<std::string> unanswered_;
  DraftFacts facts_;
};

}  // namespace

DraftFacts extract_facts(std::string_view text) {
  return Extractor(text).run();
}

DraftFacts extract_typed_facts(std::string_view text) {
  // A line yields at most one priced offering, and typed text may hold several in a row, so the
  // sentences are put on lines of their own first.
  return Extractor(one_sentence_per_line(text)).run();
}

nlohmann::json to_json(const DraftFacts& facts) {
  // Made an array from the start, so that no offerings come out as [] and not as null; the same
  // goes for `faq`.
  nlohmann::json offerings = nlohmann::json::array();
  for (const auto& offering : facts.offerings) {
    offerings.push_back({{"name", offering.name},
                         {"description", offering.description},
                         {"price", offering.price}});
  }
  nlohmann::json faq = nlohmann::json::array();
  for (const auto& answer : facts.faq) {
    faq.push_back({{"q", answer.q}, {"a", answer.a}});
  }
  return {{"about", facts.about},
          {"hours_note", facts.hours_note},
          {"offerings", std::move(offerings)},
          {"faq", std::move(faq)},
          {"questions_for_owner", facts.questions_for_owner}};
}

}  // namespace zavo::website
