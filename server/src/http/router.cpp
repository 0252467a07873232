/*
 * Keeps a table of routes by method and path, and answers requests from it. body_allowance works
 * from a request's head and sets how large its body may be; answer then checks the host, handles
 * OPTIONS, looks up the route with find and passes it to run. Plain, page and staged routes leave
 * run early, while the others get a store transaction, a caller identified unless the route is
 * open, and then their handler. Expected failures travel back as Reply values, and a
 * std::exception ends in answer as a 500.
 */
#include "http/router.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "auth/sign_in_token.h"
#include "http/cors.h"
#include "http/json_body.h"
#include "http/own_base_url.h"
#include "store/clock.h"
#include "store/ids.h"

namespace zavo::http {
namespace {

using SteadyClock = std::chrono::steady_clock;

void allow_console_origin(std::span<const std::string> console_origins, const net::Request& request,
                          net::Response& response) {
  const auto origin = request.header("Origin");
  if (origin && is_console_origin(console_origins, *origin) &&
      !response.headers.has("Access-Control-Allow-Origin")) {
    response.headers.set("Access-Control-Allow-Origin", std::string(*origin));
    // The reply now depends on who asked, so a cache must not hand it to a page of another origin.
    response.headers.set("Vary", "Origin");
  }
}

void answer_preflight(net::Response& response) {
  // allow_console_origin must have run before: the header it sets is the sign that the origin was
  // accepted. A preflight without an Origin header is refused too.
  if (!response.headers.has("Access-Control-Allow-Origin")) {
    write_reply(response, Reply::fail(403, "This origin may not call the ZAVO ONE API."));
    return;
  }
  response.status = 204;
  response.headers.set("Access-Control-Allow-Methods", std::string(kAllowedMethods));
  response.headers.set("Access-Control-Allow-Headers", std::string(kAllowedHeaders));
  // In seconds: a browser may reuse this answer for ten minutes.
  response.headers.set("Access-Control-Max-Age", "600");
}

bool is_pattern(const std::string& path) {
  // A path becomes a regular expression only through "(" or "["; one with just a dot or a star is
  // compared literally.
  return path.find_first_of("([") != std::string::npos;
}

// Besides the content type check, this decides whether run takes a reading or a writing connection
// and whether a refusal is logged.
bool is_reading(std::string_view method) {
  return method == "GET" || method == "HEAD";
}

// A page on another site may send a form or text/plain body without asking first; only a JSON
// content type proves the caller could set its own headers.
bool is_json_content(const net::Request& request) {
  const auto type = request.header("Content-Type");
  if (!type) {
    return false;
  }
  // "Application/JSON ; charset=utf-8" is cut to "Application/JSON ", then loses its blank and its
  // capitals. Without a semicolon find gives npos and substr keeps the whole value.
  std::string media(type->substr(0, type->find(';')));
  while (!media.empty() && (media.back() == ' ' || media.back() == '\t')) {
    media.pop_back();
  }
  std::transform(media.begin(), media.end(), media.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return media == "application/json";
}

}  // namespace

// Bytes win over text, and text over body. An empty text counts as not set, so the body is sent
// then.
void write_reply(net::Response& response, const Reply& reply) {
  response.status = reply.status;
  if (reply.bytes) {
    response.set_body(reply.bytes->content, reply.bytes->media_type);
    for (const auto& [name, value] : reply.bytes->headers) {
      response.headers.set(name, value);
    }
    return;
  }
  response.set_body(reply.text.empty() ? json_text(reply.body) : reply.text, "application/json");
}

std::string_view default_message(int status) {
  switch (status) {
    case 400:
      return "That request could not be read.";
    case 404:
      return "There is no such call on this server.";
    case 405:
      return "That method is not allowed here.";
    case 413:
      return "That request is too large.";
    case 414:
      return "That address is too long.";
    default:
      return status >= 500 ? "Something went wrong on ZAVO ONE's side. Try again in a minute."
                           : "That request could not be handled.";
  }
}

Router::Router(AppContext& app, LogSink log) : app_(app), log_(std::move(log)) {
  // Otherwise front_hosts_ stays empty and names_this_server accepts just what is_own_host does,
  // or a request without a Host header.
  if (app.settings.auth_service && settings::runs_auth_stand_in(app.settings)) {
    front_hosts_ = authorities_of(app.settings.auth_service->stand_in_url);
  }
}

bool Router::names_this_server(const net::Request& request) const {
  const auto host = request.header("Host");
  // Only HTTP/1.0 may leave it out, and no browser does.
  if (!host) {
    return true;
  }
  if (is_own_host(*host, request.local_address, request.local_port)) {
    return true;
  }
  return std::any_of(front_hosts_.begin(), front_hosts_.end(), [&](const std::string& front) {
    // std::equal reads as many bytes of the host as `front` has, so the sizes must agree first.
    return front.size() == host->size() &&
           std::equal(front.begin(), front.end(), host->begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) ==
                    std::tolower(static_cast<unsigned char>(b));
           });
  });
}

