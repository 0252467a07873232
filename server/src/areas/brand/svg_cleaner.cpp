/*
 * Rewrites an SVG by parsing it with expat and writing a new document from the events, so only
 * what is explicitly written out survives. clean_svg hooks a Cleaner up to the parser; its start,
 * characters and end calls append to one text and share the stack of open elements and the count
 * of skipped levels. Comments, processing instructions and the document type get no output of
 * their own and vanish. A refusal stops the parse and is looked at before the parser's own status.
 */
#include "areas/brand/svg_cleaner.h"

#include <expat.h>

#include <climits>
#include <memory>
#include <optional>
#include <vector>

#include "areas/brand/svg_allowlist.h"

namespace zavo::areas::brand {
namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
constexpr std::string_view kXlinkNamespace = "http://www.w3.org/1999/xlink";
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
// Expat names an element or attribute in a namespace "namespace local-name".
constexpr char kNameSeparator = ' ';

constexpr std::string_view kUnreadable = "That SVG could not be read.";
constexpr std::string_view kDeclaresEntities =
    "That SVG declares entities of its own, which a logo can't use.";
constexpr std::string_view kNothingToDraw = "That SVG has nothing left to draw once cleaned.";

struct Name {
  std::string_view space;  // empty when in no namespace
  std::string_view local;
};

// Splits at the last separator, because a local name can't hold a space while a namespace might.
// Both parts are views into the caller's string, here one that expat owns and keeps only for the
// length of the callback.
Name split_name(std::string_view name) {
  const auto at = name.rfind(kNameSeparator);
  if (at == std::string_view::npos) {
    return {{}, name};
  }
  return {name.substr(0, at), name.substr(at + 1)};
}

// Expat hands over text with its references already resolved, so markup characters must become
// references again, or escaped text in the source would come out as real elements. Attribute
// values are written between double quotes, so only that quote needs escaping.
void append_escaped(std::string& out, std::string_view text, bool in_attribute) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += in_attribute ? "&quot;" : "\"";
        break;
      // Written as references so that reading the text again gives these characters back
      // rather than spaces or line ends.
      case '\r':
        out += "&#13;";
        break;
      case '\t':
        out += in_attribute ? "&#9;" : "\t";
        break;
      case '\n':
        out += in_attribute ? "&#10;" : "\n";
        break;
      default:
        out += c;
    }
  }
}

bool is_blank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// A kept attribute as written out, or nothing when it is dropped.
struct KeptAttribute {
  std::string name;
  std::string value;
};

// The namespace decides first, then the name. The prefix comes from here and not from the source,
// so an xlink link is written as xlink:href whatever prefix the sender bound to that namespace.
std::optional<KeptAttribute> keep_attribute(std::string_view expat_name, std::string_view value) {
  const auto name = split_name(expat_name);
  const bool same_document = value.starts_with('#');
  if (name.space == kXlinkNamespace) {
    if (name.local == "href" && same_document) {
      return KeptAttribute{"xlink:href", std::string(value)};
    }
    return std::nullopt;
  }
  if (name.space == kXmlNamespace) {
    if (name.local == "space" || name.local == "lang") {
      return KeptAttribute{"xml:" + std::string(name.local), std::string(value)};
    }
    return std::nullopt;
  }
  // An attribute without a prefix is in no namespace even when its element is in one, so ordinary
  // SVG attributes get past this point and those of other vocabularies stop here.
  if (!name.space.empty()) {
    return std::nullopt;
  }
  // The allowlist doesn't name href, so this branch alone decides whether a link stays.
  if (name.local == "href") {
    return same_document ? std::optional<KeptAttribute>({"href", std::string(value)})
                         : std::nullopt;
  }
  // This must come before the general check: "style" is a listed attribute too, and there its
  // value would be kept or dropped whole, without a look at its single declarations.
  if (name.local == "style") {
    auto style = clean_style(value);
    return style ? std::optional<KeptAttribute>({"style", std::move(*style)}) : std::nullopt;
  }
  if (!is_svg_attribute(name.local) || reaches_outside(value)) {
    return std::nullopt;
  }
  return KeptAttribute{std::string(name.local), std::string(value)};
}

