// The brand kit over HTTP: who may change it, pictures judged by content and kept per business,
// their replies, the limits on uploads, and the activity log.
#include <httplib.h>
#include <zlib.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "areas/brand/picture_type.h"
#include "demo/demo_brand.h"
#include "settings/design_fonts.h"
#include "support/brand_pictures.h"
#include "support/demo_fixture.h"
#include "support/raw_client.h"

namespace zavo::testing {
namespace {

using areas::brand::picture_type;
using areas::brand::PictureType;
using nlohmann::json;

const std::string kVan(demo::kHarbourVanPhoto);
const std::string kConsoleOrigin = "http://localhost:5173";
// Two messages because a logo may be an SVG while brand photos and design pictures may not.
const std::string kLogoRefusal = "That file isn't a PNG, JPEG, WebP or SVG picture.";
const std::string kPhotoRefusal = "That file isn't a PNG, JPEG or WebP picture.";
// An SVG opened on its own is a document that could run scripts. The policy forbids that and
// outside resources, while inline styles and data: images still let the drawing render.
const std::string kSvgPolicy =
    "sandbox; default-src 'none'; style-src 'unsafe-inline'; img-src data:; script-src 'none'";

// Status stays 0 when no reply came, which matches no HTTP status a test expects.
struct Answer {
  int status = 0;
  std::string body;
  httplib::Headers headers;

  // With exceptions turned off, a body that isn't JSON parses to a discarded value instead of
  // throwing.
  json parsed() const { return json::parse(body, nullptr, false); }
  // Needs a JSON object as the body: a missing "message" gives an empty string, but value() throws
  // on anything that isn't an object.
  std::string message() const { return parsed().value("message", ""); }
  // A missing header reads as an empty string, so a comparison fails with a readable message. Use
  // has_header() where absent and empty must be told apart.
  std::string header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
  }
  bool has_header(const std::string& name) const { return headers.count(name) > 0; }
};

// Highest byte first, as PNG stores its lengths and checksums: 258 becomes 00 00 01 02. Only the
// low 32 bits are written.
std::string big_endian32(std::size_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
  }
  return bytes;
}

// A valid PNG of at least `size` bytes: the small one with a private chunk of filler before its
// end, which decoders skip.
std::string large_png(std::size_t size) {
  // The case of the letters carries meaning in PNG: a small first letter marks the chunk as
  // optional, which is why decoders may skip it, a small second one as private, and the third must
  // be a capital. The checksum is taken over this type and the filler together.
  const std::string chunk = "zzZz" + std::string(size, 'z');
  const auto crc =
      crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()));
  // IEND has no data, so it is exactly the last 12 bytes. The filler chunk has to go before it
  // because IEND must come last. The result is `size` + 12 bytes longer than the small PNG.
  const auto end = kPng.size() - 12;  // IEND
  return std::string(kPng.substr(0, end)) + big_endian32(size) + chunk + big_endian32(crc) +
         std::string(kPng.substr(end));
}

// The tests work through real HTTP requests: call() sends them, upload() adds a picture's label on
// top of it, and kit() and brand_events() read back the state that a change should or shouldn't
// have touched.
class Brand : public DemoServerTest {
 protected:
  // A caller from the second demo business, used to show that kits and pictures stay apart.
  std::string rimu_admin() { return token("usr_hannah", demo::kRimuPhysio); }

