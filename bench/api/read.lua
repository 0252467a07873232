-- A GET of the address wrk was given, signed in when ZAVO_BENCH_TOKEN is set.
-- At the end prints the result line of result_line.lua.
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "result_line.lua")
wrk.method = "GET"
local token = os.getenv("ZAVO_BENCH_TOKEN")
if token ~= nil and token ~= "" then
  wrk.headers["Authorization"] = "Bearer " .. token
end