// Writes the kept document while expat reads the sent one.
class Cleaner {
 public:
  explicit Cleaner(XML_Parser parser) : parser_(parser) {}

  std::string_view refusal() const { return refusal_; }
  bool drew_something() const { return shapes_ > 0; }

  std::string take_text() {
    if (uses_xlink_) {
      // Whether xlink is used is known only after the last element, so its declaration goes in
      // afterwards, at the spot noted when the root tag was written. The text is moved out, so
      // this is called once, at the end.
      text_.insert(root_namespaces_end_, " xmlns:xlink=\"" + std::string(kXlinkNamespace) + "\"");
    }
    return std::move(text_);
  }

  void start(std::string_view expat_name, const XML_Char** attributes) {
    const auto name = split_name(expat_name);
    const bool root = open_.empty() && skipped_depth_ == 0 && !seen_root_;
    // Each start inside a dropped element or a stylesheet adds a level and each end takes one
    // away. A dropped element with one child goes 1, 2, 1, 0, and writing resumes at 0.
    if (skipped_depth_ > 0 || in_stylesheet_) {
      ++skipped_depth_;
      return;
    }
    // Elements in no namespace are accepted as SVG, so a file that leaves out the declaration
    // still works; the root gets it when written.
    const auto role =
        name.space.empty() || name.space == kSvgNamespace ? svg_role(name.local) : SvgRole::dropped;
    if (root) {
      seen_root_ = true;
      if (name.local != "svg" || role == SvgRole::dropped) {
        refuse(kUnreadable);
        return;
      }
    }
    if (role == SvgRole::dropped) {
      ++skipped_depth_;
      return;
    }
    // The style element is not put on the stack or written yet, because whether it stays depends
    // on its whole text, which end() judges. Its attributes are not carried over.
    if (role == SvgRole::stylesheet) {
      in_stylesheet_ = true;
      stylesheet_.clear();
      return;
    }
    close_open_tag();
    text_ += "<";
    text_ += name.local;
    if (root) {
      text_ += " xmlns=\"" + std::string(kSvgNamespace) + "\"";
      root_namespaces_end_ = text_.size();
    }
    // Expat passes names and values in turn, with a null pointer after the last pair.
    for (auto at = attributes; *at != nullptr; at += 2) {
      const auto kept = keep_attribute(at[0], at[1]);
      if (!kept) {
        continue;
      }
      uses_xlink_ = uses_xlink_ || kept->name == "xlink:href";
      text_ += " " + kept->name + "=\"";
      append_escaped(text_, kept->value, true);
      text_ += "\"";
    }
    if (role == SvgRole::shape || role == SvgRole::text) {
      ++shapes_;
    }
    // The name is copied because expat's string is gone by the time the matching end tag is
    // written.
    open_.push_back({std::string(name.local), role == SvgRole::text || role == SvgRole::text_part});
    tag_open_ = true;
  }

  void end() {
    // Skipped levels come before the stylesheet, since an element inside a style element is in
    // both states and its end must not finish the sheet.
    if (skipped_depth_ > 0) {
      --skipped_depth_;
      return;
    }
    if (in_stylesheet_) {
      in_stylesheet_ = false;
      if (!is_blank(stylesheet_) && is_safe_stylesheet(stylesheet_)) {
        // The parent's tag is closed only when a sheet is really written, so a parent left with no
        // content can still end as an empty element.
        close_open_tag();
        text_ += "<style>";
        append_escaped(text_, stylesheet_, false);
        text_ += "</style>";
      }
      return;
    }
    // Expat can still report the end of an empty element whose start stopped the parse. A refused
    // root was never put on the stack, so without this test back() would read an empty vector.
    if (open_.empty()) {
      return;
    }
    if (tag_open_) {
      text_ += "/>";
      tag_open_ = false;
    } else {
      text_ += "</" + open_.back().name + ">";
    }
    open_.pop_back();
  }

