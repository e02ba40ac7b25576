// Paged reads of many objects against the stand-in.

#include <gtest/gtest.h>

#include "soapH.h"
#include "vsphere/connection/property_pages.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

// Serves numbered machines in pages and checks that one read joins them into a single list. The
// first page comes from one operation and the later ones from another, each asked for with the
// token of the page before it. A page without a token ends the read, and so does a page without
// objects. A failure comes back as the returned error rather than as an exception.
std::string Objects(int first, int count) {
  std::string xml;
  for (int i = first; i < first + count; ++i) {
    xml += "<objects><obj type=\"VirtualMachine\">vm-" + std::to_string(i) + "</obj>" +
           Property("name", "xsd:string", "machine " + std::to_string(i)) + "</objects>";
  }
  return xml;
}

// The element name is a parameter because both operations answer with the same content under
// different names. An empty token leaves the token element out, which marks the last page.
CannedReply Page(const std::string& element, int first, int count, const std::string& token) {
  return {200, "<" + element + "Response xmlns=\"urn:vim25\"><returnval>" +
                   (token.empty() ? "" : "<token>" + token + "</token>") + Objects(first, count) +
                   "</returnval></" + element + "Response>"};
}

TEST(PropertyPagesTest, FollowsTokensToTheLastPage) {
  SoapStandIn server(SessionReplies(
      {{"RetrievePropertiesEx", Page("RetrievePropertiesEx", 0, 3, "t1")}}));
  // The pages hold vm-0 to vm-2, vm-3 and vm-4, and vm-5, which makes 3 + 2 + 1 = 6 objects in
  // page order. Two tokens were handed out, so two continuations follow.
  server.Queue("ContinueRetrievePropertiesEx", {Page("ContinueRetrievePropertiesEx", 3, 2, "t2"),
                                                Page("ContinueRetrievePropertiesEx", 5, 1, "")});
  auto session = OpenSession(server, std::make_shared<RecordingWaitClock>());
  ns1__PropertyFilterSpec filter;
  std::vector<ns1__ObjectContent*> objects;
  EXPECT_FALSE(VirtualWareRaw::RetrieveAllObjects(*session, filter, objects).IsSet());
  ASSERT_EQ(objects.size(), 6u);
  EXPECT_EQ(objects[5]->obj->__item, "vm-5");
  EXPECT_EQ(CallsAfterLogIn(server), (std::vector<std::string>{"RetrievePropertiesEx", "ContinueRetrievePropertiesEx",
                                                               "ContinueRetrievePropertiesEx"}));
  // The last continuation must send the newest token; t1 was already used for the page before.
  EXPECT_NE(server.LastRequest().find(">t2<"), std::string::npos);
}

TEST(PropertyPagesTest, AnEmptyPageWithATokenEndsTheRead) {
  // The continuation brings no objects and the same token again. Following it could repeat the
  // same request without end, so the read stops with the two objects it has, after two calls and
  // without an error.
  SoapStandIn server(SessionReplies({{"RetrievePropertiesEx", Page("RetrievePropertiesEx", 0, 2, "t1")},
                                     {"ContinueRetrievePropertiesEx", Page("ContinueRetrievePropertiesEx", 0, 0, "t1")}}));
  auto session = OpenSession(server, std::make_shared<RecordingWaitClock>());
  ns1__PropertyFilterSpec filter;
  std::vector<ns1__ObjectContent*> objects;
  EXPECT_FALSE(VirtualWareRaw::RetrieveAllObjects(*session, filter, objects).IsSet());
  EXPECT_EQ(objects.size(), 2u);
  EXPECT_EQ(CallsAfterLogIn(server).size(), 2u);
}

TEST(PropertyPagesTest, AFailedPageIsTheError) {
  // The first page promises more, but no reply is set up for the continuation, so that call fails.
  SoapStandIn server(SessionReplies({{"RetrievePropertiesEx", Page("RetrievePropertiesEx", 0, 2, "t1")}}));
  auto session = OpenSession(server, std::make_shared<RecordingWaitClock>());
  ns1__PropertyFilterSpec filter;
  std::vector<ns1__ObjectContent*> objects;
  // Having read one page does not turn the failure into a success. The test makes no promise about
  // what the list holds afterwards.
  EXPECT_TRUE(VirtualWareRaw::RetrieveAllObjects(*session, filter, objects).IsSet());
}

}  // namespace
}  // namespace VsphereTest
