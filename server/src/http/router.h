#pragma once

#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <unordered_map>
#include <vector>

#include "auth/access.h"
#include "http/call.h"
#include "http/reply.h"
#include "http/request_log.h"
#include "http/streamed_reply.h"
#include "net/handler.h"
#include "net/limits.h"
#include "net/message.h"

namespace zavo::http {

using Handler = std::function<Reply(Call&)>;

// A call whose handler holds no transaction between its steps, for work too slow to do while
// holding the database (checking a password): it opens a short transaction for each step.
class StagedCall {
 public:
  StagedCall(const net::Request& request, AppContext& app, nlohmann::json body,
             std::string request_id, std::vector<std::string> matches = {})
      : request(request),
        app(app),
        body(std::move(body)),
        request_id(std::move(request_id)),
        matches(std::move(matches)) {}

  // Runs `step` with a Call in a read transaction of its own.
  template <typename Step>
  auto read(Step&& step) {
    const auto generation = app.store.generation();
    auto reader = app.store.reader();
    store::Transaction transaction(*reader);
    Call call{request, app, *reader, generation, {}, body, request_id, matches};
    return step(call);
  }
  // Runs `step` with a Call in a write transaction, committed when the step returns.
  template <typename Step>
  auto write(Step&& step) {
    auto writer = app.store.writer();
    const auto generation = app.store.generation();
    store::Transaction transaction(*writer);
    Call call{request, app, *writer, generation, {}, body, request_id, matches};
    auto result = step(call);
    transaction.commit();
    return result;
  }

  const net::Request& request;
  AppContext& app;
  const nlohmann::json body;
  const std::string request_id;
  // The bracketed parts of the route's pattern, as Call::path_part reads them.
  const std::vector<std::string> matches;
};

// Finds who is calling and checks their role, as the router does before every other handler; a
// staged call's steps each do it themselves, since no transaction spans them. A refusal when the
// caller may not make the call.
std::optional<Reply> identify_caller(Call& call, auth::Access access);

using StagedHandler = std::function<Reply(StagedCall&)>;
// A route that answers with its own page or redirect instead of JSON. It always runs in a write
// transaction and sees no caller.
using PageHandler = std::function<void(Call&, net::Response&)>;

// A call that answers as it goes (see StreamedReply). Its handler runs in the call's write
// transaction with the caller checked, like any POST; `call` is valid only until it returns.
struct StreamedCall {
  Call& call;
  StreamedReply reply;
};
// Returns the reply when it answers at once (a refusal, or a result already known), and then
// `reply` is never used; or nothing once it has handed `reply` to whatever will finish it, which
// may take as long as it needs without holding a worker.
using StreamedHandler = std::function<std::optional<Reply>(StreamedCall&)>;

// The path's ids are only ever letters, digits, "_" and "-": the routes' patterns say so.
inline constexpr const char* kId = "([A-Za-z0-9_-]{1,80})";

// The body of a route that takes it as sent rather than as JSON (a picture): its own limit, and
// the sentence that refuses a larger one.
struct RawBody {
  std::size_t max_bytes = 0;
  std::string too_large;
};

// Answers every request: CORS and preflights, the JSON body, the caller's identity and role, one
// transaction per call (a successful reply commits everything it wrote, a failure rolls it back
// unless it is a refusal whose record must stay), plain-sentence errors, and the request log.
// Reading calls (GET) run in read-only transactions side by side and can change nothing.
class Router {
 public:
  Router(AppContext& app, LogSink log);
  Router(const Router&) = delete;
  Router& operator=(const Router&) = delete;

  void get(const std::string& pattern, auth::Access access, Handler handler);
  void post(const std::string& pattern, auth::Access access, Handler handler);
  void put(const std::string& pattern, auth::Access access, Handler handler);
  void del(const std::string& pattern, auth::Access access, Handler handler);
  void page(const std::string& method, const std::string& pattern, PageHandler handler);
  // A POST that answers a caller whose Accept names application/x-ndjson with a stream of JSON
  // lines, and any other caller with the final JSON object alone.
  void post_streamed(const std::string& pattern, auth::Access access, StreamedHandler handler);
  // Calls open to anyone whose handler opens its own transactions (see StagedCall).
  void post_staged(const std::string& pattern, StagedHandler handler);
  void put_staged(const std::string& pattern, StagedHandler handler);
  // A GET open to anyone that answers with bytes of its own and reads no data, such as web fonts:
  // no transaction, no caller, no body. The Host check and the request log still apply.
  void get_plain(const std::string& pattern, net::Handler handler);
  // The same for a POST, whose body the handler reads as sent: a stand-in for another service that
  // this server's own handlers may call while they hold a transaction.
  void post_plain(const std::string& pattern, net::Handler handler);

  // Calls whose handler reads the request's body as sent (Call::request.body), of any content
  // type and up to the route's own limit; the caller is checked as for any call.
  void post_raw(const std::string& pattern, auth::Access access, RawBody body, Handler handler);
  // The same for a body that takes a while to judge (a picture to decode), whose handler checks
  // its caller in each of its own steps (see StagedCall). `access` is what those steps ask for:
  // a body too large for the JSON limit is not received from a caller whose token alone already
  // fails it.
  void post_raw_staged(const std::string& pattern, auth::Access access, RawBody body,
                       StagedHandler handler);
  void put_raw_staged(const std::string& pattern, auth::Access access, RawBody body,
                      StagedHandler handler);

  // Every registered route, for checks that must cover them all.
  struct Listed {
    std::string method;
    std::string pattern;
    // The router reads its body as JSON before the handler runs.
    bool reads_json = false;
  };
  std::vector<Listed> listing() const;

  // The HTTP server's handler. Safe to call from many threads once registration is done.
  void answer(const net::Request& request, net::Response& response) const;
  // For the HTTP server, from a request's head: how large a body its route takes, and for a large
  // body that needs a signed-in caller, a refusal when the token already shows there is none. Its
  // refusal carries CORS like every reply, so the console can read the sentence.
  net::BodyAllowance body_allowance(const net::Request& head) const;

 private:
  struct Route {
    // What the caller must be; a staged handler checks it itself in each step.
    auth::Access access = auth::Access::open;
    Handler handler = {};
    PageHandler page = {};
    StagedHandler staged = {};
    net::Handler plain = {};
    StreamedHandler streamed = {};
    // Set for a route that takes its body as sent.
    std::optional<RawBody> raw = {};
  };
  struct PatternRoute {
    std::regex pattern;
    std::string source;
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

  bool names_this_server(const net::Request& request) const;

  AppContext& app_;
  LogSink log_;
  // Host names besides this server's own that reach it: a front for the authentication stand-in.
  std::vector<std::string> front_hosts_;
  std::map<std::string, MethodRoutes, std::less<>> methods_;
};

// Writes `reply` as the response's JSON body.
void write_reply(net::Response& response, const Reply& reply);

// The plain sentence for a status the server gives without a handler's own words.
std::string_view default_message(int status);

}  // namespace zavo::http
