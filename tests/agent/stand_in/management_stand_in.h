#pragma once
// The local management service of a registered agent, as the enhanced
// security client reaches it: the agent-core service stand-in issues its
// token, and a stand-in of the management service judges passwords (at
// least 15 characters and three of the four character classes; all four
// and 20 characters are strong), answers whether enhanced security is on
// (at once, or held back until the test lets it go) and keeps the passwords
// it was asked to set. Validations and set requests too may be held back.
// Everything is on loopback.

#include <gtest/gtest.h>
#include <picojson.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "agent/stand_in/agent_fixture.h"
#include "agent/stand_in/agent_service.h"
#include "agent/stand_in/http_stand_in.h"
#include "agent/stand_in/key_pair_files.h"
#include "agent/stand_in/test_keys.h"
#include "agent/transfer/library_settings.h"
#include "core/registry/registry_functions.h"
#include "core/strings/text_conversion.h"
#include "support/peers.h"

namespace SecurityTest {

class ManagementStandIn {
 public:
  // Call first: the agent's key pair needs openssl.
  [[nodiscard]] TestSupport::PeerProblem Start() {
    if (TestSupport::PeerProblem problem = AgentTest::GetTestKey(0, key_)) return problem;
    AgentTest::PlaceKeyPair(key_, home_, service_);
    service_.SetRegistration(R"({"cloud":true,"server":"https://cloud","tenantId":"t"})");
    home_.Write("var/run/tolvyn/tolvyn.info", "location: " + service_.Url() + "\n");
    home_.Write("mms.unit", "port: " + std::to_string(mms_.Port()) + "\n");
    const Common::Error written = Common::RegistryWriteValue(
        Platform::HKEY_LOCAL_MACHINE, L"Software\\Quorbel\\Keepmere\\Settings", L"MMSUnitFile",
        Common::RegValueData(Common::Utf8ToWString(home_.Home() + "\\mms.unit")));
    EXPECT_EQ(written.GetCode(), 0u) << "the management service's unit file is not named";
    return {};
  }
  // A held answer goes first, so the service can stop.
  ~ManagementStandIn() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      holding_ = false;
      holdingValidations_ = false;
      holdingSets_ = false;
    }
    changed_.notify_all();
    Tlv::SetUnitName("");
  }

  void SetEnabled(bool enabled) {
    std::lock_guard<std::mutex> guard(lock_);
    enabled_ = enabled;
  }
  // The answer on enhanced security waits until ReleaseAnswer or until the
  // stand-in goes.
  void HoldAnswer() { SetHeld(holding_, true); }
  void ReleaseAnswer() { SetHeld(holding_, false); }
  // The answers to validations wait until ReleaseValidations or until the
  // stand-in goes; the passwords asked about are noted as they come.
  void HoldValidations() { SetHeld(holdingValidations_, true); }
  void ReleaseValidations() { SetHeld(holdingValidations_, false); }
  // The answers to set requests wait until ReleaseSets or until the
  // stand-in goes.
  void HoldSets() { SetHeld(holdingSets_, true); }
  void ReleaseSets() { SetHeld(holdingSets_, false); }
  // Waits until `count` set requests have arrived; false when they have not
  // within two minutes.
  bool WaitUntilSetAsked(std::size_t count) {
    std::unique_lock<std::mutex> lock(lock_);
    return changed_.wait_for(lock, std::chrono::minutes(2), [&] { return setAsked_ >= count; });
  }
  // Waits until the question on enhanced security has arrived; false when
  // it has not within two minutes.
  bool WaitUntilAsked() {
    std::unique_lock<std::mutex> lock(lock_);
    return changed_.wait_for(lock, std::chrono::minutes(2), [this] { return asked_; });
  }
  // Whether the question on enhanced security has been answered.
  bool HasAnswered() {
    std::lock_guard<std::mutex> guard(lock_);
    return answered_;
  }
  // Status of the next answers to the validation and to the set request.
  void SetValidateStatus(int status) {
    std::lock_guard<std::mutex> guard(lock_);
    validateStatus_ = status;
  }
  void SetSetStatus(int status) {
    std::lock_guard<std::mutex> guard(lock_);
    setStatus_ = status;
  }
  std::vector<std::string> Validated() {
    std::lock_guard<std::mutex> guard(lock_);
    return validated_;
  }
  // The passwords of set requests that were answered with success.
  std::vector<std::string> Set() {
    std::lock_guard<std::mutex> guard(lock_);
    return set_;
  }
  void Unregister() { service_.SetRegistration(R"({"cloud":true,"server":"","tenantId":""})"); }
  // The agent's home as Windows code names it (TOLVYN_HOME).
  const std::string& AgentHomeFolder() const { return home_.Home(); }

