/*
 * Checks and tidies the address list an admin sends before it is stored. Each entry is trimmed,
 * skipped if empty, tested by is_email_address and then compared with those already kept. The
 * first bad entry ends the work with a sentence to show the admin, so a list is accepted whole or
 * not at all.
 */
#include "areas/call_summaries/summary_recipients.h"

#include <algorithm>
#include <set>

#include "http/json_body.h"

namespace zavo::areas::call_summaries {
namespace {

// Compared with size(), so this counts bytes; a non-ASCII letter uses up more than one.
constexpr std::size_t kLongestAddress = 254;
// How much of a refused address the sentence repeats.
constexpr std::size_t kQuotedCharacters = 60;
// Characters that separate or quote addresses in a mail header: an address holding one could
// reach someone else once mail really goes out.
constexpr std::string_view kHeaderCharacters = ",;<>\"()[]\\";

// Looks at the byte at `at` and, for the two-byte controls, at the one after it, so the caller
// must keep `at` inside the text.
bool is_control_or_space(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte <= 0x20 || byte == 0x7f) {
    return true;
  }
  // U+0080 to U+009F, the second set of control characters, written in UTF-8.
  return byte == 0xc2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
         static_cast<unsigned char>(text[at + 1]) <= 0x9f;
}

// Walks the labels between dots and refuses an empty one: "a.nz" passes, while "a..nz", ".nz" and
// "a." fail.
bool is_domain(std::string_view domain) {
  if (domain.find('.') == std::string_view::npos) {
    return false;
  }
  std::size_t start = 0;
  while (true) {
    const auto dot = domain.find('.', start);
    // With no dot left, npos as the length takes the rest of the text, which is the last label.
    const auto label = domain.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (label.empty()) {
      return false;
    }
    if (dot == std::string_view::npos) {
      return true;
    }
    start = dot + 1;
  }
}

// Changes only A to Z, so the result doesn't depend on the locale and UTF-8 bytes pass through
// intact.
std::string lower_ascii(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

// The start of `text`, cut at a character's boundary.
std::string shortened(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Bytes of the form 10xxxxxx continue a character and aren't counted. The cut falls where the
    // 61st character starts, so a text of exactly 60 comes back whole, without the ellipsis.
    if ((static_cast<unsigned char>(text[at]) & 0xc0) != 0x80 &&
        characters++ == kQuotedCharacters) {
      return std::string(text.substr(0, at)) + "\u2026";
    }
  }
  return std::string(text);
}

}  // namespace

bool is_email_address(std::string_view text) {
  if (text.empty() || text.size() > kLongestAddress) {
    return false;
  }
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (is_control_or_space(text, at) ||
        kHeaderCharacters.find(text[at]) != std::string_view::npos) {
      return false;
    }
  }
  const auto at_sign = text.find('@');
  // Refuses a missing "@", one with nothing before it, and a second one.
  if (at_sign == std::string_view::npos || at_sign == 0 ||
      text.find('@', at_sign + 1) != std::string_view::npos) {
    return false;
  }
  return is_domain(text.substr(at_sign + 1));
}

std::variant<std::vector<std::string>, std::string> clean_recipients(const nlohmann::json& given) {
  if (!given.is_array()) {
    return std::string("Send the addresses for call summaries as a list.");
  }
  std::vector<std::string> kept;
  std::set<std::string> seen;
  for (const auto& entry : given) {
    if (!entry.is_string()) {
      return std::string("Each address for call summaries must be text.");
    }
    const std::string address = http::trim(entry.get<std::string>());
    if (address.empty()) {
      continue;
    }
    if (!is_email_address(address)) {
      return "\u201c" + shortened(address) + "\u201d isn't an e-mail address.";
    }
    // The lower-case form serves only for comparing; the address is kept as typed, in the order
    // given.
    if (seen.insert(lower_ascii(address)).second) {
      kept.push_back(address);
    }
  }
  // Counted after blanks and repeats are gone, so 12 entries with 2 repeats still fit. The
  // sentence spells out the 10, so it must change along with kMostRecipients.
  if (kept.size() > kMostRecipients) {
    return std::string("At most 10 addresses can get call summaries.");
  }
  return kept;
}

}  // namespace zavo::areas::call_summaries
