#include "net/server.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "net/body_budget.h"
#include "net/connection.h"
#include "net/deadline_queue.h"
#include "net/refusal.h"
#include "net/reply_maker.h"
#include "net/request_parser.h"
#include "net/response_writer.h"
#include "net/socket_io.h"
#include "net/stream.h"
#include "net/unique_fd.h"
#include "net/worker_pool.h"

namespace zavo::net {

namespace {

using Clock = DeadlineQueue::Clock;

// epoll tags: the listener, the wake-up eventfd, then one increasing id per connection, so an
// event queued for a connection already closed never reaches a newer one on the same descriptor.
constexpr ConnectionId kListenerId = 0;
constexpr ConnectionId kWakeId = 1;
constexpr ConnectionId kFirstConnectionId = 2;

constexpr std::size_t kAcceptsPerWakeUp = 64;
constexpr int kMaxEvents = 256;
constexpr std::size_t kReadChunk = 64 * 1024;
// Reads per wake-up while discarding input after a final reply, so one flooding client cannot
// hold the I/O thread; its linger deadline ends it.
constexpr int kDrainReadsPerWakeUp = 16;
// How long accepting rests when the process is out of descriptors or memory.
constexpr auto kAcceptRest = std::chrono::milliseconds(100);
// How long a closing connection may keep sending before it is cut off (see draining).
constexpr auto kMaxLinger = std::chrono::milliseconds(2000);

// A reply a worker has made and begun to send.
struct Answer {
  ConnectionId id = 0;
  std::string output;
  std::size_t sent = 0;
  bool close = false;   // the connection closes after this reply
  bool failed = false;  // the socket broke while sending
  // A streamed reply's pieces, which follow `output` (its head).
  StreamSource stream;
  bool chunked = false;
};

// Streams whose producers pushed something, for the I/O thread to write. Shared with every
// stream's producer side, which may outlive the loop: once closed, it wakes no one.
class StreamWakeUps {
 public:
  explicit StreamWakeUps(int wake_fd) : wake_fd_(wake_fd) {}

  void ready(ConnectionId id) {
    const std::lock_guard lock(mutex_);
    if (wake_fd_ < 0) {
      return;
    }
    ready_.push_back(id);
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wake_fd_, &one, sizeof one);
  }
  std::vector<ConnectionId> take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(ready_, {});
  }
  void close() {
    const std::lock_guard lock(mutex_);
    wake_fd_ = -1;
    ready_.clear();
  }

 private:
  std::mutex mutex_;
  int wake_fd_;
  std::vector<ConnectionId> ready_;
};

}  // namespace

class Server::Loop {
 public:
  Loop(Limits limits, Handler handler, RefusalWriter refusal);

  std::optional<int> bind(const std::string& host, int port);
  void run();
  void stop();
  bool is_running() const { return running_; }
  void wait_until_run_returns();

 private:
  int serve();
  void finish_run();
  void shut_down();
  void wake();
  void watch(int fd, ConnectionId id, std::uint32_t events);
  int wait_milliseconds() const;
  void handle(const epoll_event& event);
  void expire_deadlines();

  void accept_connections();
  void add_connection(Accepted accepted);
  bool evict_longest_idle();
  void pause_accepting(std::optional<Clock::time_point> until);
  void resume_accepting();

  // Each of these may close the connection: the caller must not touch it afterwards.
  void start_reading(Connection& connection);
  void receive(Connection& connection);
  void dispatch(Connection& connection, Request request);
  void refuse(Connection& connection, Refusal refusal);
  void start_writing(Connection& connection, std::string bytes, AfterWrite after);
  void write_pending(Connection& connection);
  void finish_writing(Connection& connection);
  void drain(Connection& connection);
  void stream_out(Connection& connection);
  void close_connection(ConnectionId id);

  void become_idle(Connection& connection);
  void note_request_progress(Connection& connection);
  void take_answers();
  void take_ready_streams();

