/*
 * Downloads one web page and returns it as UTF-8 text with the address it finally came from.
 * fetch_page reads the typed address, then for each hop checks it, connects, sends the request and
 * lets read_answer feed the received bytes to a ResponseReader. judge_head looks at the head
 * before the body is asked for, so unwanted answers end early. Failures travel as the string of a
 * variant, a sentence ready for the user, and each step hands it straight back. One deadline
 * covers all hops together.
 */
#include "website/page_fetcher.h"

#include <algorithm>
#include <array>

#include "website/address_guard.h"
#include "website/response_reader.h"
#include "website/utf8_text.h"
#include "website/web_connection.h"

namespace zavo::website {
namespace {

constexpr std::string_view kNotAPage = "That page isn't a web page ZAVO ONE can read.";

std::string lowercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Other 3xx codes, such as 304, aren't followed and end in status_sentence.
bool is_redirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string status_sentence(int status) {
  if (status == 404 || status == 410) {
    return "That page wasn't found on the website.";
  }
  if (status == 401 || status == 403) {
    return "That website doesn't let ZAVO ONE read that page.";
  }
  if (status == 429) {
    return "That website is turning visitors away for now. Try again later.";
  }
  if (status >= 500) {
    return "That website had a problem answering. Try again later.";
  }
  // The remaining codes land here, including a redirect without a Location header.
  return "That website didn't send the page (it answered " + std::to_string(status) + ").";
}

// Asks for identity because judge_head turns away encoded bodies, and for a closed connection
// because each hop opens its own. The empty line at the end finishes the request.
std::string request_for(const WebAddress& address) {
  return "GET " + address.target + " HTTP/1.1\r\nHost: " + host_header(address) +
         "\r\nUser-Agent: ZAVO-ONE/1.0 (reads a business's own website for its owner)"
         "\r\nAccept: text/html,application/xhtml+xml;q=0.9"
         "\r\nAccept-Language: en-NZ,en;q=0.8"
         "\r\nAccept-Encoding: identity"
         "\r\nConnection: close\r\n\r\n";
}

// The media type and charset of a Content-Type value, both in lower case.
std::pair<std::string, std::string> read_content_type(std::string_view value) {
  // A value of Text/HTML; Charset="UTF-8" gives text/html and utf-8. Without a semicolon the whole
  // value is the media type and the charset stays empty.
  const std::string lower = lowercase(value);
  const auto semicolon = lower.find(';');
  std::string media_type(trim(std::string_view(lower).substr(0, semicolon)));
  std::string charset;
  const auto at = lower.find("charset=");
  if (semicolon != std::string::npos && at != std::string::npos) {
    std::string_view rest = std::string_view(lower).substr(at + 8);
    rest = rest.substr(0, rest.find(';'));
    rest = trim(rest);
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
      rest = rest.substr(1, rest.size() - 2);
    }
    // Copied, because rest points into a string that ends with this function.
    charset = rest;
  }
  return {media_type, charset};
}

// Decides when the answer has no Content-Type. Only the first 1024 bytes count.
bool looks_like_html(std::string_view body) {
  const std::string start = lowercase(body.substr(0, 1024));
  return start.find("<!doctype html") != std::string::npos ||
         start.find("<html") != std::string::npos;
}

// A charset named by a <meta> near the top of the page.
std::string meta_charset(std::string_view body) {
  const std::string start = lowercase(body.substr(0, 2048));
  // Finds both the short form, where charset is an attribute of its own, and the http-equiv form,
  // where it stands within the content value. A match with no meta tag before it is ignored.
  const auto at = start.find("charset=");
  if (at == std::string::npos || start.rfind("<meta", at) == std::string::npos) {
    return {};
  }
  std::string_view rest = std::string_view(start).substr(at + 8);
  // When nothing but quotes and spaces is left, find_first_not_of gives npos, and min keeps
  // remove_prefix within the view.
  rest.remove_prefix(std::min(rest.find_first_not_of("\"' "), rest.size()));
  return std::string(rest.substr(0, rest.find_first_of("\"' ;/>")));
}

std::string as_utf8(std::string body, std::string charset) {
  if (body.starts_with("\xEF\xBB\xBF")) {
    // The byte order mark isn't part of the text. With one, the meta isn't asked; without one, it
    // counts only when the header named no charset.
    body.erase(0, 3);
  } else if (charset.empty()) {
    charset = meta_charset(body);
  }
  // Browsers read the iso-8859-1 and latin1 labels as windows-1252 too.
  if (charset == "iso-8859-1" || charset == "latin1" || charset == "windows-1252" ||
      charset == "cp1252" || charset == "iso-8859-15") {
    return windows_1252_to_utf8(body);
  }
  return valid_utf8(body);
}

struct Answer {
  ResponseHead head;
  std::string body;
};

enum class AfterHead { read_body, stop };

// A redirect or an error status stops at the head; a page is read only when it is HTML in a
// form ZAVO ONE reads.
std::variant<AfterHead, std::string> judge_head(const ResponseHead& head) {
  // The status is tested first, so that a redirect with no HTML body isn't refused for its type.
  if (head.status != 200) {
    return AfterHead::stop;
  }
  if (const auto encoding = head.header("content-encoding")) {
    if (lowercase(trim(*encoding)) != "identity") {
      return std::string(kNotAPage);
    }
  }
  // A missing type passes here; fetch_page then judges the body itself.
  if (const auto type = head.header("content-type")) {
    const auto media_type = read_content_type(*type).first;
    if (media_type != "text/html" && media_type != "application/xhtml+xml") {
      return std::string(kNotAPage);
    }
  }
  return AfterHead::read_body;
}

std::variant<Answer, std::string> read_answer(WebConnection& connection, std::size_t max_bytes,
                                              const Deadline& deadline) {
  using Progress = ResponseReader::Progress;
  ResponseReader reader(max_bytes);
  std::array<char, 16 * 1024> buffer{};
  while (true) {
    auto received = connection.receive(buffer, deadline);
    if (auto* sentence = std::get_if<std::string>(&received)) {
      return std::move(*sentence);
    }
    const std::size_t size = std::get<WebConnection::Received>(received).size;
    // Receiving nothing means the connection ended, and the reader is told so because that may be
    // what ends the body.
    auto progress = size == 0 ? reader.take_end() : reader.take({buffer.data(), size});
    if (std::holds_alternative<Progress>(progress) &&
        std::get<Progress>(progress) == Progress::head_read) {
      auto after = judge_head(reader.head());
      if (auto* sentence = std::get_if<std::string>(&after)) {
        return std::move(*sentence);
      }
      if (std::get<AfterHead>(after) == AfterHead::stop) {
        // The body stays empty, since fetch_page needs only the status and headers of such an
        // answer.
        return Answer{reader.head(), {}};
      }
      progress = reader.take({});  // the bytes already taken may hold the body
    }
    // Comes after the head step because the second take may fail too.
    if (auto* sentence = std::get_if<std::string>(&progress)) {
      return std::move(*sentence);
    }
    if (std::get<Progress>(progress) == Progress::done) {
      return Answer{reader.head(), std::move(reader.body())};
    }
  }
}

}  // namespace

