// The property collector's one-shot retrieval and update loop against the
// stand-in server, and the specs and dispatchers views are built from.

#include <gtest/gtest.h>

#include "soapH.h"
#include "vsphere/connection/collector/property_collector.h"
#include "vsphere/connection/collector/result_handlers.h"
#include "vsphere/connection/collector/spec_builders.h"
#include "vsphere/connection/collector/traversal_rules.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/inventory/view_objects.h"
#include "vsphere/conversion/inventory/view_selections.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// Scripts the server's replies as XML, runs the retrieval, wait and filter calls against them, and
// compares what the handlers saw with what the requests carried. The fixture opens a session for
// each test, and its recording handler fills two lists that the wait tests read afterwards. Queued
// replies are used in order, so a test's list of replies is also its list of rounds. The version
// string passes through a wait in both directions: it says where to start and is moved on by the
// replies. The last tests use no server and check spec builders and dispatchers on objects in
// memory.
CannedReply UpdatesReply(const std::string& version, const std::string& objects, bool truncated = false) {
  return {200, "<WaitForUpdatesExResponse xmlns=\"urn:vim25\"><returnval><version>" + version +
                   "</version><filterSet><filter type=\"PropertyFilter\">f-1</filter>" + objects + "</filterSet>" +
                   (truncated ? "<truncated>true</truncated>" : "") + "</returnval></WaitForUpdatesExResponse>"};
}

// One virtual machine entering the filter, with its name as the only changed property. The id is
// what the recording handler later reports.
std::string Enter(const std::string& id, const std::string& name) {
  return "<objectSet><kind>enter</kind><obj type=\"VirtualMachine\">" + id +
         "</obj><changeSet><name>name</name><op>assign</op><val xsi:type=\"xsd:string\">" + name +
         "</val></changeSet></objectSet>";
}

// The session is declared after the server, so it is destroyed first, while the server it talks to
// still exists.
class PropertyCollectorTest : public ::testing::Test {
 protected:
  void SetUp() override { session_ = OpenSession(server_, std::make_shared<RecordingWaitClock>()); }

  // The spec takes the address of the fixture's root reference, which therefore has to outlive the
  // builder.
  ObjectSpecsBuilder Objects() { return VMViewSelectionBuilder::MakeObjectSpecs(&root_); }
  PropertySpecsBuilder Properties() { return MakeVMPropertySpecs({7, 0, 0}); }

  // The names of the objects each handler call saw, and the versions it got.
  UpdatesHandler Recorder() {
    // Adds one entry per handler call, even for a set without objects, so the length of the list
    // is the number of calls. Ids and versions are copied out, so nothing points into the set
    // after the handler returns.
    return [this](ns1__UpdateSet* set) {
      versions_.push_back(set->version);
      std::vector<std::string> ids;
      for (const auto* filter : set->filterSet) {
        for (const auto* update : filter->objectSet) ids.push_back(update->obj->__item);
      }
      calls_.push_back(ids);
    };
  }

  SoapStandIn server_{SessionReplies()};
  std::shared_ptr<VixSupp> session_;
  ns1__ManagedObjectReference root_ = [] {
    ns1__ManagedObjectReference ref;
    ref.type = "Folder";
    ref.__item = "ha-folder-root";
    return ref;
  }();
  std::vector<std::vector<std::string>> calls_;
  std::vector<std::string> versions_;
};

TEST_F(PropertyCollectorTest, ARetrievalWithoutMatchesCompletesOnce) {
  // A response element with no returnval in it: the call succeeds, but there is no object to hand
  // over.
  server_.Queue("RetrieveProperties", {{200, "<RetrievePropertiesResponse xmlns=\"urn:vim25\"/>"}});
  int objects = 0;
  int completions = 0;
  // The first function runs per object, the second when the result is complete. Completion must be
  // reported even if the first one never ran.
  RetrieveContents(session_, Objects(), Properties(),
                   MakeContentsHandler([&](ns1__ObjectContent*) { ++objects; }, [&] { ++completions; }));
  EXPECT_EQ(objects, 0);
  EXPECT_EQ(completions, 1);
  // The rules went out by name, linked by selection specs.
  const std::string sent = server_.LastRequest();
  // Searching for the text between the tag brackets matches the whole value, whatever element or
  // namespace prefix encloses it.
  EXPECT_NE(sent.find(">VMsOfDCRule</"), std::string::npos);
  EXPECT_NE(sent.find(">childEntity</"), std::string::npos);
}

