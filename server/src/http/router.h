#pragma once

#include <functional>
#include <map>
#include <regex>
#include <string>
#include <unordered_map>
#include <vector>

#include "auth/access.h"
#include "http/call.h"
#include "http/reply.h"
#include "http/request_log.h"
#include "net/message.h"

namespace zavo::http {

using Handler = std::function<Reply(Call&)>;
// A route that answers with its own page or redirect instead of JSON. It always runs in a write
// transaction and sees no caller.
using PageHandler = std::function<void(Call&, net::Response&)>;

// The path's ids are only ever letters, digits, "_" and "-": the routes' patterns say so.
inline constexpr const char* kId = "([A-Za-z0-9_-]{1,80})";

// Answers every request: CORS and preflights, the JSON body, the caller's identity and role, one
// transaction per call (a successful reply commits everything it wrote, a failure rolls it back
// unless it is a refusal whose record must stay), plain-sentence errors, and the request log.
// Reading calls (GET) run in read transactions side by side; a GET that turns out to write runs
// again as a write.
class Router {
 public:
  Router(AppContext& app, LogSink log) : app_(app), log_(std::move(log)) {}
  Router(const Router&) = delete;
  Router& operator=(const Router&) = delete;

  void get(const std::string& pattern, auth::Access access, Handler handler);
  void post(const std::string& pattern, auth::Access access, Handler handler);
  void put(const std::string& pattern, auth::Access access, Handler handler);
  void del(const std::string& pattern, auth::Access access, Handler handler);
  void page(const std::string& method, const std::string& pattern, PageHandler handler);

  // The HTTP server's handler. Safe to call from many threads once registration is done.
  void answer(const net::Request& request, net::Response& response) const;

 private:
  struct Route {
    auth::Access access = auth::Access::open;
    Handler handler;
    PageHandler page;
  };
  struct PatternRoute {
    std::regex pattern;
    Route route;
  };
  struct MethodRoutes {
    std::unordered_map<std::string, Route> exact;
    std::vector<PatternRoute> patterns;
  };

  void add(const std::string& method, const std::string& pattern, Route route);
  const Route* find(const net::Request& request, std::vector<std::string>& matches) const;
  void run(const Route& route, const net::Request& request, net::Response& response,
           std::vector<std::string> matches) const;

  AppContext& app_;
  LogSink log_;
  std::map<std::string, MethodRoutes, std::less<>> methods_;
};

// Writes `reply` as the response's JSON body.
void write_reply(net::Response& response, const Reply& reply);

// The plain sentence for a status the server gives without a handler's own words.
std::string_view default_message(int status);

}  // namespace zavo::http
