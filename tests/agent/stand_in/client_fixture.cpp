/*
 * Puts the service's URL in the location file and builds clients whose connection factory captures
 * the fixture, which must therefore outlive them.
 */
#include "agent/stand_in/client_fixture.h"

#include "agent/transfer/library_settings.h"

namespace AgentTest {

ClientFixture::ClientFixture() { home.Write("var/run/tolvyn/tolvyn.info", "location: " + service.Url() + "\n"); }

std::unique_ptr<Tlv::TlvClient> ClientFixture::MakeClient() {
  return std::make_unique<Tlv::TlvClient>(
      [this] {
        return Tlv::MakeTlvConnection("", Tlv::kLocalHandleLimit, waits.Get());
      },
      clock);
}

}  // namespace AgentTest