TEST_F(PropertyCollectorTest, TruncatedSetsAreJoinedAndAnEmptyWaitKeepsTheVersion) {
  // The first wait uses up three replies: 1 and 2 are truncated, so it asks again, and 3 ends it
  // with a single handler call for all three machines. The fourth reply has no returnval and
  // answers the second wait.
  server_.Queue("WaitForUpdatesEx", {UpdatesReply("1", Enter("vm-1", "a"), true), UpdatesReply("2", Enter("vm-2", "b"), true),
                                     UpdatesReply("3", Enter("vm-3", "c")),
                                     {200, "<WaitForUpdatesExResponse xmlns=\"urn:vim25\"/>"}});
  std::string version;
  WaitForUpdates(session_, Recorder(), version, 5);
  EXPECT_EQ(version, "3");
  WaitForUpdates(session_, Recorder(), version, 5);
  EXPECT_EQ(version, "3");
  // The empty wait still calls the handler, with a set that has no objects but carries version 3.
  EXPECT_EQ(calls_, (std::vector<std::vector<std::string>>{{"vm-1", "vm-2", "vm-3"}, {}}));
  EXPECT_EQ(versions_, (std::vector<std::string>{"3", "3"}));
  // Each round asks from the version before it.
  EXPECT_NE(server_.LastRequest().find("version>3</"), std::string::npos);
  // The last argument of the wait goes out as the server's time limit in seconds.
  EXPECT_NE(server_.LastRequest().find("maxWaitSeconds>5</"), std::string::npos);
}

TEST_F(PropertyCollectorTest, AFailedRoundDropsTheSetButKeepsTheVersion) {
  // The first set is truncated and so held back for joining. The second round then fails before
  // the joined set can be handed over.
  server_.Queue("WaitForUpdatesEx", {UpdatesReply("1", Enter("vm-1", "a"), true), FaultReply("")});
  std::string version = "0";
  EXPECT_THROW(WaitForUpdates(session_, Recorder(), version, 0), Common::Error);
  // The version is moved on with each round that arrives, while the handler runs only after the
  // last one. Here the version is 1 although the handler saw nothing.
  EXPECT_EQ(version, "1");
  EXPECT_TRUE(calls_.empty());
}

TEST_F(PropertyCollectorTest, TruncatedSetsThatDoNotMoveOnEndTheWait) {
  // Both replies are truncated and both carry version 1. Asking again from the same version could
  // go on forever, so a truncated set that brings no new version is an error.
  server_.Queue("WaitForUpdatesEx", {UpdatesReply("1", "", true), UpdatesReply("1", "", true)});
  std::string version;
  try {
    WaitForUpdates(session_, Recorder(), version, 0);
    // Reached only if the wait returned normally, which would otherwise let the test pass without
    // checking anything.
    ADD_FAILURE() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kGeneralErrorCode);
  }
  EXPECT_TRUE(calls_.empty());
}

TEST_F(PropertyCollectorTest, AMissingPropertyAbortsTheResultWithTheServersFault) {
  // Three objects, of which the second lacks its config property because of a NoPermission fault.
  // Objects are handled in reply order, so vm-1 is delivered, vm-2 raises the error and vm-3 is
  // not reached.
  server_.Queue("RetrieveProperties",
                {{200, "<RetrievePropertiesResponse xmlns=\"urn:vim25\">"
                       "<returnval><obj type=\"VirtualMachine\">vm-1</obj></returnval>"
                       "<returnval><obj type=\"VirtualMachine\">vm-2</obj><missingSet><path>config</path>"
                       "<fault><fault xsi:type=\"NoPermission\"><privilegeId>System.Read</privilegeId></fault>"
                       "<localizedMessage>denied</localizedMessage></fault></missingSet></returnval>"
                       "<returnval><obj type=\"VirtualMachine\">vm-3</obj></returnval>"
                       "</RetrievePropertiesResponse>"}});
  std::vector<std::string> seen;
  try {
    RetrieveContents(session_, Objects(), Properties(),
                     MakeContentsHandler([&](ns1__ObjectContent* c) { seen.push_back(c->obj->__item); }, nullptr));
    ADD_FAILURE() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kPropertyErrorCode);
    // The text names both the object and the property path, and the server's fault is attached as
    // the cause.
    EXPECT_NE(error.GetText().find(L"vm-2"), std::wstring::npos);
    EXPECT_NE(error.GetText().find(L"config"), std::wstring::npos);
    EXPECT_FALSE(error.GetCause().IsEmpty());
  }
  // What was delivered before the error stays delivered: a handler has to cope with a partial
  // result.
  EXPECT_EQ(seen, (std::vector<std::string>{"vm-1"}));
}

TEST_F(PropertyCollectorTest, FilterIdsComeFromTheReplyOnly) {
  // The first reply has no returnval and must leave the caller's id alone; the second overwrites
  // it with the full id, brackets included.
  server_.Queue("CreateFilter", {{200, "<CreateFilterResponse xmlns=\"urn:vim25\"/>"},
                                 {200, "<CreateFilterResponse xmlns=\"urn:vim25\"><returnval type=\"PropertyFilter\">"
                                       "session[1]f-9</returnval></CreateFilterResponse>"}});
  std::string id = "kept";
  CreatePropertyFilter(session_, Objects(), Properties(), false, id);
  EXPECT_EQ(id, "kept");
  CreatePropertyFilter(session_, Objects(), Properties(), false, id);
  EXPECT_EQ(id, "session[1]f-9");
  // The boolean argument of the call goes out as partialUpdates.
  EXPECT_NE(server_.LastRequest().find("partialUpdates>false</"), std::string::npos);
}

