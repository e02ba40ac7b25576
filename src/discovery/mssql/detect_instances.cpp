#include "discovery/mssql/detect_instances.h"

#include "discovery/mssql/instance_patterns.h"

namespace MSSQLServerDetection {
namespace {

const std::wstring kBasePath = L"Software\\Microsoft\\Microsoft SQL Server\\";
constexpr int kView32 = 3;
constexpr int kView64 = 2;

}  // namespace

int DetectInstances() { return DetectInstances(CreateRegistryApi()); }

int DetectInstances(std::shared_ptr<RegistryApi> api) {
  const auto factory = CreateRegistryValuesFactory();
  const auto registry32 = CreateRegistry(api, Platform::HKEY_LOCAL_MACHINE, kView32, factory);
  const auto registry64 = CreateRegistry(api, Platform::HKEY_LOCAL_MACHINE, kView64, factory);
  const auto first = std::make_shared<FindFirstElementPattern>();
  const auto cluster32 = std::make_shared<ClusterPattern>(registry32, kBasePath, first);
  const auto cluster64 = std::make_shared<ClusterPattern>(registry64, kBasePath, first);
  const auto observer = std::make_shared<MatchResultObserver>();
  // The filter comes first, so every listed instance is counted before its cluster test.
  const auto filter = std::make_shared<RegistryValuesFilter>(std::make_shared<ValidInstancePattern>(), observer);
  MultiRegistryPattern combined32;
  combined32.AddPattern(filter);
  combined32.AddPattern(cluster32);
  MultiRegistryPattern combined64;
  combined64.AddPattern(filter);
  combined64.AddPattern(cluster64);
  InstancesFromRegistry instances32(registry32, kBasePath, L"InstalledInstances");
  InstancesFromRegistry instances64(registry64, kBasePath, L"InstalledInstances");
  if (instances32.Find(combined32) || instances64.Find(combined64)) return Clustered;
  return observer->HasMatch() ? Standalone : NotFound;
}

}  // namespace MSSQLServerDetection
