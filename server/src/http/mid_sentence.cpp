/*
 * Lowers a phrase's first letter after testing its first two bytes as ASCII, so a phrase starting
 * with "Ō" stays unchanged.
 */
#include "http/mid_sentence.h"

namespace zavo::http {
namespace {

bool upper(char c) {
  return c >= 'A' && c <= 'Z';
}

bool lower(char c) {
  return c >= 'a' && c <= 'z';
}

}  // namespace

std::string mid_sentence(std::string_view phrase) {
  std::string text(phrase);
  if (text.size() >= 2 && upper(text[0]) && lower(text[1])) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

}  // namespace zavo::http
