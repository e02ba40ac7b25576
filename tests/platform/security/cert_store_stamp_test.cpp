/*
 * Checks the stamp of a machine certificate store, a string that is compared to tell whether the
 * store has changed. Each test starts from a fresh TestMachine, whose stores are folders under
 * certs, and takes its certificates from the test CA. Changes are made both through the store
 * functions and directly in the folder, and the stamps from before and after are compared. The
 * last test turns to deletion itself, looking both at the certificates the store lists and at the
 * files left in its folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/security/cert_store.h"
#include "platform/system/last_error.h"
#include "support/machine_fixture.h"
#include "support/peer_fixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Der(const std::string& name) { return NetTest::TestCa::Get().DerOf(name); }

// The one certificate file of a store.
fs::path OnlyCertificateFile(const fs::path& folder) {
  // Directory order is unspecified, so the answer is only definite while the folder holds a single
  // .der file. With none it is an empty path.
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".der") return entry.path();
  }
  return fs::path();
}

class CertStoreStampTest : public ::testing::Test {
 protected:
  void SetUp() override { ORVA_REQUIRE_PEER(NetTest::TestCa::Problem()); }
};

// Each change a store can undergo gives it a new stamp at once, even within
// the clock tick of the previous look; looking alone does not.
TEST_F(CertStoreStampTest, EveryChangeToAStoreGivesItANewStamp) {
  const std::vector<std::string> serverAuth{"1.3.6.1.5.5.7.3.1"};
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder)> change;
    bool changes;
  };
  // An assertion that fails inside one of these functions ends only that function, not the test,
  // so the stamp comparison after it still runs.
  const Case cases[] = {
      {"nothing", [](const fs::path&) {}, false},
      {"a certificate added",
       [](const fs::path&) { ASSERT_TRUE(Platform::CertAddToMachineStore("CA", Der("server.pem"), std::nullopt)); },
       true},
      {"the same certificate added again with a usage property (replaced in place)",
       [&](const fs::path&) { ASSERT_TRUE(Platform::CertAddToMachineStore("CA", Der("ca.pem"), serverAuth)); },
       true},
      {"the same certificate added again as it stood (rewritten in place)",
       [](const fs::path&) { ASSERT_TRUE(Platform::CertAddToMachineStore("CA", Der("ca.pem"), std::nullopt)); },
       true},
      {"a certificate deleted",
       [](const fs::path&) { ASSERT_TRUE(Platform::CertDeleteFromMachineStore("CA", Der("ca.pem"))); },
       true},
      {"a certificate the store does not hold deleted",
       [](const fs::path&) {
         ASSERT_FALSE(Platform::CertDeleteFromMachineStore("CA", Der("server.pem")));
         EXPECT_EQ(Platform::GetLastError(), Platform::CRYPT_E_NOT_FOUND);
       },
       false},
      {"a certificate file removed on the host", [](const fs::path& folder) { fs::remove(OnlyCertificateFile(folder)); },
       true},
      {"a certificate file copied in on the host",
       [](const fs::path& folder) { fs::copy_file(OnlyCertificateFile(folder), folder / "copied.der"); }, true},
      {"a certificate file renamed on the host",
       [](const fs::path& folder) { fs::rename(OnlyCertificateFile(folder), folder / "renamed.der"); }, true},
  };
  for (const Case& c : cases) {
    // A new machine per row leaves ca.pem as the one certificate in CA. The rows that replace,
    // delete, copy or rename a certificate depend on that.
    TestMachine machine;
    ASSERT_TRUE(Platform::CertAddToMachineStore("CA", Der("ca.pem"), std::nullopt)) << c.name;
    const fs::path folder = machine.Root() + "/certs/CA";
    // The store was last changed a while ago, so a change on the host moves
    // the folder's time whatever the clock's tick.
    fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::hours(1));
    const std::string before = Platform::CertMachineStoreStamp("CA");
    ASSERT_FALSE(before.empty()) << c.name;
    // A second look with no change between has to give the same stamp; otherwise the inequality
    // below would prove nothing.
    ASSERT_EQ(Platform::CertMachineStoreStamp("CA"), before) << c.name;
    c.change(folder);
    if (c.changes) {
      EXPECT_NE(Platform::CertMachineStoreStamp("CA"), before) << c.name;
    } else {
      EXPECT_EQ(Platform::CertMachineStoreStamp("CA"), before) << c.name;
    }
  }
}

TEST_F(CertStoreStampTest, AStoreThatDoesNotExistHasNoStampUntilMade) {
  TestMachine machine;
  // No stamp is the empty string. A store name that climbs out of the folder gets the same answer
  // as a store not yet made.
  EXPECT_EQ(Platform::CertMachineStoreStamp("CA"), "");
  EXPECT_EQ(Platform::CertMachineStoreStamp("ROOT"), "");
  EXPECT_EQ(Platform::CertMachineStoreStamp("../CA"), "");
  // Opening ROOT seeds it from the host's CAs.
  Platform::HCERTSTORE root = Platform::CertOpenSystemStoreLocalMachine("ROOT", Platform::CERT_STORE_READONLY_FLAG);
  ASSERT_NE(root, nullptr);
  Platform::CertCloseStore(root);
  EXPECT_NE(Platform::CertMachineStoreStamp("ROOT"), "");
  ASSERT_TRUE(Platform::CertAddToMachineStore("CA", Der("ca.pem"), std::nullopt));
  EXPECT_NE(Platform::CertMachineStoreStamp("CA"), "");
}

// A deleted certificate and its properties are gone from the store; the
// others stay.
TEST_F(CertStoreStampTest, DeleteRemovesOnlyThatCertificate) {
  TestMachine machine;
  ASSERT_TRUE(Platform::CertAddToMachineStore("CA", Der("ca.pem"), std::vector<std::string>{"1.3.6.1.5.5.7.3.1"}));
  ASSERT_TRUE(Platform::CertAddToMachineStore("CA", Der("server.pem"), std::nullopt));
  // The store was created as CA and is named ca here, so store names must match without regard to
  // case.
  ASSERT_TRUE(Platform::CertDeleteFromMachineStore("ca", Der("ca.pem")));
  std::vector<std::vector<std::uint8_t>> left;
  Platform::HCERTSTORE store = Platform::CertOpenSystemStoreLocalMachine("CA", Platform::CERT_STORE_READONLY_FLAG);
  ASSERT_NE(store, nullptr);
  // Each call takes the previous context and returns the next, and null ends the loop. The bytes
  // are copied into left because they are compared after the store is closed.
  for (const Platform::CERT_CONTEXT* context = Platform::CertEnumCertificatesInStore(store, nullptr);
       context != nullptr; context = Platform::CertEnumCertificatesInStore(store, context)) {
    left.emplace_back(context->pbCertEncoded, context->pbCertEncoded + context->cbCertEncoded);
  }
  Platform::CertCloseStore(store);
  EXPECT_EQ(left, std::vector<std::vector<std::uint8_t>>{Der("server.pem")});
  // Only ca.pem was added with a usage property, so a .prop file found here would be one its
  // deletion left behind.
  std::size_t propertyFiles = 0;
  for (const auto& entry : fs::directory_iterator(machine.Root() + "/certs/CA")) {
    propertyFiles += entry.path().extension() == ".prop";
  }
  EXPECT_EQ(propertyFiles, 0u);
}

}  // namespace
