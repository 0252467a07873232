#pragma once

#include <optional>
#include <string>
#include <string_view>

// What text a person typed may hold: names and labels stay on one line, and no field keeps a
// character that would hide, move or reorder what others read.
namespace zavo::http {

// Characters no field keeps: C0 and C1 controls (line breaks and tabs aside), DEL, and the marks
// that reorder text as it is shown (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069).
bool is_hidden_control(char32_t c);

// Valid UTF-8 that is one line: no line break (also U+0085, U+2028 and U+2029), tab or hidden
// control.
bool is_single_line(std::string_view text);

// Free text over several lines (a note, a greeting) with its line breaks kept, CR LF and CR made
// LF and U+0085, U+2028 and U+2029 too, tabs made spaces, hidden controls dropped. Nothing when it
// isn't valid UTF-8.
std::optional<std::string> clean_paragraphs(std::string_view text);

// A name or label is one line; notes, greetings and descriptions may take several.
enum class Lines { one, several };

// What a field of that kind keeps of the text sent: trimmed, and one line as is_single_line has
// it, or several as clean_paragraphs leaves them. Nothing when the field can't take it.
std::optional<std::string> field_text(std::string_view text, Lines lines);
// Why field_text took nothing, naming the field as `label` does: "The business name".
std::string field_text_refusal(std::string_view label, Lines lines);

// One line from text of any origin, never refused: invalid UTF-8 becomes U+FFFD, line breaks and
// tabs spaces, and hidden controls are dropped.
std::string as_single_line(std::string_view text);

}  // namespace zavo::http
