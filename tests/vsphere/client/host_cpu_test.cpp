// The host client's CPU description against the stand-in: made from the
// CPUID values the host reports, and the property error without them.

#include <gtest/gtest.h>

#include "support/error_code.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

// Feeds the client CPUID registers as the host reports them, strings of bits in groups of four,
// and checks the vendor, family and model read from them. Each call builds one register set for a
// level, with registers left out given as "0". The test puts two levels in one property reply,
// then repeats the read with a reply that lacks the property.
std::string Leaf(const std::string& level, const std::string& eax, const std::string& ebx = "0",
                 const std::string& ecx = "0", const std::string& edx = "0") {
  return "<HostCpuIdInfo><level>" + level + "</level><eax>" + eax + "</eax><ebx>" + ebx + "</ebx><ecx>" + ecx +
         "</ecx><edx>" + edx + "</edx></HostCpuIdInfo>";
}

TEST(HostCpuTest, DescriptionFromTheHostsCpuIdValuesOrThePropertyError) {
  SoapStandIn server(SessionReplies());
  std::shared_ptr<VirtualWareRaw::VixSupp> session = OpenSession(server, std::make_shared<RecordingWaitClock>());
  VirtualWareRaw::VixClientImpl client(std::make_shared<FixedSessionProvider>(session), "ha-host");
  // "GenuineIntel"; family 6, model 14 with extended model 9.
  const std::string features =
      Leaf("0", "1101", "0111:0101:0110:1110:0110:0101:0100:0111", "0110:1100:0110:0101:0111:0100:0110:1110",
           "0100:1001:0110:0101:0110:1110:0110:1001") +
      Leaf("1", "0000:0000:0000:1001:0000:0110:1110:0000");
  // Two replies for two reads: the first serves the description, the second, without the property,
  // serves the failing call at the end.
  server.Queue("RetrieveProperties",
               {PropertiesReply("HostSystem", "ha-host", Property("hardware.cpuFeature", "ArrayOfHostCpuIdInfo", features)),
                PropertiesReply("HostSystem", "ha-host", "")});
  VirtualWareRaw::CpuInfo cpu;
  client.GetCpuInfo(cpu);
  // The vendor text is EBX, EDX, ECX, lowest byte first: 75 6E 65 47 in EBX reads "Genu", then EDX
  // gives "ineI" and ECX "ntel".
  EXPECT_EQ(cpu.Vendor, "GenuineIntel");
  EXPECT_EQ(cpu.Family, 6u);
  // The extended model is the high digit: 9 * 16 + 14 = 158.
  EXPECT_EQ(cpu.Model, 158u);
  EXPECT_FALSE(cpu.Is64Bit);
  EXPECT_NE(server.LastRequest().find("hardware.cpuFeature"), std::string::npos);
  EXPECT_EQ(TestSupport::CodeOf([&] { client.GetCpuInfo(cpu); }), VirtualWareRaw::kPropertyErrorCode);
}

}  // namespace
}  // namespace VsphereTest
