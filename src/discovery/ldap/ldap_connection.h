#pragma once
#include <ldap.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "discovery/ldap/ldap_schema.h"

// Bound libldap connections, kept per thread for each server and set of
// credentials. Operations answer LDAP result codes; every failure is first
// recorded as the thread's last LDAP error (SetLastLdapError). A connect and
// every request end soon once the calling thread's call is cancelled
// (core/threading/call_cancellation.h): the outcome is then
// LDAP_USER_CANCELLED, and the connection is not kept.
namespace DedIzeriz::Detail {

struct LdapEndpoint {
  std::string uri;
  std::string user;  // a bind DN; empty: SASL EXTERNAL
  std::string password;
  friend bool operator==(const LdapEndpoint&, const LdapEndpoint&) = default;
};

struct MessageDeleter {
  void operator()(LDAPMessage* message) const { ldap_msgfree(message); }
};
using MessageHolder = std::unique_ptr<LDAPMessage, MessageDeleter>;

using EntryVisitor = std::function<void(LDAP* ld, LDAPMessage* entry)>;

class LdapConnection {
 public:
  // Connects (ldap_socket.h) and binds as the endpoint says.
  static int Open(const LdapEndpoint& endpoint, std::unique_ptr<LdapConnection>& connection);
  ~LdapConnection();
  LdapConnection(const LdapConnection&) = delete;
  LdapConnection& operator=(const LdapConnection&) = delete;

  LDAP* Handle() const { return ld_; }
  // What a StopShutsSocket (ldap_socket.h) watches: a duplicate of libldap's
  // descriptor, open as long as the connection, which libldap cannot close.
  int WatchedSocket() const { return watched_; }
  // The object alone (base scope) with the attributes (none asked: no attributes).
  int ReadObject(const std::string& dn, const std::vector<std::string>& attributes, MessageHolder& reply);
  // Visits the entries in the server's order. Without a size limit the
  // entries come in pages of 1000; with one, reaching it is success.
  int Search(const std::string& base, int scope, const std::string& filter, int sizeLimit, const EntryVisitor& visit);
  // The server's attribute types, read on first use.
  int GetAttributeTypes(const AttributeTypes*& types);
  // Records a failed result with the server's diagnostic message; returns it.
  int Record(int result) const;

 private:
  LdapConnection(LDAP* ld, int watched) : ld_(ld), watched_(watched) {}
  static int Connect(const LdapEndpoint& endpoint, std::unique_ptr<LdapConnection>& connection);
  int SearchPage(const std::string& base, int scope, const std::string& filter, int sizeLimit, berval* cookie,
                 const EntryVisitor& visit, std::string& nextCookie);

  LDAP* ld_;
  int watched_;
  std::unique_ptr<AttributeTypes> attributeTypes_;
};

// Where a failed operation failed: connecting and binding, or the request.
enum class LdapStage { Bind, Request };
struct LdapOutcome {
  int result = LDAP_SUCCESS;
  LdapStage stage = LdapStage::Request;
  bool Succeeded() const { return result == LDAP_SUCCESS; }
};

// Runs the request on this thread's connection for the endpoint, connecting
// and binding when there is none. A reused connection that the server has
// dropped is replaced, and the request repeated, once.
LdapOutcome RunOnConnection(const LdapEndpoint& endpoint, const std::function<int(LdapConnection&)>& request);

}  // namespace DedIzeriz::Detail
