// The machine's ROOT store as OpenSSL sees it: kept between checks, and
// read again after any change, including one made while it was being read.

#include "platform/linux/trust/trust_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/security/cert_store.h"
#include "support/machine_fixture.h"
#include "support/peer_fixture.h"

namespace {

using namespace Platform;

bool RootStoreHolds(X509_STORE* store, const std::vector<std::uint8_t>& der) {
  const unsigned char* cursor = der.data();
  X509* wanted = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
  if (wanted == nullptr) return false;
  bool held = false;
  STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(store);
  for (int i = 0; i < sk_X509_OBJECT_num(objects) && !held; ++i) {
    X509* certificate = X509_OBJECT_get0_X509(sk_X509_OBJECT_value(objects, i));
    held = certificate != nullptr && X509_cmp(certificate, wanted) == 0;
  }
  X509_free(wanted);
  return held;
}

class MachineRootStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ORVA_REQUIRE_PEER(NetTest::TestCa::Problem()); }
  void TearDown() override { Detail::SetRootReadHookForTesting(nullptr); }

  TestMachine machine_;
};

TEST_F(MachineRootStoreTest, AnUnchangedStoreIsKeptAndAChangedOneReadAgain) {
  const std::vector<std::uint8_t> ca = NetTest::TestCa::Get().DerOf("ca.pem");
  Detail::MachineRootStore();  // seeds ROOT from the host
  const Detail::X509StorePtr kept = Detail::MachineRootStore();
  ASSERT_TRUE(kept);
  EXPECT_EQ(Detail::MachineRootStore().get(), kept.get());
  EXPECT_FALSE(RootStoreHolds(kept.get(), ca));

  ASSERT_TRUE(CertAddToMachineStore("ROOT", ca, std::nullopt));
  const Detail::X509StorePtr after = Detail::MachineRootStore();
  ASSERT_TRUE(after);
  EXPECT_NE(after.get(), kept.get());
  EXPECT_TRUE(RootStoreHolds(after.get(), ca));
}

// Another process adds a certificate after the folder was read but before
// the store is kept: the kept store lacks it, so the next check must read
// ROOT again rather than take the kept one as current.
TEST_F(MachineRootStoreTest, ACertificateAddedDuringTheReadIsTrustedAtTheNextCheck) {
  const std::vector<std::uint8_t> ca = NetTest::TestCa::Get().DerOf("ca.pem");
  Detail::MachineRootStore();  // seeds ROOT from the host
  ASSERT_FALSE(CertMachineStoreStamp("ROOT").empty());
  // A change since, so the next call reads the folder.
  ASSERT_TRUE(CertAddToMachineStore("ROOT", NetTest::TestCa::Get().DerOf("server.pem"), std::nullopt));

  bool added = false;
  Detail::SetRootReadHookForTesting([&] {
    if (!added) added = CertAddToMachineStore("ROOT", ca, std::nullopt);
  });
  const Detail::X509StorePtr during = Detail::MachineRootStore();
  Detail::SetRootReadHookForTesting(nullptr);
  ASSERT_TRUE(added);
  ASSERT_TRUE(during);
  EXPECT_FALSE(RootStoreHolds(during.get(), ca)) << "the read was over before the certificate came";

  const Detail::X509StorePtr next = Detail::MachineRootStore();
  ASSERT_TRUE(next);
  EXPECT_TRUE(RootStoreHolds(next.get(), ca));
}

}  // namespace
