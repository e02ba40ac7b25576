// What kind of machine the installation runs on.

#include "installer/framework/settings/local_machine_type.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/process/windows_service.h"
#include "core/registry/registry_functions.h"
#include "discovery/hyperv/hyperv_detection.h"
#include "platform/services/service_manager.h"
#include "installer/framework/services_test_support.h"
#include "support/machine_fixture.h"

namespace OrvaInstaller {
namespace {

// A machine of plain answers; each query notes that it was asked.
struct FakeMachine {
  // The defaults pass each Hyper-V step but give no domain role, no domain controller name and no
  // SQL Server, so a test sets only the answers it is about.
  bool rodc = false;
  Common::Error rodcError;
  bool dc = false;
  Common::Error dcNameError;
  std::wstring dcName;
  bool hyperVVersion = true;
  Common::Error hyperVError;
  bool hyperVInstalled = true;
  bool cluster = true;
  int sql = 0;
  std::vector<std::string> asked;

  // The queries hold a pointer to this object and read its fields when they are called. The
  // machine must therefore outlive them, stay where it is, and be set up before they are asked.
  MachineQueries Queries() {
    MachineQueries q;
    q.isReadOnlyDomainController = [this] {
      // The note is taken before the throw, so a failed query still shows in the list.
      asked.push_back("rodc");
      if (rodcError.IsSet()) throw rodcError;
      return rodc;
    };
    q.isDomainController = [this] { asked.push_back("dc"); return dc; };
    q.getDomainControllerName = [this](std::wstring& name) {
      asked.push_back("dcname");
      // The name is filled in even when an error is returned, which lets a test offer a good name
      // and a failure together.
      name = dcName;
      return dcNameError;
    };
    q.isHyperVSupportedWindowsVersion = [this] { asked.push_back("version"); return hyperVVersion; };
    q.isHyperVInstalled = [this](bool& installed) {
      asked.push_back("hyperv");
      installed = hyperVInstalled;
      return hyperVError;
    };
    q.canOpenLocalCluster = [this] { asked.push_back("cluster"); return cluster; };
    q.detectSqlServerInstances = [this] { asked.push_back("sql"); return sql; };
    return q;
  }
};

TEST(MachineType, AsksOnceInOrderAndKeepsTheAnswers) {
  FakeMachine machine;
  machine.rodc = true;
  machine.dc = true;
  machine.dcName = L"\\\\DC01";
  machine.sql = 2;
  LocalMachineType type(machine.Queries());
  // The constructor alone asks all seven queries, before any getter is called. The domain
  // controller name is asked for even though the machine already said it is a domain controller.
  EXPECT_EQ(machine.asked, (std::vector<std::string>{"rodc", "dc", "dcname", "version", "hyperv", "cluster", "sql"}));

  // With the list emptied here, a query made by any getter below would show up in it; it stays
  // empty because the answers were stored at construction.
  machine.asked.clear();
  EXPECT_TRUE(type.IsReadOnlyDomainController());
  EXPECT_TRUE(type.IsDomainController());
  EXPECT_TRUE(type.IsDomainMember());
  EXPECT_TRUE(type.IsHyperVClusterNode());
  EXPECT_TRUE(type.HasClusteredSqlServer());
  EXPECT_TRUE(machine.asked.empty());
}

TEST(MachineType, DomainMemberNeedsADomainControllerName) {
  struct Case {
    const char* name;
    Common::Error error;
    std::wstring dcName;
    bool member;
  };
  // The last case returns a usable name along with its error, so only the error can turn the
  // answer to false. An empty name without an error is not enough either.
  for (const Case& c : {Case{"named", {}, L"\\\\DC01", true}, Case{"emptyName", {}, L"", false},
                        Case{"error", Common::Error(COMMON_ERROR_LOCATION, 0x140BB9, L"no domain"), L"\\\\DC01",
                             false}}) {
    FakeMachine machine;
    machine.dcNameError = c.error;
    machine.dcName = c.dcName;
    EXPECT_EQ(LocalMachineType(machine.Queries()).IsDomainMember(), c.member) << c.name;
  }
}

TEST(MachineType, HyperVClusterNodeNeedsVersionHyperVAndCluster) {
  struct Case {
    const char* name;
    bool version;
    bool installed;
    bool failed;
    bool cluster;
    bool node;
    std::vector<std::string> asked;
  };
  // Each case after the first breaks one condition and leaves the later answers at yes, so the
  // list of queries shows where the chain stops. "oldWindows" ends after the version, and
  // "queryFailed" reports Hyper-V as installed but its error still counts as no.
  for (const Case& c : {Case{"all", true, true, false, true, true, {"version", "hyperv", "cluster"}},
                        Case{"oldWindows", false, true, false, true, false, {"version"}},
                        Case{"noHyperV", true, false, false, true, false, {"version", "hyperv"}},
                        Case{"queryFailed", true, true, true, true, false, {"version", "hyperv"}},
                        Case{"noCluster", true, true, false, false, false, {"version", "hyperv", "cluster"}}}) {
    FakeMachine machine;
    machine.hyperVVersion = c.version;
    machine.hyperVInstalled = c.installed;
    if (c.failed) machine.hyperVError = Common::Error(COMMON_ERROR_LOCATION, 0x624E8E, L"A WMI request has failed.");
    machine.cluster = c.cluster;
    LocalMachineType type(machine.Queries());
    EXPECT_EQ(type.IsHyperVClusterNode(), c.node) << c.name;
    // The list starts with rodc, dc and dcname and ends with sql in every case, so cutting three
    // entries in front and one at the back leaves the Hyper-V steps. For "oldWindows" five entries
    // shrink to "version" alone. A change in the query order has to be followed here.
    std::vector<std::string> hyperVQueries(machine.asked.begin() + 3, machine.asked.end() - 1);
    EXPECT_EQ(hyperVQueries, c.asked) << c.name;
  }
}

TEST(MachineType, OnlyAClusteredInstanceCounts) {
  // The number is not read as a plain yes or no: 1 still gives false, and of the three values only
  // 2 gives true. Only the first element spells out std::pair because the list's type is deduced
  // from it.
  for (auto [instances, clustered] : {std::pair{0, false}, {1, false}, {2, true}}) {
    FakeMachine machine;
    machine.sql = instances;
    EXPECT_EQ(LocalMachineType(machine.Queries()).HasClusteredSqlServer(), clustered) << instances;
  }
}

TEST(MachineType, UnreadableDomainRoleFailsTheConstruction) {
  FakeMachine machine;
  machine.rodcError = Common::Error(COMMON_ERROR_LOCATION, 0x141F40, L"role");
  // An error thrown by the first query leaves the constructor with its code intact, so no object
  // exists. A failed name or Hyper-V query, by contrast, only turns its answer into false.
  EXPECT_EQ(ServicesTest::CodeOf([&] { LocalMachineType type(machine.Queries()); }), 0x141F40u);
}

TEST(MachineType, TransformGenerationAnswersFalse) {
  // This type is given no queries, so its answers cannot depend on the machine that runs the test.
  MstMachineType type;
  EXPECT_FALSE(type.IsReadOnlyDomainController());
  EXPECT_FALSE(type.IsDomainController());
  EXPECT_FALSE(type.IsDomainMember());
  EXPECT_FALSE(type.IsHyperVClusterNode());
  EXPECT_FALSE(type.HasClusteredSqlServer());
}

}  // namespace
}  // namespace OrvaInstaller

