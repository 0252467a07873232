-- GET /v1/today as a signed-in approver.
wrk.method = "GET"
wrk.headers["Authorization"] = "Bearer " .. os.getenv("ZAVO_BENCH_TOKEN")
wrk.headers["Content-Type"] = "application/json"