void Router::add(const std::string& method, const std::string& pattern, Route route) {
  auto& routes = methods_[method];
  if (is_pattern(pattern)) {
    // A malformed pattern throws std::regex_error here, at registration, not when a request comes
    // in.
    routes.patterns.push_back({std::regex(pattern), pattern, std::move(route)});
  } else {
    // Adding the same method and exact path again replaces the earlier route, whereas a repeated
    // pattern is stored behind the first and not reached.
    routes.exact.insert_or_assign(pattern, std::move(route));
  }
}

// The braces fill Route by position: access, handler, page, staged, plain. Each registering method
// sets one kind of handler, and run chooses its path by which one is there.
void Router::get(const std::string& pattern, auth::Access access, Handler handler) {
  add("GET", pattern, {access, std::move(handler), {}, {}, {}});
}

void Router::post(const std::string& pattern, auth::Access access, Handler handler) {
  add("POST", pattern, {access, std::move(handler), {}, {}, {}});
}

void Router::put(const std::string& pattern, auth::Access access, Handler handler) {
  add("PUT", pattern, {access, std::move(handler), {}, {}, {}});
}

void Router::del(const std::string& pattern, auth::Access access, Handler handler) {
  add("DELETE", pattern, {access, std::move(handler), {}, {}, {}});
}

// Registered as open because run calls a page handler without identifying anyone.
void Router::page(const std::string& method, const std::string& pattern, PageHandler handler) {
  add(method, pattern, {auth::Access::open, {}, std::move(handler), {}, {}});
}

void Router::post_streamed(const std::string& pattern, auth::Access access,
                           StreamedHandler handler) {
  Route route;
  route.access = access;
  route.streamed = std::move(handler);
  add("POST", pattern, std::move(route));
}

// run passes a staged call on without identifying the caller, so that is left to the call's own
// steps.
void Router::post_staged(const std::string& pattern, StagedHandler handler) {
  add("POST", pattern, {auth::Access::open, {}, {}, std::move(handler), {}});
}

void Router::put_staged(const std::string& pattern, StagedHandler handler) {
  add("PUT", pattern, {auth::Access::open, {}, {}, std::move(handler), {}});
}

void Router::get_plain(const std::string& pattern, net::Handler handler) {
  add("GET", pattern, {auth::Access::open, {}, {}, {}, std::move(handler)});
}

void Router::post_plain(const std::string& pattern, net::Handler handler) {
  add("POST", pattern, {auth::Access::open, {}, {}, {}, std::move(handler)});
}

// With `raw` set, run leaves out the content type check and the JSON parsing. The handler gets an
// empty object as its parsed body and has to read the bytes from the request; the size limit and
// its sentence come from `body`.
void Router::post_raw(const std::string& pattern, auth::Access access, RawBody body,
                      Handler handler) {
  add("POST", pattern, {.access = access, .handler = std::move(handler), .raw = std::move(body)});
}

