/*
 * Asks the local management service about enhanced security and has it check or set the encryption
 * password. Each call goes through Send, which fetches a token and the port, makes one exchange
 * and refuses a status outside 2xx. The two queries then read the JSON strictly: a missing member,
 * a wrong kind or an unknown word is an error instead of a default. The errors carry the path,
 * status and body of the reply they arose from.
 */
#include "agent/enhanced/enhanced_security.h"

#include <optional>

#include "agent/client/tlv_flat.h"
#include "agent/enhanced/mms_reply.h"
#include "agent/mms/mms_port.h"
#include "agent/mms/settings.h"
#include "agent/records/key_pair_functions.h"
#include "agent/wrapper/tlv_client_wrapper.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "net/http/transport_factory.h"

namespace EnhancedSecurity {
namespace {

constexpr char kEnhancedSecurityPath[] = "/api/mms/tenant_settings/enhanced_security";
constexpr char kPasswordPath[] = "/api/mms/local_encryption";
constexpr char kValidatePath[] = "/api/mms/local_encryption/validate_password";

// Ties a word of the service's reply to the flag it sets in PasswordCheckResult.
struct Weakness {
  const char* name;
  bool PasswordCheckResult::*member;
};

// The words are compared exactly, including case. A word without an entry here makes the whole
// check fail with kUnknownValue, so a new weakness needs a new flag and a new line.
constexpr Weakness kWeaknesses[] = {
    {"shortPassword", &PasswordCheckResult::shortPassword},
    {"upperCaseLetterIsAbsent", &PasswordCheckResult::upperCaseLetterIsAbsent},
    {"lowerCaseLetterIsAbsent", &PasswordCheckResult::lowerCaseLetterIsAbsent},
    {"base10DigitIsAbsent", &PasswordCheckResult::base10DigitIsAbsent},
    {"nonAlphaNumericIsAbsent", &PasswordCheckResult::nonAlphaNumericIsAbsent},
};

// Keeps the settings initialized for the length of a block and releases them on exceptions too. It
// cannot be copied, because each copy would deinitialize them once more.
class SettingsScope {
 public:
  SettingsScope() { Settings::EnsureInitialized(); }
  ~SettingsScope() { Settings::Deinitialize(); }
  SettingsScope(const SettingsScope&) = delete;
  SettingsScope& operator=(const SettingsScope&) = delete;
};

// Path and status stay with the body, so that an error found while reading the JSON can still name
// the request.
struct Reply {
  std::string path;
  std::int32_t status = 0;
  std::string body;
};

// The library's styled form: tab indentation, a line feed after the closing brace.
std::string PasswordBody(const std::wstring& password) {
  Json::Value body(Json::objectValue);
  body["password"] = Common::WideToUtf8String(password);
  return body.toStyledString();
}

// jsoncpp's conversions: booleans from booleans, numbers and null; texts from
// texts, numbers, booleans and null. None for a missing member or another kind.
std::optional<bool> BoolMember(const Json::Value& object, const char* name) {
  // The test for the member has to come first: jsoncpp yields null for a missing one, and null
  // converts to false, so an absent answer would pass for a real "false".
  if (!object.isMember(name) || !object[name].isConvertibleTo(Json::booleanValue)) return std::nullopt;
  return object[name].asBool();
}

std::optional<std::string> TextMember(const Json::Value& object, const char* name) {
  // As with booleans, a missing member would otherwise read as null and turn into an empty text.
  if (!object.isMember(name) || !object[name].isConvertibleTo(Json::stringValue)) return std::nullopt;
  return object[name].asString();
}

class EnhancedSecurityApiImpl : public EnhancedSecurityApi {
 public:
  EnhancedSecurityApiImpl() : client_(TolvynClient::ClientSettings{false, 30, 30, {}}) {}

  bool IsEnhancedSecurityEnabled() override {
    if (!client_.IsRegistered()) return false;
    const Reply reply = Send("GET", kEnhancedSecurityPath, "");
    const Json::Value body = ParseMmsReply(reply.body);
    // jsoncpp looks up members only in objects and null, so another kind, such as an array, is
    // sorted out first. An empty body arrives as null and ends as an unexpected reply as well.
    const std::optional<bool> enabled = body.isObject() ? BoolMember(body, "enabled") : std::nullopt;
    if (!enabled) throw Unexpected(reply);
    return *enabled;
  }