  // An empty token leaves out the Authorization header, which is how the tests send a request from
  // nobody. A method other than PUT, POST or DELETE goes out as GET, and GET and DELETE drop the
  // body and content type. Each call opens its own client, so no connection carries over.
  Answer call(const std::string& method, const std::string& path, const std::string& token,
              const std::string& body = {}, const std::string& content_type = "application/json",
              httplib::Headers headers = {}) {
    httplib::Client client("127.0.0.1", server().port());
    if (!token.empty()) {
      headers.emplace("Authorization", "Bearer " + token);
    }
    // The lambda lets one const result hold the reply from whichever method was sent. A false
    // result means that no HTTP reply arrived at all; an error status such as 404 still counts as
    // a result.
    const auto result = [&] {
      if (method == "PUT") {
        return client.Put(path, headers, body, content_type);
      }
      if (method == "POST") {
        return client.Post(path, headers, body, content_type);
      }
      if (method == "DELETE") {
        return client.Delete(path, headers);
      }
      return client.Get(path, headers);
    }();
    if (!result) {
      // A non-fatal failure, because the fatal ASSERT macros can't be used in a function that
      // returns a value.
      ADD_FAILURE() << method << " " << path << ": no answer";
      return {};
    }
    return {result->status, result->body, result->headers};
  }
  // A picture sent as the console sends it; the Content-Type is whatever the browser guessed.
  Answer upload(const std::string& method, const std::string& path, const std::string& token,
                std::string_view bytes, std::optional<std::string> label = std::nullopt,
                const std::string& content_type = "application/octet-stream") {
    httplib::Headers headers;
    // No label means no header, while an empty label sends an empty header. The text goes out
    // unchanged, so callers must percent-encode it themselves.
    if (label) {
      headers.emplace("X-Photo-Label", *label);
    }
    return call(method, path, token, std::string(bytes), content_type, headers);
  }
  // The status isn't checked here, so an error reply shows up as a mismatch in the test that
  // compares the kit.
  json kit(const std::string& token) { return call("GET", "/v1/brand", token).parsed(); }
  // The filter keeps other categories of activity out of the counts that the tests compare.
  json brand_events(const std::string& token) {
    return call("GET", "/v1/audit-events?category=brand", token).parsed()["events"];
  }
};

TEST_F(Brand, EachDemoBusinessHasItsOwnKitAndThePostCardShowsItsPhoto) {
  const auto harbourside = kit(admin());
  EXPECT_EQ(harbourside["primary_colour"], "#0F3D3E");
  EXPECT_TRUE(harbourside["has_logo"]);
  ASSERT_EQ(harbourside["photos"].size(), 4u);
  // Comparing the whole object also proves that a photo carries nothing beyond its id and label.
  EXPECT_EQ(harbourside["photos"][0], json({{"id", kVan}, {"label", "Van at the depot"}}));
  // Arrays compare in order, so the kit must offer the fonts in the same order as design_fonts().
  json families = json::array();
  for (const auto& font : settings::design_fonts()) {
    families.push_back(font.family);
  }
  EXPECT_EQ(harbourside["fonts"], families);
  for (const char* field : {"heading_font", "body_font"}) {
    EXPECT_NE(settings::find_design_font(harbourside[field].get<std::string>()), nullptr);
  }

  const auto rimu = kit(rimu_admin());
  EXPECT_NE(rimu["primary_colour"], harbourside["primary_colour"]);
  EXPECT_NE(rimu["tone"], harbourside["tone"]);
  EXPECT_EQ(rimu["photos"].size(), 3u);
  EXPECT_TRUE(rimu["has_logo"]);
  const auto logos = std::vector{call("GET", "/v1/brand/logo", admin()),
                                 call("GET", "/v1/brand/logo", rimu_admin())};
  for (const auto& logo : logos) {
    EXPECT_EQ(logo.status, 200);
    EXPECT_EQ(picture_type(logo.body), PictureType::svg);
  }
  EXPECT_NE(logos[0].body, logos[1].body);

  // Each photo is fetched with a token of the business that owns it. A set keeps identical bodies
  // once, so its size equals the number of photos only if no two pictures have the same bytes.
  for (const auto& business : {harbourside, rimu}) {
    std::set<std::string> pictures;
    for (const auto& photo : business["photos"]) {
      const auto served = call("GET", "/v1/brand/photos/" + photo["id"].get<std::string>(),
                               business == rimu ? rimu_admin() : viewer());
      EXPECT_EQ(picture_type(served.body), PictureType::png) << photo;
      pictures.insert(served.body);
    }
    EXPECT_EQ(pictures.size(), business["photos"].size()) << "each photo is its own picture";
  }

  const auto drafts = call("GET", "/v1/office/drafts", viewer()).parsed()["drafts"];
  const auto post = std::find_if(drafts.begin(), drafts.end(),
                                 [](const json& draft) { return draft["kind"] == "post"; });
  // Must be fatal: the next lines dereference the iterator, which would be invalid if no draft
  // were a post.
  ASSERT_NE(post, drafts.end());
  EXPECT_EQ((*post)["card"]["photo_id"], kVan);
  EXPECT_TRUE((*post)["card"]["logo"]);
  // The card holds a brand photo's id, and the address for design pictures has to serve that id
  // too, for a viewer as well.
  const auto photo = call("GET", "/v1/office/designs/images/" + kVan, viewer());
  EXPECT_EQ(photo.status, 200);
  EXPECT_EQ(picture_type(photo.body), PictureType::png);
}