// body_allowance uses this access to ask for a sign-in before the body is received. run doesn't
// look at it for staged routes.
void Router::post_raw_staged(const std::string& pattern, auth::Access access, RawBody body,
                             StagedHandler handler) {
  add("POST", pattern, {.access = access, .staged = std::move(handler), .raw = std::move(body)});
}

void Router::put_raw_staged(const std::string& pattern, auth::Access access, RawBody body,
                            StagedHandler handler) {
  add("PUT", pattern, {.access = access, .staged = std::move(handler), .raw = std::move(body)});
}

std::vector<Router::Listed> Router::listing() const {
  std::vector<Listed> listed;
  // Plain and page routes leave run before the parsing, and raw ones pass over it.
  const auto reads_json = [](const Route& route) {
    return !route.raw && !route.plain && !route.page;
  };
  for (const auto& [method, routes] : methods_) {
    for (const auto& [path, route] : routes.exact) {
      listed.push_back({method, path, reads_json(route)});
    }
    for (const auto& [pattern, source, route] : routes.patterns) {
      // std::regex can't give its pattern back, so the text kept beside it is listed.
      listed.push_back({method, source, reads_json(route)});
    }
  }
  return listed;
}

net::BodyAllowance Router::body_allowance(const net::Request& head) const {
  // A scratch response that just collects the cross-origin headers. The allowance carries them, so
  // that the console's page can read a refusal made before the body arrives.
  net::Response cors;
  allow_console_origin(app_.settings.console_origins, head, cors);
  // Without a matching raw route the JSON limit holds: 1 << 20, or 1048576 bytes.
  net::BodyAllowance allowance{kMaxJsonBody, net::refusals::too_large, cors.headers};
  std::vector<std::string> matches;
  if (const Route* route = find(head, matches); route && route->raw) {
    allowance.max_bytes = route->raw->max_bytes;
    allowance.too_large = {413, route->raw->too_large};
    // A large body is not worth receiving for a caller who is not signed in. Only what the token
    // alone tells is checked here; the handler checks the rest as for any call.
    if (route->access != auth::Access::open) {
      const auto sign_in = auth::read_sign_in(app_.tokens, app_.settings.development_sign_in,
                                              head.header("Authorization"), store::now());
      if (const auto* problem = std::get_if<auth::SignInProblem>(&sign_in)) {
        allowance.refused_at_head = net::Refusal{401, auth::sentence_for(*problem)};
      }
    }
  }
  return allowance;
}

// The pointer returned leads into methods_, and no lock is taken, so routes must not be added
// while requests are being answered.
const Router::Route* Router::find(const net::Request& request,
                                  std::vector<std::string>& matches) const {
  // HEAD has no routes of its own here and runs the GET handler.
  const auto routes = methods_.find(request.method == "HEAD" ? "GET" : request.method);
  if (routes == methods_.end()) {
    return nullptr;
  }
  if (const auto exact = routes->second.exact.find(request.path);
      exact != routes->second.exact.end()) {
    // Index 0 holds the whole path for both kinds of route, and a pattern's groups follow from 1:
    // "/jobs/([0-9]+)" on "/jobs/42" gives "/jobs/42" and "42".
    matches = {request.path};
    return &exact->second;
  }
  // Patterns are tried in the order they were added, after the exact paths, so the first of two
  // that fit wins. The whole path has to match, not a part of it.
  for (const auto& [pattern, source, route] : routes->second.patterns) {
    std::smatch found;
    if (std::regex_match(request.path, found, pattern)) {
      // Copies the text out, as the sub-matches merely point into request.path. A group that took
      // no part becomes empty text.
      matches.assign(found.begin(), found.end());
      return &route;
    }
  }
  return nullptr;
}

