#include <gtest/gtest.h>

#include "cloud/protection/check_anti_tamper_protection_operation.h"
#include "cloud/protection/password_hash.h"
#include "cloud/protection/protection_errors.h"
#include "cloud/stand_in/cloud_fixture.h"
#include "support/log_capture.h"
#include "installer/domain/specification/memory_specification.h"
#include "installer/domain/specification/specification_unit_impl.h"
#include "installer/framework/operations/operation_handler.h"
#include "net/http/http_errors.h"

namespace {

using CloudTest::ErrorOf;
using CloudTest::Received;
using CloudTest::Reply;

constexpr const char* kStatusPath = "/api/vigilor/v2/uninstall-password-protection/status";

TEST(PasswordHash, IsStableBcryptWithTheFixedSalt) {
  const std::string first = AntiTamperProtection::CalculateHash("Secret 1");
  EXPECT_EQ(first, AntiTamperProtection::CalculateHash("Secret 1"));
  const std::string other = AntiTamperProtection::CalculateHash("Secret 2");
  EXPECT_NE(first, other);
  // A bcrypt text has 7 characters of version and cost, 22 of salt and 31 of hash, 60 in all. The
  // first 29 are therefore equal for different passwords when the salt is fixed.
  EXPECT_EQ(60u, first.size());
  EXPECT_EQ(0u, first.find("$2a$12$"));
  EXPECT_EQ(first.substr(0, 29), other.substr(0, 29));
}

// The protection service on localhost:6109, answering the status and the
// validation as the test says; the right password is `right`.
class ProtectionTest : public CloudTest::HttpsServiceTest {
 protected:
  [[nodiscard]] TestSupport::PeerProblem Serve() {
    return StartService(
        [this](const Received& request) {
          if (request.target == kStatusPath) return status;
          // Any target but the status path is taken as the validation. A validate status other
          // than 200 is sent as it stands; with 200 its body is ignored and the answer is worked
          // out from the hash.
          if (validate.status != 200) return validate;
          // The whole body is compared byte for byte, line feed included, so a change in the JSON
          // layout would show up as a wrong password.
          const bool matches =
              request.body == "{\"passwordHash\":\"" + AntiTamperProtection::CalculateHash(right) + "\"}\n";
          return Reply{200, matches ? R"({"result":true})" : R"({"result":false})"};
        },
        false, 6109);
  }
  // Gives the error the operation raised, or one with code 0 when it passed. With critical false a
  // wrong password also returns 0, and the error has to be read from the management object.
  Common::Error Check(const std::wstring& password, bool critical) {
    management->SetPassword(password);
    OrvaInstaller::CheckAntiTamperProtectionOperation operation(management, critical);
    EnterpriseInstaller::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
    return ErrorOf([&] { operation.Execute(handler); });
  }

