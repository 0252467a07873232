#include "areas/account/dev_stream_route.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zavo::areas::account {
namespace {

using http::Reply;
using http::StreamedCall;
using http::StreamedReply;

constexpr auto kPieceInterval = std::chrono::milliseconds(100);
constexpr int kDefaultPieces = 100;
constexpr int kMostPieces = 1000;

// Sends the next piece of every paced stream at each tick of its one thread, so many streams cost
// no thread or worker each.
class PiecePacer {
 public:
  PiecePacer() : thread_([this] { run(); }) {}
  PiecePacer(const PiecePacer&) = delete;
  PiecePacer& operator=(const PiecePacer&) = delete;
  ~PiecePacer() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    woken_.notify_all();
    thread_.join();
  }

  void add(StreamedReply reply, int pieces) {
    const std::lock_guard lock(mutex_);
    streams_.push_back({std::move(reply), pieces, 0});
  }

 private:
  struct Paced {
    StreamedReply reply;
    int pieces;
    int sent;
  };

  void run() {
    std::unique_lock lock(mutex_);
    auto next_tick = std::chrono::steady_clock::now() + kPieceInterval;
    while (!woken_.wait_until(lock, next_tick, [this] { return stopping_; })) {
      next_tick += kPieceInterval;
      std::erase_if(streams_, [](Paced& paced) {
        if (paced.reply.gone()) {
          return true;
        }
        paced.reply.send({{"piece", ++paced.sent}});
        if (paced.sent < paced.pieces) {
          return false;
        }
        paced.reply.finish({{"pieces", paced.sent}});
        return true;
      });
    }
  }

  std::mutex mutex_;
  std::condition_variable woken_;
  bool stopping_ = false;
  std::vector<Paced> streams_;
  std::thread thread_;  // last, so it starts once everything it uses is there
};

}  // namespace

void register_dev_stream_route(http::Router& router) {
  router.post_streamed(
      "/v1/dev/stream-test", auth::Access::open,
      [pacer = std::make_shared<PiecePacer>()](StreamedCall& streamed) -> std::optional<Reply> {
        if (!streamed.call.app.settings.development_sign_in) {
          return Reply::fail(404, "Development sign-in is off on this server.");
        }
        const auto& body = streamed.call.body;
        const auto pieces = body.value("pieces", nlohmann::json(kDefaultPieces));
        if (!pieces.is_number_integer() || pieces.get<int>() < 1 ||
            pieces.get<int>() > kMostPieces) {
          return Reply::fail(400, "Ask for 1 to 1000 pieces.");
        }
        pacer->add(streamed.reply, pieces.get<int>());
        return std::nullopt;
      });
}

}  // namespace zavo::areas::account
