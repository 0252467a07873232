#pragma once

#include <cstddef>

namespace zavo::settings {

// The runner of long work (drafts, designs, chat replies): how much of it goes on at once and how
// much of its progress is kept in memory.
struct JobSettings {
  // The runner's own threads. A job that waits between steps holds none of them.
  std::size_t threads = 4;
  // Work going on at once for one business, and for the whole server; more is refused.
  std::size_t per_business = 5;
  std::size_t in_all = 100;
  // The newest progress events each job keeps for readers who come late, as many events and as
  // many bytes of their text (the newest event is kept whatever its size).
  std::size_t events_kept = 256;
  std::size_t event_bytes_kept = 256 * 1024;
  // Events a reader has not taken yet; a reader that falls further behind is cut off.
  std::size_t reader_backlog = 256;
  std::size_t reader_backlog_bytes = 256 * 1024;
  // Finished jobs whose events stay readable in memory; older ones are known from the table.
  std::size_t finished_kept = 200;
};

}  // namespace zavo::settings