TEST(SpecBuildersTest, AnObjectSpecHoldsTheRulesOnceAndHandsOutItself) {
  // A leads to itself and to B, and B leads back to A. Links are made by name, so this loop needs
  // no nested copies: four rules give four traversal specs.
  const TraversalRuleSet rules{{"A", "Folder", "childEntity", {"A", "B"}},
                               {"B", "Datacenter", "hostFolder", {"A"}},
                               {"C", "ComputeResource", "host", {}},
                               {"D", "HostSystem", "vm", {}}};
  ns1__ManagedObjectReference start;
  ObjectSpecBuilder builder = MakeObjectSpec(&start, false, rules.AsSelection());
  ns1__ObjectSpec* spec = builder();
  // Repeated calls return the same spec instead of building another, and the spec points to the
  // caller's reference rather than to a copy.
  EXPECT_EQ(builder(), spec);
  EXPECT_EQ(spec->obj, &start);
  ASSERT_EQ(spec->selectSet.size(), 4u);
  // The set is typed by the base class, so the cast checks that a full rule is stored there. Its
  // own links are plain named selections in the order given, A and then B.
  const auto* first = dynamic_cast<ns1__TraversalSpec*>(spec->selectSet[0]);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->selectSet.size(), 2u);
  EXPECT_EQ(*first->selectSet[1]->name, "B");
  EXPECT_EQ(first->skip, SharedFlag(false));
  // An empty selection function is rejected when the builder is made, not when the spec is first
  // asked for.
  EXPECT_THROW(MakeObjectSpec(&start, false, nullptr), std::bad_function_call);
}

TEST(SpecBuildersTest, VirtualMachinePathsByApiVersion) {
  // Paths are counted in the first spec only, groups over all specs. From 3 to 4 the first spec
  // grows from 24 to 29 paths and one group is added; 5 and 6 add one path each, and 7 adds none.
  const struct {
    int major;
    std::size_t paths;
    std::size_t groups;
  } cases[] = {{3, 24, 7}, {4, 29, 8}, {5, 30, 8}, {6, 31, 8}, {7, 31, 8}};
  for (const auto& c : cases) {
    std::vector<ns1__PropertySpec*> specs;
    // The specs live in the builder: it must outlast the checks.
    auto build = MakeVMPropertySpecs({c.major, 0, 0});
    build(specs);
    // Stops the test before the first element is read if the number of groups is wrong.
    ASSERT_EQ(specs.size(), c.groups) << c.major;
    EXPECT_EQ(specs[0]->type, "VirtualMachine");
    EXPECT_EQ(specs[0]->pathSet.size(), c.paths) << c.major;
    EXPECT_EQ(specs[0]->all, SharedFlag(false));
  }
}

TEST(DispatchersTest, ByTypeKindAndExactPropertyName) {
  ViewObjects o;
  std::vector<std::string> seen;
  // Only the listed type has a handler. The Folder and the null pointer are both passed over
  // without an error, which leaves h-1 alone in the list.
  const ObjectTypeDispatcher<ns1__ObjectContent> byType(
      {{"HostSystem", [&](ns1__ObjectContent* c) { seen.push_back(c->obj->__item); }}});
  byType(o.Content("Folder", "f-1", {}));
  byType(o.Content("HostSystem", "h-1", {}));
  byType(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"h-1"}));

  std::vector<std::string> names;
  // Names are compared whole: config.name does not reach the handler for config, although it
  // begins with it.
  DispatchProperties({{"config", [&](ns1__DynamicProperty* p) { names.push_back(p->name); }}},
                     o.Content("VirtualMachine", "vm", {{"config.name", o.Text("x")}, {"config", o.Text("y")}}));
  EXPECT_EQ(names, (std::vector<std::string>{"config"}));

  int leaves = 0;
  // The key is the numeric value of the update kind, and 2 selects leave. One leave and one enter
  // therefore count as one.
  const UpdateKindDispatcher byKind({{2, [&](ns1__ObjectUpdate*) { ++leaves; }}});
  byKind(o.Update(ns1__ObjectUpdateKind__leave, "VirtualMachine", "vm", {}));
  byKind(o.Update(ns1__ObjectUpdateKind__enter, "VirtualMachine", "vm", {}));
  EXPECT_EQ(leaves, 1);
}

}  // namespace
}  // namespace VsphereTest
