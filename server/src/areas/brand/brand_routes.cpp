#include "areas/brand/brand_routes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

#include "areas/audit/audit_log.h"
#include "areas/brand/brand_records.h"
#include "areas/brand/picture_check.h"
#include "areas/brand/picture_label.h"
#include "areas/brand/picture_type.h"
#include "store/ids.h"

namespace zavo::areas::brand {
namespace {

using audit::record_event;
using auth::Access;
using http::Call;
using http::Reply;
using http::StagedCall;
using nlohmann::json;

constexpr int kMaxPhotos = 16;
// Design pictures are kept per business; these bound what one business's designs hold, about
// twenty of the largest uploads or hundreds of everyday ones.
constexpr int kMaxDesignPictures = 200;
constexpr std::int64_t kMaxDesignPictureBytes = 200LL * 1024 * 1024;
// Per picture; the rest of the API keeps the JSON limit.
const http::RawBody kPictureBody{10 * 1024 * 1024,
                                 "That picture is larger than 10 MB. Choose a smaller one."};

// Pictures are the business's own: never kept by a cache, never guessed at by a browser. An SVG
// opened on its own runs in a sandbox with no script, whatever it holds.
constexpr std::string_view kSvgPolicy =
    "sandbox; default-src 'none'; style-src 'unsafe-inline'; img-src data:; script-src 'none'";

// Both the logo and the photos leave through here, so they share the same headers. The content is
// moved to spare a copy of up to 10 MB, while media_type is copied because it is tested again
// below.
Reply picture_reply(StoredPicture picture) {
  http::Bytes bytes{
      std::move(picture.content),
      picture.media_type,
      {{"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "private, no-store"}}};
  // The stored type was written from this same function at upload, so comparing the text is enough
  // to recognise an SVG.
  if (picture.media_type == media_type(PictureType::svg)) {
    bytes.headers.emplace_back("Content-Security-Policy", kSvgPolicy);
  }
  return Reply::ok_bytes(std::move(bytes));
}

struct Upload {
  CheckedPicture picture;
  std::string_view sent;

  // What is kept: the bytes as sent, or an SVG as cleaned.
  std::string_view content() const {
    return picture.type == PictureType::svg ? std::string_view(picture.cleaned_svg) : sent;
  }
};

// The request's body as a picture, judged by its content and decoded whole; SVG only where
// `svg` allows it.
std::variant<Upload, Reply> read_upload(std::string_view content, bool svg) {
  if (content.empty()) {
    return Reply::fail(400, "Choose a picture to upload.");
  }
  const auto type = picture_type(content);
  if (!type || (*type == PictureType::svg && !svg)) {
    return Reply::fail(415, svg ? "That file isn't a PNG, JPEG, WebP or SVG picture."
                                : "That file isn't a PNG, JPEG or WebP picture.");
  }
  auto checked = check_picture(*type, content);
  if (const auto* refusal = std::get_if<PictureRefusal>(&checked)) {
    return Reply::fail(422, refusal->sentence);
  }
  return Upload{std::move(std::get<CheckedPicture>(checked)), content};
}

// Whether the caller may add this picture, beyond their role; a refusal when not.
using Admission = std::function<std::optional<Reply>(Call&)>;
using Keeping = std::function<Reply(Call&, const Upload&)>;

// An upload in three steps: the caller is admitted in a read transaction, the picture is decoded
// with no transaction held (a large one takes the better part of a second, and every write would
// wait for it), and it is kept in a write transaction that admits the caller again, since
// something may have changed in between.
Reply receive_picture(StagedCall& staged, Access access, bool svg, const Admission& admit,
                      const Keeping& keep) {
  const auto admitted = [&](Call& call) -> std::optional<Reply> {
    if (auto refusal = http::identify_caller(call, access)) {
      return refusal;
    }
    return admit ? admit(call) : std::nullopt;
  };
  if (auto refusal = staged.read(admitted)) {
    return *refusal;
  }
  const auto upload = read_upload(staged.request.body, svg);
  if (const auto* problem = std::get_if<Reply>(&upload)) {
    return *problem;
  }
  return staged.write([&](Call& call) {
    if (auto refusal = admitted(call)) {
      return *refusal;
    }
    return keep(call, std::get<Upload>(upload));
  });
}

std::string in_quotes(std::string_view label) {
  return "\u201c" + std::string(label) + "\u201d";
}

// Reads everything from the database again, so a handler must call it after its own write.
json kit(const Call& call) {
  const auto& organization = call.caller.organization_id;
  return kit_reply(load_brand_kit(call.db(), organization),
                   count_pictures(call.db(), organization, PictureKind::logo) > 0,
                   list_pictures(call.db(), organization, PictureKind::photo));
}

Reply show_kit(Call& call) {
  return Reply::ok(kit(call));
}

Reply save_kit(Call& call) {
  const auto& organization = call.caller.organization_id;
  // The stored kit is the base, so a body with only "tone" leaves the colours and fonts as they
  // were. One wrong field stops the whole save.
  auto changed = apply_kit_changes(load_brand_kit(call.db(), organization), call.body);
  if (const auto* problem = std::get_if<std::string>(&changed)) {
    return Reply::fail(422, *problem);
  }
  save_brand_kit(call.db(), organization, std::get<BrandKit>(changed), store::now());
  record_event(call, "brand.saved", "Saved the brand kit.");
  return Reply::ok(kit(call));
}

Reply upload_logo(StagedCall& staged) {
  return receive_picture(staged, Access::admin, true, {}, [](Call& call, const Upload& picture) {
    const auto type = media_type(picture.picture.type);
    save_logo(call.db(), call.caller.organization_id, type, picture.content(), store::now());
    record_event(call, "brand.logo_saved", "Saved a new logo.",
                 {{"media_type", type}, {"bytes", picture.content().size()}});
    return Reply::ok(kit(call));
  });
}

Reply delete_logo(Call& call) {
  // Removing a logo that isn't there still answers with the kit, but leaves no event.
  if (remove_logo(call.db(), call.caller.organization_id)) {
    record_event(call, "brand.logo_removed", "Removed the logo.");
  }
  return Reply::ok(kit(call));
}

Reply show_logo(Call& call) {
  auto logo = find_logo(call.db(), call.caller.organization_id);
  if (!logo) {
    return Reply::fail(404, "There is no logo in the brand kit.");
  }
  return picture_reply(std::move(*logo));
}

// Keeps the uploaded picture as one of that kind, labelled from the request.
PictureEntry add_upload(Call& call, const Upload& picture, PictureKind kind, const char* id_prefix,
                        std::string_view action, std::string_view noun) {
  const auto type = media_type(picture.picture.type);
  PictureEntry entry{store::new_id(id_prefix), picture_label(call.request.header("X-Photo-Label"))};
  add_picture(call.db(), call.caller.organization_id,
              {entry.id, kind, entry.label, type, picture.content(), store::now()});
  record_event(
      call, action, "Added the " + std::string(noun) + " " + in_quotes(entry.label) + ".",
      {{"picture_id", entry.id}, {"media_type", type}, {"bytes", picture.content().size()}});
  return entry;
}

std::optional<Reply> refuse_past_photo_limit(Call& call) {
  if (count_pictures(call.db(), call.caller.organization_id, PictureKind::photo) >= kMaxPhotos) {
    return Reply::fail(409,
                       "Your brand kit already has 16 photos, the most it holds. Remove one to "
                       "add another.");
  }
  return std::nullopt;
}

Reply add_photo(StagedCall& staged) {
  return receive_picture(
      staged, Access::admin, false, refuse_past_photo_limit, [](Call& call, const Upload& picture) {
        add_upload(call, picture, PictureKind::photo, "pho", "brand.photo_added", "photo");
        return Reply::ok(kit(call));
      });
}

Reply remove_photo(Call& call) {
  const auto& id = call.path_part(1);
  // The label comes back from the removal itself, because the event's sentence needs it once the
  // row is gone.
  const auto label = remove_picture(call.db(), call.caller.organization_id, PictureKind::photo, id);
  if (!label) {
    return Reply::fail(404, "There is no such photo in the brand kit.");
  }
  record_event(call, "brand.photo_removed", "Removed the photo " + in_quotes(*label) + ".",
               {{"picture_id", id}});
  return Reply::ok(kit(call));
}

Reply show_photo(Call& call) {
  auto photo =
      find_picture(call.db(), call.caller.organization_id, PictureKind::photo, call.path_part(1));
  if (!photo) {
    return Reply::fail(404, "There is no such photo in the brand kit.");
  }
  return picture_reply(std::move(*photo));
}

Reply design_pictures(Call& call) {
  return Reply::ok({{"images", picture_entries(list_pictures(call.db(), call.caller.organization_id,
                                                             PictureKind::design))}});
}

std::optional<Reply> refuse_past_design_limits(Call& call) {
  const auto& organization = call.caller.organization_id;
  if (count_pictures(call.db(), organization, PictureKind::design) >= kMaxDesignPictures) {
    return Reply::fail(409,
                       "This business already keeps 200 design pictures, the most it can. Use "
                       "one of them instead.");
  }
  if (picture_bytes(call.db(), organization, PictureKind::design) +
          static_cast<std::int64_t>(call.request.body.size()) >
      kMaxDesignPictureBytes) {
    return Reply::fail(409,
                       "This picture would take the business's design pictures past 200 MB, the "
                       "most they can take up. Choose a smaller one.");
  }
  return std::nullopt;
}

Reply add_design_picture(StagedCall& staged) {
  return receive_picture(staged, Access::operate, false, refuse_past_design_limits,
                         [](Call& call, const Upload& picture) {
                           const auto entry =
                               add_upload(call, picture, PictureKind::design, "dpic",
                                          "brand.design_image_added", "design picture");
                           return Reply::ok({{"id", entry.id}, {"label", entry.label}});
                         });
}

// Photo layers of a design name any of the business's pictures by this one address: those
// uploaded for designs and the brand kit's photos.
Reply show_design_picture(Call& call) {
  const auto& organization = call.caller.organization_id;
  const auto& id = call.path_part(1);
  auto picture = find_picture(call.db(), organization, PictureKind::design, id);
  // An id is unique across the table, so the order of the two lookups can't change which picture
  // is found. A logo's id is not found here.
  if (!picture) {
    picture = find_picture(call.db(), organization, PictureKind::photo, id);
  }
  if (!picture) {
    return Reply::fail(404, "There is no such picture.");
  }
  return picture_reply(std::move(*picture));
}

}  // namespace

void register_routes(http::Router& router, const AreaServices&) {
  router.get("/v1/brand", Access::member, show_kit);
  router.put("/v1/brand", Access::admin, save_kit);
  router.get("/v1/brand/logo", Access::member, show_logo);
  router.put_raw_staged("/v1/brand/logo", Access::admin, kPictureBody, upload_logo);
  router.del("/v1/brand/logo", Access::admin, delete_logo);
  router.post_raw_staged("/v1/brand/photos", Access::admin, kPictureBody, add_photo);
  const std::string photo = std::string("/v1/brand/photos/") + http::kId;
  router.get(photo, Access::member, show_photo);
  router.del(photo, Access::admin, remove_photo);

  // Making designs is preparing work, as making any other draft is.
  router.get("/v1/office/designs/images", Access::member, design_pictures);
  router.post_raw_staged("/v1/office/designs/images", Access::operate, kPictureBody,
                         add_design_picture);
  router.get(std::string("/v1/office/designs/images/") + http::kId, Access::member,
             show_design_picture);
}

}  // namespace zavo::areas::brand
