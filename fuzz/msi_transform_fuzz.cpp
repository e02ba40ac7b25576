// Applies arbitrary bytes as a transform to a small package's tables: a
// Property table, a Binary table with streams and a table with integer
// columns of both widths under a two-column key.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/linux/msi/transform/transform_reader.h"

namespace {

using namespace Platform::MsiInternal;

DatabaseSnapshot SmallPackage() {
  DatabaseSnapshot snapshot;
  snapshot.tables["Property"].columns = {{"Property", 11592}, {"Value", 3840}};
  snapshot.tables["Binary"].columns = {{"Name", 11592}, {"Data", 2304}};
  snapshot.tables["Counter"].columns = {{"Group", 11552}, {"Id", 9474}, {"Total", 4356}, {"Label", 7488}};
  SnapshotTable& property = snapshot.tables["Property"];
  const SnapshotRow version{SnapshotValue{0, "ProductVersion"}, SnapshotValue{0, "1.0.0"}};
  property.rows[SnapshotKey(property, version)] = version;
  SnapshotTable& counter = snapshot.tables["Counter"];
  const SnapshotRow first{SnapshotValue{0, "a"}, SnapshotValue{1, {}}, SnapshotValue{100000, {}}, std::nullopt};
  counter.rows[SnapshotKey(counter, first)] = first;
  return snapshot;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const DatabaseSnapshot package = SmallPackage();
  DatabaseSnapshot snapshot = package;
  std::string problem;
  ApplyTransform(std::string_view(reinterpret_cast<const char*>(data), size), snapshot, problem);
  return 0;
}
