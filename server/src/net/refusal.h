/*
 * Pairs a status with a sentence for replies made without the handler, as constants that
 * RequestParser and ReplyMaker pass by value. Copying a Refusal copies the view and not its text,
 * so the sentence must outlive every copy, as string literals do.
 */
#pragma once

#include <string_view>

namespace zavo::net {

// A reply the server gives on its own, without the handler: a status and one plain sentence.
struct Refusal {
  int status = 0;
  std::string_view sentence;

  // Compares the sentences' text, not their addresses.
  friend bool operator==(const Refusal&, const Refusal&) = default;
};

namespace refusals {
inline constexpr Refusal bad_request{400, "That request could not be read."};
inline constexpr Refusal timed_out{408, "That request took too long to arrive."};
inline constexpr Refusal too_large{413, "That request is too large."};
inline constexpr Refusal target_too_long{414, "That address is too long."};
inline constexpr Refusal compressed{415, "Send the request body without compression."};
inline constexpr Refusal expectation{417, "That expectation can't be met."};
inline constexpr Refusal head_too_large{431, "That request's headers are too large."};
inline constexpr Refusal server_fault{
    500, "Something went wrong on ZAVO ONE's side. Try again in a minute."};
inline constexpr Refusal transfer_encoding{501, "That transfer encoding isn't supported."};
// The minute matches the Retry-After of 60 seconds that RequestParser::body_refusal sends with it;
// change both together.
inline constexpr Refusal busy{503,
                              "The server is busy receiving other uploads. Try again in a minute."};
inline constexpr Refusal version{505, "Only HTTP/1.0 and HTTP/1.1 are spoken here."};
}  // namespace refusals

}  // namespace zavo::net
