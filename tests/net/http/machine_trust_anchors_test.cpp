/*
 * Fetches the machine's trust anchors again and again while counting the reads behind them. As
 * long as no store changes, the result stays equal to the first one and the count stands still. A
 * certificate added to a store must lead to a new set, larger by one, at the cost of one more
 * read.
 */
#include "net/http/machine_trust_anchors.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/security/cert_store.h"
#include "support/machine_fixture.h"
#include "support/peer_fixture.h"

namespace {

using Http::Curl::MachineTrustAnchorReadsForTesting;
using Http::Curl::MachineTrustAnchors;

TEST(MachineTrustAnchors, DecodedOnceUntilAStoreChanges) {
  ORVA_REQUIRE_PEER(NetTest::TestCa::Problem());
  TestMachine machine;
  const auto first = MachineTrustAnchors();
  const std::uint64_t reads = MachineTrustAnchorReadsForTesting();
  for (int handshake = 0; handshake < 5; ++handshake) EXPECT_EQ(MachineTrustAnchors(), first);
  EXPECT_EQ(MachineTrustAnchorReadsForTesting(), reads);

  // A certificate added to either store counts at the next handshake.
  ASSERT_TRUE(Platform::CertAddToMachineStore("CA", NetTest::TestCa::Get().DerOf("ca.pem"), std::nullopt));
  const auto second = MachineTrustAnchors();
  EXPECT_NE(second, first);
  EXPECT_EQ(second->Count(), first->Count() + 1);
  EXPECT_EQ(MachineTrustAnchorReadsForTesting(), reads + 1);
  EXPECT_EQ(MachineTrustAnchors(), second);
}

}  // namespace
