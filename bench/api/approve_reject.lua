-- Decides a different pending approval on every request, approving and rejecting by turns.
-- The approvals come from ZAVO_BENCH_IDS ("<id> <action digest>" per line); each wrk thread
-- takes every n-th line so no two threads decide the same approval.
-- At the end prints the result line of result_line.lua.
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "result_line.lua")
local thread_count = 0

function setup(thread)
  thread:set("thread_index", thread_count)
  thread_count = thread_count + 1
end

function init(args)
  ids, digests, sent = {}, {}, 0
  local threads = tonumber(os.getenv("ZAVO_BENCH_THREADS"))
  local line_number = 0
  for line in io.lines(os.getenv("ZAVO_BENCH_IDS")) do
    if line_number % threads == thread_index then
      local id, digest = line:match("^(%S+) (%S+)$")
      ids[#ids + 1], digests[#digests + 1] = id, digest
    end
    line_number = line_number + 1
  end
  headers = {
    ["Authorization"] = "Bearer " .. os.getenv("ZAVO_BENCH_TOKEN"),
    ["Content-Type"] = "application/json",
  }
end

function request()
  sent = sent + 1
  -- Past the end of the list every decision is a repeat, which the server answers 409;
  -- wrk counts those as non-2xx responses.
  local i = (sent - 1) % #ids + 1
  local path = "/v1/approvals/" .. ids[i]
  if sent % 2 == 0 then
    return wrk.format("POST", path .. "/approve", headers,
                      '{"action_digest":"' .. digests[i] .. '"}')
  end
  return wrk.format("POST", path .. "/reject", headers, "{}")
end
