/*
 * Answers web-font requests from the shelf held in memory. A stylesheet request is parsed into a
 * query, then written as CSS whose sources are addresses that the file handler looks up on the
 * same shelf. Refusals and successes alike get the open-origin headers, but only successes are
 * given a Cache-Control here.
 */
#include "fonts/font_service.h"

#include "fonts/stylesheet.h"
#include "fonts/stylesheet_query.h"

namespace zavo::fonts {
namespace {

void allow_every_origin(net::Response& response) {
  response.headers.set("Access-Control-Allow-Origin", "*");
  response.headers.set("X-Content-Type-Options", "nosniff");
}

void refuse(net::Response& response, int status, std::string_view sentence) {
  response.status = status;
  response.set_body(std::string(sentence) + "\n", "text/plain; charset=utf-8");
  allow_every_origin(response);
}

}  // namespace

void FontService::answer_stylesheet(const net::Request& request, net::Response& response) const {
  const auto query = read_stylesheet_query(request.params);
  if (const auto* refusal = std::get_if<QueryRefusal>(&query)) {
    refuse(response, 400, refusal->sentence);
    return;
  }
  response.set_body(write_stylesheet(std::get<StylesheetQuery>(query), shelf_),
                    "text/css; charset=utf-8");
  allow_every_origin(response);
  response.headers.set("Cache-Control", "public, max-age=86400");
}

void FontService::answer_file(const net::Request& request, net::Response& response) const {
  // The path is only ever a key into the shelf, never a file name, so it cannot reach outside.
  const std::string* bytes = shelf_.find(request.path);
  if (bytes == nullptr) {
    refuse(response, 404, "There is no such font file on this server.");
    return;
  }
  response.set_body(*bytes, "font/woff2");
  allow_every_origin(response);
  // A browser may keep the file for a year without asking again, so changed bytes under an
  // unchanged address would not reach browsers that hold the old ones.
  response.headers.set("Cache-Control", "public, max-age=31536000, immutable");
}

}  // namespace zavo::fonts
