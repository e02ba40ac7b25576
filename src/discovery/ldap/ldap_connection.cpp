/*
 * Opens, binds and caches OpenLDAP connections and runs searches and schema reads on them.
 * RunOnConnection takes a connection from the calling thread's cache, or has Open make one, and
 * hands it to the caller's request while a stop can still shut the socket. Search repeats
 * SearchPage until no cookie comes back, and GetAttributeTypes keeps what it has parsed in the
 * connection. Failures come back as LDAP result codes, with their text recorded separately.
 */
#include "discovery/ldap/ldap_connection.h"

#include <fcntl.h>
#include <openldap.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "core/strings/text_conversion.h"
#include "core/threading/call_cancellation.h"
#include "discovery/ldap/ldap_errors.h"
#include "discovery/ldap/ldap_socket.h"
#include "platform/process/sigpipe_guard.h"

namespace DedIzeriz::Detail {
namespace {

constexpr int kPageSize = 1000;
constexpr timeval kNetworkTimeout = {10, 0};
// Derived from the network timeout so that both stay equal: 10 seconds become 10000 milliseconds.
constexpr std::chrono::milliseconds kConnectTimeout{kNetworkTimeout.tv_sec * 1000};
constexpr timeval kRequestTimeout = {60, 0};
// A thread talks to few servers; more are dropped, least recently used first.
constexpr std::size_t kMaxCachedConnections = 8;

struct CachedConnection {
  LdapEndpoint endpoint;
  std::shared_ptr<LdapConnection> connection;
};
// Ordered from most to least recently used. Each thread has its own list, so no lock is needed and
// a cached connection is not shared between threads; the list is destroyed when the thread ends.
thread_local std::vector<CachedConnection> cachedConnections;

// libldap writes to sockets without MSG_NOSIGNAL: each use runs under a
// Platform::SigpipeGuard, so a server that has gone cannot end the process.
using Platform::SigpipeGuard;

struct UrlDeleter {
  void operator()(LDAPURLDesc* url) const { ldap_free_urldesc(url); }
};

// Where a password may go without TLS: the server's own socket, or a server
// on this machine.
bool IsLocalTransport(const std::string& uri) {
  LDAPURLDesc* parsed = nullptr;
  if (ldap_url_parse(uri.c_str(), &parsed) != LDAP_URL_SUCCESS) return false;
  std::unique_ptr<LDAPURLDesc, UrlDeleter> url(parsed);
  const std::string scheme = url->lud_scheme != nullptr ? url->lud_scheme : "";
  // "ldaps" counts although it may leave the machine, because Connect installs TLS before it calls
  // Bind.
  if (scheme == "ldapi" || scheme == "ldaps") return true;
  const std::string host = url->lud_host != nullptr ? url->lud_host : "";
  // An empty host means the local default. The last test looks at the start only, so all of
  // 127.x.x.x passes.
  return host.empty() || host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

class AttributeList {
 public:
  // Keeps pointers into the given strings, which must therefore outlive the list. The closing null
  // is how libldap finds the end of the array.
  explicit AttributeList(const std::vector<std::string>& names) {
    for (const std::string& name : names) pointers_.push_back(const_cast<char*>(name.c_str()));
    // "1.1" asks for no attributes at all.
    if (pointers_.empty()) pointers_.push_back(const_cast<char*>(LDAP_NO_ATTRS));
    pointers_.push_back(nullptr);
  }
  char** Get() { return pointers_.data(); }

 private:
  std::vector<char*> pointers_;
};

// Without a user, the identity comes from the transport by SASL EXTERNAL; with one, it is a simple
// bind with the password.
int Bind(LdapConnection& connection, const LdapEndpoint& endpoint) {
  LDAP* ld = connection.Handle();
  int result = LDAP_SUCCESS;
  if (endpoint.user.empty()) {
    // EXTERNAL needs a present, empty credential; without one the server
    // answers "bind in progress" and binds nothing.
    berval empty = {0, const_cast<char*>("")};
    result = ldap_sasl_bind_s(ld, nullptr, "EXTERNAL", &empty, nullptr, nullptr, nullptr);
  } else {
    if (!IsLocalTransport(endpoint.uri)) {
      result = ldap_start_tls_s(ld, nullptr, nullptr);
      // Leaving here is what keeps the password from being sent in the clear when TLS cannot be
      // started.
      if (result != LDAP_SUCCESS) return connection.Record(result);
    }
    berval password = {endpoint.password.size(), const_cast<char*>(endpoint.password.data())};
    result = ldap_sasl_bind_s(ld, endpoint.user.c_str(), LDAP_SASL_SIMPLE, &password, nullptr, nullptr, nullptr);
  }
  return result == LDAP_SUCCESS ? result : connection.Record(result);
}

}  // namespace

// Wraps Connect to settle the final error: a stop replaces whatever code the broken connection
// gave, and the server's URI is added to the recorded text.
int LdapConnection::Open(const LdapEndpoint& endpoint, std::unique_ptr<LdapConnection>& connection) {
  int result = Connect(endpoint, connection);
  // A failure that the stop caused is the stop's.
  if (result != LDAP_SUCCESS && Common::IsCallCancelled()) result = RecordClientLdapError(LDAP_USER_CANCELLED);
  // Which server refused or could not be reached.
  if (result != LDAP_SUCCESS)
    SetLastLdapError(result, GetLastLdapError().text + L" at " + Common::Utf8ToWString(endpoint.uri));
  return result;
}

int LdapConnection::Connect(const LdapEndpoint& endpoint, std::unique_ptr<LdapConnection>& connection) {
  LDAPURLDesc* parsed = nullptr;
  if (ldap_url_parse(endpoint.uri.c_str(), &parsed) != LDAP_URL_SUCCESS)
    return RecordClientLdapError(LDAP_PARAM_ERROR, "not an LDAP URL");
  const std::unique_ptr<LDAPURLDesc, UrlDeleter> url(parsed);
  const std::string scheme = url->lud_scheme != nullptr ? url->lud_scheme : "";
  int socket = -1;
  // Connecting outside libldap gives this code the descriptor, which it can then duplicate.
  int result = ConnectLdapSocket(*url, kConnectTimeout, socket);
  if (result != LDAP_SUCCESS) return result;
  // The duplicate refers to the same socket, so shutting it down also ends libldap's traffic. As a
  // descriptor of its own, it stays valid even when libldap closes the other one.
  const int watched = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
  if (watched < 0) {
    result = RecordClientLdapError(LDAP_LOCAL_ERROR, std::strerror(errno));
    ::close(socket);
    return result;
  }
  LDAP* ld = nullptr;
  result = ldap_init_fd(socket, scheme == "ldapi" ? LDAP_PROTO_IPC : LDAP_PROTO_TCP, endpoint.uri.c_str(), &ld);
  if (result != LDAP_SUCCESS) {
    ::close(socket);
    ::close(watched);
    return RecordClientLdapError(result);
  }
  // From here on the object owns both the handle and the duplicate, so the later returns need no
  // cleanup.
  std::unique_ptr<LdapConnection> made(new LdapConnection(ld, watched));
  const int version = LDAP_VERSION3;
  ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
  // With referrals off, libldap does not follow them to other servers by itself.
  ldap_set_option(ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
  ldap_set_option(ld, LDAP_OPT_NETWORK_TIMEOUT, &kNetworkTimeout);
  ldap_set_option(ld, LDAP_OPT_TIMEOUT, &kRequestTimeout);
  // Set up before TLS and the bind, so that a stop can end either of them. Declared after made, it
  // is destroyed first, while the descriptor is still open.
  const StopShutsSocket watch(made->WatchedSocket());
  if (scheme == "ldaps") {
    result = ldap_install_tls(ld);
    if (result != LDAP_SUCCESS) return made->Record(result);
  }
  result = Bind(*made, endpoint);
  // The caller's pointer is filled only after a successful bind; otherwise made closes everything
  // on return.
  if (result == LDAP_SUCCESS) connection = std::move(made);
  return result;
}

LdapConnection::~LdapConnection() {
  // Also at thread exit, when the server may be long gone.
  const SigpipeGuard guard;
  // Frees the handle and closes libldap's own descriptor; the duplicate has to be closed
  // separately.
  ldap_unbind_ext_s(ld_, nullptr, nullptr);
  ::close(watched_);
}

// Returns the code it was given, so callers can record and return in one statement. A failed bind
// might read "Invalid credentials: detail (LDAP result 49)", where the middle part appears only if
// the handle holds a diagnostic message.
int LdapConnection::Record(int result) const {
  std::string text = ldap_err2string(result);
  char* diagnostic = nullptr;
  if (ldap_get_option(ld_, LDAP_OPT_DIAGNOSTIC_MESSAGE, &diagnostic) == LDAP_OPT_SUCCESS && diagnostic != nullptr) {
    if (*diagnostic != '\0') text += std::string(": ") + diagnostic;
    ldap_memfree(diagnostic);
  }
  SetLastLdapError(result, Common::Utf8ToWString(text + " (LDAP result " + std::to_string(result) + ")"));
  return result;
}

int LdapConnection::ReadObject(const std::string& dn, const std::vector<std::string>& attributes,
                               MessageHolder& reply) {
  AttributeList list(attributes);
  timeval timeout = kRequestTimeout;
  LDAPMessage* message = nullptr;
  const int result = ldap_search_ext_s(ld_, dn.c_str(), LDAP_SCOPE_BASE, "(objectClass=*)", list.Get(), 0, nullptr,
                                       nullptr, &timeout, 1, &message);
  // Handed over before the result is judged, so a message that comes with a failure has an owner
  // too.
  reply.reset(message);
  return result == LDAP_SUCCESS ? result : Record(result);
}

// Runs one request and calls visit for each entry in it. With sizeLimit 0 it asks for a page and
// sets nextCookie if more follow; with a limit it sends a plain search and leaves nextCookie
// empty, which ends the loop in Search.
int LdapConnection::SearchPage(const std::string& base, int scope, const std::string& filter, int sizeLimit,
                               berval* cookie, const EntryVisitor& visit, std::string& nextCookie) {
  nextCookie.clear();
  LDAPControl* page = nullptr;
  if (sizeLimit == 0) {
    // The 0 marks the control as not critical, so a server that does not know paging may ignore it
    // instead of refusing the search.
    const int made = ldap_create_page_control(ld_, kPageSize, cookie, 0, &page);
    if (made != LDAP_SUCCESS) return Record(made);
  }
  LDAPControl* controls[] = {page, nullptr};
  AttributeList noAttributes({});
  timeval timeout = kRequestTimeout;
  LDAPMessage* message = nullptr;
  int result = ldap_search_ext_s(ld_, base.c_str(), scope, filter.c_str(), noAttributes.Get(), 0,
                                 page != nullptr ? controls : nullptr, nullptr, &timeout, sizeLimit, &message);
  if (page != nullptr) ldap_control_free(page);
  // Takes ownership before the first return below; message stays usable as a plain pointer while
  // reply lives.
  MessageHolder reply(message);
  // The entries up to a limit the caller set are the answer it asked for.
  if (result == LDAP_SIZELIMIT_EXCEEDED && sizeLimit > 0) result = LDAP_SUCCESS;
  if (result != LDAP_SUCCESS) return Record(result);
  for (LDAPMessage* entry = ldap_first_entry(ld_, message); entry != nullptr; entry = ldap_next_entry(ld_, entry))
    visit(ld_, entry);
  if (sizeLimit != 0) return LDAP_SUCCESS;

  LDAPControl** returned = nullptr;
  int code = LDAP_SUCCESS;
  LDAPMessage* done = ldap_first_message(ld_, message);
  while (done != nullptr && ldap_msgtype(done) != LDAP_RES_SEARCH_RESULT) done = ldap_next_message(ld_, done);
  if (done == nullptr || ldap_parse_result(ld_, done, &code, nullptr, nullptr, nullptr, &returned, 0) != LDAP_SUCCESS)
    return LDAP_SUCCESS;
  // A server without paging sends everything at once and no cookie.
  if (LDAPControl* response = ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, returned, nullptr)) {
    ber_int_t estimate = 0;
    berval next = {0, nullptr};
    if (ldap_parse_pageresponse_control(ld_, response, &estimate, &next) == LDAP_SUCCESS && next.bv_val != nullptr) {
      // Copied by length because a cookie is binary and may contain zero bytes. The last page
      // brings an empty one.
      nextCookie.assign(next.bv_val, next.bv_len);
      ber_memfree(next.bv_val);
    }
  }
  ldap_controls_free(returned);
  return LDAP_SUCCESS;
}

// If the server fills its pages, 2500 matches take three requests of 1000, 1000 and 500 entries.
// Entries already visited stay visited when a later page fails.
int LdapConnection::Search(const std::string& base, int scope, const std::string& filter, int sizeLimit,
                           const EntryVisitor& visit) {
  std::string cookie;
  do {
    // Only points into cookie, which must not change during the request; that is why the new
    // cookie arrives in next.
    berval current = {cookie.size(), cookie.data()};
    std::string next;
    const int result = SearchPage(base, scope, filter, sizeLimit, cookie.empty() ? nullptr : &current, visit, next);
    if (result != LDAP_SUCCESS) return result;
    cookie = std::move(next);
  } while (!cookie.empty());
  return LDAP_SUCCESS;
}

// Reads the schema once per connection, first asking the root entry where it is kept. The pointer
// handed out belongs to the connection and must not outlive it.
int LdapConnection::GetAttributeTypes(const AttributeTypes*& types) {
  if (!attributeTypes_) {
    MessageHolder root;
    int result = ReadObject("", {"subschemaSubentry"}, root);
    if (result != LDAP_SUCCESS) return result;
    // Used when the root entry names no subschema.
    std::string subschema = "cn=Subschema";
    if (LDAPMessage* entry = ldap_first_entry(ld_, root.get())) {
      if (berval** values = ldap_get_values_len(ld_, entry, "subschemaSubentry")) {
        if (values[0] != nullptr) subschema.assign(values[0]->bv_val, values[0]->bv_len);
        ldap_value_free_len(values);
      }
    }
    MessageHolder schema;
    result = ReadObject(subschema, {"attributeTypes"}, schema);
    if (result != LDAP_SUCCESS) return result;
    auto made = std::make_unique<AttributeTypes>();
    if (LDAPMessage* entry = ldap_first_entry(ld_, schema.get())) {
      if (berval** values = ldap_get_values_len(ld_, entry, "attributeTypes")) {
        for (berval** value = values; *value != nullptr; ++value)
          made->Add(std::string((*value)->bv_val, (*value)->bv_len).c_str());
        ldap_value_free_len(values);
      }
    }
    // Stored only after both reads have succeeded, so a failed call leaves nothing behind and the
    // next one reads again.
    attributeTypes_ = std::move(made);
  }
  types = attributeTypes_.get();
  return LDAP_SUCCESS;
}

// The request can run twice, so it must cope with starting over after a partial first run.
LdapOutcome RunOnConnection(const LdapEndpoint& endpoint, const std::function<int(LdapConnection&)>& request) {
  const SigpipeGuard guard;
  for (int attempt = 0;; ++attempt) {
    if (Common::IsCallCancelled()) return {RecordClientLdapError(LDAP_USER_CANCELLED), LdapStage::Request};
    std::shared_ptr<LdapConnection> connection;
    bool reused = false;
    for (auto cached = cachedConnections.begin(); cached != cachedConnections.end(); ++cached) {
      if (cached->endpoint != endpoint) continue;
      // Moved out before the erase and put back at the front, which keeps the list in order of
      // use. Both calls invalidate the iterator, so the loop has to be left right after.
      CachedConnection found = std::move(*cached);
      cachedConnections.erase(cached);
      connection = found.connection;
      cachedConnections.insert(cachedConnections.begin(), std::move(found));
      reused = true;
      break;
    }
    if (!connection) {
      std::unique_ptr<LdapConnection> opened;
      const int result = LdapConnection::Open(endpoint, opened);
      // The Bind stage tells the caller that no request was sent; it covers failures to connect as
      // well.
      if (result != LDAP_SUCCESS) return {result, LdapStage::Bind};
      connection = std::move(opened);
      cachedConnections.insert(cachedConnections.begin(), {endpoint, connection});
      if (cachedConnections.size() > kMaxCachedConnections) cachedConnections.pop_back();
    }
    int result = LDAP_SUCCESS;
    {
      // The inner block ends the watch before the connection can be let go below and its
      // descriptor closed.
      const StopShutsSocket watch(connection->WatchedSocket());
      result = request(*connection);
    }
    // After a stop its socket may be shut: a later call connects afresh.
    const bool cancelled = Common::IsCallCancelled();
    // Matched by pointer, so only this connection leaves the cache. The local shared pointer keeps
    // it alive until the end of this pass.
    if (result == LDAP_SERVER_DOWN || cancelled)
      std::erase_if(cachedConnections, [&](const CachedConnection& cached) { return cached.connection == connection; });
    // A request that finished in spite of the stop keeps its success.
    if (cancelled && result != LDAP_SUCCESS) return {RecordClientLdapError(LDAP_USER_CANCELLED), LdapStage::Request};
    // A cached connection may have been closed by the server while idle, so one fresh attempt
    // follows. A connection just opened gets no second try.
    if (result == LDAP_SERVER_DOWN && reused && attempt == 0) continue;
    return {result, LdapStage::Request};
  }
}

}  // namespace DedIzeriz::Detail