void Router::answer(const net::Request& request, net::Response& response) const {
  const auto started = SteadyClock::now();
  // Done before routing, so that the error replies below carry the header as well and
  // answer_preflight can look for it.
  allow_console_origin(app_.settings.console_origins, request, response);
  try {
    std::vector<std::string> matches;
    // Comes before the preflight and the lookup, so no handler runs for a request sent to a
    // foreign name.
    if (!names_this_server(request)) {
      write_reply(response, Reply::fail(421, "This server answers only at its own address."));
    } else if (request.method == "OPTIONS") {
      answer_preflight(response);
    } else if (const Route* route = find(request, matches)) {
      run(*route, request, response, std::move(matches));
    } else {
      write_reply(response, Reply::fail(404, default_message(404)));
    }
  } catch (const std::exception& failure) {
    log_("error while answering " + log_text(request.method) + " " + log_text(request.path) + ": " +
         log_text(failure.what()));
    // The handler may have opened a stream before it threw; the source is cleared so it doesn't
    // compete with the 500 body.
    response.stream_source = {};
    write_reply(response, Reply::fail(500, default_message(500)));
  }
  // Runs after the catch as well, so a request that threw has its usual line besides the error
  // line.
  log_(format_request_line(
      request.method, request.path, response.status,
      std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - started)));
}

void Router::run(const Route& route, const net::Request& request, net::Response& response,
                 std::vector<std::string> matches) const {
  // A plain handler works without a transaction, a request id or the body checks below.
  if (route.plain) {
    route.plain(request, response);
    return;
  }
  if (route.page) {
    // Pages hold the writer even for a GET. Their changes are committed whatever status the
    // handler sets, unless it throws.
    auto writer = app_.store.writer();
    const auto generation = app_.store.generation();
    store::Transaction transaction(*writer);
    const nlohmann::json no_body = nlohmann::json::object();
    // The two empty braces are the caller and the request id, which a page call doesn't have.
    Call call{request, app_, *writer, generation, {}, no_body, {}, std::move(matches)};
    route.page(call, response);
    transaction.commit();
    return;
  }

  const std::string request_id = store::new_id("req");
  // Set before the first refusal, so the 413 and 415 replies carry the id too.
  response.headers.set("X-Request-Id", request_id);
  // The same limits as in body_allowance, held against the bytes that arrived: a JSON body of
  // 1048576 bytes passes and one byte more is refused.
  if (request.body.size() > (route.raw ? route.raw->max_bytes : kMaxJsonBody)) {
    write_reply(response, Reply::fail(413, route.raw ? std::string_view(route.raw->too_large)
                                                     : "That request is too large."));
    return;
  }
  // An empty body needs no content type, since it is read as the empty object. A body on a GET or
  // HEAD is let through here but still parsed, so bad JSON in it gives a 400.
  if (!route.raw && !is_reading(request.method) && !request.body.empty() &&
      !is_json_content(request)) {
    write_reply(
        response,
        Reply::fail(415, "Send the request body as JSON (Content-Type: application/json)."));
    return;
  }
  auto body = route.raw ? std::variant<nlohmann::json, Reply>(nlohmann::json::object())
                        : parse_json_object(request.body);
  if (auto* problem = std::get_if<Reply>(&body)) {
    write_reply(response, *problem);
    return;
  }
  auto& parsed = std::get<nlohmann::json>(body);
  // run holds no connection or transaction while a staged handler works.
  if (route.staged) {
    StagedCall call(request, app_, std::move(parsed), request_id, std::move(matches));
    write_reply(response, route.staged(call));
    return;
  }

  const auto attempt = [&](bool write) {
    // Counted before the transaction begins, so what the call derives is at least this new.
    std::optional<store::WriterLease> writer;
    std::optional<store::ReaderLease> reader;
    std::uint64_t generation = 0;
    if (write) {
      writer.emplace(app_.store.writer());
      generation = app_.store.generation();
    } else {
      // For a read the number is taken before the connection: if a write lands between the two,
      // the data is newer than its number, not older.
      generation = app_.store.generation();
      reader.emplace(app_.store.reader());
    }
    store::Connection& connection = write ? **writer : **reader;
    // Declared after the leases, so it is destroyed before them, while the connection is still
    // held.
    store::Transaction transaction(connection);
    Call call{request, app_, connection, generation, {}, parsed, request_id, matches};
    if (route.access != auth::Access::open) {
      if (auto refusal = identify_caller(call, route.access)) {
        // The commit keeps the record log_refusal made in this transaction; other refusals leave
        // without one.
        if (refusal->keep_changes) {
          transaction.commit();
        }
        return std::optional<Reply>(*refusal);
      }
    }
    std::optional<Reply> reply;
    if (route.streamed) {
      const bool lines = accepts_media(request.header("Accept"), kJsonLines);
      StreamedCall streamed{
          call, StreamedReply(response.stream(lines ? kJsonLines : "application/json"), lines)};
      reply = route.streamed(streamed);
      // A reply means the handler settled the call itself, so the stream opened above is taken
      // away and the reply is sent as an ordinary body. No reply means the stream goes on.
      if (reply) {
        response.stream_source = {};
      }
    } else {
      reply = route.handler(call);
    }
    // Commits when the stream goes on, when the status is below 400, or when a failure asks to
    // keep its changes. A 409 with keep_changes false leaves uncommitted.
    if (!reply || !reply->failed() || reply->keep_changes) {
      transaction.commit();
    }
    return reply;
  };

  // A read's connection refuses writes (store::WriteRefused), so a GET cannot change anything: a
  // handler that tries fails with a 500 instead of writing. A streamed call that goes on answers
  // through its stream.
  if (const auto reply = attempt(!is_reading(request.method))) {
    // The transaction and the leases ended with `attempt`, so no connection is held while the JSON
    // text is built.
    write_reply(response, *reply);
  }
}

