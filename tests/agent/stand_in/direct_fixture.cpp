#include "agent/stand_in/direct_fixture.h"

namespace AgentTest {

void DirectFixture::WriteRegistration(bool cloudRegistration) {
  home.Write("var/tolvyn/reg.yml", std::string("registration:\n  iscloud: ") + (cloudRegistration ? "true" : "false") +
                                       "\n  server: " + cloud.Url() + "\noauth:\n  idp:\n    addr: " + cloud.Url() +
                                       "\n  client:\n    id: agent-client\n    secret: agent-secret\nid: agent-1\n");
}

bool DirectFixture::NotLogged(const std::string& text) {
  // One line with the text as a substring gives false; an empty log gives true.
  for (const std::string& line : log.Lines()) {
    if (line.find(text) != std::string::npos) return false;
  }
  return true;
}

}  // namespace AgentTest
