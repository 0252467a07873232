/*
 * Gives each demo business its brand: a kit of colours, fonts and tone of voice, a logo and a set
 * of photos. The photos are drawn in code, encoded as PNG once per process and reused on later
 * runs, while the logos are SVG text held here. Both businesses go through add_brand, which pairs
 * each photo's details with its encoded file by position.
 */
#include "demo/demo_brand.h"

#include <chrono>
#include <span>
#include <string>
#include <vector>

#include "areas/brand/brand_records.h"
#include "demo/demo_people.h"
#include "demo/demo_photos.h"
#include "demo/png_encoder.h"

namespace zavo::demo {
namespace {

using areas::brand::BrandKit;
using areas::brand::PictureKind;

// Holds a function rather than a picture, so the tables can be compile-time constants and nothing
// is drawn until encode_all asks.
struct Photo {
  std::string_view id;
  std::string_view label;
  Canvas (*draw)();
};

// The order here decides the times the pictures are stored with, earliest first.
constexpr Photo kHarbourPhotos[] = {
    {kHarbourVanPhoto, "Van at the depot", van_at_the_depot},
    {"pho_harbourside_tools", "Tools on the bench", tools_on_the_bench},
    {"pho_harbourside_team", "The team on site", team_on_site},
    {"pho_harbourside_kitchen", "New kitchen install", kitchen_install},
};

constexpr Photo kRimuPhotos[] = {
    {"pho_rimu_room", "Treatment room", treatment_room},
    {"pho_rimu_team", "The team at Rimu Street", physio_team},
    {"pho_rimu_studio", "Pilates studio", pilates_studio},
};

// A raw string, so the quotes need no escaping. It is still XML, so the ampersand in the name must
// be written as an entity. The dark green and yellow repeat the kit's colours below; changing the
// kit doesn't recolour the logo.
constexpr std::string_view kHarbourLogo =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 240 240" width="240" height="240" role="img" aria-label="Harbourside Plumbing &amp; Gas">
  <rect width="240" height="240" rx="48" fill="#0F3D3E"/>
  <path d="M0 178 Q30 164 60 178 T120 178 T180 178 T240 178 V192 Q210 206 180 192 T120 192 T60 192 T0 192 Z" fill="#1C5B5C"/>
  <path d="M120 30 C120 30 76 84 76 112 A44 44 0 0 0 164 112 C164 84 120 30 120 30 Z" fill="#F2B134"/>
  <path d="M104 112 A16 16 0 0 0 120 128" fill="none" stroke="#FFF4D6" stroke-width="6" stroke-linecap="round"/>
  <text x="120" y="226" text-anchor="middle" font-family="'Instrument Sans', Helvetica, Arial, sans-serif" font-size="34" font-weight="700" letter-spacing="6" fill="#FFFFFF">HP&amp;G</text>
</svg>
)svg";

constexpr std::string_view kRimuLogo =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 240 240" width="240" height="240" role="img" aria-label="Rimu Street Physio">
  <circle cx="120" cy="120" r="116" fill="#2F5D50"/>
  <path d="M120 34 C166 64 172 118 120 154 C68 118 74 64 120 34 Z" fill="#E07A5F"/>
  <path d="M120 56 V150 M120 92 L100 76 M120 112 L142 94" fill="none" stroke="#2F5D50" stroke-width="5" stroke-linecap="round"/>
  <text x="120" y="204" text-anchor="middle" font-family="Fraunces, Georgia, serif" font-size="44" font-weight="600" fill="#F6F1E7">RS</text>
</svg>
)svg";

// Results keep the order of `photos`, which add_brand relies on when it matches them by index.
std::vector<std::string> encode_all(std::span<const Photo> photos) {
  std::vector<std::string> files;
  for (const auto& photo : photos) {
    files.push_back(encode_png(photo.draw()));
  }
  return files;
}

// `files` are the photos encoded.
void add_brand(store::Connection& db, std::string_view organization_id, const BrandKit& kit,
               std::string_view logo, std::span<const Photo> photos,
               const std::vector<std::string>& files, store::TimePoint at) {
  areas::brand::save_brand_kit(db, organization_id, kit, at);
  areas::brand::save_logo(db, organization_id, "image/svg+xml", logo, at);
  // `files` must hold at least one entry for each photo, as the index isn't checked. Times step by
  // one second, so four photos get `at` plus 0, 1, 2 and 3 seconds and sorting by time keeps the
  // table's order.
  for (std::size_t i = 0; i < photos.size(); ++i) {
    areas::brand::add_picture(
        db, organization_id,
        {std::string(photos[i].id), PictureKind::photo, std::string(photos[i].label), "image/png",
         files[i], at + std::chrono::seconds(i)});
  }
}

}  // namespace

void add_harbourside_brand(store::Connection& db, store::TimePoint at) {
  // Drawn and encoded once per process: seeding runs for every new data folder.
  static const auto files = encode_all(kHarbourPhotos);
  // The kit is filled by position: two colours, two fonts, then the tone of voice. All five are
  // text, so a swap would compile.
  add_brand(
      db, kHarbourside,
      {"#0F3D3E", "#F2B134", "Instrument Sans", "Poppins",
       "Friendly, straight-talking Wellington plumbers. Plain Kiwi English and no jargon: say "
       "what we'll do, when we'll turn up and what it will cost. Warm but brief, never "
       "pushy, and proud of tidy work and turning up on time."},
      kHarbourLogo, kHarbourPhotos, files, at);
}

void add_rimu_physio_brand(store::Connection& db, store::TimePoint at) {
  // Separate from the Harbourside files, so seeding one business doesn't draw the other's photos.
  // The first call pays for the drawing; later calls pass the same bytes on.
  static const auto files = encode_all(kRimuPhotos);
  add_brand(db, kRimuPhysio,
            {"#2F5D50", "#E07A5F", "Fraunces", "Instrument Sans",
             "Calm, encouraging and clear, like a good Christchurch physio on a busy Tuesday. "
             "Everyday words instead of clinical ones, small wins celebrated, nobody rushed. We "
             "say \"you\" and \"we\", never \"the patient\"."},
            kRimuLogo, kRimuPhotos, files, at);
}

}  // namespace zavo::demo