// Fills call.caller and returns nothing, or returns the reply to send. When that reply has
// keep_changes set, the record of the refusal sits in the caller's open transaction, which the
// caller must commit.
std::optional<Reply> identify_caller(Call& call, auth::Access access) {
  const auth::CallerHeaders headers{call.header("Authorization"),
                                    call.header("X-Darnu-Organization")};
  const auth::IdentifyContext context{call.app.tokens, call.app.members, call.app.session_check,
                                      call.app.settings.development_sign_in};
  auto caller = auth::identify(call.db(), context, headers, access, store::now());
  if (auto* refusal = std::get_if<auth::Refusal>(&caller)) {
    // A member's request their role doesn't allow is kept in the log, unless it only reads: a
    // reading call changes nothing, so there is nothing to refuse but the reading itself.
    if (refusal->member && call.app.log_refusal && !is_reading(call.request.method)) {
      // Set before logging, so log_refusal finds in the call who was refused.
      call.caller = *refusal->member;
      if (!call.db().read_only()) {
        call.app.log_refusal(call, refusal->message);
        return Reply::refused(refusal->status, refusal->message);
      }
      // A staged call's reading step holds no writer: the refusal is kept in a write of its own.
      auto writer = call.app.store.writer();
      const auto generation = call.app.store.generation();
      store::Transaction transaction(*writer);
      // The same call moved to the writer: request, caller, body and id stay, while connection and
      // generation belong to the new transaction.
      Call kept{call.request, call.app,  *writer,         generation,
                call.caller,  call.body, call.request_id, call.matches};
      call.app.log_refusal(kept, refusal->message);
      // Committed here because the step's own connection is read-only and can't hold the record.
      transaction.commit();
    }
    return Reply::fail(refusal->status, refusal->message);
  }
  call.caller = std::move(std::get<auth::Caller>(caller));
  return std::nullopt;
}

}  // namespace zavo::http
