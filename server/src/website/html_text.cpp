/*
 * Turns a page's HTML into plain text in one forward pass, without building a tree. page_text
 * walks the markup and handles comments, tags and text runs in turn; read_tag fills one reused
 * Tag, the name lists and is_hidden_element decide what it means, and TextBuilder collects the
 * shown text. Text goes through decode_entities and plain_spaces before it reaches the builder, so
 * decoded spaces collapse like typed ones. The state between tags is a few depth counters, which
 * put up with unclosed and stray tags.
 */
#include "website/html_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

#include "website/html_entities.h"
#include "website/utf8_text.h"

namespace zavo::website {
namespace {

struct Tag {
  std::string name;  // lower case
  bool closing = false;
  bool self_closing = false;
  std::vector<std::pair<std::string, std::string>> attributes;  // names in lower case

  // The first attribute of that name wins, as in browsers. A bare attribute such as hidden gives
  // an empty view, not nullopt, so callers can test for presence. The view points into this tag
  // and ends when read_tag next clears it.
  std::optional<std::string_view> attribute(std::string_view key) const {
    for (const auto& [name, value] : attributes) {
      if (name == key) {
        return std::string_view(value);
      }
    }
    return std::nullopt;
  }
};

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool is_one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements whose content is raw text up to their end tag.
bool is_raw_text(std::string_view name) {
  return is_one_of(name, {"script", "style", "title", "textarea", "noscript", "iframe", "xmp",
                          "noembed", "noframes"});
}

// Elements never shown as text, or controls whose labels aren't about the business.
bool is_hidden_content(std::string_view name) {
  return is_one_of(name, {"template", "svg", "math", "object", "select", "button", "form", "dialog",
                          "canvas", "video", "audio", "map"});
}

bool is_block(std::string_view name) {
  return is_one_of(
      name,
      {"address", "article", "aside",    "blockquote", "caption", "dd",     "details", "div",
       "dl",      "dt",      "fieldset", "figcaption", "figure",  "h1",     "h2",      "h3",
       "h4",      "h5",      "h6",       "header",     "hgroup",  "hr",     "li",      "main",
       "ol",      "p",       "pre",      "section",    "summary", "table",  "tbody",   "tfoot",
       "thead",   "tr",      "ul",       "br",         "center",  "legend", "option"});
}

// These have no end tag, so page_text must not start skipping at one: nothing would end the skip.
bool is_void(std::string_view name) {
  return is_one_of(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link",
                          "meta", "param", "source", "track", "wbr"});
}

// Reads the tag that starts at `html[at]` ('<' then a letter or '/'); returns where it ends.
std::size_t read_tag(std::string_view html, std::size_t at, Tag& tag) {
  tag = {};
  ++at;
  if (at < html.size() && html[at] == '/') {
    tag.closing = true;
    ++at;
  }
  const std::size_t name_start = at;
  while (at < html.size() && !is_space(html[at]) && html[at] != '>' && html[at] != '/') {
    ++at;
  }
  tag.name = lowercase(html.substr(name_start, at - name_start));
  while (at < html.size() && html[at] != '>') {
    if (is_space(html[at])) {
      ++at;
      continue;
    }
    if (html[at] == '/') {
      // Set only by a slash right before '>'. In a tag that ends with href=x/> the slash belongs
      // to the unquoted value, so the tag isn't self-closing.
      tag.self_closing = at + 1 < html.size() && html[at + 1] == '>';
      ++at;
      continue;
    }
    const std::size_t key_start = at;
    while (at < html.size() && !is_space(html[at]) && html[at] != '>' && html[at] != '=' &&
           !(html[at] == '/' && at + 1 < html.size() && html[at + 1] == '>')) {
      ++at;
    }
    std::string key = lowercase(html.substr(key_start, at - key_start));
    while (at < html.size() && is_space(html[at])) {
      ++at;
    }
    std::string value;
    if (at < html.size() && html[at] == '=') {
      ++at;
      while (at < html.size() && is_space(html[at])) {
        ++at;
      }
      if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
        const char quote = html[at];
        // A missing closing quote makes the value run to the end of the page; the two min calls
        // keep the positions within it.
        const auto close = std::min(html.find(quote, at + 1), html.size());
        value = html.substr(at + 1, close - at - 1);
        at = std::min(close + 1, html.size());
      } else {
        const std::size_t value_start = at;
        while (at < html.size() && !is_space(html[at]) && html[at] != '>') {
          ++at;
        }
        value = html.substr(value_start, at - value_start);
      }
    }
    if (key.empty()) {
      ++at;  // a stray character; move on
      continue;
    }
    tag.attributes.emplace_back(std::move(key), std::move(value));
  }
  return std::min(at + 1, html.size());
}