TEST_F(Brand, SavingTheKitChecksEveryFieldAndNamesTheOneThatIsWrong) {
  const std::string mere = admin();
  const auto before = kit(mere);
  // 400 characters that take 800 bytes. With one more letter they are refused below, and alone
  // they are saved, which fixes the limit at 400 and shows that it counts characters.
  std::string macrons;
  for (int i = 0; i < 400; ++i) {
    macrons += "\u0101";
  }
  struct Case {
    json body;
    std::string message;
  };
  const std::string main =
      "The main colour must be # and six hexadecimal digits (0–9, A–F), like #14532D.";
  const std::string accent =
      "The accent colour must be # and six hexadecimal digits (0–9, A–F), like #F2B134.";
  // The colours fail for a missing #, a letter past F, seven digits, three digits and a number in
  // place of text; the last gets the same message as a badly written colour. Lower-case "fraunces"
  // is refused too.
  const Case cases[] = {
      {{{"primary_colour", "14532D"}}, main},
      {{{"primary_colour", "#14532G"}}, main},
      {{{"primary_colour", "#14532DD"}}, main},
      {{{"accent_colour", "#FFF"}}, accent},
      {{{"accent_colour", 0xF2B134}}, accent},
      {{{"heading_font", "Comic Sans MS"}}, "Choose a heading font from the list."},
      {{{"body_font", "fraunces"}}, "Choose a body font from the list."},
      {{{"tone", macrons + "a"}}, "Keep how you sound to 400 characters."},
      // The first wrong field is named; nothing of the body is kept.
      {{{"tone", "Fine."}, {"heading_font", "Papyrus"}}, "Choose a heading font from the list."},
  };
  for (const auto& c : cases) {
    const auto reply = call("PUT", "/v1/brand", mere, c.body.dump());
    EXPECT_EQ(reply.status, 422) << c.body.dump();
    EXPECT_EQ(reply.message(), c.message) << c.body.dump();
  }
  // Read once after all the refusals. The last body held a valid tone beside its wrong font, so an
  // unchanged kit shows that a body is taken whole or not at all.
  EXPECT_EQ(kit(mere), before);

  // Covers what saving tidies: a lower-case colour is stored in capitals, an empty accent is
  // allowed and stays empty, and the spaces around the tone go before it is measured, since 404
  // characters would otherwise be too many.
  const auto saved = call("PUT", "/v1/brand", mere,
                          json({{"primary_colour", "#14532d"},
                                {"accent_colour", ""},
                                {"heading_font", "DM Serif Display"},
                                {"body_font", "Gelasio"},
                                {"tone", "  " + macrons + "  "}})
                              .dump());
  ASSERT_EQ(saved.status, 200) << saved.body;
  const auto stored = saved.parsed();
  EXPECT_EQ(stored["primary_colour"], "#14532D");
  EXPECT_EQ(stored["accent_colour"], "");
  EXPECT_EQ(stored["heading_font"], "DM Serif Display");
  EXPECT_EQ(stored["tone"], macrons) << "400 characters of two bytes each fit";
  // The photos have their own addresses, so saving the other fields must leave them alone.
  EXPECT_EQ(stored["photos"], before["photos"]);

  // A field left out stays as it was.
  const auto partial = call("PUT", "/v1/brand", mere, json({{"body_font", "Poppins"}}).dump());
  EXPECT_EQ(partial.parsed()["primary_colour"], "#14532D");
  EXPECT_EQ(partial.parsed()["body_font"], "Poppins");
  // The reply to a save must equal what another person then reads, so a client can use it without
  // fetching the kit again.
  EXPECT_EQ(kit(viewer()), partial.parsed());
}

