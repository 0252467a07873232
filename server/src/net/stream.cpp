/*
 * Carries a streamed reply from producer threads to the thread that writes it, through one
 * mutex-guarded channel shared by a sink and a source. Pushed pieces queue up and the ready
 * callback is called; take() empties the queue and re-arms that callback, and sent() gives back
 * room under the unsent limit. The reply ends either finished or cut off, and an atomic flag tells
 * producers when pushing has become pointless.
 */
#include "net/stream.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace zavo::net {

namespace {

// Until the server attaches the stream to its connection, the same bound as Limits' default.
constexpr std::size_t kUnattachedMaxUnsent = 1 << 20;

}  // namespace

class StreamChannel {
 public:
  bool push(std::string_view piece) {
    if (gone_) {
      return false;
    }
    if (piece.empty()) {
      return true;
    }
    const std::lock_guard lock(mutex_);
    if (finished_ || cut_off_) {
      // Still true after finish() while the client is connected, although the piece is dropped.
      return !gone_;
    }
    // Taken pieces count until sent() reports them: with a limit of 100, pushing 60, taking it and
    // pushing 50 cuts the reply off, unless at least 10 bytes were reported sent in between.
    if (unsent_ + piece.size() > max_unsent_) {
      // The client reads too slowly: it is dropped rather than held in memory without end.
      cut_off_ = true;
      gone_ = true;
      signal();
      return false;
    }
    unsent_ += piece.size();
    pieces_.emplace_back(piece);
    signal();
    return true;
  }

  // The first outcome wins, so the end(false) from ~Producer changes nothing after finish().
  void end(bool complete) {
    const std::lock_guard lock(mutex_);
    if (finished_ || cut_off_) {
      return;
    }
    (complete ? finished_ : cut_off_) = true;
    signal();
  }

  bool gone() const { return gone_; }

  void attach(std::size_t max_unsent, std::function<void()> ready) {
    const std::lock_guard lock(mutex_);
    max_unsent_ = max_unsent;
    ready_ = std::move(ready);
    if (unsent_ > max_unsent_) {
      cut_off_ = true;
      gone_ = true;
    }
    signalled_ = false;
    // Earlier pushes had no callback to call, so without this they would wait for the next push.
    if (!pieces_.empty() || finished_ || cut_off_) {
      signal();
    }
  }

  StreamTake take() {
    const std::lock_guard lock(mutex_);
    signalled_ = false;
    StreamTake taken{std::move(pieces_), finished_};
    pieces_.clear();
    return taken;
  }

  bool cut_off() {
    const std::lock_guard lock(mutex_);
    return cut_off_;
  }

  void sent(std::size_t bytes) {
    const std::lock_guard lock(mutex_);
    // Clamped, because an unsigned count would wrap to a huge value and cut off the next push.
    unsent_ -= std::min(unsent_, bytes);
  }

  void abandon() {
    gone_ = true;
    // Waits out a ready_ call in progress, so none runs once this returns.
    const std::lock_guard lock(mutex_);
    pieces_.clear();
    ready_ = nullptr;
  }

 private:
  // Under the lock. One call per take is enough to bring the I/O thread.
  void signal() {
    // ready_ runs with mutex_ held, so it must not call back into a channel method that locks.
    if (ready_ && !signalled_) {
      signalled_ = true;
      ready_();
    }
  }

  std::atomic<bool> gone_{false};
  std::mutex mutex_;
  std::vector<std::string> pieces_;
  std::size_t unsent_ = 0;  // pushed and not yet written
  std::size_t max_unsent_ = kUnattachedMaxUnsent;
  bool finished_ = false;
  bool cut_off_ = false;
  bool signalled_ = false;
  std::function<void()> ready_;
};

struct StreamSink::Producer {
  explicit Producer(std::shared_ptr<StreamChannel> channel) : channel(std::move(channel)) {}
  Producer(const Producer&) = delete;
  Producer& operator=(const Producer&) = delete;
  ~Producer() { channel->end(false); }

  std::shared_ptr<StreamChannel> channel;
};

StreamSink::StreamSink(std::shared_ptr<StreamChannel> channel)
    : producer_(std::make_shared<Producer>(std::move(channel))) {}

bool StreamSink::push(std::string_view piece) const {
  return producer_->channel->push(piece);
}

void StreamSink::finish() const {
  producer_->channel->end(true);
}

bool StreamSink::gone() const {
  return producer_->channel->gone();
}

StreamSource::StreamSource(std::shared_ptr<StreamChannel> channel) : channel_(std::move(channel)) {}

StreamSource& StreamSource::operator=(StreamSource&& other) noexcept {
  if (this != &other) {
    // Tells the old stream's producer before its channel is replaced.
    abandon();
    channel_ = std::move(other.channel_);
  }
  return *this;
}

void StreamSource::attach(std::size_t max_unsent_bytes, std::function<void()> ready) {
  channel_->attach(max_unsent_bytes, std::move(ready));
}

StreamTake StreamSource::take() {
  return channel_->take();
}

bool StreamSource::cut_off() const {
  return channel_->cut_off();
}

void StreamSource::sent(std::size_t bytes) {
  channel_->sent(bytes);
}

void StreamSource::abandon() {
  if (channel_) {
    channel_->abandon();
    channel_.reset();
  }
}

StreamEnds open_stream() {
  auto channel = std::make_shared<StreamChannel>();
  return {StreamSink(channel), StreamSource(channel)};
}

std::string frame_piece(std::string_view piece, bool chunked) {
  if (!chunked) {
    return std::string(piece);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string size;
  // Lowest digit first, each put in front: 26 gives "a", then "1a".
  for (std::size_t left = piece.size(); left > 0; left /= 16) {
    size.insert(size.begin(), kHex[left % 16]);
  }
  std::string framed;
  framed.reserve(size.size() + piece.size() + 4);
  framed.append(size).append("\r\n").append(piece).append("\r\n");
  return framed;
}

}  // namespace zavo::net
