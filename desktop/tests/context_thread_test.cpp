// The application context is built on a thread with an 8 MiB stack, and the two
// failure paths (thread not created; builder failed inside its thread).
#include "app/context_thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <limits>
#include <stdexcept>

namespace zavo::app {
namespace {

TEST(ContextThread, RunsOnANamedThreadWith8MiBStack) {
  EXPECT_EQ(kContextThreadStack, 8388608u);
  // The lambda fills these locals by reference and they are read without any lock, which holds
  // only because run_on_thread returns after the thread has finished.
  std::size_t stack = 0;
  char name[32] = {};
  bool other_thread = false;
  const pthread_t main_thread = pthread_self();
  ThreadOutcome outcome = run_on_thread(kContextThreadStack, [&] {
    pthread_attr_t attr;
    // Reads the attributes of the running thread, so the size checked is the one it really got,
    // not the one asked for. The attribute object must be destroyed afterwards.
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    pthread_getname_np(pthread_self(), name, sizeof name);
    other_thread = !pthread_equal(pthread_self(), main_thread);
  });
  EXPECT_TRUE(std::holds_alternative<std::monostate>(outcome));
  EXPECT_EQ(stack, kContextThreadStack);
  EXPECT_STREQ(name, kContextThreadName);
  EXPECT_TRUE(other_thread);
}

TEST(ContextThread, DeepRecursionFitsIn8MiB) {
  // About 6 MiB of stack frames: more than a default 8 MiB main thread would spare, well inside.
  std::function<int(int)> deep = [&](int n) -> int {
    // The volatile array keeps at least 1 KiB in each frame, so 5000 levels use more than
    // 5,000,000 bytes. Adding 1 after the inner call means that call is not the last step, and the
    // frame has to stay.
    volatile char pad[1024];
    pad[0] = static_cast<char>(n);
    return n == 0 ? pad[0] : deep(n - 1) + 1;
  };
  int depth = 0;
  EXPECT_TRUE(std::holds_alternative<std::monostate>(
      run_on_thread(kContextThreadStack, [&] { depth = deep(5000); })));
  // At n = 0 the array's first byte is 0 and each level adds 1, so the result equals the number of
  // levels.
  EXPECT_EQ(depth, 5000);
}

TEST(ContextThread, ThreadThatCannotBeCreatedReportsTheOsError) {
  // A stack larger than the address space cannot be reserved: pthread_create fails.
  const std::size_t impossible = std::numeric_limits<std::size_t>::max() / 2 & ~std::size_t{0xFFFF};
  bool ran = false;
  ThreadOutcome outcome = run_on_thread(impossible, [&] { ran = true; });
  ASSERT_TRUE(std::holds_alternative<ThreadStartFailed>(outcome));
  const std::string& message = std::get<ThreadStartFailed>(outcome).message;
  // A search limited to position 0 tests for a prefix. The words say 8MiB although this test asked
  // for another size, so the text does not follow the argument.
  EXPECT_EQ(message.rfind("unable to create thread with 8MiB stack: ", 0), 0u) << message;
  // Something must follow the prefix: the system's own reason.
  EXPECT_GT(message.size(), std::strlen("unable to create thread with 8MiB stack: "));
  EXPECT_FALSE(ran);
}

// An exception that left the thread's function would end the whole process, so it has to come back
// as an outcome instead.
TEST(ContextThread, BuilderFailureIsAPanicLine) {
  ThreadOutcome outcome =
      run_on_thread(kContextThreadStack, [] { throw std::runtime_error("broken table"); });
  ASSERT_TRUE(std::holds_alternative<BuilderPanicked>(outcome));
  const std::string& line = std::get<BuilderPanicked>(outcome).message;
  EXPECT_NE(line.find("the generated application context panicked during creation"),
            std::string::npos);
  EXPECT_EQ(line.back(), '\n');
  // The first line break is also the last character, so the message can be printed as it is.
  EXPECT_EQ(line.find('\n'), line.size() - 1);  // one line
}

// EXPECT_EXIT runs the statement in a child process, so the exit does not end the test program,
// and matches the text against the child's standard error.
TEST(ContextThreadDeathTest, BuilderFailureExitsWith101) {
  EXPECT_EXIT(
      run_on_thread_or_exit(kContextThreadStack, [] { throw std::runtime_error("broken table"); }),
      ::testing::ExitedWithCode(101), "the generated application context panicked during creation");
}

TEST(ContextThreadDeathTest, ThreadFailureStopsWithTheMessage) {
  // Half the range of size_t, rounded down to a multiple of 64 KiB, so the size is refused for
  // being too large and not for being misaligned.
  const std::size_t impossible = std::numeric_limits<std::size_t>::max() / 2 & ~std::size_t{0xFFFF};
  EXPECT_EXIT(run_on_thread_or_exit(impossible, [] {}), ::testing::ExitedWithCode(101),
              "unable to create thread with 8MiB stack: ");
}

}  // namespace
}  // namespace zavo::app