namespace OrvaInstaller {
namespace {

// The emulated machines of the profiles answer as the real ones would.
TEST(LocalMachineTypeOfTheMachine, DomainRolesOfTheProfiles) {
  // Waiting between WMI retries is replaced by doing nothing, so that retries cost no time. The
  // replacement outlives this test unless it is taken back at the end; the loop uses EXPECT, which
  // does not return early, so that line is still reached after a failed comparison.
  SetWmiRetrySleepForTesting([](std::uint32_t) {});
  struct Case {
    const char* profile;
    bool rodc, dc, member;
  };
  // A domain controller counts as a domain member too, and a read-only one answers yes to all
  // three questions.
  for (const Case& c : {Case{"win10-workstation", false, false, false}, Case{"domain-member", false, false, true},
                        Case{"domain-controller", false, true, true}, Case{"rodc", true, true, true}}) {
    TestMachine machine(c.profile);
    // Built without queries, the object asks the emulated machine, so the profile must be in place
    // first.
    LocalMachineType type;
    EXPECT_EQ(type.IsReadOnlyDomainController(), c.rodc) << c.profile;
    EXPECT_EQ(type.IsDomainController(), c.dc) << c.profile;
    EXPECT_EQ(type.IsDomainMember(), c.member) << c.profile;
    EXPECT_FALSE(type.IsHyperVClusterNode()) << c.profile;
    EXPECT_FALSE(type.HasClusteredSqlServer()) << c.profile;
  }
  SetWmiRetrySleepForTesting(nullptr);
}

// A Hyper-V host is a cluster node when the cluster of "localhost" opens: its
// cluster service runs and the machine holds a cluster description.
TEST(LocalMachineTypeOfTheMachine, HyperVHostIsAClusterNodeWhenTheLocalClusterOpens) {
  struct Case {
    const char* name;
    bool service;
    std::uint32_t state;
    bool description;
    std::uint32_t failOpen;  // a scripted OpenCluster failure, 0 for none
    bool node;
  };
  const std::uint32_t running = Platform::Win32::SERVICE_RUNNING;
  const std::uint32_t stopped = Platform::Win32::SERVICE_STOPPED;
  // Only the first case meets every condition, and each other case takes one away. The state 0 of
  // "no cluster service" is not used, since no service is created there.
  for (const Case& c : {Case{"running with a description", true, running, true, 0, true},
                        Case{"running without a description", true, running, false, 0, false},
                        Case{"stopped", true, stopped, true, 0, false},
                        Case{"no cluster service", false, 0, true, 0, false},
                        Case{"opening refused", true, running, true, 1749, false}}) {
    TestMachine machine("win10-server");
    // The destructor takes the WMI replacement back even when an ASSERT below leaves the test
    // early. Declared after the machine, it is also destroyed before it.
    struct WmiAnswersYes {
      WmiAnswersYes() {
        // Every WMI query succeeds with the same text, so the Hyper-V steps before the cluster are
        // met and only the cluster decides the result.
        SetWmiQueryForTesting([](const std::wstring&, const std::wstring&, const std::wstring&, std::wstring& value) {
          value = L"Hyper-V";
          return true;
        });
      }
      ~WmiAnswersYes() { SetWmiQueryForTesting(nullptr); }
    } wmi;
    if (c.service) {
      ServiceSupp::ServiceConfig config;
      config.name = L"ClusSvc";
      config.binaryPath = L"C:\\Windows\\Cluster\\clussvc.exe";
      ServiceSupp::WindowsService(L"ClusSvc").Create(config);
      ASSERT_TRUE(Platform::SetServiceState(L"ClusSvc", c.state)) << c.name;
    }
    const std::wstring cluster = L"SYSTEM\\Cluster";
    if (c.description) {
      ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, cluster, L"ClusterName",
                                              std::wstring(L"HVCLUSTER"))
                       .IsSet());
    }
    // The value is written only for a scripted failure, so the other cases leave it absent instead
    // of storing 0.
    if (c.failOpen != 0) {
      ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, cluster, L"FailOpen", c.failOpen).IsSet());
    }
    EXPECT_EQ(c.node, LocalMachineType().IsHyperVClusterNode()) << c.name;
  }
}

}  // namespace
}  // namespace OrvaInstaller
