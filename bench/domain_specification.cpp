// Reading and writing a specification of 5,000 units of a dozen properties
// each, in memory, as the installer does with "resource.xml" and the saved
// configuration.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/fileobj/memory_file.h"
#include "installer/domain/specification/memory_specification.h"
#include "installer/domain/specification/specification_unit_impl.h"
#include "installer/domain/specification/units_xml.h"

namespace {

// Builds one synthetic specification and times both directions of its XML round trip. The read
// benchmark serialises it once, before timing starts, and then parses those same bytes again and
// again. The write benchmark keeps the object and serialises it into a new memory file on each
// pass. Both report units and bytes per second, so the two directions can be compared.
constexpr int kUnits = 5000;

EnterpriseInstaller::SpecificationPtr MakeSpecification() {
  auto specification = std::make_shared<EnterpriseInstaller::MemorySpecification>();
  for (int i = 0; i < kUnits; ++i) {
    const std::wstring id = L"component" + std::to_wstring(i);
    auto unit = std::make_shared<EnterpriseInstaller::SpecificationUnitImpl>();
    unit->SetProperty("id", id);
    // The ampersand is markup in XML, so every display name has to be escaped on writing and
    // turned back on reading.
    unit->SetProperty("displayName", L"Component number " + std::to_wstring(i) + L" & friends");
    // The remainder spreads 40 package names over the units, 125 units to a name: unit 85 gets
    // Package5.msi.
    unit->SetProperty("msi.package", L"Package" + std::to_wstring(i % 40) + L".msi");
    unit->SetProperty("msi.feature", L"Feature" + std::to_wstring(i));
    unit->SetProperty("selection.state", i % 3 ? L"1" : L"0");
    // Integer halving never points past the unit itself: unit 7 gets "component3;component0", and
    // unit 0 names itself twice.
    unit->SetProperty("selection.depends", L"component" + std::to_wstring(i / 2) + L";component0");
    unit->SetProperty("settings.mode", L"system");
    unit->SetProperty("settings.address", L"https://example.invalid:443/path");
    unit->SetProperty("settings.login", L"user" + std::to_wstring(i));
    unit->SetProperty("settings.password", L"secret");
    unit->SetPropertyAttributes("settings.password", {L"hidden"});
    unit->SetProperty("exe.commandLine", L"Setup.exe /quiet /log {LogFile}");
    unit->SetProperty("options.description", L"A longer text that people read on the help page of the installer.");
    specification->Add(unit);
  }
  return specification;
}

std::vector<std::uint8_t> Written(const EnterpriseInstaller::Specification& specification) {
  auto file = Common::MemoryFile::Create();
  EnterpriseInstaller::WriteUnitsToFile(specification, *file, true);
  // The bytes are copied out because the memory file that holds them is local to this function.
  return std::vector<std::uint8_t>(file->GetData(), file->GetData() + file->Size());
}

void BM_ReadSpecification(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = Written(*MakeSpecification());
  for (auto _ : state) {
    // A new stream per pass makes each parse start at the first byte; building it falls inside the
    // timed loop.
    Xml::MemoryFile stream(bytes);
    auto specification = EnterpriseInstaller::ReadSpecification(stream);
    benchmark::DoNotOptimize(specification);
  }
  state.SetItemsProcessed(state.iterations() * kUnits);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadSpecification)->Unit(benchmark::kMillisecond);

void BM_WriteSpecification(benchmark::State& state) {
  const auto specification = MakeSpecification();
  std::int64_t size = 0;
  for (auto _ : state) {
    auto file = Common::MemoryFile::Create();
    EnterpriseInstaller::WriteUnitsToFile(*specification, *file, true);
    // The specification does not change between passes, so the size of the last output serves for
    // all of them in the byte count.
    size = static_cast<std::int64_t>(file->Size());
    benchmark::DoNotOptimize(file->GetData());
  }
  state.SetItemsProcessed(state.iterations() * kUnits);
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_WriteSpecification)->Unit(benchmark::kMillisecond);

}  // namespace
