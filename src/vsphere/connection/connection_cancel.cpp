/*
 * Hangs a watcher on a gSOAP context that replaces its open and close hooks, so that a cancel
 * shared between threads knows the sockets in use. Opened adds a socket from the open hook or,
 * earlier, from OpenSSL's handshake callback; Closing and Forget take it out again. When the stop
 * token fires, ShutDownAll shuts down what is listed, and the lock keeps the list consistent
 * between the stopping thread and the contexts' threads.
 */
#include "vsphere/connection/connection_cancel.h"

#include <openssl/ssl.h>

#include <algorithm>

#include "platform/net/socket.h"
#include "stdsoap2.h"

namespace VirtualWareRaw {
namespace {

constexpr char kPluginId[] = "connection-cancel";

// What a watched context holds: the cancel and the hooks it replaced, put
// back when the context ends.
struct Watcher {
  std::shared_ptr<ConnectionCancel> cancel;
  SOAP_SOCKET (*open)(soap*, const char*, const char*, int) = nullptr;
  int (*close)(soap*, SOAP_SOCKET) = nullptr;
};

Watcher* WatcherOf(soap* context) { return static_cast<Watcher*>(soap_lookup_plugin(context, kPluginId)); }

// Where the watcher hangs on the context's SSL_CTX, made once per process.
int WatcherIndex() {
  static std::once_flag once;
  static int index = -1;
  std::call_once(once, [] { index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr); });
  return index;
}

void ShutDown(int socket) { Platform::ShutdownBoth(static_cast<Platform::SOCKET>(socket)); }

// A connection's socket is known once it is open (the TLS handshake runs
// inside gSOAP's open), so the handshake reports it as it starts.
void OnHandshake(const SSL* ssl, int where, int) {
  if ((where & SSL_CB_HANDSHAKE_START) == 0) return;
  soap* context = static_cast<soap*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), WatcherIndex()));
  const int socket = SSL_get_fd(ssl);
  if (Watcher* watcher = context ? WatcherOf(context) : nullptr; watcher && socket >= 0) {
    watcher->cancel->Opened(context, socket);
  }
}

SOAP_SOCKET OpenHook(soap* context, const char* endpoint, const char* host, int port) {
  Watcher* watcher = WatcherOf(context);
  // Refuses before any connect is tried; the fault set on the context tells the caller why the
  // socket is invalid.
  if (watcher->cancel->IsCanceled()) {
    soap_set_receiver_error(context, "Canceled", "the connection was canceled", SOAP_TCP_ERROR);
    return SOAP_INVALID_SOCKET;
  }
  const SOAP_SOCKET socket = watcher->open(context, endpoint, host, port);
  if (soap_valid_socket(socket)) watcher->cancel->Opened(context, socket);
  return socket;
}

int CloseHook(soap* context, SOAP_SOCKET socket) {
  Watcher* watcher = WatcherOf(context);
  // Taken off the list before the descriptor is closed: the system may reuse the number at once,
  // and a later stop would then shut down an unrelated connection.
  watcher->cancel->Closing(context, socket);
  return watcher->close(context, socket);
}

void DeleteWatcher(soap* context, soap_plugin* plugin) {
  auto* watcher = static_cast<Watcher*>(plugin->data);
  context->fopen = watcher->open;
  context->fclosesocket = watcher->close;
  if (context->ctx != nullptr) SSL_CTX_set_ex_data(context->ctx, WatcherIndex(), nullptr);
  // Comes before the delete, since the watcher may hold the last reference to the cancel.
  watcher->cancel->Forget(context);
  delete watcher;
}

int CreateWatcher(soap* context, soap_plugin* plugin, void* cancel) {
  // Copies the shared pointer, because Watch passes the address of a local; the copy keeps the
  // cancel alive as long as the watcher.
  auto* watcher = new Watcher{*static_cast<std::shared_ptr<ConnectionCancel>*>(cancel)};
  watcher->open = context->fopen;
  watcher->close = context->fclosesocket;
  plugin->id = kPluginId;
  plugin->data = watcher;
  plugin->fcopy = nullptr;
  plugin->fdelete = &DeleteWatcher;
  context->fopen = &OpenHook;
  context->fclosesocket = &CloseHook;
  // Lets OnHandshake, which is given only the SSL object, find its way back to the gSOAP context.
  SSL_CTX_set_ex_data(context->ctx, WatcherIndex(), context);
  SSL_CTX_set_info_callback(context->ctx, &OnHandshake);
  return SOAP_OK;
}

}  // namespace

// The callback registers on token_, as the parameter has been moved from by then. With a token
// already stopped it runs right here, on an empty list.
ConnectionCancel::ConnectionCancel(std::stop_token token)
    : token_(std::move(token)), onStop_(token_, [this] { ShutDownAll(); }) {}

void ConnectionCancel::ShutDownAll() {
  std::lock_guard<std::mutex> hold(lock_);
  for (const auto& [context, socket] : sockets_) ShutDown(socket);
}

bool ConnectionCancel::IsCanceled() const { return token_.stop_requested(); }

void ConnectionCancel::Watch(soap* context) {
  std::shared_ptr<ConnectionCancel> self = shared_from_this();
  soap_register_plugin_arg(context, &CreateWatcher, &self);
}

void ConnectionCancel::Opened(soap* context, int socket) {
  std::lock_guard<std::mutex> hold(lock_);
  // No stop slips through: if it is not yet visible here, ShutDownAll has still to take the lock
  // and will find the entry added below.
  if (token_.stop_requested()) ShutDown(socket);
  const std::pair<soap*, int> entry{context, socket};
  // The handshake callback and OpenHook both report the same TLS socket, so a second report must
  // not add it again.
  if (std::find(sockets_.begin(), sockets_.end(), entry) == sockets_.end()) sockets_.push_back(entry);
}

void ConnectionCancel::Closing(soap* context, int socket) {
  std::lock_guard<std::mutex> hold(lock_);
  std::erase(sockets_, std::pair<soap*, int>{context, socket});
}

void ConnectionCancel::Forget(soap* context) {
  std::lock_guard<std::mutex> hold(lock_);
  std::erase_if(sockets_, [context](const auto& entry) { return entry.first == context; });
}

}  // namespace VirtualWareRaw