TEST_F(Brand, OnlyAdminsChangeTheKitAndOnlyThoseWhoPrepareWorkAddDesignPictures) {
  const std::string photo = "/v1/brand/photos/" + kVan;
  struct Change {
    std::string method;
    std::string path;
    std::string body;
  };
  // Each of these would be a sensible request from an admin, so a 403 can only come from the
  // caller's role.
  const Change admin_changes[] = {
      {"PUT", "/v1/brand", R"({"tone":"Loud."})"},
      {"PUT", "/v1/brand/logo", std::string(kPng)},
      {"DELETE", "/v1/brand/logo", ""},
      {"POST", "/v1/brand/photos", std::string(kPng)},
      {"DELETE", photo, ""},
  };
  const std::string design_pictures = "/v1/office/designs/images";
  struct Person {
    std::string name;
    std::string token;
    // Decides the expected answer for design pictures, the one change here that isn't kept for
    // admins.
    bool prepares_work;
  };
  const Person people[] = {
      {"viewer", viewer(), false},
      {"operator", operator_(), true},
      {"approver", approver(), true},
  };
  const auto before = kit(admin());
  for (const auto& person : people) {
    for (const auto& change : admin_changes) {
      const auto reply = call(change.method, change.path, person.token, change.body);
      EXPECT_EQ(reply.status, 403) << person.name << " " << change.method << " " << change.path;
      EXPECT_EQ(reply.message(), "Only an admin can do that.");
    }
    // The uploads that succeed add design pictures, which aren't part of the kit, so the
    // comparison with `before` still holds at the end.
    EXPECT_EQ(upload("POST", design_pictures, person.token, kPng).status,
              person.prepares_work ? 200 : 403)
        << person.name;
    // Reading comes after the refused changes: had either DELETE gone through, the logo or the
    // photo would answer 404 here.
    for (const std::string& path :
         {std::string("/v1/brand"), std::string("/v1/brand/logo"), photo, design_pictures}) {
      EXPECT_EQ(call("GET", path, person.token).status, 200) << person.name << " reads " << path;
    }
  }
  EXPECT_EQ(kit(admin()), before);
  // Without a token the answer is 401, as opposed to the 403 for someone known who lacks the role.
  EXPECT_EQ(call("GET", "/v1/brand", "").status, 401);
  EXPECT_EQ(upload("POST", "/v1/brand/photos", "", kPng).status, 401);
}

