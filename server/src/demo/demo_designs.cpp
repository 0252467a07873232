/*
 * Builds one finished design as a JSON document and wraps it in a version record with its note,
 * issues and steps. box makes the fields that all layers share, text adds words and type on top of
 * them, and cover and inside each place the layers of one page on a 1080 by 1080 square.
 * harbourside_winter_design joins the two pages and fills in the record. Nothing is stored here:
 * the caller gets a plain value and decides what to do with it.
 */
#include "demo/demo_designs.h"

#include "demo/demo_brand.h"

namespace zavo::demo {
namespace {

using nlohmann::json;

// Harbourside's brand kit (see demo_brand.cpp).
constexpr const char* kTeal = "#0F3D3E";
constexpr const char* kGold = "#F2B134";
constexpr const char* kCream = "#FFF8EC";
constexpr const char* kHeadingFont = "Instrument Sans";
constexpr const char* kBodyFont = "Poppins";

json box(const char* id, const char* kind, int x, int y, int w, int h) {
  return {{"id", id}, {"kind", kind}, {"x", x}, {"y", y}, {"w", w}, {"h", h}};
}

// The defaults go in first and style is merged last, so a key in style replaces a default: the
// cover heading's line_height of 1.1 wins over 1.2, and the call to action's center wins over
// left. Merged the other way round, the defaults would undo both.
json text(const char* id, int x, int y, int w, int h, const char* words, json style) {
  json layer = box(id, "text", x, y, w, h);
  layer.update({{"text", words}, {"align", "left"}, {"line_height", 1.2}});
  layer.update(style);
  return layer;
}

// The heading and the logo keep a side margin of 72: the logo spans 904 to 1008, which leaves 72
// of 1080. The photo fills the lower half (540 + 540 = 1080), and the band ends at 486, clear of
// the photo's top edge.
json cover() {
  json photo = box("cover_photo", "photo", 0, 540, 1080, 540);
  photo.update({{"name", "Van at the depot"}, {"src", kHarbourVanPhoto}});
  json band = box("cover_band", "shape", 72, 470, 240, 16);
  band.update({{"name", "Gold band"}, {"shape", "rect"}, {"fill", kGold}, {"radius", 8}});
  json logo = box("cover_logo", "logo", 904, 72, 104, 104);
  logo["name"] = "Logo";
  return {{"ground", kTeal},
          {"layers", json::array({photo, band,
                                  text("cover_heading", 72, 200, 800, 240,
                                       "Is your hot water\nready for winter?",
                                       {{"name", "Heading"},
                                        {"font", kHeadingFont},
                                        {"size", 88},
                                        {"weight", 700},
                                        {"colour", "#FFFFFF"},
                                        {"line_height", 1.1}}),
                                  logo})}};
}

json inside() {
  json button = box("cta_button", "shape", 72, 820, 936, 152);
  // The radius is half of the button's height of 152, which makes the ends round; a change of
  // height needs a new radius. The button covers y 820 to 972 and cta_text 864 to 928, so the
  // label sits 44 in from both edges.
  button.update({{"name", "Button"}, {"shape", "rect"}, {"fill", kGold}, {"radius", 76}});
  return {{"ground", kCream},
          {"layers",
           json::array({text("inside_heading", 72, 96, 936, 120, "A 30-minute check, $89",
                             {{"name", "Heading"},
                              {"font", kHeadingFont},
                              {"size", 64},
                              {"weight", 700},
                              {"colour", kTeal}}),
                        text("inside_body", 72, 260, 936, 440,
                             "We test the tempering valve and the relief valve, look for leaks "
                             "and corrosion, and tell you honestly how many winters your "
                             "cylinder has left.\n\nWellington, the Hutt Valley and Porirua, "
                             "weekdays 7:30 to 5.",
                             {{"name", "Body"},
                              {"font", kBodyFont},
                              {"size", 32},
                              {"weight", 400},
                              {"colour", kTeal},
                              {"line_height", 1.4}}),
                        button,
                        text("cta_text", 72, 864, 936, 64, "Book your check: 04 555 0142",
                             {{"name", "Call to action"},
                              {"font", kHeadingFont},
                              {"size", 48},
                              {"weight", 700},
                              {"colour", kTeal},
                              {"align", "center"}})})}};
}

}  // namespace

// The issue quotes the body text on page 2 at 32 px, which has to agree with the size set in
// inside. json::array keeps issues a list even though it holds one object.
areas::office::DesignVersion harbourside_winter_design(store::TimePoint at) {
  return {
      .number = 1,
      .note = "First layout from the brief",
      .made_by = "team",
      .doc = {{"v", 1},
              {"format", "post"},
              {"width", 1080},
              {"height", 1080},
              {"pages", json::array({cover(), inside()})}},
      .issues = json::array({{{"legibility", true},
                              {"text",
                               "The body text on page 2 is 32 px: it reads, but it is "
                               "small on a phone. Try 36 px."}}}),
      .steps = json::array(
          {{{"at", 0}, {"who", "Designer"}, {"label", "Set up a square post in the brand colours"}},
           {{"at", 12},
            {"who", "Copywriter"},
            {"label", "Wrote the heading, the offer and the call to action"}},
           {{"at", 27}, {"who", "Designer"}, {"label", "Placed the van photo and the logo"}},
           {{"at", 41}, {"who", "Checker"}, {"label", "Checked contrast and text sizes"}}}),
      .created_at = at};
}

}  // namespace zavo::demo
