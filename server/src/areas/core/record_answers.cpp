/*
 * Writes answers about people, refusals of contact, money, calls and business details by reading a
 * snapshot, which it never changes. Each public function gathers its lines from the records, gives
 * them to list_lines with a limit, and passes the text to known together with a page to open and
 * the sources used. The words of the question narrow the answer: they choose between quotes and
 * invoices, between tax and area, or which calls to list. For calls, pick_by_kind makes a test
 * from the words and pick_calls wraps it in a day test when a day is named.
 */
#include "areas/core/record_answers.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "areas/bookings/booking_time.h"
#include "areas/core/answer_text.h"
#include "areas/core/named_people.h"
#include "areas/core/question_topic.h"
#include "areas/core/question_words.h"
#include "calendar/nz_time.h"

namespace zavo::areas::core {
namespace {

constexpr std::size_t kMostLines = 5;
// Calls shown for one person.
constexpr std::size_t kMostPerPerson = 3;
// Covers all kinds of record for one person. A refusal, three calls and the line counting further
// calls take five of the eight, which leaves three for money, bookings, approvals and notes.
constexpr std::size_t kMostLinesPerPerson = 8;
constexpr std::size_t kMostPeople = 3;
// Everyone not to be contacted is worth seeing at once, up to a point.
constexpr std::size_t kMostNotToContact = 10;

constexpr const char* kNoName = "A caller who left no name";

std::string outcome_words(std::string_view outcome) {
  static constexpr std::pair<std::string_view, const char*> kOutcomes[] = {
      {"callback", "asked for a call back"},
      {"booked", "booked"},
      {"transferred", "put through to a person"},
      {"interested", "interested"},
      {"info_only", "asked a question"},
      {"lead_captured", "left their details"},
      {"wrong_number", "wrong number"},
      {"opted_out", "asked not to be contacted"},
      {"not_interested", "not interested"},
      {"no_answer", "no answer"},
      {"in_progress", "still going"},
  };
  for (const auto& [known, words] : kOutcomes) {
    if (known == outcome) {
      return words;
    }
  }
  // Reached for an outcome outside the table, an empty one included, so a new outcome needs an
  // entry above to get its own words.
  return "no clear next step";
}

std::string caller_of(const CallRecord& call) {
  return call.caller.empty() ? kNoName : call.caller;
}

// "Ben Fraser, Mon 4 Jan, 5:35 pm: Winter hot-water check (not interested)"; "We called ..."
// when the call was ours.
std::string call_in_list(const CallRecord& call) {
  return (call.outbound ? "We called " : "") + caller_of(call) + ", " +
         bookings::nz_time_words(call.at) + ": " + call.need + " (" + outcome_words(call.outcome) +
         ")";
}

// "Rang on Mon 4 Jan, 9:05 am: Burst pipe under the kitchen sink (asked for a call back). ...".
std::string call_of_person(const CallRecord& call) {
  return std::string(call.outbound ? "We called on " : "Rang on ") +
         bookings::nz_time_words(call.at) + ": " + call.need + " (" + outcome_words(call.outcome) +
         ")." + (call.summary.empty() ? "" : " " + call.summary);
}

// Leaves out "incl GST", which the callers add: once per line for a person, once in the heading
// for a list.
std::string money_line(const MoneyDraft& draft) {
  return draft.subject + ": " + dollars(draft.total_cents);
}

long total_of(const std::vector<MoneyDraft>& drafts) {
  long total = 0;
  for (const auto& draft : drafts) {
    total += draft.total_cents;
  }
  return total;
}

std::string booking_of_person(const BookingRecord& booking) {
  const std::string what = booking.job + (booking.when.empty() ? "" : ", " + booking.when);
  if (booking.status == "confirmed") {
    return "Booking confirmed: " + what + ".";
  }
  if (booking.status == "cancelled") {
    return "Booking cancelled: " + what + "." +
           (booking.cancel_reason.empty() ? "" : " " + booking.cancel_reason);
  }
  // Any status other than the two above reads as still to be confirmed.
  return "Booking to confirm: " + what + ".";
}

// "Is it ok to call Aroha?", "can I ring Matt": whether someone may be contacted.
bool asks_whether_to_contact(const std::vector<std::string>& words) {
  const auto has = [&words](const WordList& wanted) {
    return std::any_of(words.begin(), words.end(),
                       [&](const std::string& word) { return is_one_of(word, wanted); });
  };
  // One word from each list is enough, anywhere in the question and in either order. A match only
  // adds a line saying that no refusal is on record, and only when person_lines finds none.
  return has({"call", "ring", "phone", "contact", "text", "email", "message"}) &&
         has({"ok", "okay", "can", "may", "should", "allowed", "fine", "safe"});
}

// Collects what the records hold on one person, starting with any refusal of contact so that it is
// read before the rest. Calls, drafts, bookings and refusals must carry exactly `name`, so it has
// to be spelled as in the records; approvals and notes are free text and are searched for it. Adds
// to `sources` the kinds of record that gave a line, except refusals, which add none.
std::vector<std::string> person_lines(const Snapshot& snapshot, const std::string& name,
                                      const std::vector<std::string>& words,
                                      std::vector<std::string>& sources) {
  const auto use = [&sources](const char* source) {
    // `sources` is shared by all the people in one answer, so a source already there is not added
    // again.
    if (std::find(sources.begin(), sources.end(), source) == sources.end()) {
      sources.emplace_back(source);
    }
  };
  std::vector<std::string> lines;
  const auto refusal = std::find_if(snapshot.do_not_contact.begin(), snapshot.do_not_contact.end(),
                                    [&](const NoContact& person) { return person.name == name; });
  if (refusal != snapshot.do_not_contact.end()) {
    // `why` has to read on from the name, as in "Aroha asked not to be contacted."
    lines.push_back(name + " " + refusal->why + ".");
  } else if (asks_whether_to_contact(words)) {
    lines.push_back("Nothing on record says " + name + " doesn't want to be contacted.");
  }
  std::vector<std::string> their_calls;
  for (const auto& call : snapshot.calls) {
    if (call.caller == name) {
      their_calls.push_back(call_of_person(call));
    }
  }
  if (!their_calls.empty()) {
    use("Calls");
  }
  // Takes the first calls in snapshot order; nothing is sorted here.
  for (std::size_t i = 0; i < their_calls.size() && i < kMostPerPerson; ++i) {
    lines.push_back(their_calls[i]);
  }
  // The check also keeps the unsigned subtraction from wrapping. With five calls, three are shown
  // and the count here is 2.
  if (their_calls.size() > kMostPerPerson) {
    lines.push_back(plural(their_calls.size() - kMostPerPerson, "more call", "more calls") +
                    " on the Calls page.");
  }
  // Holds pointers so that the draft lists are not copied; they stay valid because the snapshot
  // outlives this call.
  const std::pair<const std::vector<MoneyDraft>*, const char*> kMoney[] = {
      {&snapshot.quotes_waiting, "waits for approval"},
      {&snapshot.invoices_waiting, "waits for approval"},
      {&snapshot.invoices_overdue, "is overdue"},
  };
  for (const auto& [drafts, state] : kMoney) {
    for (const auto& draft : *drafts) {
      if (draft.customer == name) {
        lines.push_back(money_line(draft) + " incl GST, " + state + ".");
        use("Office drafts");
      }
    }
  }
  for (const auto& booking : snapshot.bookings) {
    if (booking.customer == name) {
      lines.push_back(booking_of_person(booking));
      use("Bookings");
    }
  }
  for (const auto& approval : snapshot.waiting_approvals) {
    // An approval has no customer field to compare here, so the name is looked for inside its
    // subject.
    if (approval.subject.find(name) != std::string::npos) {
      lines.push_back(sentence_case(approval.subject) + " waits for approval.");
      use("Approvals");
    }
  }
  for (const auto& note : snapshot.notes) {
    if (names_person(word_list(note.text), name)) {
      lines.push_back("From your team notes: " + note.text);
      use("Team notes");
    }
  }
  return lines;
}

// The calls a question picks, and how to say which they are.
struct CallPick {
  std::function<bool(const CallRecord&)> picks;
  std::string which;  // "from a wrong number"; empty for every call
};

// Turns the question into a test on calls, and the first kind that fits wins. The order matters:
// "not interested" has to be tried before "interested", because the second word appears in both. A
// question that names no kind gets a test that accepts every call.
CallPick pick_by_kind(const std::vector<std::string>& words) {
  const auto outcome_is = [](std::string outcome) {
    // Captures the outcome by value because the test is used after this function has returned.
    return [outcome](const CallRecord& call) { return call.outcome == outcome; };
  };
  if (comes_before(words, {"wrong"}, {"number", "numbers"})) {
    return {outcome_is("wrong_number"), "from a wrong number"};
  }
  if (comes_before(words, {"no", "without"}, {"name"}, {"a", "leaving", "giving", "their"})) {
    return {[](const CallRecord& call) { return call.caller.empty(); },
            "from callers who left no name"};
  }
  // word_list turns "isn't interested" into "isn", "t" and "interested", so "t" stands for the
  // negation.
  if (comes_before(words, {"not", "t", "no"}, {"interested"}, {"be", "been", "very"})) {
    return {outcome_is("not_interested"), "from people not interested"};
  }
  if (std::find(words.begin(), words.end(), "interested") != words.end()) {
    return {outcome_is("interested"), "from people interested"};
  }
  if (const auto subject = call_subject(words); !subject.empty()) {
    WordSet wanted;
    for (const auto& word : subject) {
      // Passes the subject through meaningful_words, as is done for the call's own text, so that
      // "drains" in the question finds "drain" in a record.
      wanted.merge(meaningful_words(word));
    }
    return {[wanted](const CallRecord& call) {
              const auto said = meaningful_words(call.need + " " + call.summary);
              // One shared word is enough: for "blocked drain", a call whose need is "Drain
              // smells" is picked.
              return std::any_of(wanted.begin(), wanted.end(),
                                 [&](const std::string& word) { return said.contains(word); });
            },
            "about " + joined(subject, " ")};
  }
  return {[](const CallRecord&) { return true; }, ""};
}

// Of those, only today's or yesterday's (New Zealand days) when the question says so.
CallPick pick_calls(const std::vector<std::string>& words, store::TimePoint now) {
  auto pick = pick_by_kind(words);
  // Today is tried first and the loop stops at the first match, so a question naming both days
  // gets today's calls.
  for (const auto& [word, days_back] : {std::pair{"today", 0}, std::pair{"yesterday", 1}}) {
    if (std::find(words.begin(), words.end(), word) == words.end()) {
      continue;
    }
    // Compares calendar days, not the last 24 hours: at 12:30 am, a call from 11:30 pm is already
    // yesterday's.
    const auto day = calendar::nz_day(now) - std::chrono::days(days_back);
    // Moves the earlier test into the new one, so a call has to pass both the day and the kind.
    pick.picks = [kind = std::move(pick.picks), day](const CallRecord& call) {
      return calendar::nz_day(call.at) == day && kind(call);
    };
    // Reads on from the kind, as in "from a wrong number yesterday", or is just "yesterday" when
    // there is no kind.
    pick.which += (pick.which.empty() ? "" : " ") + std::string(word);
    break;
  }
  return pick;
}

}  // namespace

// Gives each of the first three names a heading and its own list, then counts the names left over,
// so five names end with a count of 2.
Answer about_people(const Snapshot& snapshot, const std::vector<std::string>& names,
                    const std::vector<std::string>& words) {
  std::string text;
  std::vector<std::string> sources;
  for (std::size_t i = 0; i < names.size() && i < kMostPeople; ++i) {
    text += names[i] + ":\n" +
            list_lines(person_lines(snapshot, names[i], words, sources), kMostLinesPerPerson);
  }
  if (names.size() > kMostPeople) {
    text +=
        plural(names.size() - kMostPeople, "more person has", "more people have") + " that name.";
  }
  // People with no records, or with only a refusal, add no source, so Calls is named to keep the
  // answer from having none.
  if (sources.empty()) {
    sources.emplace_back("Calls");
  }
  return known(text, {open("#calls", "Open Calls")}, std::move(sources));
}

Answer not_to_contact(const Snapshot& snapshot) {
  if (snapshot.do_not_contact.empty()) {
    return known("Nobody has asked not to be contacted.", {open("#calls", "Open Calls")},
                 {"Calls"});
  }
  std::vector<std::string> lines;
  for (const auto& person : snapshot.do_not_contact) {
    lines.push_back(person.name + " " + person.why + ".");
  }
  // The count comes from the whole list, so it stays right when there are more people than the
  // limit.
  return known(plural(lines.size(), "person is", "people are") + " not to be contacted:\n" +
                   list_lines(lines, kMostNotToContact),
               {open("#calls", "Open Calls")}, {"Calls", "Leads"});
}

// Words for only one side limit the answer to that side: "who owes us" gives invoices alone. With
// words for both, or for neither as in "how much money", both conditions below hold and both parts
// are written.
Answer money(const Snapshot& snapshot, const std::vector<std::string>& words) {
  const bool invoices = std::any_of(words.begin(), words.end(), [](const std::string& word) {
    return is_one_of(word, {"invoice", "invoices", "invoiced", "owe", "owes", "owed", "owing",
                            "overdue", "unpaid", "paid"});
  });
  const bool quotes = std::any_of(words.begin(), words.end(), [](const std::string& word) {
    return is_one_of(word, {"quote", "quotes", "quoted"});
  });
  std::string text;
  const auto add_list = [&text](const std::vector<MoneyDraft>& drafts, std::string heading) {
    std::vector<std::string> lines;
    for (const auto& draft : drafts) {
      lines.push_back(money_line(draft));
    }
    // The total covers every draft, also those beyond kMostLines, so it can be more than the
    // listed lines add up to.
    text += heading + ", " + dollars(total_of(drafts)) + " in all incl GST:\n" +
            list_lines(lines, kMostLines);
  };
  if (quotes || !invoices) {
    if (snapshot.quotes_waiting.empty()) {
      text += "No quotes are waiting for approval.\n";
    } else {
      add_list(
          snapshot.quotes_waiting,
          plural(snapshot.quotes_waiting.size(), "quote waits", "quotes wait") + " for approval");
    }
  }
  if (invoices || !quotes) {
    if (snapshot.invoices_overdue.empty()) {
      text += "No invoices are overdue.\n";
    } else {
      add_list(snapshot.invoices_overdue,
               plural(snapshot.invoices_overdue.size(), "invoice is", "invoices are") + " overdue");
    }
    // Unlike the two lists above, this one is left out when empty.
    if (!snapshot.invoices_waiting.empty()) {
      add_list(snapshot.invoices_waiting,
               plural(snapshot.invoices_waiting.size(), "invoice waits", "invoices wait") +
                   " for approval before it is sent");
    }
  }
  return known(text, {open("#office", "Open Office")}, {"Office drafts"});
}

// Lists the calls that pass the test from pick_calls, with `snapshot.now` deciding which day is
// today. The heading says "newest first" but nothing sorts here, so snapshot.calls has to arrive
// in that order.
Answer calls(const Snapshot& snapshot, const std::vector<std::string>& words) {
  const auto pick = pick_calls(words, snapshot.now);
  std::vector<std::string> lines;
  for (const auto& call : snapshot.calls) {
    if (pick.picks(call)) {
      lines.push_back(call_in_list(call));
    }
  }
  std::string text;
  if (lines.empty()) {
    // An empty `which` means that no filter applied, so there are no calls at all; otherwise the
    // filter is named, as in "No calls from a wrong number today."
    text = pick.which.empty() ? "No calls are on record yet." : "No calls " + pick.which + ".";
  } else {
    text = plural(lines.size(), "call", "calls") +
           (pick.which.empty() ? std::string(" on record") : " " + pick.which) +
           ", newest first:\n" + list_lines(lines, kMostLines);
  }
  return known(text, {open("#calls", "Open Calls")}, {"Calls"});
}

// A tax word takes precedence, so a question with both "gst" and "area" is answered on GST alone.
Answer business_facts(const Snapshot& snapshot, const std::vector<std::string>& words) {
  const bool tax = std::any_of(words.begin(), words.end(), [](const std::string& word) {
    return is_one_of(word, {"gst", "ird"});
  });
  std::string text;
  if (tax) {
    // Registration is checked before the number, so a number saved for a business that is not
    // registered is not shown.
    if (!snapshot.gst_registered) {
      text = snapshot.business_name + " is not registered for GST.";
    } else if (snapshot.gst_number.empty()) {
      text = snapshot.business_name +
             " is registered for GST, but no GST number is saved in Business details.";
    } else {
      text = snapshot.business_name + "'s GST number is " + snapshot.gst_number + ".";
    }
  } else if (snapshot.service_area.empty()) {
    text = "No area is saved in Business details.";
  } else {
    text = snapshot.business_name + " works in " + snapshot.service_area + ".";
  }
  return known(text, {open("#settings", "Open Business")}, {"Business details"});
}

}  // namespace zavo::areas::core