TEST_F(Brand, UploadsAreJudgedByTheirContentNeverByTheirContentType) {
  const std::string mere = admin();
  const std::string signature_on_text = std::string(kPng.substr(0, 8)) + "Dear Mere, the invoice.";
  struct Case {
    std::string name;
    std::string path;
    std::string bytes;
    std::string content_type;
    int status;
    std::string served_as;  // or the refusal
  };
  // The rows run in order against one kit: each accepted logo replaces the one before, and the two
  // accepted photos are added to the demo's four. An empty body is a 400 with its own message,
  // while content of the wrong kind is a 415.
  const Case cases[] = {
      {"PNG logo sent as text", "/v1/brand/logo", std::string(kPng), "text/plain", 200,
       "image/png"},
      {"JPEG logo sent as PNG", "/v1/brand/logo", std::string(kJpeg), "image/png", 200,
       "image/jpeg"},
      {"WebP logo", "/v1/brand/logo", std::string(kWebp), "image/webp", 200, "image/webp"},
      {"SVG logo", "/v1/brand/logo", std::string(kSvg), "application/octet-stream", 200,
       "image/svg+xml"},
      {"text as a PNG logo", "/v1/brand/logo", "Just some notes.", "image/png", 415, kLogoRefusal},
      {"a PNG signature on text", "/v1/brand/logo", signature_on_text, "image/png", 415,
       kLogoRefusal},
      {"an empty logo", "/v1/brand/logo", "", "image/png", 400, "Choose a picture to upload."},
      {"JPEG photo", "/v1/brand/photos", std::string(kJpeg), "image/jpeg", 200, "image/jpeg"},
      {"WebP photo", "/v1/brand/photos", std::string(kWebp), "", 200, "image/webp"},
      {"SVG photo", "/v1/brand/photos", std::string(kSvg), "image/svg+xml", 415, kPhotoRefusal},
      {"an empty photo", "/v1/brand/photos", "", "image/png", 400, "Choose a picture to upload."},
      {"SVG design picture", "/v1/office/designs/images", std::string(kSvg), "image/svg+xml", 415,
       kPhotoRefusal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto method = c.path == "/v1/brand/logo" ? "PUT" : "POST";
    const auto reply = upload(method, c.path, mere, c.bytes, std::nullopt, c.content_type);
    // Fatal, because the lines below read a photo id from the reply, which an unexpected refusal
    // wouldn't have.
    ASSERT_EQ(reply.status, c.status) << reply.body;
    if (c.status != 200) {
      EXPECT_EQ(reply.message(), c.served_as);
      continue;
    }
    // The logo has a single address, while a new photo is found by its id, the last in the list.
    // Wrapping "PUT" in a string makes the comparison look at the text and not at two pointers.
    const std::string served_path =
        method == std::string("PUT")
            ? c.path
            : "/v1/brand/photos/" + reply.parsed()["photos"].back()["id"].get<std::string>();
    const auto served = call("GET", served_path, mere);
    EXPECT_EQ(served.header("Content-Type"), c.served_as);
    // Pictures come back byte for byte, except an SVG, which is kept in a changed form and so is
    // compared with kSvgAsKept.
    EXPECT_EQ(served.body, c.bytes == kSvg ? std::string(kSvgAsKept) : c.bytes);
  }
}

TEST_F(Brand, LabelsArriveAsPercentEncodedUtf8) {
  const std::string mere = admin();
  std::string long_label;
  std::string cut_label;
  // One loop builds both sides: 130 encoded characters go out and the first 120, decoded, are
  // expected back.
  for (int i = 0; i < 130; ++i) {
    long_label += "%C4%81";
    cut_label += i < 120 ? "\u0101" : "";
  }
  struct Case {
    std::optional<std::string> header;
    std::string label;
  };
  const Case cases[] = {
      {"M%C4%81ori%20Bay%20bathroom", "M\u0101ori Bay bathroom"},
      {long_label, cut_label},
      {"%20%20", "Photo"},
      {std::nullopt, "Photo"},
      {"Van%FF", "Van\uFFFD"},
  };
  // Both ways of uploading must treat a label alike, though they answer differently: the brand
  // address returns the whole kit with the new photo last, the design address just the new
  // picture. Five rounds bring the four demo photos to nine, below the limit of 16.
  for (const auto& c : cases) {
    const auto photo = upload("POST", "/v1/brand/photos", mere, kPng, c.header);
    ASSERT_EQ(photo.status, 200) << photo.body;
    EXPECT_EQ(photo.parsed()["photos"].back()["label"], c.label);
    const auto design = upload("POST", "/v1/office/designs/images", mere, kPng, c.header);
    ASSERT_EQ(design.status, 200) << design.body;
    EXPECT_EQ(design.parsed()["label"], c.label);
  }
}

TEST_F(Brand, TheSeventeenthPhotoIsRefusedAndOrderIsKept) {
  const std::string mere = admin();
  auto photos = kit(mere)["photos"];
  ASSERT_EQ(photos.size(), 4u);
  // The local list grows in step with the server's, so its size gives the next label, from "Job 5"
  // to "Job 16". The same picture is sent twelve times, which also shows that duplicates are
  // accepted.
  while (photos.size() < 16) {
    const auto added = upload("POST", "/v1/brand/photos", mere, kPng,
                              "Job%20" + std::to_string(photos.size() + 1));
    ASSERT_EQ(added.status, 200) << added.body;
    photos.push_back(added.parsed()["photos"].back());
  }
  EXPECT_EQ(kit(mere)["photos"], photos) << "in the order they were added";

  const auto refused = upload("POST", "/v1/brand/photos", mere, kPng, "One%20more");
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.message(),
            "Your brand kit already has 16 photos, the most it holds. Remove one to add another.");
  // A refused upload must neither push out an older photo nor change the order.
  EXPECT_EQ(kit(mere)["photos"], photos);

  // Taken from the middle, so the freed place isn't the last one. The next upload still goes to
  // the end of the list.
  const std::string removed = photos[2]["id"];
  ASSERT_EQ(call("DELETE", "/v1/brand/photos/" + removed, mere).status, 200);
  EXPECT_EQ(call("GET", "/v1/brand/photos/" + removed, mere).status, 404);
  const auto again = upload("POST", "/v1/brand/photos", mere, kPng, "One%20more");
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(again.parsed()["photos"].size(), 16u);
  EXPECT_EQ(again.parsed()["photos"].back()["label"], "One more");
}