  PasswordCheckResult ValidatePassword(const std::wstring& password) override {
    const Reply reply = Send("POST", kValidatePath, PasswordBody(password));
    const Json::Value body = ParseMmsReply(reply.body);
    // Makes the member lookups below valid for the rest of the method.
    if (!body.isObject()) throw Unexpected(reply);
    PasswordCheckResult result;
    const std::optional<bool> valid = BoolMember(body, "is_password_valid");
    if (!valid) throw Unexpected(reply);
    result.isPasswordValid = *valid;
    const std::optional<std::string> complexity = TextMember(body, "complexity");
    if (!complexity) throw Unexpected(reply);
    result.complexity = Complexity(*complexity, reply);
    // An empty list is a valid answer and leaves the weakness flags false. A missing list reads as
    // null and is refused.
    if (!body["weaknesses"].isArray()) throw Unexpected(reply);
    for (const Json::Value& item : body["weaknesses"]) {
      if (!item.isConvertibleTo(Json::stringValue)) throw Unexpected(reply);
      // The word selects the flag: "shortPassword" sets result.shortPassword. A repeated word just
      // sets the same flag again.
      result.*WeaknessMember(item.asString(), reply) = true;
    }
    return result;
  }

  // The status decides alone; the body of a successful reply is not read.
  void SetPassword(const std::wstring& password) override { Send("POST", kPasswordPath, PasswordBody(password)); }

 private:
  // One transport per call; a status outside 2xx is kConnectionFailed.
  Reply Send(const char* method, const char* path, const std::string& body) {
    // Declared first and therefore destroyed last, so the settings stay available for the port
    // lookup and until the transport is gone.
    SettingsScope settings;
    // Asked for at each call, so no token is kept here that could expire between calls.
    const std::string token = client_.GetAccessToken();
    const std::uint32_t port = MmsHelpers::GetHttpServerPortNumber();
    auto options = std::make_shared<Http::Curl::GlobalOptions>();
    options->SetCaBundlePath("");
    options->SetVerifyHost(0);
    options->SetVerifyPeer(0);
    options->SetTimeout(120);
    const Http::Endpoint endpoint{"http://localhost", static_cast<std::int32_t>(port), false};
    const std::unique_ptr<Http::Transport> transport =
        Http::Curl::CreateTransport(endpoint, Http::TokenCredentials{"bearer", token}, options, nullptr);
    Http::Request request;
    request.path = path;
    request.body.assign(body.begin(), body.end());
    // Whatever is not "GET" is sent as POST; another method would need its own branch.
    const Http::TransportResult result =
        std::string(method) == "GET" ? transport->Get(request) : transport->Post(request);
    Reply reply{path, result.status, std::string(result.body.begin(), result.body.end())};
    // Tested before any parsing, so an error page that is not JSON is reported with its status and
    // not as unreadable JSON. For example, 204 passes, while 302 and 404 throw.
    if (reply.status < 200 || reply.status > 299) {
      throw MmsError(kConnectionFailed, Common::GetLocalizedString(Common::Msg::EnhancedSecurityConnectionFailed),
                     reply.path, reply.status, reply.body);
    }
    return reply;
  }

  // Returns the error instead of throwing it, which keeps the throw visible at the place that
  // found the fault.
  static Common::Error Unexpected(const Reply& reply) {
    return MmsError(kUnexpectedResponse, Common::GetLocalizedString(Common::Msg::EnhancedSecurityUnexpectedResponse),
                    reply.path, reply.status, reply.body);
  }

  // The message names the unknown word first and then the member it was found in.
  static Common::Error UnknownValue(const std::string& value, const char* tag, const Reply& reply) {
    const std::wstring text = Common::Format(Common::GetLocalizedString(Common::Msg::EnhancedSecurityUnknownValue),
                                             Common::Utf8ToWString(value), Common::Utf8ToWString(tag));
    return MmsError(kUnknownValue, text, reply.path, reply.status, reply.body);
  }

  // Matches whole lower-case words only: "strong" gives kStrong, whereas "Strong" throws
  // kUnknownValue.
  static PasswordComplexity Complexity(const std::string& text, const Reply& reply) {
    if (text == "weak") return kWeak;
    if (text == "satisfactory") return kSatisfactory;
    if (text == "strong") return kStrong;
    throw UnknownValue(text, "complexity", reply);
  }

  // Returns a pointer to the member, not a value, so the caller can set that flag in its own
  // result.
  static bool PasswordCheckResult::*WeaknessMember(const std::string& name, const Reply& reply) {
    for (const Weakness& weakness : kWeaknesses) {
      if (name == weakness.name) return weakness.member;
    }
    throw UnknownValue(name, "weaknesses", reply);
  }

  // Lives as long as the API object, so its calls share one client.
  TolvynClient::TlvClientLazy client_;
};

}  // namespace

std::unique_ptr<EnhancedSecurityApi> CreateEnhancedSecurityApi() {
  // The unit name is set before the object that holds the client is made, and a failure here means
  // no object is created.
  Tlv::ThrowIfError(tlv_set_unit_name("mms"));
  return std::make_unique<EnhancedSecurityApiImpl>();
}

}  // namespace EnhancedSecurity
