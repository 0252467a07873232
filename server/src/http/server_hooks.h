#pragma once

#include <httplib.h>

#include "http/request_log.h"

namespace zavo::http {

// Everything around the handlers: CORS and preflights, JSON bodies for the library's own errors
// (unknown path, oversized body), a 500 for anything thrown, and the request log.
void install_server_hooks(httplib::Server& server, LogSink log);

}  // namespace zavo::http