TEST_F(Brand, ABusinessNeverReachesAnothersPictures) {
  const std::string jordan = operator_();
  const auto design = upload("POST", "/v1/office/designs/images", jordan, kPng, "Splashback");
  ASSERT_EQ(design.status, 200);
  const std::string design_id = design.parsed()["id"];

  const std::string hannah = rimu_admin();
  struct Attempt {
    std::string method;
    std::string path;
  };
  // The ids are real but belong to the other business. The answer is 404, not 403, so a reply
  // doesn't reveal that such a picture exists. The last two rows also put a design picture's id in
  // the address for brand photos.
  const Attempt attempts[] = {
      {"GET", "/v1/brand/photos/" + kVan},
      {"DELETE", "/v1/brand/photos/" + kVan},
      {"GET", "/v1/office/designs/images/" + kVan},
      {"GET", "/v1/office/designs/images/" + design_id},
      {"GET", "/v1/brand/photos/" + design_id},
      {"DELETE", "/v1/brand/photos/" + design_id},
  };
  for (const auto& attempt : attempts) {
    const auto reply = call(attempt.method, attempt.path, hannah);
    EXPECT_EQ(reply.status, 404) << attempt.method << " " << attempt.path;
    EXPECT_FALSE(reply.message().empty());
  }
  EXPECT_EQ(call("GET", "/v1/office/designs/images", hannah).parsed()["images"], json::array());

  // Checked from the owner's side after the attempts: a DELETE that answered 404 but still removed
  // the picture would show here.
  EXPECT_EQ(call("GET", "/v1/brand/photos/" + kVan, jordan).status, 200);
  EXPECT_EQ(call("GET", "/v1/office/designs/images/" + design_id, jordan).body, kPng);
  EXPECT_EQ(kit(jordan)["photos"].size(), 4u);
}

