#include "http/router.h"

#include "auth/identify.h"
#include "http/json_body.h"
#include "store/clock.h"
#include "store/ids.h"

namespace zavo::http {

void write_reply(httplib::Response& response, const Reply& reply) {
  response.status = reply.status;
  // Replacing bad UTF-8 instead of failing: stored text from outside must never make a reply
  // impossible to write.
  response.set_content(reply.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                       "application/json");
}

httplib::Server::Handler Router::wrap(auth::Access access, Handler handler) {
  return [&app = app_, access, handler = std::move(handler)](const httplib::Request& request,
                                                             httplib::Response& response) {
    const std::string request_id = store::new_id("req");
    response.set_header("X-Request-Id", request_id);
    if (request.body.size() > kMaxJsonBody) {
      write_reply(response, Reply::fail(413, "That request is too large."));
      return;
    }
    auto body = parse_json_object(request.body);
    if (auto* problem = std::get_if<Reply>(&body)) {
      write_reply(response, *problem);
      return;
    }

    const auto lock = app.db.lock();
    store::Transaction transaction(app.db);
    Call call{request, app, {}, std::move(std::get<nlohmann::json>(body)), request_id};
    if (access != auth::Access::open) {
      const auth::CallerHeaders headers{
          call.header("Authorization"),
          call.header("X-Darnu-Organization"),
      };
      auto caller = auth::identify(app.db, app.tokens, app.settings, headers, access, store::now());
      if (auto* refusal = std::get_if<auth::Refusal>(&caller)) {
        write_reply(response, Reply::fail(refusal->status, refusal->message));
        return;
      }
      call.caller = std::move(std::get<auth::Caller>(caller));
    }
    const Reply reply = handler(call);
    if (!reply.failed() || reply.keep_changes) {
      transaction.commit();
    }
    write_reply(response, reply);
  };
}

void Router::get(const std::string& pattern, auth::Access access, Handler handler) {
  server_.Get(pattern, wrap(access, std::move(handler)));
}

void Router::post(const std::string& pattern, auth::Access access, Handler handler) {
  server_.Post(pattern, wrap(access, std::move(handler)));
}

void Router::put(const std::string& pattern, auth::Access access, Handler handler) {
  server_.Put(pattern, wrap(access, std::move(handler)));
}

void Router::del(const std::string& pattern, auth::Access access, Handler handler) {
  server_.Delete(pattern, wrap(access, std::move(handler)));
}

}  // namespace zavo::http
