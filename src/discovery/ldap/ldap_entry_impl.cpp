/*
 * Answers questions about one directory object by asking the server each time; the entry keeps
 * only its DN, server and credentials. The single-value getters go through GetParameter, which
 * reads the values and the attribute's syntax in one request, and then accept or refuse the
 * resulting type. String lists are read in ranges through ServerRanges, and children through
 * CollectDns. A request runs inside RunOnConnection, which may run it a second time, so its
 * callback must overwrite what it captures and not add to it. Result codes become exceptions only
 * after RunOnConnection has returned.
 */
#include "discovery/ldap/ldap_entry_impl.h"

#include <strings.h>

#include <charconv>
#include <cstring>

#include "core/strings/text_conversion.h"
#include "discovery/common/error_makers.h"
#include "discovery/ldap/ldap_errors.h"
#include "discovery/ldap/ranged_values.h"
#include "platform/security/security_descriptor_text.h"

namespace DedIzeriz::Detail {
namespace {

// GetGuidParameter copies 16 octets straight over the object, so the type must have exactly that
// size.
static_assert(sizeof(Common::Guid) == 16);

std::string Utf8(const std::wstring& text) { return Common::WideToUtf8String(text); }

std::wstring Wide(const std::string& text) {
  std::wstring wide;
  Common::Utf8ToWide(wide, text.data(), static_cast<std::ptrdiff_t>(text.size()));
  return wide;
}

// Gives HRESULTs in messages as signed numbers: 0x80004005 becomes -2147467259.
std::int32_t Signed(std::uint32_t hresult) { return static_cast<std::int32_t>(hresult); }

// Copies by length, so octet values with zero bytes, such as GUIDs and descriptors, stay whole.
// The description must match the returned one including its options. An absent attribute gives an
// empty list.
std::vector<std::string> ValuesOf(LDAP* ld, LDAPMessage* entry, const char* description) {
  std::vector<std::string> values;
  if (berval** found = ldap_get_values_len(ld, entry, description)) {
    for (berval** value = found; *value != nullptr; ++value) values.emplace_back((*value)->bv_val, (*value)->bv_len);
    ldap_value_free_len(found);
  }
  return values;
}

// The attribute descriptions the server returned for the entry.
std::vector<std::string> DescriptionsOf(LDAP* ld, LDAPMessage* entry) {
  std::vector<std::string> descriptions;
  BerElement* ber = nullptr;
  for (char* name = ldap_first_attribute(ld, entry, &ber); name != nullptr;
       name = ldap_next_attribute(ld, entry, ber)) {
    descriptions.emplace_back(name);
    ldap_memfree(name);
  }
  // The zero keeps ber_free from releasing the buffer, which still belongs to the message.
  if (ber != nullptr) ber_free(ber, 0);
  return descriptions;
}

// The whole text must be one number that fits 64 signed bits. "12a" stops before the end and
// fails, as do an empty text, a leading blank or "+", and an overflow.
bool ParseInteger(const std::string& text, std::int64_t& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size();
}

// Ranges of one attribute of one object; the whole attribute once a server
// without ranged retrieval has sent it.
class ServerRanges : public RangeSource {
 public:
  using Requester = std::function<void(const std::function<int(LdapConnection&)>&)>;
  ServerRanges(Requester request, std::string dn, std::string name)
      : request_(std::move(request)), dn_(std::move(dn)), name_(std::move(name)) {}

  // For low 0 and high 999 of "member" the request asks for "member;range=0-999". A server that
  // knows ranges answers under a description with a range option, which fills range. One that
  // answers with plain "member" has sent everything: the values are kept in whole_, and this and
  // later ranges are cut from them without another request. If neither came back for the first
  // range, the plain name is asked for in the same request.
  ValueRange Read(std::uint32_t low, std::uint32_t high) override {
    if (haveWhole_) return SliceRange(whole_, low, high);
    ValueRange range;
    request_([&](LdapConnection& connection) {
      const std::string ranged = name_ + ";range=" + std::to_string(low) + "-" + std::to_string(high);
      int result = ReadAndKeep(connection, ranged, low, range);
      // Asked for a range, a server that does not know ranges sends nothing.
      if (result == LDAP_SUCCESS && !range.present && !haveWhole_ && low == 0)
        result = ReadAndKeep(connection, name_, low, range);
      if (result == LDAP_SUCCESS && !types_) result = LoadTypes(connection);
      return result;
    });
    if (!range.present && haveWhole_) return SliceRange(whole_, low, high);
    return range;
  }

