-- GETs the console's page-open requests by turns, signed in with ZAVO_BENCH_TOKEN; the paths come
-- from ZAVO_BENCH_PATHS, separated by spaces. At the end prints the result line of result_line.lua.
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "../api/result_line.lua")

function init(args)
  paths = {}
  for path in os.getenv("ZAVO_BENCH_PATHS"):gmatch("%S+") do
    paths[#paths + 1] = path
  end
  headers = { ["Authorization"] = "Bearer " .. os.getenv("ZAVO_BENCH_TOKEN") }
  sent = 0
end

function request()
  sent = sent + 1
  return wrk.format("GET", paths[(sent - 1) % #paths + 1], headers)
end