TEST_F(Brand, PictureRepliesCarryTheirTypeNoSniffingNoCachingAndCors) {
  const httplib::Headers from_console{{"Origin", kConsoleOrigin}};
  // The empty body and content type only fill the places before the headers; a GET sends neither.
  const auto logo = call("GET", "/v1/brand/logo", viewer(), {}, {}, from_console);
  ASSERT_EQ(logo.status, 200);
  EXPECT_EQ(logo.header("Content-Type"), "image/svg+xml");
  EXPECT_EQ(logo.header("Content-Security-Policy"), kSvgPolicy);

  const auto photo = call("GET", "/v1/brand/photos/" + kVan, viewer(), {}, {}, from_console);
  ASSERT_EQ(photo.status, 200);
  EXPECT_EQ(photo.header("Content-Type"), "image/png");
  // The policy goes with SVG alone, since a PNG has no script to run.
  EXPECT_FALSE(photo.has_header("Content-Security-Policy"));

  // These headers hold for both kinds: the browser may not guess another type, no cache may store
  // a picture that needed a token, and the console's origin may read it.
  for (const auto* reply : {&logo, &photo}) {
    EXPECT_EQ(reply->header("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(reply->header("Cache-Control"), "private, no-store");
    EXPECT_EQ(reply->header("Access-Control-Allow-Origin"), kConsoleOrigin);
  }

  // Removing the logo twice gives 200 both times, so a repeated request does no harm. In between,
  // reading it gives a 404 in JSON, not an empty picture.
  ASSERT_EQ(call("DELETE", "/v1/brand/logo", admin()).status, 200);
  const auto none = call("GET", "/v1/brand/logo", viewer());
  EXPECT_EQ(none.status, 404);
  EXPECT_EQ(none.header("Content-Type"), "application/json");
  EXPECT_FALSE(kit(viewer())["has_logo"]);
  EXPECT_EQ(call("DELETE", "/v1/brand/logo", admin()).status, 200) << "nothing to remove is fine";
}

TEST_F(Brand, PicturesHaveTheirOwnLimitAboveTheJsonOne) {
  const std::string mere = admin();
  const auto two_megabytes = large_png(2 * 1024 * 1024);
  const auto added = upload("POST", "/v1/brand/photos", mere, two_megabytes, "Big%20one");
  ASSERT_EQ(added.status, 200) << added.body;
  const std::string id = added.parsed()["photos"].back()["id"];
  // Compared inside EXPECT_TRUE so that a failure doesn't print two megabytes.
  EXPECT_TRUE(call("GET", "/v1/brand/photos/" + id, mere).body == two_megabytes);

  // About as large as the picture just accepted, so the limit depends on what is sent. A tone this
  // long would also break its own rule with a 422; the 413 shows that size is checked first.
  const auto json_body = json({{"tone", std::string(2 * 1024 * 1024, 'a')}}).dump();
  const auto too_much_json = call("PUT", "/v1/brand", mere, json_body);
  EXPECT_EQ(too_much_json.status, 413);
  EXPECT_EQ(too_much_json.message(), "That request is too large.");

  // Refused from the head alone, before any of the body arrives, and readable by the console.
  for (const std::string path : {"/v1/brand/photos", "/v1/office/designs/images"}) {
    net::testing::RawClient client(server().port());
    // A raw client can announce a length without sending the bytes. The head declares 10,485,761,
    // one more than 10 × 1024 × 1024, and ends there, so a server that waited for the body would
    // have nothing to answer.
    ASSERT_TRUE(client.send("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                            "Authorization: Bearer " + mere + "\r\nOrigin: " + kConsoleOrigin +
                            "\r\nContent-Type: image/png\r\nContent-Length: " +
                            std::to_string(10 * 1024 * 1024 + 1) + "\r\n\r\n"));
    const auto refused = client.read_reply();
    ASSERT_TRUE(refused) << path;
    EXPECT_EQ(refused->status, 413);
    EXPECT_EQ(json::parse(refused->body)["message"],
              "That picture is larger than 10 MB. Choose a smaller one.");
    // Without this header on the refusal, a browser would keep the message from the console's
    // code.
    EXPECT_EQ(refused->header("Access-Control-Allow-Origin"), kConsoleOrigin);
  }
  // The demo's four and the one large picture; neither refused upload left anything behind.
  EXPECT_EQ(kit(mere)["photos"].size(), 5u);
}

TEST_F(Brand, EveryChangeWritesOneBrandEventWithoutThePicture) {
  const std::string mere = admin();
  // Declared before the list because its functions hold a reference to it. The "photo added" step
  // fills it and "photo removed" reads it later, so those two must stay in this order.
  std::string photo_id;
  struct Change {
    std::string name;
    std::function<Answer()> make;
    std::optional<std::string> action;  // nothing: the call changed nothing
    std::string sentence;
  };
  // The steps build on each other: the second logo removal finds nothing because the first one
  // worked. It shows that a call can change nothing, and so write no event, without being refused.
  const std::vector<Change> changes = {
      {"kit saved", [&] { return call("PUT", "/v1/brand", mere, R"({"tone":"Plain."})"); },
       "brand.saved", "Saved the brand kit."},
      {"kit refused", [&] { return call("PUT", "/v1/brand", mere, R"({"tone":7})"); }, std::nullopt,
       ""},
      {"logo saved", [&] { return upload("PUT", "/v1/brand/logo", mere, kPng); },
       "brand.logo_saved", "Saved a new logo."},
      {"logo removed", [&] { return call("DELETE", "/v1/brand/logo", mere); }, "brand.logo_removed",
       "Removed the logo."},
      {"no logo to remove", [&] { return call("DELETE", "/v1/brand/logo", mere); }, std::nullopt,
       ""},
      {"photo added",
       [&] {
         auto reply = upload("POST", "/v1/brand/photos", mere, kPng, "Hot%20water%20cylinder");
         photo_id = reply.parsed()["photos"].back()["id"];
         return reply;
       },
       "brand.photo_added", "Added the photo \u201cHot water cylinder\u201d."},
      {"photo removed", [&] { return call("DELETE", "/v1/brand/photos/" + photo_id, mere); },
       "brand.photo_removed", "Removed the photo \u201cHot water cylinder\u201d."},
      {"photo refused", [&] { return upload("POST", "/v1/brand/photos", mere, kSvg); },
       std::nullopt, ""},
      {"design picture added",
       [&] { return upload("POST", "/v1/office/designs/images", mere, kJpeg, "Splashback"); },
       "brand.design_image_added", "Added the design picture \u201cSplashback\u201d."},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    const auto before = brand_events(mere).size();
    const auto reply = change.make();
    const auto events = brand_events(mere);
    // Only the count is compared here, because these calls don't share one status: some are
    // refused, while removing a missing logo is answered as a success.
    if (!change.action) {
      EXPECT_EQ(events.size(), before);
      continue;
    }
    ASSERT_EQ(reply.status, 200) << reply.body;
    ASSERT_EQ(events.size(), before + 1);
    // The newest event comes first, so after exactly one was added it is the one at the front.
    const auto& event = events[0];
    EXPECT_EQ(event["action"], *change.action);
    EXPECT_EQ(event["sentence"], change.sentence);
    EXPECT_EQ(event["actor_name"], "Mere Tawhiri");
    // The event carries the id that the reply sent in its header, so an entry in the log can be
    // matched to its request.
    EXPECT_EQ(event["correlation_id"], reply.header("X-Request-Id"));
    EXPECT_LT(event.dump().size(), 400u) << "no picture in the log: " << event.dump();
  }
}

TEST_F(Brand, DesignPicturesAreListedNewestFirstAndSharePathsWithBrandPhotos) {
  const std::string jordan = operator_();
  // The whole reply is compared: a business without design pictures gets an empty array, not null
  // or a missing field.
  EXPECT_EQ(call("GET", "/v1/office/designs/images", jordan).parsed(),
            json({{"images", json::array()}}));
  const auto first = upload("POST", "/v1/office/designs/images", jordan, kPng, "Splashback");
  const auto second =
      upload("POST", "/v1/office/designs/images", jordan, kJpeg, "Hot%20water%20cylinder");
  ASSERT_EQ(first.status, 200);
  ASSERT_EQ(second.status, 200);
  EXPECT_EQ(second.parsed()["label"], "Hot water cylinder");
  // The second upload stands before the first, and each entry equals the reply its upload got.
  // Someone else in the same business sees the list too.
  EXPECT_EQ(call("GET", "/v1/office/designs/images", viewer()).parsed()["images"],
            json::array({second.parsed(), first.parsed()}));
  EXPECT_EQ(kit(jordan)["photos"].size(), 4u) << "design pictures are not brand photos";

  struct Served {
    std::string id;
    std::string type;
    std::string_view bytes;
  };
  // Kept in a variable because `served` only holds views of the bytes, which must stay alive until
  // the loop is done.
  const auto van = call("GET", "/v1/brand/photos/" + kVan, jordan).body;
  const Served served[] = {
      {first.parsed()["id"], "image/png", kPng},
      {second.parsed()["id"], "image/jpeg", kJpeg},
      {kVan, "image/png", van},
  };
  for (const auto& picture : served) {
    const auto reply = call("GET", "/v1/office/designs/images/" + picture.id, viewer());
    EXPECT_EQ(reply.status, 200) << picture.id;
    EXPECT_EQ(reply.header("Content-Type"), picture.type);
    EXPECT_TRUE(reply.body == picture.bytes) << picture.id;
  }
  EXPECT_EQ(call("GET", "/v1/office/designs/images/dpic_unknown", viewer()).status, 404);
  // Sharing goes one way: the design address also serves brand photos, but the brand address
  // doesn't know a design picture's id.
  EXPECT_EQ(
      call("GET", "/v1/brand/photos/" + first.parsed()["id"].get<std::string>(), viewer()).status,
      404)
      << "a design picture is not a brand photo";
}

}  // namespace
}  // namespace zavo::testing