  // Worker side.
  void answer(ConnectionId id, int socket, Request request);
  void hand_back(Answer answer);

  const Limits limits_;
  const ReplyMaker replies_;
  const UniqueFd epoll_;
  const UniqueFd wake_;
  UniqueFd listener_;

  std::atomic<bool> stop_requested_{false};
  std::atomic<bool> running_{false};
  std::mutex run_mutex_;
  std::condition_variable run_returned_;
  bool in_run_ = false;

  // Workers hand finished replies to the I/O thread here.
  std::mutex answers_mutex_;
  std::vector<Answer> answers_;
  const std::shared_ptr<StreamWakeUps> stream_wake_ups_;

  // The I/O thread's alone. The budget outlives the connections and queued requests that hold it.
  BodyBudget body_budget_;
  std::optional<WorkerPool> workers_;
  std::unordered_map<ConnectionId, std::unique_ptr<Connection>> connections_;
  ConnectionId next_id_ = kFirstConnectionId;
  DeadlineQueue idle_;  // keep-alive connections waiting for a request; the first is the oldest
  DeadlineQueue busy_;  // requests arriving, replies being written, closing connections draining
  bool accept_paused_ = false;
  // When accepting resumes on its own; nothing while it waits for a connection to close or idle.
  std::optional<Clock::time_point> accept_resumes_at_;
  std::vector<char> read_buffer_ = std::vector<char>(kReadChunk);
};

Server::Loop::Loop(Limits limits, Handler handler, RefusalWriter refusal)
    : limits_(limits),
      replies_(std::move(handler), std::move(refusal)),
      epoll_(::epoll_create1(EPOLL_CLOEXEC)),
      wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      stream_wake_ups_(std::make_shared<StreamWakeUps>(wake_.get())),
      body_budget_(limits_.max_body_bytes_in_flight) {
  if (!epoll_ || !wake_) {
    throw std::system_error(errno, std::generic_category(), "the HTTP server's event loop");
  }
}

std::optional<int> Server::Loop::bind(const std::string& host, int port) {
  if (listener_) {
    return std::nullopt;
  }
  auto listener = open_listener(host, port, limits_.backlog);
  if (!listener) {
    return std::nullopt;
  }
  const auto bound = local_endpoint(listener->get());
  if (!bound) {
    return std::nullopt;
  }
  listener_ = std::move(*listener);
  return bound->port;
}

void Server::Loop::run() {
  {
    const std::lock_guard lock(run_mutex_);
    if (in_run_ || stop_requested_ || !listener_) {
      return;
    }
    in_run_ = true;
  }
  // Whatever way run() leaves, everything is shut and a waiting destructor may go on.
  struct Finish {
    Loop& loop;
    ~Finish() { loop.finish_run(); }
  } finish{*this};
  workers_.emplace(worker_count(limits_.workers));
  watch(listener_.get(), kListenerId, EPOLLIN);
  watch(wake_.get(), kWakeId, EPOLLIN);
  running_ = true;
  if (const int error = serve(); error != 0) {
    throw std::system_error(error, std::generic_category(), "the HTTP server's event loop");
  }
}

void Server::Loop::finish_run() {
  running_ = false;
  shut_down();
  {
    const std::lock_guard lock(run_mutex_);
    in_run_ = false;
  }
  run_returned_.notify_all();
}

void Server::Loop::stop() {
  stop_requested_ = true;
  wake();
}

void Server::Loop::wait_until_run_returns() {
  std::unique_lock lock(run_mutex_);
  run_returned_.wait(lock, [this] { return !in_run_; });
}

// The event loop; 0 once stop() is asked for, or the errno of an epoll failure.
int Server::Loop::serve() {
  std::array<epoll_event, kMaxEvents> events{};
  while (!stop_requested_) {
    const int count = ::epoll_wait(epoll_.get(), events.data(), kMaxEvents, wait_milliseconds());
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    for (int i = 0; i < count; ++i) {
      handle(events[static_cast<std::size_t>(i)]);
    }
    expire_deadlines();
  }
  return 0;
}