// Elements a visitor doesn't see: hidden ones and the site's own menus and footers.
bool is_hidden_element(const Tag& tag, bool inside_content) {
  if (is_hidden_content(tag.name) || tag.name == "nav" || tag.name == "footer") {
    return true;
  }
  if (tag.name == "header" && !inside_content) {
    return true;  // the page's banner; a header inside an article belongs to it
  }
  if (tag.attribute("hidden")) {
    return true;
  }
  if (const auto aria = tag.attribute("aria-hidden"); aria && lowercase(*aria) == "true") {
    return true;
  }
  if (const auto role = tag.attribute("role")) {
    const std::string value = lowercase(*role);
    if (is_one_of(value, {"navigation", "banner", "contentinfo", "search", "dialog"})) {
      return true;
    }
  }
  if (const auto style = tag.attribute("style")) {
    std::string compact;
    // Removing the white space lets "Display : None" match "display:none".
    for (const char c : lowercase(*style)) {
      if (!is_space(c)) {
        compact += c;
      }
    }
    if (compact.find("display:none") != std::string::npos ||
        compact.find("visibility:hidden") != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Builds the text line by line, with runs of white space made one space.
class TextBuilder {
 public:
  // White space inside a line only sets a flag, and the space is written when the next character
  // arrives, so "a \n b" becomes "a b" even when it comes in several calls. The first character of
  // a line also brings in the list marker, so an empty item leaves none.
  void add_text(std::string_view text) {
    for (const char c : text) {
      if (is_space(c)) {
        space_ = !line_.empty();
        continue;
      }
      if (line_.empty()) {
        line_ = prefix_;
        prefix_.clear();
      } else if (space_) {
        line_ += ' ';
      }
      space_ = false;
      line_ += c;
    }
  }
  // An empty line is dropped, so neighbouring block tags don't leave blank lines. The prefix is
  // kept: with a p inside an li, the break at the p must not lose the "- ".
  void break_line() {
    if (!line_.empty()) {
      out_ += line_;
      out_ += '\n';
      line_.clear();
    }
    space_ = false;
  }
  void space() { space_ = !line_.empty(); }
  void start_item() {
    break_line();
    prefix_ = "- ";
  }
  // Drops a marker that no text used, which would otherwise land on the text after an empty item.
  void end_item() { prefix_.clear(); }
  void cell_separator() {
    // An empty first cell gets no separator, so the line starts with the next cell's text.
    if (!line_.empty()) {
      line_ += " | ";
    }
    space_ = false;
  }
  std::string finish() {
    break_line();
    if (!out_.empty()) {
      out_.pop_back();
    }
    return std::move(out_);
  }

 private:
  std::string out_;
  std::string line_;
  std::string prefix_;
  bool space_ = false;
};

// Spaces that aren't ASCII (no-break, thin, narrow) become plain spaces for the extractor.
std::string plain_spaces(std::string text) {
  static constexpr std::array<std::string_view, 6> kSpaces{
      "\xC2\xA0", "\xE2\x80\x89", "\xE2\x80\xAF", "\xE2\x80\x82", "\xE2\x80\x83", "\xE3\x80\x80"};
  for (const auto space : kSpaces) {
    for (auto at = text.find(space); at != std::string::npos; at = text.find(space, at + 1)) {
      text.replace(at, space.size(), " ");
    }
  }
  // Soft hyphens and zero-width characters are invisible.
  static constexpr std::array<std::string_view, 4> kInvisible{"\xC2\xAD", "\xE2\x80\x8B",
                                                              "\xE2\x80\x8C", "\xE2\x80\x8D"};
  for (const auto invisible : kInvisible) {
    // Searches again from the same place, since erasing moves the next bytes there.
    for (auto at = text.find(invisible); at != std::string::npos; at = text.find(invisible, at)) {
      text.erase(at, invisible.size());
    }
  }
  return text;
}

}  // namespace

std::string page_text(std::string_view html) {
  TextBuilder text;
  std::string hidden_name;  // the element being skipped, with how deep it is nested
  int hidden_depth = 0;
  int content_depth = 0;  // inside main, article or section
  int cell_depth = 0;
  bool row_has_cell = false;
  Tag tag;
  std::size_t at = 0;
  while (at < html.size()) {
    const auto open = html.find('<', at);
    if (open != at) {
      const auto end = std::min(open, html.size());
      if (hidden_depth == 0) {
        // Decoding comes after the split into tags and text, so an escaped "<" is shown as a
        // character and can't start a tag.
        text.add_text(plain_spaces(decode_entities(html.substr(at, end - at))));
      }
      at = end;
      continue;
    }
    const std::string_view rest = html.substr(at);
    // Tested before the other "<!" forms because a comment may contain '>'. One that is never
    // closed drops the rest of the page.
    if (rest.starts_with("<!--")) {
      const auto close = html.find("-->", at + 4);
      at = close == std::string_view::npos ? html.size() : close + 3;
      continue;
    }
    if (rest.starts_with("<!") || rest.starts_with("<?")) {
      at = std::min(html.find('>', at), html.size() - 1) + 1;
      continue;
    }
    const bool starts_tag =
        rest.size() > 1 && (std::isalpha(static_cast<unsigned char>(rest[1])) != 0 ||
                            (rest[1] == '/' && rest.size() > 2 &&
                             std::isalpha(static_cast<unsigned char>(rest[2])) != 0));
    // A '<' without a letter after it, or after its slash, is plain text: "5 < 6" comes out
    // unchanged.
    if (!starts_tag) {
      if (hidden_depth == 0) {
        text.add_text("<");
      }
      ++at;
      continue;
    }
    at = read_tag(html, at, tag);
    // Runs even within a hidden element, so a tag written inside a script string there can't
    // change hidden_depth. A self-closing slash is ignored, and without an end tag the rest of the
    // page is dropped.
    if (!tag.closing && is_raw_text(tag.name)) {
      const std::string end_tag = "</" + tag.name;
      std::size_t search = at;
      while (true) {
        const auto close = html.find('<', search);
        if (close == std::string_view::npos) {
          at = html.size();
          break;
        }
        if (lowercase(html.substr(close, end_tag.size())) == end_tag) {
          at = std::min(html.find('>', close), html.size() - 1) + 1;
          break;
        }
        search = close + 1;
      }
      continue;  // none of it is shown: scripts, styles, the title, fallbacks
    }
    if (hidden_depth > 0) {
      // Only tags of the same name count. For nav, nav, /nav, /nav the depth goes 1, 2, 1, 0 and
      // text is shown again after the last. Without its end tag the element hides the rest of the
      // page.
      if (tag.name == hidden_name && !is_void(tag.name)) {
        hidden_depth += tag.closing ? -1 : (tag.self_closing ? 0 : 1);
      }
      continue;
    }
    if (!tag.closing && !is_void(tag.name) && !tag.self_closing &&
        is_hidden_element(tag, content_depth > 0)) {
      hidden_name = tag.name;
      hidden_depth = 1;
      continue;
    }
    const bool content = is_one_of(tag.name, {"main", "article", "section"});
    if (content) {
      // A stray end tag must not push the depth below zero, or a later article would not count as
      // content.
      content_depth = std::max(0, content_depth + (tag.closing ? -1 : 1));
    }
    if (tag.name == "td" || tag.name == "th") {
      if (!tag.closing) {
        if (row_has_cell) {
          text.cell_separator();
        }
        row_has_cell = true;
        ++cell_depth;
      } else {
        cell_depth = std::max(0, cell_depth - 1);
      }
      continue;
    }
    if (tag.name == "tr") {
      row_has_cell = false;
      // Clears cells whose end tags were left out, so they don't make later blocks look like cell
      // content.
      cell_depth = 0;
      text.break_line();
      continue;
    }
    if (tag.name == "li") {
      if (tag.closing) {
        text.break_line();
        text.end_item();
      } else {
        text.start_item();
      }
      continue;
    }
    if (is_block(tag.name)) {
      // Blocks in a cell only separate words, which keeps a table row on one line: two paragraphs
      // "Mon" and "9-5" give "Mon 9-5". A nested table still starts a new line.
      if (cell_depth > 0 && tag.name != "table") {
        text.space();
      } else {
        text.break_line();
      }
    }
  }
  return valid_utf8(text.finish());
}

}  // namespace zavo::website