  // Meaningful only after a successful Read; until then it answers Text.
  ValueSyntax Syntax() const { return syntax_; }

 private:
  // Reads the object with one attribute description and sorts the answer into either range or
  // whole_. A reply without an entry or without the attribute is still a success and leaves
  // range.present as it was.
  int ReadAndKeep(LdapConnection& connection, const std::string& asked, std::uint32_t low, ValueRange& range) {
    MessageHolder reply;
    const int result = connection.ReadObject(dn_, {asked}, reply);
    if (result != LDAP_SUCCESS) return result;
    LDAP* ld = connection.Handle();
    LDAPMessage* entry = ldap_first_entry(ld, reply.get());
    if (entry == nullptr) return LDAP_SUCCESS;
    for (const std::string& description : DescriptionsOf(ld, entry)) {
      std::uint32_t first = 0;
      if (ParseRangeOption(description, name_, first, range.high, range.last)) {
        // A range that starts elsewhere than asked does not count as present, so values are not
        // taken for the wrong position.
        range.present = first == low;
        range.values = ValuesOf(ld, entry, description.c_str());
      } else if (strcasecmp(description.c_str(), name_.c_str()) == 0) {
        // The comparison ignores case because the server may return the name in the schema's
        // spelling, not the caller's.
        whole_ = ValuesOf(ld, entry, description.c_str());
        haveWhole_ = true;
      }
    }
    return LDAP_SUCCESS;
  }

  int LoadTypes(LdapConnection& connection) {
    const AttributeTypes* types = nullptr;
    const int result = connection.GetAttributeTypes(types);
    if (result == LDAP_SUCCESS) syntax_ = types->Find(name_);
    types_ = true;
    return result;
  }

