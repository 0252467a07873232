/*
 * Checks streams on their own, without a server or sockets: how a piece is framed, and how the two
 * ends from open_stream() affect each other. The sink pushes and finishes. The source attaches
 * with a bound and a wake-up callback, takes what is waiting and reports what was sent. Everything
 * runs on the test's own thread, so wake-ups can be counted exactly.
 */
#include "net/stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zavo::net {
namespace {

TEST(FramePiece, WritesChunksForHttp11AndThePieceAsItIsOtherwise) {
  struct Case {
    std::string piece;
    bool chunked;
    std::string expected;
  };
  // Chunk sizes are hexadecimal and count only the piece, its newline included: 8 bytes give "8",
  // 255 give "ff" and 4096 give "1000".
  const Case cases[] = {
      {"{\"a\":1}\n", true, "8\r\n{\"a\":1}\n\r\n"},
      {std::string(255, 'x'), true, "ff\r\n" + std::string(255, 'x') + "\r\n"},
      {std::string(4096, 'y'), true, "1000\r\n" + std::string(4096, 'y') + "\r\n"},
      {"as it is", false, "as it is"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(frame_piece(c.piece, c.chunked), c.expected) << c.piece.size();
  }
}

TEST(Stream, HandsPiecesOverInOrderAndWakesOncePerTake) {
  auto [sink, source] = open_stream();
  int wake_ups = 0;
  EXPECT_TRUE(sink.push("before attaching"));
  source.attach(1024, [&] { ++wake_ups; });
  EXPECT_EQ(wake_ups, 1) << "pieces pushed before the stream was attached are waiting";
  EXPECT_TRUE(sink.push("second"));
  // An empty piece is accepted but never handed over; framed as a chunk, it would read as the end
  // of the reply.
  EXPECT_TRUE(sink.push(""));
  EXPECT_EQ(wake_ups, 1);
  const auto taken = source.take();
  EXPECT_EQ(taken.pieces, (std::vector<std::string>{"before attaching", "second"}));
  EXPECT_FALSE(taken.finished);

  sink.finish();
  EXPECT_EQ(wake_ups, 2);
  EXPECT_TRUE(sink.push("after the end")) << "accepted, though never sent";
  const auto last = source.take();
  EXPECT_TRUE(last.pieces.empty());
  EXPECT_TRUE(last.finished);
  EXPECT_FALSE(source.cut_off());
}

TEST(Stream, CutsOffAtTheBoundOfUnsentBytesUntilTheyAreSent) {
  auto [sink, source] = open_stream();
  source.attach(10, [] {});
  EXPECT_TRUE(sink.push("123456"));
  source.take();
  // Without this, the 6 bytes and the next 10 would make 16, past the bound of 10.
  source.sent(6);
  EXPECT_TRUE(sink.push("1234567890")) << "what was written no longer counts";
  EXPECT_FALSE(sink.push("1")) << "one byte past the bound";
  EXPECT_TRUE(source.cut_off());
  EXPECT_TRUE(sink.gone());
}

TEST(Stream, TellsTheProducerTheClientIsGoneWhenTheSourceIsLetGo) {
  auto [sink, source] = open_stream();
  source.attach(1024, [] {});
  const StreamSink copy = sink;
  // Replacing the attached source lets go of it.
  source = StreamSource();
  EXPECT_TRUE(copy.gone());
  EXPECT_FALSE(copy.push("dropped"));
  copy.finish();
}

TEST(Stream, CutsOffWhenTheLastSinkIsLetGoUnfinished) {
  auto ends = open_stream();
  ends.source.attach(1024, [] {});
  {
    const StreamSink copy = ends.sink;
    ends.sink = copy;
  }
  EXPECT_FALSE(ends.source.cut_off()) << "a copy is still held";
  // Overwriting the last sink lets go of the first stream unfinished.
  ends.sink = open_stream().sink;
  EXPECT_TRUE(ends.source.cut_off());
}

}  // namespace
}  // namespace zavo::net
