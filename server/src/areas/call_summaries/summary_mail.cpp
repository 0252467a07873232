/*
 * Turns stored call records into plain-text summary messages and hands them to a sender the caller
 * supplies. send_call_summaries loads the business's settings, picks the calls they ask for and
 * has summary_mail write one message per call and recipient. The helpers put readable words in
 * place of missing names, unknown outcomes and unreadable times, so an incomplete record still
 * gives a usable message.
 */
#include "areas/call_summaries/summary_mail.h"

#include <array>

#include "areas/bookings/booking_time.h"
#include "areas/call_summaries/summary_settings.h"

namespace zavo::areas::call_summaries {
namespace {

using nlohmann::json;

struct OutcomeWords {
  std::string_view outcome;
  std::string_view words;
};

constexpr std::array<OutcomeWords, 12> kOutcomes = {{
    {"callback", "Asked for a call back"},
    {"lead_captured", "Left their details"},
    {"interested", "Interested, wants to hear more"},
    {"other", "Ended without a clear next step"},
    {"booked", "Booked during the call"},
    {"transferred", "Put through to a person"},
    {"info_only", "Asked a question, which was answered"},
    {"not_interested", "Not interested"},
    {"opted_out", "Asked not to be contacted"},
    {"wrong_number", "Wrong number"},
    {"no_answer", "No answer"},
    {"in_progress", "Still going"},
}};

// An outcome not in the table gets the same words as "other", so a new one still reads sensibly
// until it is added above.
std::string_view outcome_words(std::string_view outcome) {
  for (const auto& known : kOutcomes) {
    if (known.outcome == outcome) {
      return known.words;
    }
  }
  return "Ended without a clear next step";
}

// Gives an empty text when the key is missing or holds something other than text. insert_call
// stores a null contact_name when the caller left no name, and this turns it into the empty name
// summary_mail tests for.
std::string text_of(const json& call, const char* key) {
  const json value = call.value(key, json());
  return value.is_string() ? value.get<std::string>() : std::string();
}

// A subject is one header line: whatever the phone reported, no line breaks or other controls.
std::string one_line(std::string text) {
  for (auto& c : text) {
    // The cast matters where char is signed: the bytes of a letter such as ā in UTF-8 would be
    // negative, count as below 0x20 and be blanked.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      c = ' ';
    }
  }
  return text;
}

std::string when_words(const json& call) {
  const auto at = store::parse_iso_utc(text_of(call, "source_timestamp"));
  return at ? bookings::nz_time_words(*at) : "Not known";
}

}  // namespace

OutgoingMail summary_mail(std::string_view to, const json& call) {
  const std::string name = text_of(call, "contact_name");
  const bool follow_up = call.value("needs_follow_up", false);
  std::string text;
  text += "When: " + when_words(call) + "\n";
  text += "Who: " + (name.empty() ? std::string("A caller who didn't leave a name") : name) + "\n";
  text += "Need: " + text_of(call, "need") + "\n";
  text += "Outcome: " + std::string(outcome_words(text_of(call, "outcome"))) + "\n";
  text += std::string("Needs a follow-up: ") + (follow_up ? "yes" : "no") + "\n";
  text += "\n" + text_of(call, "summary") +
          "\n\nWritten by ZAVO ONE from the phone's record of this call.\n";
  return {std::string(to), one_line("Call summary: " + (name.empty() ? "a caller" : name)),
          std::move(text)};
}

int send_call_summaries(store::Connection& db, std::string_view organization_id,
                        std::span<const json> calls, const SendMail& send, store::TimePoint now) {
  const SummarySettings settings = load_summary_settings(db, organization_id);
  // Any one of these means there is nothing to hand over, and the count is then 0.
  if (!send || settings.when == SummaryWhen::off || settings.recipients.empty() || calls.empty()) {
    return 0;
  }
  int sent = 0;
  for (const auto& call : calls) {
    // With three calls of which one needs a follow-up, and two recipients, this setting gives 2
    // messages where every_call gives 6.
    if (settings.when == SummaryWhen::follow_up_only && !call.value("needs_follow_up", false)) {
      continue;
    }
    for (const auto& recipient : settings.recipients) {
      // Each recipient gets a separate message, so none of them sees the other addresses.
      send(db, summary_mail(recipient, call), now);
      ++sent;
    }
  }
  return sent;
}

}  // namespace zavo::areas::call_summaries