  Requester request_;
  std::string dn_;
  std::string name_;
  std::vector<std::string> whole_;
  bool haveWhole_ = false;
  bool types_ = false;
  ValueSyntax syntax_ = ValueSyntax::Text;
};

}  // namespace

LdapEndpoint MakeEndpoint(const std::wstring& server, const LdapCredentials& credentials) {
  return {Utf8(server), Utf8(credentials.user), Utf8(credentials.password)};
}

// The details attached come from the thread's last LDAP failure, so call this before the thread
// runs another LDAP operation.
void RaiseBindingError(const std::wstring& dn, std::uint32_t hresult) {
  Common::Error error;
  if (hresult == kHResultNoSuchDomain)
    error = MakeFormattedError(COMMON_ERROR_LOCATION, kLdapDomainNotFound,
                               L"An LDAP binding error. Cannot find domain '{0}'.", dn);
  else if (hresult == kHResultNoSuchObject)
    error = MakeFormattedError(COMMON_ERROR_LOCATION, kLdapObjectNotFound,
                               L"An LDAP binding error. Cannot find object '{0}'.", dn);
  else
    error = MakeFormattedError(COMMON_ERROR_LOCATION, kLdapBindingFailed,
                               L"Generic LDAP binding error: '{0}'. Code: {1}.", dn, Signed(hresult));
  throw AttachLdapError(error, hresult);
}

std::vector<std::wstring> CollectDns(const LdapEndpoint& endpoint, const std::wstring& baseDn, int scope,
                                     const std::wstring& filter, int sizeLimit,
                                     const std::function<Common::Error(std::uint32_t hresult)>& requestError,
                                     const std::function<Common::Error()>& noDnError) {
  std::vector<std::wstring> dns;
  const LdapOutcome outcome = RunOnConnection(endpoint, [&](LdapConnection& connection) {
    // A repeated request starts over.
    dns.clear();
    return connection.Search(Utf8(baseDn), scope, Utf8(filter), sizeLimit, [&](LDAP* ld, LDAPMessage* entry) {
      // ldap_get_dn answers null when it cannot decode the name. The exception then leaves through
      // the search and drops the DNs gathered so far. A DN that was returned is owned here and
      // must be released with ldap_memfree.
      char* dn = ldap_get_dn(ld, entry);
      if (dn == nullptr) throw noDnError();
      dns.push_back(Wide(dn));
      ldap_memfree(dn);
    });
  });
  if (outcome.Succeeded()) return dns;
  const std::uint32_t hresult = LdapResultToHResult(outcome.result);
  // A missing base counts as a binding error although the connection was made, because the object
  // named by baseDn could not be reached. Other request failures are worded by the caller.
  if (outcome.stage == LdapStage::Bind || outcome.result == LDAP_NO_SUCH_OBJECT) RaiseBindingError(baseDn, hresult);
  throw requestError(hresult);
}

LdapEntryImpl::LdapEntryImpl(LdapCredentials credentials, std::wstring dn, std::shared_ptr<const std::wstring> server)
    : credentials_(std::move(credentials)), dn_(std::move(dn)), server_(std::move(server)) {}

// LDAP addresses the server's root entry by an empty DN. The name is matched ignoring case, and
// dn_ itself keeps the given text for GetDn and the error messages.
std::string LdapEntryImpl::ObjectDn() const { return strcasecmp(Utf8(dn_).c_str(), "RootDSE") == 0 ? "" : Utf8(dn_); }

// Returns only on success. The name and typeText serve the error text alone; the attribute
// actually read is chosen by the callback.
void LdapEntryImpl::Request(const std::wstring& name, const wchar_t* typeText,
                            const std::function<int(LdapConnection&)>& request) const {
  const LdapOutcome outcome = RunOnConnection(Endpoint(), request);
  if (outcome.Succeeded()) return;
  const std::uint32_t hresult = LdapResultToHResult(outcome.result);
  if (outcome.stage == LdapStage::Bind || outcome.result == LDAP_NO_SUCH_OBJECT) RaiseBindingError(dn_, hresult);
  throw AttachLdapError(MakeFormattedError(COMMON_ERROR_LOCATION, kLdapPropertyFailed,
                                           L"Cannot get property '{0}' of type {1} from entry '{2}'. HRESULT: {3}.",
                                           name, typeText, dn_, Signed(hresult)),
                        hresult);
}

// typeText is the type the caller asked for; type is the one found for the stored value, shown in
// the message as a number.
void LdapEntryImpl::RaiseTypeMismatch(const wchar_t* typeText, const std::wstring& name, std::uint16_t type) const {
  throw MakeFormattedError(COMMON_ERROR_LOCATION, kLdapTypeMismatch,
                           L"Type {0} of property '{1}' does not match the type of entry '{2}'. Correct type is {3}.",
                           typeText, name, dn_, type);
}

// On false, typed is left alone, which lets the getters leave their own output untouched. On true
// at least one raw value was read; the getters rely on that when they take values.front()
// unchecked.
bool LdapEntryImpl::GetParameter(const std::wstring& name, const wchar_t* typeText, TypedValues& typed) {
  const std::string attribute = Utf8(name);
  std::vector<std::string> values;
  ValueSyntax syntax = ValueSyntax::Text;
  Request(name, typeText, [&](LdapConnection& connection) {
    MessageHolder reply;
    const int result = connection.ReadObject(ObjectDn(), {attribute}, reply);
    if (result != LDAP_SUCCESS) return result;
    if (LDAPMessage* entry = ldap_first_entry(connection.Handle(), reply.get()))
      values = ValuesOf(connection.Handle(), entry, attribute.c_str());
    // Without values there is nothing to type, so the server's attribute types are not asked for.
    if (values.empty()) return LDAP_SUCCESS;
    const AttributeTypes* types = nullptr;
    // The types come from the same connection and within the same request. If they cannot be read,
    // the whole request fails even though the values arrived.
    const int loaded = connection.GetAttributeTypes(types);
    if (loaded == LDAP_SUCCESS) syntax = types->Find(attribute);
    return loaded;
  });
  if (values.empty()) return false;
  // Typing waits until the request has finally succeeded, because moving the values out inside a
  // callback that may be repeated would be too early.
  typed = TypeValues(syntax, std::move(values));
  return true;
}

bool LdapEntryImpl::IsExist() {
  const LdapOutcome outcome = RunOnConnection(Endpoint(), [&](LdapConnection& connection) {
    MessageHolder reply;
    // No attributes are asked for, since the result code alone tells whether the object is there.
    return connection.ReadObject(ObjectDn(), {}, reply);
  });
  if (outcome.Succeeded()) return true;
  // Only the request can prove the object missing. The same code from the bind stage says nothing
  // about this object and raises the binding error.
  if (outcome.stage == LdapStage::Request && outcome.result == LDAP_NO_SUCH_OBJECT) return false;
  RaiseBindingError(dn_, LdapResultToHResult(outcome.result));
}

std::wstring LdapEntryImpl::GetObjectCategory() {
  std::wstring category;
  // The result is ignored on purpose: without a value, category stays empty. A value that is not a
  // string still raises.
  GetStringParameter(L"objectCategory", category);
  return category;
}

void LdapEntryImpl::GetChildren(std::vector<std::wstring>& children) {
  // One level takes the direct children, neither the object itself nor deeper descendants. The
  // filter matches any object, and zero sets no size limit, so the search is paged. The assignment
  // happens only after CollectDns returns, so an exception leaves the caller's list as it was.
  children = CollectDns(
      Endpoint(), dn_, LDAP_SCOPE_ONELEVEL, L"(objectClass=*)", 0,
      [&](std::uint32_t hresult) {
        return AttachLdapError(MakeFormattedError(COMMON_ERROR_LOCATION, kLdapEnumerationFailed,
                                                  L"Cannot perform enumeration of the LDAP container: '{0}'. "
                                                  L"HRESULT: {1}.",
                                                  dn_, Signed(hresult)),
                               hresult);
      },
      [&] {
        // ldap_get_dn reports no result code through its return value, so the decoding error
        // stands in for the HRESULT in the message.
        return MakeFormattedError(COMMON_ERROR_LOCATION, kLdapItemNameFailed,
                                  L"Cannot get a distinguished name of the LDAP item: '{0}'. HRESULT: {1}.", dn_,
                                  Signed(LdapResultToHResult(LDAP_DECODING_ERROR)));
      });
}

void LdapEntryImpl::GetChildren(std::vector<LdapDnType>& children) {
  std::vector<std::wstring> texts;
  GetChildren(texts);
  // One child whose name LdapDnType refuses, such as the multi-valued "CN=a+UID=b", fails the
  // whole call and leaves the caller's list unchanged. The text overload returns such names.
  children = ParseDnList(texts);
}

bool LdapEntryImpl::GetBooleanParameter(const std::wstring& name, bool& value) {
  TypedValues typed;
  if (!GetParameter(name, L"Boolean", typed)) return false;
  if (typed.type != VtBool) RaiseTypeMismatch(L"Boolean", name, typed.type);
  // LDAP writes Booleans as the upper-case texts TRUE and FALSE, so an exact comparison is enough.
  value = typed.values.front() == "TRUE";
  return true;
}

bool LdapEntryImpl::GetDwordParameter(const std::wstring& name, std::uint32_t& value) {
  TypedValues typed;
  if (!GetParameter(name, L"Double Word", typed)) return false;
  std::int64_t number = 0;
  // A negative number is refused, not wrapped: "-1" raises a type mismatch where a bare cast would
  // give 4294967295.
  if (typed.type != VtI4 || !ParseInteger(typed.values.front(), number) || number < 0)
    RaiseTypeMismatch(L"Double Word", name, typed.type);
  value = static_cast<std::uint32_t>(number);
  return true;
}

bool LdapEntryImpl::GetQwordParameter(const std::wstring& name, std::uint64_t& value) {
  TypedValues typed;
  if (!GetParameter(name, L"Quad Word", typed)) return false;
  std::int64_t number = 0;
  // The 32-bit type is accepted too, since it widens without loss; GetDwordParameter does not
  // accept the 64-bit type in return.
  if ((typed.type != VtI8 && typed.type != VtI4) || !ParseInteger(typed.values.front(), number) || number < 0)
    RaiseTypeMismatch(L"Quad Word", name, typed.type);
  value = static_cast<std::uint64_t>(number);
  return true;
}

bool LdapEntryImpl::GetStringParameter(const std::wstring& name, std::wstring& value) {
  TypedValues typed;
  if (!GetParameter(name, L"String", typed)) return false;
  if (typed.type != VtBstr) RaiseTypeMismatch(L"String", name, typed.type);
  value = Wide(typed.values.front());
  return true;
}

bool LdapEntryImpl::GetDnParameter(const std::wstring& name, LdapDnType& value) {
  std::wstring text;
  if (!GetStringParameter(name, text)) return false;
  // Reached only for a string value. Text that is not a DN raises the parser's error before value
  // is assigned.
  value = LdapDnType(text);
  return true;
}

bool LdapEntryImpl::GetStringListParameter(const std::wstring& name, std::vector<std::wstring>& values) {
  values.clear();
  // Range requests go through Request, so a failure in any range raises the same errors as a
  // single-value read, with this attribute's name.
  ServerRanges ranges(
      [&](const std::function<int(LdapConnection&)>& request) { Request(name, L"String List Item", request); },
      ObjectDn(), Utf8(name));
  std::vector<std::string> raw;
  const bool found = ReadInRanges(ranges, raw);
  // All values are checked before the first is converted, so a mismatch leaves the caller's list
  // empty and not partly filled. The syntax is known by now because ReadInRanges has read from the
  // source.
  for (const std::string& value : raw) {
    const std::uint16_t type = TypeOfValue(ranges.Syntax(), value);
    if (type != VtBstr) RaiseTypeMismatch(raw.size() == 1 ? L"String List" : L"String List Item", name, type);
  }
  values.reserve(raw.size());
  for (const std::string& value : raw) values.push_back(Wide(value));
  return found;
}

bool LdapEntryImpl::GetDnListParameter(const std::wstring& name, std::vector<LdapDnType>& values) {
  // Works on a local list, so values keeps its old content when the attribute is absent or a DN
  // does not parse.
  std::vector<std::wstring> texts;
  if (!GetStringListParameter(name, texts)) return false;
  values = ParseDnList(texts);
  return true;
}

bool LdapEntryImpl::GetGuidParameter(const std::wstring& name, Common::Guid& value) {
  TypedValues typed;
  if (!GetParameter(name, L"GUID", typed)) return false;
  // The length check must come before the copy: a shorter value would be read past its end, and a
  // longer one cut. The bytes are copied as stored, without reordering.
  if (typed.type != (VtArray | VtUi1) || typed.values.front().size() != sizeof value)
    RaiseTypeMismatch(L"GUID", name, typed.type);
  std::memcpy(&value, typed.values.front().data(), sizeof value);
  return true;
}

bool LdapEntryImpl::GetSecurityDescriptorParameter(const std::wstring& name, std::wstring& value) {
  TypedValues typed;
  if (!GetParameter(name, L"IDispatch", typed)) return false;
  // The directory holds the descriptor in its self-relative binary form.
  if (typed.type != (VtArray | VtUi1)) RaiseTypeMismatch(L"IDispatch", name, typed.type);
  using namespace Platform::Win32;
  // The mandatory integrity label is stored in the SACL but has its own selection flag, so it is
  // asked for separately.
  constexpr std::uint32_t kEveryPart = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                       DACL_SECURITY_INFORMATION | SACL_SECURITY_INFORMATION |
                                       LABEL_SECURITY_INFORMATION;
  const std::string& bytes = typed.values.front();
  std::wstring text;
  if (!Platform::ConvertSecurityDescriptorToStringSecurityDescriptorW(bytes.data(), bytes.size(), SDDL_REVISION_1,
                                                                      kEveryPart, text)) {
    // Read at once, before building the exception can run other calls that change the thread's
    // last error.
    const std::uint32_t error = Platform::GetLastError();
    throw Common::Error(COMMON_ERROR_LOCATION, kLdapConversionFailed,
                        L"An error has occurred while converting the property value.")
        .AddWindowsError(error);
  }
  // The caller's text is replaced only after a successful conversion.
  value = std::move(text);
  return true;
}

}  // namespace DedIzeriz::Detail