 private:
  void SetHeld(bool& holding, bool held) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      holding = held;
    }
    changed_.notify_all();
  }
  static std::string PasswordOf(const std::string& body) {
    picojson::value value;
    picojson::parse(value, body);
    return value.is<picojson::object>() && value.contains("password") ? value.get("password").to_str() : "";
  }
  static std::string Judge(const std::string& password) {
    bool upper = false, lower = false, digit = false, special = false;
    for (unsigned char c : password) {
      upper |= c >= 'A' && c <= 'Z';
      lower |= c >= 'a' && c <= 'z';
      digit |= c >= '0' && c <= '9';
      special |= c < 0x80 && std::ispunct(c);
    }
    const int classes = upper + lower + digit + special;
    const bool longEnough = password.size() >= 15;
    const bool valid = longEnough && classes >= 3;
    const char* complexity = !valid ? "weak" : classes == 4 && password.size() >= 20 ? "strong" : "satisfactory";
    std::string weaknesses;
    const std::pair<bool, const char*> found[] = {{!longEnough, "shortPassword"},
                                                  {!upper, "upperCaseLetterIsAbsent"},
                                                  {!lower, "lowerCaseLetterIsAbsent"},
                                                  {!digit, "base10DigitIsAbsent"},
                                                  {!special, "nonAlphaNumericIsAbsent"}};
    for (const auto& [weak, name] : found) {
      if (weak) weaknesses += std::string(weaknesses.empty() ? "\"" : ",\"") + name + "\"";
    }
    return std::string(R"({"is_password_valid":)") + (valid ? "true" : "false") + R"(,"complexity":")" + complexity +
           R"(","weaknesses":[)" + weaknesses + "]}";
  }
  AgentTest::StandInReply Answer(const AgentTest::StandInRequest& request) {
    std::unique_lock<std::mutex> guard(lock_);
    if (request.target == "/api/mms/tenant_settings/enhanced_security") {
      asked_ = true;
      changed_.notify_all();
      changed_.wait(guard, [this] { return !holding_; });
      answered_ = true;
      return {200, enabled_ ? R"({"enabled":true})" : R"({"enabled":false})"};
    }
    if (request.target == "/api/mms/local_encryption/validate_password") {
      validated_.push_back(PasswordOf(request.body));
      changed_.notify_all();
      changed_.wait(guard, [this] { return !holdingValidations_; });
      if (validateStatus_ != 200) return {validateStatus_, R"({"domain":"MMS","code":"DOWN"})"};
      return {200, Judge(validated_.back())};
    }
    if (request.target == "/api/mms/local_encryption") {
      ++setAsked_;
      changed_.notify_all();
      changed_.wait(guard, [this] { return !holdingSets_; });
      if (setStatus_ != 200) return {setStatus_, R"({"domain":"MMS","code":"DOWN"})"};
      set_.push_back(PasswordOf(request.body));
      return {200, "{}"};
    }
    return {404, "{}"};
  }

  AgentTest::TestKey key_;
  AgentTest::AgentHome home_;
  AgentTest::AgentService service_;
  std::mutex lock_;
  std::condition_variable changed_;
  bool enabled_ = true;
  bool holding_ = false;
  bool holdingValidations_ = false;
  bool holdingSets_ = false;
  std::size_t setAsked_ = 0;
  bool asked_ = false;
  bool answered_ = false;
  int validateStatus_ = 200;
  int setStatus_ = 200;
  std::vector<std::string> validated_;
  std::vector<std::string> set_;
  AgentTest::HttpStandIn mms_{[this](const AgentTest::StandInRequest& request) { return Answer(request); }};
};

}  // namespace SecurityTest