  void characters(std::string_view text) {
    if (skipped_depth_ > 0 || open_.empty()) {
      return;
    }
    // Expat may deliver one run of text in several calls, so the pieces are gathered and judged
    // together in end().
    if (in_stylesheet_) {
      stylesheet_ += text;
      return;
    }
    // Only text elements hold words; elsewhere only the spaces between elements are kept.
    if (!open_.back().holds_text && !is_blank(text)) {
      return;
    }
    close_open_tag();
    append_escaped(text_, text, false);
  }

  // The sentence is kept as a view, so it must outlive the Cleaner, as the constants above do.
  // XML_FALSE makes the stop final: the parse can't be resumed and XML_Parse reports an error.
  void refuse(std::string_view sentence) {
    refusal_ = sentence;
    XML_StopParser(parser_, XML_FALSE);
  }

 private:
  struct Open {
    std::string name;
    bool holds_text;
  };

  // A start tag is left without its closing bracket until content follows, which lets end() write
  // an element with no kept content in the short form.
  void close_open_tag() {
    if (tag_open_) {
      text_ += ">";
      tag_open_ = false;
    }
  }

  XML_Parser parser_;
  std::string text_;
  std::vector<Open> open_;
  std::size_t root_namespaces_end_ = 0;
  int skipped_depth_ = 0;
  bool tag_open_ = false;
  bool seen_root_ = false;
  bool uses_xlink_ = false;
  bool in_stylesheet_ = false;
  std::string stylesheet_;
  int shapes_ = 0;
  std::string_view refusal_;
};

Cleaner& cleaner_of(void* user_data) {
  return *static_cast<Cleaner*>(user_data);
}

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using ParserHandle = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserFree>;

}  // namespace

std::variant<std::string, PictureRefusal> clean_svg(std::string_view svg) {
  // XML_Parse takes the length as an int, so a larger size would not survive the cast below.
  if (svg.size() > static_cast<std::size_t>(INT_MAX)) {
    return PictureRefusal{std::string(kUnreadable)};
  }
  ParserHandle parser(XML_ParserCreateNS(nullptr, kNameSeparator));
  if (!parser) {
    return PictureRefusal{std::string(kUnreadable)};
  }
  Cleaner cleaner(parser.get());
  XML_SetUserData(parser.get(), &cleaner);
  XML_SetElementHandler(
      parser.get(),
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        cleaner_of(data).start(name, attributes);
      },
      [](void* data, const XML_Char*) { cleaner_of(data).end(); });
  XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int length) {
    cleaner_of(data).characters(std::string_view(text, static_cast<std::size_t>(length)));
  });
  // Declared entities are how a few bytes expand into gigabytes or pull in other files: the
  // parse stops at the first declaration, before anything refers to it.
  XML_SetEntityDeclHandler(
      parser.get(),
      [](void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
         const XML_Char*, const XML_Char*) { cleaner_of(data).refuse(kDeclaresEntities); });
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  // The final 1 says that this is all the input, so a document that breaks off early is an error
  // instead of a wait for more.
  const auto status = XML_Parse(parser.get(), svg.data(), static_cast<int>(svg.size()), 1);
  // A stop through refuse() also gives a failed status, so this test must come first or the
  // specific sentence would be lost to the general one.
  if (!cleaner.refusal().empty()) {
    return PictureRefusal{std::string(cleaner.refusal())};
  }
  if (status != XML_STATUS_OK) {
    return PictureRefusal{std::string(kUnreadable)};
  }
  if (!cleaner.drew_something()) {
    return PictureRefusal{std::string(kNothingToDraw)};
  }
  return cleaner.take_text();
}

}  // namespace zavo::areas::brand
