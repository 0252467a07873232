/*
 * Serves app-scheme requests through a small thread pool. on_request wraps each request in a
 * heap-allocated Job and queues it, serve_on_worker fills in the response, and finish_on_main
 * passes it to WebKit and frees the job. The Job is handed from stage to stage, so it needs no
 * lock; the SchemeState behind it is complete before the scheme is registered and is not changed
 * afterwards.
 */
#include "platform/gtk/scheme_handler.hpp"

#include <libsoup/soup.h>

#include <string>
#include <utility>

namespace zavo::platform::gtk {
namespace {

struct SchemeState {
  std::shared_ptr<const assets::ServeContext> serve;
  GThreadPool* pool = nullptr;
};

struct Job {
  WebKitURISchemeRequest* request;  // owned reference, released on the main thread
  std::string uri;
  const SchemeState* state;
  assets::Response response;
};

const char* reason_phrase(int status) { return status == 200 ? "OK" : "Internal Server Error"; }

// Main thread: hand the finished response to WebKit.
gboolean finish_on_main(gpointer data) {
  auto* job = static_cast<Job*>(data);
  assets::Response& r = job->response;
  // The body moves to the heap so that the GBytes can point at its bytes without a copy; the free
  // function deletes the string when the last reference goes.
  auto* body = new std::string(std::move(r.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(r.status),
                                        reason_phrase(r.status));
  webkit_uri_scheme_response_set_content_type(response, r.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", r.content_type.c_str());
  if (r.csp) {
    soup_message_headers_append(headers, "Content-Security-Policy", r.csp->c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(job->request, response);
  // These drop the local references; WebKit holds its own for as long as it still reads the
  // stream.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
  g_object_unref(job->request);
  delete job;
  return G_SOURCE_REMOVE;
}

// Worker thread: the pure work (resolve, decompress, policy with fresh nonces).
void serve_on_worker(gpointer data, gpointer) {
  auto* job = static_cast<Job*>(data);
  job->response = assets::serve(*job->state->serve, job->uri);
  // A null context means the default one, which the main thread runs. The job must not be touched
  // after this call, since finish_on_main may already have deleted it.
  g_main_context_invoke(nullptr, finish_on_main, job);
}

// Main thread: WebKit asks for an app-origin resource.
void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* state = static_cast<const SchemeState*>(data);
  // The extra reference keeps the request alive while the job waits, and copying the address here
  // spares the worker any WebKit call.
  auto* job = new Job{WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)),
                      webkit_uri_scheme_request_get_uri(request), state, {}};
  g_thread_pool_push(state->pool, job, nullptr);
}

}  // namespace

void register_app_scheme(WebKitWebContext* context,
                         std::shared_ptr<const assets::ServeContext> serve) {
  // Lives as long as the process: the context keeps calling it.
  auto* state = new SchemeState{std::move(serve), nullptr};
  // At most two workers run at once; a third request waits in the queue. The pool must be set
  // before registration, because on_request pushes to it.
  state->pool = g_thread_pool_new(serve_on_worker, nullptr, 2, FALSE, nullptr);
  webkit_web_context_register_uri_scheme(context, kAppScheme, on_request, state, nullptr);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(
      webkit_web_context_get_security_manager(context), kAppScheme);
}

}  // namespace zavo::platform::gtk
