#include "http/router.h"

#include <chrono>

#include "http/cors.h"
#include "http/json_body.h"
#include "store/clock.h"
#include "store/ids.h"

namespace zavo::http {
namespace {

using SteadyClock = std::chrono::steady_clock;

void allow_console_origin(const net::Request& request, net::Response& response) {
  const auto origin = request.header("Origin");
  if (origin && is_console_origin(*origin) &&
      !response.headers.has("Access-Control-Allow-Origin")) {
    response.headers.set("Access-Control-Allow-Origin", std::string(*origin));
    response.headers.set("Vary", "Origin");
  }
}

void answer_preflight(net::Response& response) {
  if (!response.headers.has("Access-Control-Allow-Origin")) {
    write_reply(response, Reply::fail(403, "This origin may not call the ZAVO ONE API."));
    return;
  }
  response.status = 204;
  response.headers.set("Access-Control-Allow-Methods", std::string(kAllowedMethods));
  response.headers.set("Access-Control-Allow-Headers", std::string(kAllowedHeaders));
  response.headers.set("Access-Control-Max-Age", "600");
}

bool is_pattern(const std::string& path) {
  return path.find_first_of("([") != std::string::npos;
}

bool is_reading(std::string_view method) {
  return method == "GET" || method == "HEAD";
}

}  // namespace

void write_reply(net::Response& response, const Reply& reply) {
  response.status = reply.status;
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

void Router::add(const std::string& method, const std::string& pattern, Route route) {
  auto& routes = methods_[method];
  if (is_pattern(pattern)) {
    routes.patterns.push_back({std::regex(pattern), std::move(route)});
  } else {
    routes.exact.insert_or_assign(pattern, std::move(route));
  }
}

void Router::get(const std::string& pattern, auth::Access access, Handler handler) {
  add("GET", pattern, {access, std::move(handler), {}});
}

void Router::post(const std::string& pattern, auth::Access access, Handler handler) {
  add("POST", pattern, {access, std::move(handler), {}});
}

void Router::put(const std::string& pattern, auth::Access access, Handler handler) {
  add("PUT", pattern, {access, std::move(handler), {}});
}

void Router::del(const std::string& pattern, auth::Access access, Handler handler) {
  add("DELETE", pattern, {access, std::move(handler), {}});
}

void Router::page(const std::string& method, const std::string& pattern, PageHandler handler) {
  add(method, pattern, {auth::Access::open, {}, std::move(handler)});
}

const Router::Route* Router::find(const net::Request& request,
                                  std::vector<std::string>& matches) const {
  const auto routes = methods_.find(request.method == "HEAD" ? "GET" : request.method);
  if (routes == methods_.end()) {
    return nullptr;
  }
  if (const auto exact = routes->second.exact.find(request.path);
      exact != routes->second.exact.end()) {
    matches = {request.path};
    return &exact->second;
  }
  for (const auto& [pattern, route] : routes->second.patterns) {
    std::smatch found;
    if (std::regex_match(request.path, found, pattern)) {
      matches.assign(found.begin(), found.end());
      return &route;
    }
  }
  return nullptr;
}

void Router::answer(const net::Request& request, net::Response& response) const {
  const auto started = SteadyClock::now();
  allow_console_origin(request, response);
  try {
    std::vector<std::string> matches;
    if (request.method == "OPTIONS") {
      answer_preflight(response);
    } else if (const Route* route = find(request, matches)) {
      run(*route, request, response, std::move(matches));
    } else {
      write_reply(response, Reply::fail(404, default_message(404)));
    }
  } catch (const std::exception& failure) {
    log_("error while answering " + request.method + " " + request.path + ": " + failure.what());
    write_reply(response, Reply::fail(500, default_message(500)));
  }
  log_(format_request_line(
      request.method, request.path, response.status,
      std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - started)));
}

void Router::run(const Route& route, const net::Request& request, net::Response& response,
                 std::vector<std::string> matches) const {
  if (route.page) {
    auto writer = app_.store.writer();
    const auto generation = app_.store.generation();
    store::Transaction transaction(*writer);
    Call call{request,           app_, *writer, generation, {}, nlohmann::json::object(), {},
              std::move(matches)};
    route.page(call, response);
    transaction.commit();
    return;
  }

  const std::string request_id = store::new_id("req");
  response.headers.set("X-Request-Id", request_id);
  if (request.body.size() > kMaxJsonBody) {
    write_reply(response, Reply::fail(413, "That request is too large."));
    return;
  }
  auto body = parse_json_object(request.body);
  if (auto* problem = std::get_if<Reply>(&body)) {
    write_reply(response, *problem);
    return;
  }
  auto& parsed = std::get<nlohmann::json>(body);

  const auto attempt = [&](bool write) {
    // Counted before the transaction begins, so what the call derives is at least this new.
    std::optional<store::WriterLease> writer;
    std::optional<store::ReaderLease> reader;
    std::uint64_t generation = 0;
    if (write) {
      writer.emplace(app_.store.writer());
      generation = app_.store.generation();
    } else {
      generation = app_.store.generation();
      reader.emplace(app_.store.reader());
    }
    store::Connection& connection = write ? **writer : **reader;
    store::Transaction transaction(connection);
    Call call{request, app_, connection, generation, {}, parsed, request_id, matches};
    if (route.access != auth::Access::open) {
      const auth::CallerHeaders headers{call.header("Authorization"),
                                        call.header("X-Darnu-Organization")};
      const auth::IdentifyContext context{app_.tokens, app_.members, app_.session_check,
                                          app_.settings.development_sign_in};
      auto caller = auth::identify(connection, context, headers, route.access, store::now());
      if (auto* refusal = std::get_if<auth::Refusal>(&caller)) {
        return Reply::fail(refusal->status, refusal->message);
      }
      call.caller = std::move(std::get<auth::Caller>(caller));
    }
    Reply reply = route.handler(call);
    if (!reply.failed() || reply.keep_changes) {
      transaction.commit();
    }
    return reply;
  };

  if (!is_reading(request.method)) {
    write_reply(response, attempt(true));
    return;
  }
  try {
    write_reply(response, attempt(false));
  } catch (const store::WriteNeeded&) {
    write_reply(response, attempt(true));
  }
}

}  // namespace zavo::http
