#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "areas/brand/brand_kit.h"
#include "store/clock.h"
#include "store/database.h"
#include "store/hot_query.h"

namespace zavo::areas::brand {

// What a stored picture is for: the business's one logo, a photo of its brand kit, or a picture
// uploaded for a design.
enum class PictureKind { logo, photo, design };

struct NewPicture {
  std::string id;
  PictureKind kind = PictureKind::photo;
  std::string label;
  std::string_view media_type;
  std::string_view content;
  store::TimePoint at;
};

struct StoredPicture {
  std::string label;
  std::string media_type;
  std::string content;
};

// The business's kit; every field empty before it is first saved.
BrandKit load_brand_kit(store::Connection& db, std::string_view organization_id);
void save_brand_kit(store::Connection& db, std::string_view organization_id, const BrandKit& kit,
                    store::TimePoint at);

void add_picture(store::Connection& db, std::string_view organization_id,
                 const NewPicture& picture);
// The business's picture of that kind and id; nothing for another business's.
std::optional<StoredPicture> find_picture(store::Connection& db, std::string_view organization_id,
                                          PictureKind kind, std::string_view id);
// The removed picture's label, or nothing when the business has no such picture.
std::optional<std::string> remove_picture(store::Connection& db, std::string_view organization_id,
                                          PictureKind kind, std::string_view id);
// Photos in the order they were added; design pictures newest first.
std::vector<PictureEntry> list_pictures(store::Connection& db, std::string_view organization_id,
                                        PictureKind kind);
int count_pictures(store::Connection& db, std::string_view organization_id, PictureKind kind);
// How many bytes the business's pictures of that kind hold together.
std::int64_t picture_bytes(store::Connection& db, std::string_view organization_id,
                           PictureKind kind);

// The logo is the one picture of kind logo: saving one replaces the last.
void save_logo(store::Connection& db, std::string_view organization_id, std::string_view media_type,
               std::string_view content, store::TimePoint at);
std::optional<StoredPicture> find_logo(store::Connection& db, std::string_view organization_id);
// Whether there was one to remove.
bool remove_logo(store::Connection& db, std::string_view organization_id);

// The reads above that the console's pages make, for checking how SQLite plans them.
store::HotQueries hot_queries();

}  // namespace zavo::areas::brand