void Server::Loop::shut_down() {
  stream_wake_ups_->close();
  listener_.reset();
  // Handlers already running finish and send their replies; requests still queued are dropped.
  // Only then may the sockets close, since a worker writes to its connection's socket.
  workers_.reset();
  connections_.clear();
  idle_.clear();
  busy_.clear();
  const std::lock_guard lock(answers_mutex_);
  answers_.clear();
}

void Server::Loop::wake() {
  const std::uint64_t one = 1;
  // Fails only when the counter is near overflow, and then the loop is woken anyway.
  [[maybe_unused]] const auto written = ::write(wake_.get(), &one, sizeof one);
}

void Server::Loop::watch(int fd, ConnectionId id, std::uint32_t events) {
  epoll_event event{};
  event.events = events;
  event.data.u64 = id;
  if (::epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, fd, &event) != 0) {
    throw std::system_error(errno, std::generic_category(), "the HTTP server's event loop");
  }
}

// Until the next deadline, rounded up so the loop never wakes a moment early and spins.
int Server::Loop::wait_milliseconds() const {
  std::optional<Clock::time_point> next = accept_resumes_at_;
  for (const auto& queue : {&idle_, &busy_}) {
    if (const auto earliest = queue->earliest(); earliest && (!next || *earliest < *next)) {
      next = earliest;
    }
  }
  if (!next) {
    return -1;
  }
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

void Server::Loop::handle(const epoll_event& event) {
  const ConnectionId id = event.data.u64;
  if (id == kListenerId) {
    accept_connections();
    return;
  }
  if (id == kWakeId) {
    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(wake_.get(), &count, sizeof count);
    take_answers();
    take_ready_streams();
    return;
  }
  const auto found = connections_.find(id);
  if (found == connections_.end()) {
    return;
  }
  Connection& connection = *found->second;
  const std::uint32_t flags = event.events;
  const bool readable = (flags & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0;
  const bool writable = (flags & (EPOLLOUT | EPOLLHUP | EPOLLERR)) != 0;
  switch (connection.phase) {
    case Phase::reading:
      if (readable) {
        receive(connection);
      }
      break;
    case Phase::writing:
      if (writable) {
        write_pending(connection);
      }
      break;
    case Phase::draining:
      if (readable) {
        drain(connection);
      }
      break;
    case Phase::streaming:
      // A client that hangs up mid-stream is gone; the producer learns it from its sink. Any
      // request it pipelined behind this one stays unread until the stream ends.
      if ((flags & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0) {
        close_connection(id);
      } else if (writable) {
        stream_out(connection);
      }
      break;
    case Phase::handling:
      break;
  }
}

void Server::Loop::expire_deadlines() {
  const auto now = Clock::now();
  if (accept_resumes_at_ && *accept_resumes_at_ <= now) {
    resume_accepting();
  }
  // Keep-alive connections idle too long close without a word.
  for (const ConnectionId id : idle_.take_expired(now)) {
    close_connection(id);
  }
  for (const ConnectionId id : busy_.take_expired(now)) {
    const auto found = connections_.find(id);
    if (found == connections_.end()) {
      continue;
    }
    if (found->second->phase == Phase::reading) {
      found->second->parser.give_up(refusals::timed_out);
      refuse(*found->second, refusals::timed_out);
    } else {
      close_connection(id);
    }
  }
}

void Server::Loop::accept_connections() {
  for (std::size_t i = 0; i < kAcceptsPerWakeUp; ++i) {
    // Only the first accept of a wake-up knows that a client waits: the kernel reports running
    // out of descriptors even when none does. Later ones leave it to the level-triggered
    // listener to report again, so no idle connection is closed for nothing.
    const bool client_waits = i == 0;
    if (connections_.size() >= limits_.max_connections) {
      if (!client_waits) {
        return;
      }
      if (!evict_longest_idle()) {
        pause_accepting(std::nullopt);
        return;
      }
    }
    auto accepted = accept_connection(listener_.get());
    if (accepted.connection) {
      add_connection(std::move(*accepted.connection));
      continue;
    }
    switch (accepted.error) {
      case EAGAIN:
        return;
      case EINTR:
      case ECONNABORTED:
      case EPROTO:
      case EPERM:
      case ENETDOWN:
      case ENOPROTOOPT:
      case EHOSTDOWN:
      case ENONET:
      case EHOSTUNREACH:
      case ENETUNREACH:
        continue;  // that one client is gone; the next may be fine
      case EMFILE:
      case ENFILE:
        if (!client_waits) {
          return;
        }
        if (evict_longest_idle()) {
          continue;
        }
        [[fallthrough]];
      default:
        // Out of descriptors or memory: the pending connection stays pending, so accepting
        // again at once would spin.
        pause_accepting(Clock::now() + kAcceptRest);
        return;
    }
  }
}

void Server::Loop::add_connection(Accepted accepted) {
  const ConnectionId id = next_id_++;
  auto connection = std::make_unique<Connection>(id, std::move(accepted), limits_, body_budget_);
  // Edge-triggered, registered once: the loop never changes its interest per request. Readiness
  // that arrives while a worker owns the connection is picked up by trying the socket again.
  epoll_event event{};
  event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
  event.data.u64 = id;
  if (::epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, connection->socket.get(), &event) != 0) {
    return;  // the kernel cannot watch one more socket: this client is turned away
  }
  Connection& added = *connection;
  connections_.emplace(id, std::move(connection));
  become_idle(added);
}

bool Server::Loop::evict_longest_idle() {
  const auto oldest = idle_.first();
  if (!oldest) {
    return false;
  }
  close_connection(*oldest);
  return true;
}

void Server::Loop::pause_accepting(std::optional<Clock::time_point> until) {
  if (!accept_paused_) {
    epoll_event event{};
    event.data.u64 = kListenerId;
    ::epoll_ctl(epoll_.get(), EPOLL_CTL_MOD, listener_.get(), &event);
    accept_paused_ = true;
  }
  accept_resumes_at_ = until;
}

void Server::Loop::resume_accepting() {
  if (!accept_paused_) {
    return;
  }
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u64 = kListenerId;
  ::epoll_ctl(epoll_.get(), EPOLL_CTL_MOD, listener_.get(), &event);
  accept_paused_ = false;
  accept_resumes_at_.reset();
}

void Server::Loop::become_idle(Connection& connection) {
  connection.phase = Phase::reading;
  busy_.disarm(connection.id);
  idle_.arm(connection.id, Clock::now() + limits_.idle_timeout);
  // Waiting at the connection limit: an idle connection can now give way to a new one.
  if (accept_paused_ && !accept_resumes_at_) {
    resume_accepting();
  }
}

// The request timer runs from the first byte of a request, not from when the connection idled.
void Server::Loop::note_request_progress(Connection& connection) {
  if (connection.parser.mid_request() && idle_.disarm(connection.id)) {
    busy_.arm(connection.id, Clock::now() + limits_.request_timeout);
  }
}

void Server::Loop::start_reading(Connection& connection) {
  if (connection.parser.mid_request()) {
    connection.phase = Phase::reading;
    busy_.arm(connection.id, Clock::now() + limits_.request_timeout);
  } else {
    become_idle(connection);
  }
  receive(connection);
}

void Server::Loop::receive(Connection& connection) {
  while (true) {
    ParseStep step = connection.parser.next();
    if (std::holds_alternative<NeedMore>(step)) {
      note_request_progress(connection);
      const auto received = receive_some(connection.socket.get(), read_buffer_);
      if (received.status == ReceiveStatus::would_block) {
        return;
      }
      if (received.status == ReceiveStatus::ended) {
        close_connection(connection.id);
        return;
      }
      connection.parser.feed({read_buffer_.data(), received.size});
    } else if (auto* request = std::get_if<Request>(&step)) {
      dispatch(connection, std::move(*request));
      return;
    } else if (const auto* refusal = std::get_if<Refusal>(&step)) {
      refuse(connection, *refusal);
      return;
    } else {
      start_writing(connection, std::string(kContinueLine), AfterWrite::resume_request);
      return;
    }
  }
}

void Server::Loop::dispatch(Connection& connection, Request request) {
  idle_.disarm(connection.id);
  busy_.disarm(connection.id);
  connection.phase = Phase::handling;
  request.remote_address = connection.remote.address;
  request.remote_port = connection.remote.port;
  request.local_address = connection.local.address;
  request.local_port = connection.local.port;
  workers_->post(
      [this, id = connection.id, socket = connection.socket.get(),
       request = std::move(request)]() mutable { answer(id, socket, std::move(request)); });
}

void Server::Loop::refuse(Connection& connection, Refusal refusal) {
  start_writing(connection, replies_.refusal(refusal, connection.parser.refusal_fields()),
                AfterWrite::close);
}

void Server::Loop::start_writing(Connection& connection, std::string bytes, AfterWrite after) {
  connection.phase = Phase::writing;
  connection.output = std::move(bytes);
  connection.output_sent = 0;
  connection.after_write = after;
  idle_.disarm(connection.id);
  // "100 Continue" is part of its request, whose timer keeps running.
  if (after != AfterWrite::resume_request) {
    busy_.arm(connection.id, Clock::now() + limits_.request_timeout);
  }
  write_pending(connection);
}

void Server::Loop::write_pending(Connection& connection) {
  const auto result = send_some(connection.socket.get(),
                                std::string_view(connection.output).substr(connection.output_sent));
  if (result.failed) {
    close_connection(connection.id);
    return;
  }
  connection.output_sent += result.sent;
  if (connection.output_sent == connection.output.size()) {
    finish_writing(connection);
  }
}

void Server::Loop::finish_writing(Connection& connection) {
  std::string().swap(connection.output);
  connection.output_sent = 0;
  switch (connection.after_write) {
    case AfterWrite::next_request:
      start_reading(connection);
      return;
    case AfterWrite::resume_request:
      connection.phase = Phase::reading;
      receive(connection);
      return;
    case AfterWrite::close:
      ::shutdown(connection.socket.get(), SHUT_WR);
      connection.phase = Phase::draining;
      busy_.arm(connection.id, Clock::now() + std::min<std::chrono::milliseconds>(
                                                  limits_.request_timeout, kMaxLinger));
      drain(connection);
      return;
  }
}

void Server::Loop::drain(Connection& connection) {
  for (int i = 0; i < kDrainReadsPerWakeUp; ++i) {
    const auto received = receive_some(connection.socket.get(), read_buffer_);
    if (received.status == ReceiveStatus::would_block) {
      return;
    }
    if (received.status == ReceiveStatus::ended) {
      close_connection(connection.id);
      return;
    }
  }
}

// Writes what the stream has while the socket takes it. Each write that makes progress restarts
// the write timer; while the socket takes everything and the producer has nothing new, no timer
// runs, since the producer's work may take long.
void Server::Loop::stream_out(Connection& connection) {
  while (true) {
    if (connection.stream.cut_off()) {
      close_connection(connection.id);
      return;
    }
    if (connection.output_sent == connection.output.size()) {
      connection.stream.sent(std::exchange(connection.stream_batch_bytes, 0));
      if (connection.stream_ended) {
        connection.stream = {};
        connection.stream_ended = false;
        finish_writing(connection);
        return;
      }
      auto taken = connection.stream.take();
      std::string framed;
      for (const auto& piece : taken.pieces) {
        connection.stream_batch_bytes += piece.size();
        framed += frame_piece(piece, connection.stream_chunked);
      }
      connection.stream_ended = taken.finished;
      if (taken.finished && connection.stream_chunked) {
        framed += kLastChunk;
      }
      connection.output = std::move(framed);
      connection.output_sent = 0;
      if (connection.output.empty()) {
        if (connection.stream_ended) {
          continue;
        }
        busy_.disarm(connection.id);
        return;
      }
      busy_.arm(connection.id, Clock::now() + limits_.request_timeout);
    }
    const auto result =
        send_some(connection.socket.get(),
                  std::string_view(connection.output).substr(connection.output_sent));
    if (result.failed) {
      close_connection(connection.id);
      return;
    }
    if (result.sent == 0) {
      return;  // the socket is full: EPOLLOUT brings the loop back
    }
    connection.output_sent += result.sent;
    busy_.arm(connection.id, Clock::now() + limits_.request_timeout);
  }
}

void Server::Loop::take_ready_streams() {
  for (const ConnectionId id : stream_wake_ups_->take()) {
    const auto found = connections_.find(id);
    // A stream whose answer is still on its way is written once it arrives.
    if (found != connections_.end() && found->second->phase == Phase::streaming) {
      stream_out(*found->second);
    }
  }
}

void Server::Loop::close_connection(ConnectionId id) {
  idle_.disarm(id);
  busy_.disarm(id);
  // Closing the socket also takes it out of the epoll set.
  connections_.erase(id);
  if (accept_paused_) {
    resume_accepting();
  }
}

void Server::Loop::take_answers() {
  std::vector<Answer> answers;
  {
    const std::lock_guard lock(answers_mutex_);
    answers.swap(answers_);
  }
  for (auto& answer : answers) {
    const auto found = connections_.find(answer.id);
    if (found == connections_.end()) {
      continue;
    }
    Connection& connection = *found->second;
    connection.parser.body_handled();
    if (answer.failed) {
      close_connection(answer.id);
      continue;
    }
    connection.output = std::move(answer.output);
    connection.output_sent = answer.sent;
    connection.after_write = answer.close ? AfterWrite::close : AfterWrite::next_request;
    busy_.arm(connection.id, Clock::now() + limits_.request_timeout);
    if (answer.stream) {
      connection.phase = Phase::streaming;
      connection.stream = std::move(answer.stream);
      connection.stream_chunked = answer.chunked;
      connection.stream_batch_bytes = 0;
      connection.stream_ended = false;
      stream_out(connection);
      continue;
    }
    connection.phase = Phase::writing;
    // Also when the worker sent everything: this finishes the reply and reads on.
    write_pending(connection);
  }
}

// On a worker: make the reply and send what the socket takes at once; the I/O thread sends the
// rest and decides what happens to the connection next.
void Server::Loop::answer(ConnectionId id, int socket, Request request) {
  auto reply = replies_.answer(request);
  // The body is gone before the I/O thread gives its part of the budget back.
  request = Request{};
  if (reply.stream) {
    reply.stream.attach(limits_.max_stream_unsent_bytes,
                        [wake_ups = stream_wake_ups_, id] { wake_ups->ready(id); });
  }
  const auto result = send_some(socket, reply.bytes);
  hand_back({id, std::move(reply.bytes), result.sent, reply.close, result.failed,
             std::move(reply.stream), reply.chunked});
}

void Server::Loop::hand_back(Answer answer) {
  {
    const std::lock_guard lock(answers_mutex_);
    answers_.push_back(std::move(answer));
  }
  wake();
}

Server::Server(Limits limits, Handler handler, RefusalWriter refusal)
    : loop_(std::make_unique<Loop>(limits, std::move(handler), std::move(refusal))) {}

Server::~Server() {
  loop_->stop();
  loop_->wait_until_run_returns();
}

std::optional<int> Server::bind(const std::string& host, int port) {
  return loop_->bind(host, port);
}

void Server::run() {
  loop_->run();
}

void Server::stop() {
  loop_->stop();
}

bool Server::is_running() const {
  return loop_->is_running();
}

}  // namespace zavo::net
