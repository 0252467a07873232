/*
 * Adds CORS, error replies and request logging to an httplib server through its hooks. The
 * pre-routing hook notes the start time and answers OPTIONS itself, while other requests go on to
 * their handlers. The error and exception hooks supply JSON sentences for failures, and the logger
 * turns the start time into a duration. That time travels between hooks in a thread-local
 * variable, so it depends on one thread carrying the request throughout.
 */
#include "http/server_hooks.h"

#include <chrono>
#include <optional>

#include "http/cors.h"
#include "http/reply.h"
#include "http/router.h"

namespace zavo::http {
namespace {

using SteadyClock = std::chrono::steady_clock;

// httplib runs a request's hooks, handler and logger on one worker thread.
thread_local std::optional<SteadyClock::time_point> request_started;

// httplib's set_header adds a field rather than replacing one. Several hooks call this for the
// same response, and without the has_header test the origin would appear twice, which browsers
// reject.
void allow_console_origin(const httplib::Request& request, httplib::Response& response) {
  const auto origin = request.get_header_value("Origin");
  if (!origin.empty() && is_console_origin(origin) &&
      !response.has_header("Access-Control-Allow-Origin")) {
    response.set_header("Access-Control-Allow-Origin", origin);
    response.set_header("Vary", "Origin");
  }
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

}  // namespace

void install_server_hooks(httplib::Server& server, LogSink log) {
  server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
    request_started = SteadyClock::now();
    allow_console_origin(request, response);
    if (request.method != "OPTIONS") {
      return httplib::Server::HandlerResponse::Unhandled;
    }
    // The header is missing when the request named no origin or one that is_console_origin
    // refused.
    if (!response.has_header("Access-Control-Allow-Origin")) {
      write_reply(response, Reply::fail(403, "This origin may not call the ZAVO ONE API."));
      return httplib::Server::HandlerResponse::Handled;
    }
    response.status = 204;
    response.set_header("Access-Control-Allow-Methods", std::string(kAllowedMethods));
    response.set_header("Access-Control-Allow-Headers", std::string(kAllowedHeaders));
    response.set_header("Access-Control-Max-Age", "600");
    return httplib::Server::HandlerResponse::Handled;
  });

  server.set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request& request, httplib::Response& response) {
        allow_console_origin(request, response);
        // httplib also calls this hook when a handler itself chose a status of 400 or more, so a
        // body already written is kept.
        if (response.body.empty()) {
          write_reply(response, Reply::fail(response.status, default_message(response.status)));
        }
        return httplib::Server::HandlerResponse::Handled;
      }));

  // Holds its own copy of log, because the hook runs long after this function has returned.
  server.set_exception_handler([log](const httplib::Request& request, httplib::Response& response,
                                     std::exception_ptr failure) {
    std::string what = "unknown failure";
    try {
      // Rethrowing is the way to look inside an exception_ptr; anything not derived from
      // std::exception keeps "unknown failure".
      std::rethrow_exception(failure);
    } catch (const std::exception& error) {
      what = error.what();
    } catch (...) {
    }
    log("error while answering " + request.method + " " + request.path + ": " + what);
    allow_console_origin(request, response);
    write_reply(response, Reply::fail(500, default_message(500)));
  });

  server.set_logger([log](const httplib::Request& request, const httplib::Response& response) {
    std::optional<std::chrono::microseconds> took;
    // Without a noted start the line is logged with no duration. The reset keeps the next request
    // on this thread from inheriting an old time.
    if (request_started) {
      took = std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() -
                                                                   *request_started);
      request_started.reset();
    }
    log(format_request_line(request.method, request.path, response.status, took));
  });
}

}  // namespace zavo::http
