#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zavo::net {

// The pieces of one streamed reply on their way from whoever makes them to the I/O thread that
// writes them. Both ends hold it; every member is safe from any thread.
class StreamChannel;

// What makes a streamed reply's pieces: cheap to copy, usable from any thread, long after the
// handler that opened the stream has returned. Nothing here blocks or fails hard: once the client
// is gone (it left, read too slowly, or the server stopped) pieces are accepted and dropped, and
// gone() tells the producer it may stop. When the last copy is let go without finish(), the reply
// is cut off, so the client can tell it is incomplete.
class StreamSink {
 public:
  explicit StreamSink(std::shared_ptr<StreamChannel> channel);

  // Sends `piece` as one flush of the reply; false when the client is gone. Empty pieces are
  // ignored, since an empty chunk would end the reply.
  bool push(std::string_view piece) const;
  // Ends the reply after the pieces already pushed. Later pushes are dropped.
  void finish() const;
  bool gone() const;

 private:
  // Cuts the reply off when its last sink is let go unfinished.
  struct Producer;
  std::shared_ptr<Producer> producer_;
};

// What the I/O thread takes from a channel: the pieces pushed since it last took, and whether the
// reply ended (all its pieces are in).
struct StreamTake {
  std::vector<std::string> pieces;
  bool finished = false;
};

// The server's end of a stream, one owner only: letting it go tells the producer the client is
// gone.
class StreamSource {
 public:
  StreamSource() = default;
  explicit StreamSource(std::shared_ptr<StreamChannel> channel);
  StreamSource(StreamSource&&) noexcept = default;
  StreamSource& operator=(StreamSource&& other) noexcept;
  StreamSource(const StreamSource&) = delete;
  StreamSource& operator=(const StreamSource&) = delete;
  ~StreamSource() { abandon(); }

  explicit operator bool() const { return static_cast<bool>(channel_); }
  // From now on pieces may hold at most `max_unsent_bytes` not yet written (more cuts the reply
  // off), and each push while nothing is waiting to be taken calls `ready` (once per take).
  void attach(std::size_t max_unsent_bytes, std::function<void()> ready);
  StreamTake take();
  // The client read too slowly, or the producer let go without finishing: the connection must
  // close, whatever is still unwritten.
  bool cut_off() const;
  // `bytes` of the pieces taken have reached the socket.
  void sent(std::size_t bytes);
  // The client is gone: pushes are dropped from now on.
  void abandon();

 private:
  std::shared_ptr<StreamChannel> channel_;
};

// A new stream's two ends.
struct StreamEnds {
  StreamSink sink;
  StreamSource source;
};
StreamEnds open_stream();

// How a streamed reply's pieces go on the wire: as chunks of "Transfer-Encoding: chunked", or as
// they are, for an HTTP/1.0 client whose reply ends when the connection closes.
std::string frame_piece(std::string_view piece, bool chunked);
inline constexpr std::string_view kLastChunk = "0\r\n\r\n";

}  // namespace zavo::net
