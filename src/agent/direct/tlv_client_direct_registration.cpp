/*
 * Registers the agent with a management server or the cloud and removes it again. Both directions
 * obtain an authorization value, send their request through the shared connection and replace the
 * registration in memory only after the server has accepted it; the result is then saved to disk.
 * The registration lock is held from start to end, network exchanges included, so other users of
 * the registration wait meanwhile. Failures of the steps are logged and leave as
 * TlvErrorExceptions, apart from a lack of memory, which passes through unchanged.
 */
#include "agent/direct/agent_id.h"
#include "agent/direct/direct_tokens.h"
#include "agent/direct/registration_records.h"
#include "agent/direct/server_url.h"
#include "agent/direct/tlv_client_direct.h"
#include "agent/errors/tlv_log.h"
#include "agent/text/text_helpers.h"
#include "agent/transfer/library_settings.h"

namespace Tlv {
namespace {

constexpr char kRegistrationsPath[] = "/api/agent_manager/v2/agent_registrations";
constexpr char kJsonContentType[] = "Content-Type: application/json";

// The optional fields of the parameters may be null, and a std::string must not be built from a
// null pointer.
std::string TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

// The HTTP code is 0 because these failures do not stem from a server's status.
[[noreturn]] void Fail(int code, const std::string& message) {
  TlvLog(kLogErr, message);
  throw TlvErrorException(code, message, "", "", 0);
}

// The failures of a registration or removal in the library's terms; the
// domain and code texts of the server are not passed on.
template <typename Steps>
void RunRegistrationSteps(Steps steps, const char* transferFailure) {
  // The handler for std::exception has to stay last: TlvErrorException and std::bad_alloc derive
  // from it, and it would turn both into internal errors.
  try {
    steps();
  } catch (const TlvErrorException& error) {
    TlvLog(kLogErr, error.Message());
    throw TlvErrorException(error.Rc(), error.Message(), "", "", error.HttpCode());
  } catch (const DirectConnection::Exception& error) {
    Fail(kConnectionError, transferFailure + std::string(error.what()));
  } catch (const std::bad_alloc&) {
    // Passed on untouched, since building a message would need memory again.
    throw;
  } catch (const std::exception& error) {
    Fail(kInternalError, std::string("internal error has occured: ") + error.what());
  }
}

// Asks the given cloud address which server holds the account of this login; that server is then
// the base of the whole registration. The login is escaped because it travels in a query: sent
// raw, "a&b" would end at the ampersand and ask for "a".
std::string AccountServer(DirectConnection& connection, const std::string& base, const std::string& login) {
  const tlv_http_response_t reply =
      connection.Perform("GET", JoinUrl(base, "/api/1/accounts?login=" + EscapeUrlComponent(login)), {}, "");
  // The status is checked before the body is read, so that a refusal is not mistaken for a reply
  // without "server_url".
  CheckResponseStatus(reply, false);
  const picojson::object account = ParseReplyObject(reply.body, false);
  return NormalizeServerUrl(
      RequireString(account, "server_url", "can't find 'server_url' field in json '", reply.body, false));
}

// Describes this machine for the registration request. Parameters that are null become empty
// texts, and the id is handed in by the caller rather than made here.
AgentRegistrationData RegistrationData(const std::string& id, const tlv_registration_params_t& params) {
  AgentRegistrationData data;
  data.id = id;
  data.clusterId = TextOrEmpty(params.clusterId);
  data.tenantId = TextOrEmpty(params.tenantId);
  data.deploymentTag = TextOrEmpty(params.deploymentTag);
  data.zmqAgentPublicKey = TextOrEmpty(params.zmqClientPublicKey);
  data.oauthClientSecret = TextOrEmpty(params.oauthClientSecret);
  data.hostname = ComputerName();
  data.coreReleaseId = "1.0.1";
  data.coreBuild = "1";
  const std::string unit = GetUnitName();
  // Without a unit name nothing is added to the unit list, which avoids an entry with an empty
  // name.
  if (!unit.empty()) data.units.push_back({unit, "0.0.0", "1"});
  data.platformFamily = "WINDOWS";
  data.platformArch = "X64";
  data.platformName = "windows";
  return data;
}

}  // namespace

void TlvClientDirect::RegisterWithPassword(const std::string& userName, const std::string& password,
                                           const tlv_registration_params_t* params) {
  RegisterAgent(userName, password, std::nullopt, params);
}

void TlvClientDirect::RegisterWithToken(const std::string& token, const tlv_registration_params_t* params) {
  RegisterAgent("", "", token, params);
}

void TlvClientDirect::UnregisterWithPassword(const std::string& userName, const std::string& password, bool) {
  UnregisterAgent(userName, password, std::nullopt);
}

void TlvClientDirect::UnregisterWithToken(const std::string& token, bool) { UnregisterAgent("", "", token); }

void TlvClientDirect::RegisterAgent(const std::string& login, const std::string& password,
                                    const std::optional<std::string>& token,
                                    const tlv_registration_params_t* params) {
  // Taken before anything else because the steps read reg_.id and later replace reg_, and the save
  // at the end reads it once more.
  std::lock_guard<std::mutex> guard(registrationLock_);
  // This check stands outside the steps, so a missing argument is thrown with an empty message and
  // without a log line.
  if (params == nullptr || params->server == nullptr) throw TlvErrorException(kNullArgument, "", "", "", 0);
  const bool cloud = params->onPremises == 0;
  RunRegistrationSteps(
      [&] {
        // There are three ways to the base address. A management server gets the default port
        // added, a cloud login by password is sent on to its account's server, and a cloud login
        // by token uses the normalized address as it was given.
        std::string base = NormalizeServerUrl(params->server);
        if (!cloud) {
          base = AddDefaultPort(base);
        } else if (!token) {
          base = AccountServer(*connection_, base, login);
        }
        // This authorization stands for the person or token that registers the agent and is used
        // for the POST alone. For a token registration the login and password are empty.
        const std::string auth =
            RequestPasswordToken(*connection_, base, cloud, login, password, token, params->origin);
        // The stored agent id is sent, so registering again keeps the agent's identity.
        const tlv_http_response_t registered =
            connection_->Perform("POST", JoinUrl(base, kRegistrationsPath), {kJsonContentType, "Authorization: " + auth},
                                 RegistrationBody(RegistrationData(reg_.id, *params)));
        CheckResponseStatus(registered, true);
        RegistrationReply reply = ParseRegistrationReply(registered.body);
        // A reply that names no identity provider means the server itself issues the tokens. The
        // address must be filled in here, because ClientToken takes an empty one to mean that
        // there is no provider.
        if (reply.idpAddress.empty()) reply.idpAddress = base;
        // The credentials just received are put to use at once: the confirming PUT carries the
        // agent's own token, not the caller's. If they do not work, the registration fails before
        // anything is stored.
        const std::string clientToken =
            RequestClientCredentialsToken(*connection_, reply.idpAddress, reply.clientId, reply.clientSecret, "");
        const std::string confirmation =
            JoinUrl(base, std::string(kRegistrationsPath) + "/" + EscapeUrlComponent(reply.registrationId));
        CheckResponseStatus(
            connection_->Perform("PUT", confirmation, {kJsonContentType, "Authorization: " + clientToken}, ""), true);
        // Built aside, so that a failure leaves the stored registration whole.
        RegConfig updated = reg_;
        // The fields not assigned below, such as the agent id, keep their values from the copy.
        updated.isCloud = cloud;
        // The resolved base is stored, not the address from the parameters, so later requests go
        // straight to the account's server.
        updated.server = base;
        updated.clusterId = TextOrEmpty(params->clusterId);
        // The tenant is the one the server answered with, whereas the cluster id above is the one
        // that was asked for.
        updated.tenantId = reply.tenantId;
        updated.idpAddress = reply.idpAddress;
        updated.idpName = reply.idpName;
        updated.clientId = reply.clientId;
        updated.clientSecret = reply.clientSecret;
        updated.zmqGatewayAddresses = reply.zmqGatewayAddresses;
        updated.zmqGatewayPublicKey = reply.zmqGatewayPublicKey;
        updated.zmqClientPublicKey = TextOrEmpty(params->zmqClientPublicKey);
        updated.deploymentTag = TextOrEmpty(params->deploymentTag);
        // Comes after both server calls and after the copy is filled, so an exception in any of
        // them leaves reg_ as it was.
        reg_ = std::move(updated);
        // Requests that follow can use the confirmed token without asking for another.
        SetToken(clientToken);
      },
      "can't register a new agent: ");
  // Saving stays outside the steps, so a failed write is logged once, under its own message.
  StoreRegistration();
}

void TlvClientDirect::UnregisterAgent(const std::string& login, const std::string& password,
                                      const std::optional<std::string>& token) {
  std::lock_guard<std::mutex> guard(registrationLock_);
  // An empty server marks an agent that is not registered. Since a removal clears the field, a
  // second removal in a row ends here with kInvalidArgument.
  if (reg_.server.empty()) throw TlvErrorException(kInvalidArgument, "Server URL is empty", "", "", 0);
  RunRegistrationSteps(
      [&] {
        const std::string auth = RequestPasswordToken(*connection_, reg_.server, reg_.isCloud, login, password, token,
                                                      nullptr);
        const std::string url = JoinUrl(reg_.server, "/api/agent_manager/v2/agents/" + EscapeUrlComponent(reg_.id));
        // The local data is cleared only after the server has accepted the removal; a refusal
        // leaves the registration usable.
        CheckResponseStatus(connection_->Perform("DELETE", url, {"Authorization: " + auth}, ""), false);
        // Starting from a copy keeps the agent id, which a later registration sends again.
        RegConfig cleared = reg_;
        cleared.isCloud = false;
        // Together with isCloud and the gateway addresses, this list covers the fields that
        // RegisterAgent fills. A field added there belongs here too, or its value would outlive
        // the registration.
        for (std::string* text : {&cleared.server, &cleared.clusterId, &cleared.tenantId, &cleared.idpAddress,
                                  &cleared.idpName, &cleared.clientId, &cleared.clientSecret,
                                  &cleared.zmqGatewayPublicKey, &cleared.zmqClientPublicKey, &cleared.deploymentTag}) {
          text->clear();
        }
        cleared.zmqGatewayAddresses.clear();
        reg_ = std::move(cleared);
      },
      "can't unregister a new agent: ");
  StoreRegistration();
}

// The caller must hold registrationLock_. It is not taken here, because a std::mutex cannot be
// locked twice by the same thread.
void TlvClientDirect::StoreRegistration() {
  try {
    SaveRegConfig(reg_);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    Fail(kInternalError, std::string("can't save a registration data: ") + error.what());
  }
}

}  // namespace Tlv
