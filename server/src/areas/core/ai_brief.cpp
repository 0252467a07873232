#include "areas/core/ai_brief.h"

#include "areas/core/offline_brain.h"

namespace zavo::areas::core {

std::string ai_brief(const Snapshot& snapshot) {
  std::string text =
      "You are Ask ZAVO, the assistant in ZAVO ONE for " + snapshot.business_name +
      ". Answer the question from the facts below only; when they don't say, say so plainly. "
      "You can't send, change or start anything. Answer in short plain lines; write a list as "
      "lines starting \"- \".\n"
      "Facts:\n"
      "Business: " +
      snapshot.business_name + "\n";
  text += "Calls waiting for a follow-up: " + std::to_string(snapshot.follow_ups.size()) + "\n";
  text += "Waiting for an OK: " + std::to_string(snapshot.waiting_approvals.size()) +
          " approvals and " + std::to_string(snapshot.waiting_drafts.size()) + " office drafts\n";
  for (const auto& facts : facts_in_words(snapshot)) {
    text += facts;
    // A fact may already end in a line break; adding one only where it is missing keeps blank
    // lines out.
    if (!text.ends_with('\n')) {
      text += '\n';
    }
  }
  if (!snapshot.notes.empty()) {
    text += "Team notes:\n";
    for (const auto& note : snapshot.notes) {
      text += "- " + note.text + "\n";
    }
  }
  return text;
}

}  // namespace zavo::areas::core
