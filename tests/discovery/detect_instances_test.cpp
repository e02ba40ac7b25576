/*
 * Checks how DetectInstances tells no instance, stand-alone and clustered apart by registry values
 * seeded in the 64-bit and the 32-bit view. Each case gets its own TestMachine, so that keys of
 * one case do not decide the next. The seeds capture nothing, which lets the tables hold them as
 * plain function pointers.
 */
#include "discovery/mssql/detect_instances.h"

#include <gtest/gtest.h>

#include "registry_seed.h"
#include "support/machine_fixture.h"

namespace {

using namespace MSSQLServerDetection;
using Strings = std::vector<std::wstring>;

const std::wstring k64 = L"Software\\Microsoft\\Microsoft SQL Server\\";
const std::wstring k32 = L"Software\\WOW6432Node\\Microsoft\\Microsoft SQL Server\\";

// Links a name to its id and the id to its cluster state. InstalledInstances is not written here,
// so a case has to seed that list as well; an empty cluster leaves the Cluster key out.
void Instance(const std::wstring& base, const std::wstring& name, const std::wstring& id, std::uint32_t state,
              const std::wstring& cluster) {
  Seed(base + L"Instance Names\\SQL", name, id);
  Seed(base + id + L"\\ClusterState", L"SQL_Engine_Core_Inst", state);
  if (!cluster.empty()) Seed(base + id + L"\\Cluster", L"ClusterName", cluster);
}

// Clustered takes a listed name with an id, a state other than 0 and a cluster name. Without one
// of the last three the instance counts as stand-alone, and a list holding just an empty string
// counts as no instance.
TEST(DetectInstances, FromTheInstanceListsOfBothViews) {
  struct Case {
    const char* name;
    void (*seed)();
    int expected;
  } cases[] = {
      {"nothing", [] {}, NotFound},
      {"empty names", [] { Seed(k64, L"InstalledInstances", Strings{L""}); }, NotFound},
      {"unlisted id", [] { Seed(k64, L"InstalledInstances", Strings{L"MSSQLSERVER"}); }, Standalone},
      {"state 0",
       [] {
         Seed(k64, L"InstalledInstances", Strings{L"MSSQLSERVER"});
         // The cluster name is present, so the state 0 alone makes this stand-alone.
         Instance(k64, L"MSSQLSERVER", L"MSSQL15.MSSQLSERVER", 0, L"SQLCLUSTER");
       },
       Standalone},
      {"clustered without a name",
       [] {
         Seed(k64, L"InstalledInstances", Strings{L"A"});
         Instance(k64, L"A", L"MSSQL15.A", 1, L"");
       },
       Standalone},
      {"clustered",
       [] {
         Seed(k64, L"InstalledInstances", Strings{L"A"});
         Instance(k64, L"A", L"MSSQL15.A", 1, L"SQLCLUSTER");
       },
       Clustered},
      {"stand-alone in 32 bits, clustered in 64 bits",
       [] {
         // The stand-alone instance does not settle the answer; the clustered one in the other
         // view outranks it.
         Seed(k32, L"InstalledInstances", Strings{L"OLD"});
         Seed(k64, L"InstalledInstances", Strings{L"A"});
         Instance(k64, L"A", L"MSSQL15.A", 1, L"SQLCLUSTER");
       },
       Clustered},
      {"only 32 bits", [] { Seed(k32, L"InstalledInstances", Strings{L"OLD"}); }, Standalone},
  };
  for (const Case& c : cases) {
    TestMachine machine;
    c.seed();
    EXPECT_EQ(c.expected, DetectInstances()) << c.name;
  }
}

TEST(DetectInstances, AWronglyTypedValueIsAnError) {
  struct Case {
    const char* name;
    void (*seed)();
  } cases[] = {
      {"list as a string", [] { Seed(k64, L"InstalledInstances", std::wstring(L"MSSQLSERVER")); }},
      {"state as a string",
       [] {
         Seed(k64, L"InstalledInstances", Strings{L"A"});
         Seed(k64 + L"Instance Names\\SQL", L"A", std::wstring(L"MSSQL15.A"));
         // Written directly because Instance would store the state as a number.
         Seed(k64 + L"MSSQL15.A\\ClusterState", L"SQL_Engine_Core_Inst", std::wstring(L"1"));
       }},
  };
  for (const Case& c : cases) {
    TestMachine machine;
    c.seed();
    try {
      DetectInstances();
      ADD_FAILURE() << c.name;
    } catch (const Common::Error& e) {
      // All three levels are compared, so a layer that drops or rewraps its cause breaks this
      // test.
      EXPECT_EQ(kInstancesUnreadable, e.GetCode()) << c.name;
      EXPECT_EQ(kRegistryAccessFailed, e.GetCause().GetCode()) << c.name;
      EXPECT_EQ(0xBE0083u, e.GetCause().GetCause().GetCode()) << c.name;
    }
  }
}

}  // namespace