std::variant<FetchedPage, std::string> fetch_page(std::string_view typed,
                                                  const settings::WebsiteSettings& settings) {
  const Deadline deadline(settings.timeout);
  auto read = read_web_address(typed);
  if (auto* sentence = std::get_if<std::string>(&read)) {
    return std::move(*sentence);
  }
  WebAddress address = std::move(std::get<WebAddress>(read));
  for (int redirects = 0;; ++redirects) {
    // Runs on each hop, so a redirect target meets the same check as the typed address.
    auto checked =
        check_address(address, settings, std::chrono::milliseconds(deadline.poll_milliseconds()));
    if (auto* sentence = std::get_if<std::string>(&checked)) {
      return std::move(*sentence);
    }
    // The check may have used up the time, so this is tested before connecting.
    if (deadline.passed()) {
      return std::string(kTooSlow);
    }
    auto opened = WebConnection::open(std::get<CheckedAddress>(checked), deadline);
    if (auto* sentence = std::get_if<std::string>(&opened)) {
      return std::move(*sentence);
    }
    auto& connection = std::get<WebConnection>(opened);
    if (auto failure = connection.send_all(request_for(address), deadline)) {
      return std::move(*failure);
    }
    auto answered = read_answer(connection, settings.max_bytes, deadline);
    if (auto* sentence = std::get_if<std::string>(&answered)) {
      return std::move(*sentence);
    }
    auto& answer = std::get<Answer>(answered);
    if (is_redirect(answer.head.status)) {
      const auto location = answer.head.header("location");
      if (!location) {
        return status_sentence(answer.head.status);
      }
      // With max_redirects at 3, three are followed and the fourth ends here; with 0 the first one
      // does.
      if (redirects >= settings.max_redirects) {
        return std::string("That website sends visitors on too many times to reach the page.");
      }
      // A Location may be relative, so it is resolved against the address of the current hop, not
      // the typed one.
      auto next = resolve_location(address, *location);
      if (auto* sentence = std::get_if<std::string>(&next)) {
        return std::move(*sentence);
      }
      address = std::move(std::get<WebAddress>(next));
      continue;
    }
    if (answer.head.status != 200) {
      return status_sentence(answer.head.status);
    }
    const auto type = answer.head.header("content-type");
    if (!type && !looks_like_html(answer.body)) {
      return std::string(kNotAPage);
    }
    const std::string charset = type ? read_content_type(*type).second : std::string();
    return FetchedPage{to_string(address), as_utf8(std::move(answer.body), charset)};
  }
}

}  // namespace zavo::website