  std::string right = "open sesame";
  Reply status{200, R"({"passwordProtectionEnabled":true})"};
  Reply validate{200, ""};
  // The constructor looks for the unit with the id product and raises an error without it, so the
  // unit is added to the specification first.
  std::shared_ptr<OrvaInstaller::AntiTamperProtectionManagementImpl> management = [] {
    auto specification = std::make_shared<EnterpriseInstaller::MemorySpecification>();
    auto product = std::make_shared<EnterpriseInstaller::SpecificationUnitImpl>();
    product->SetProperty("id", L"product");
    specification->Add(product);
    return std::make_shared<OrvaInstaller::AntiTamperProtectionManagementImpl>(specification);
  }();
};

TEST_F(ProtectionTest, RightPasswordPassesWrongOrEmptyFail) {
  ORVA_REQUIRE_PEER(Serve());
  EXPECT_EQ(0u, Check(L"open sesame", true).GetCode());
  EXPECT_EQ(OrvaInstaller::kPasswordIncorrect, Check(L"open sesam", true).GetCode());
  EXPECT_EQ(OrvaInstaller::kPasswordEmpty, Check(L"", true).GetCode());
  // Request 0 is the first check's status query and request 1 its validation, sent with the right
  // password.
  const Received validation = server_.Requests().at(1);
  EXPECT_EQ("POST", validation.method);
  EXPECT_EQ("application/json", validation.headers.at("content-type"));
  EXPECT_EQ(std::string::npos, validation.body.find("open sesame"));
}

// jsoncpp's compact writer: one line, a line feed, and the "/" of the hash as
// it is (a writer that escapes it as "\/" sends a hash the service never had).
TEST_F(ProtectionTest, TheHashGoesInTheCompactFormWithItsSlashAsItIs) {
  // This password is chosen because its hash contains a slash. The handler computes its hash with
  // the same function as the program, so only the literal text below fixes the bytes that are
  // sent.
  right = "wrong";
  ORVA_REQUIRE_PEER(Serve());
  EXPECT_EQ(0u, Check(L"wrong", true).GetCode());
  EXPECT_EQ("{\"passwordHash\":\"$2a$12$R1H0WRbSWUzuXVGwS0Dqb.GRCygC9xzU6yFYpj0v94IKPsaA/knD2\"}\n",
            server_.Requests().at(1).body);
}

TEST_F(ProtectionTest, StatusAnswersThatPassOrFail) {
  struct Case {
    Reply status;
    std::uint32_t code;
    const char* logged;
  };
  // Protection switched off and a status query answered with 500 both let the operation pass. A
  // 200 must hold a real boolean: the text "true", the number 1, a missing member and an array are
  // all refused.
  const Case cases[] = {
      {{200, R"({"passwordProtectionEnabled":false})"}, 0, "Anti-tamper password is not required."},
      {{500, "down"}, 0, "Failed to connect to Vigilor service."},
      {{200, R"({"passwordProtectionEnabled":"true"})"}, AntiTamperProtection::kUnexpectedResponse, nullptr},
      {{200, R"({"passwordProtectionEnabled":1})"}, AntiTamperProtection::kUnexpectedResponse, nullptr},
      {{200, "{}"}, AntiTamperProtection::kUnexpectedResponse, nullptr},
      {{200, "[true]"}, AntiTamperProtection::kUnexpectedResponse, nullptr},
      {{200, "not json"}, AntiTamperProtection::kJsonParseFailed, nullptr},
      {{200, ""}, AntiTamperProtection::kJsonParseFailed, nullptr},
      // jsoncpp's reader stops after the value.
      {{200, R"({"passwordProtectionEnabled":false} and more)"}, 0, "Anti-tamper password is not required."},
  };
  ORVA_REQUIRE_PEER(Serve());
  for (const Case& c : cases) {
    TestSupport::LogCapture log;
    status = c.status;
    // The empty password would fail with kPasswordEmpty if protection were taken to be on, so code
    // 0 proves that no password was asked for.
    const Common::Error error = Check(L"", true);
    EXPECT_EQ(c.code, error.GetCode()) << c.status.body;
    if (c.logged != nullptr) {
      EXPECT_EQ(c.logged, log.Lines().at(0));
    }
    // The error carries the HTTP status and the full body, so the unexpected answer can be seen
    // from the error alone.
    if (c.code == AntiTamperProtection::kUnexpectedResponse) {
      EXPECT_EQ(200u, CloudTest::NumberParam(error, "HttpStatus"));
      EXPECT_EQ(c.status.body, CloudTest::TextParam(error, "HttpResponse"));
    }
    // An empty body and a text that is no JSON give the same message, since the reader finds no
    // value at the first character of either.
    if (c.code == AntiTamperProtection::kJsonParseFailed) {
      EXPECT_EQ(L"Failed to parse JSON '* Line 1, Column 1\n  Syntax error: value, object or array expected.\n'.",
                error.GetText());
    }
  }
}

TEST_F(ProtectionTest, FailedValidationIsNotForgiven) {
  ORVA_REQUIRE_PEER(Serve());
  // The status query still reports protection as on, so a failure at this second step blocks the
  // operation even with the right password, whereas a 500 to the status query lets it pass.
  validate = Reply{500, "broken"};
  const Common::Error error = Check(L"open sesame", true);
  EXPECT_EQ(AntiTamperProtection::kConnectFailed, error.GetCode());
  EXPECT_EQ(500u, CloudTest::NumberParam(error, "HttpStatus"));
}

TEST_F(ProtectionTest, NonCriticalFailureIsKeptAndSuccessLeavesIt) {
  ORVA_REQUIRE_PEER(Serve());
  // A check that is not critical raises nothing; the wrong password is recorded in the management
  // object for later reading.
  EXPECT_EQ(0u, Check(L"wrong", false).GetCode());
  EXPECT_EQ(OrvaInstaller::kPasswordIncorrect, management->GetCheckError().GetCode());
  EXPECT_EQ(0u, Check(L"open sesame", false).GetCode());
  // The later success does not clear the record, so GetCheckError() may tell of an earlier check
  // than the last one.
  EXPECT_EQ(OrvaInstaller::kPasswordIncorrect, management->GetCheckError().GetCode());
}

TEST(ProtectionServiceAbsent, PassesWithTheTwoLogLines) {
  // Nothing listens in the private network, so the status query fails to connect. The objects are
  // built by hand because the fixture's service must not be running.
  ORVA_REQUIRE_PEER(CloudTest::EnterPrivateNetwork());
  TestSupport::LogCapture log;
  auto specification = std::make_shared<EnterpriseInstaller::MemorySpecification>();
  auto product = std::make_shared<EnterpriseInstaller::SpecificationUnitImpl>();
  product->SetProperty("id", L"product");
  specification->Add(product);
  auto management = std::make_shared<OrvaInstaller::AntiTamperProtectionManagementImpl>(specification);
  management->SetPassword(L"");
  OrvaInstaller::CheckAntiTamperProtectionOperation operation(management, true);
  EnterpriseInstaller::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  EXPECT_EQ(0u, ErrorOf([&] { operation.Execute(handler); }).GetCode());
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("Failed to connect to Vigilor service.", lines[0]);
  // The second line carries the code of the connection error, which is logged and not raised.
  EXPECT_NE(std::string::npos, lines[1].find("0x2470001"));
}

TEST(ProtectionManagement, NeedsTheProductUnit) {
  auto specification = std::make_shared<EnterpriseInstaller::MemorySpecification>();
  // An empty specification already fails in the constructor, so no management object exists
  // without its product unit.
  EXPECT_EQ(0x624E82u, ErrorOf([&] { OrvaInstaller::AntiTamperProtectionManagementImpl m(specification); }).GetCode());
}

}  // namespace
