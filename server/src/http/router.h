#pragma once

#include <httplib.h>

#include <functional>
#include <string>

#include "auth/access.h"
#include "http/call.h"
#include "http/reply.h"

namespace zavo::http {

using Handler = std::function<Reply(Call&)>;

// Registers the API's calls. Every handler gets a parsed JSON body, a checked caller and one
// transaction: a successful reply commits everything it wrote, a failure rolls it back (unless it
// is a refusal whose record must stay).
// The router itself may go once registration is done: handlers keep only the context.
class Router {
 public:
  Router(httplib::Server& server, AppContext& app) : server_(server), app_(app) {}

  void get(const std::string& pattern, auth::Access access, Handler handler);
  void post(const std::string& pattern, auth::Access access, Handler handler);
  void put(const std::string& pattern, auth::Access access, Handler handler);
  void del(const std::string& pattern, auth::Access access, Handler handler);

 private:
  httplib::Server::Handler wrap(auth::Access access, Handler handler);

  httplib::Server& server_;
  AppContext& app_;
};

// Writes `reply` as the response's JSON body.
void write_reply(httplib::Response& response, const Reply& reply);

}  // namespace zavo::http
