-- wrk's done() hook for the bench scripts: prints one line the run script reads:
--   result <requests/s> <p50 ms> <p99 ms> <requests> <non-2xx> <socket errors>
function done(summary, latency, requests)
  local errors = summary.errors
  local seconds = summary.duration / 1e6
  io.write(string.format("result %.1f %.3f %.3f %d %d %d\n",
    seconds > 0 and summary.requests / seconds or 0,
    latency:percentile(50) / 1000, latency:percentile(99) / 1000,
    summary.requests, errors.status,
    errors.connect + errors.read + errors.write + errors.timeout))
end
