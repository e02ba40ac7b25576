#include "vsphere/stand_in_session.h"

namespace VsphereTest {

std::map<std::string, CannedReply> SessionReplies(std::map<std::string, CannedReply> more) {
  // emplace keeps an entry that is already there, so a test's own Login reply wins.
  more.emplace("RetrieveServiceContent", ServiceContentReply());
  more.emplace("Login", CannedReply{200,
                                    "<LoginResponse xmlns=\"urn:vim25\"><returnval><key>k</key><userName>root</userName>"
                                    "<fullName>root</fullName><loginTime>2024-01-01T00:00:00Z</loginTime>"
                                    "<lastActiveTime>2024-01-01T00:00:00Z</lastActiveTime><locale>en</locale>"
                                    "<messageLocale>en</messageLocale></returnval></LoginResponse>"});
  more.emplace("Logout", CannedReply{200, "<LogoutResponse xmlns=\"urn:vim25\"/>"});
  return more;
}

std::unique_ptr<VirtualWareRaw::VixSupp> OpenSession(SoapStandIn& server,
                                                      std::shared_ptr<RecordingWaitClock> clock) {
  auto session = VirtualWareRaw::CreateVixSupp(server.Host(), "root", "pw", 0, false);
  session->SetWaitClock(std::move(clock));
  return session;
}

std::vector<std::string> CallsAfterLogIn(const SoapStandIn& server) {
  std::vector<std::string> calls = server.Calls();
  // With a single recorded call the minimum is 1, so the erase never runs past the end.
  calls.erase(calls.begin(), calls.begin() + std::min<std::size_t>(2, calls.size()));
  return calls;
}

CannedReply TaskPoll(const std::string& state, int progress, const std::string& more) {
  std::string sets = Property("info.state", "TaskInfoState", state);
  // Progress 0 is sent; a negative value leaves the property out.
  if (progress >= 0) sets += Property("info.progress", "xsd:int", std::to_string(progress));
  return PropertiesReply("Task", "task-1", sets + more);
}

}  // namespace VsphereTest
