// The machine's file list on vcsim's standalone host: every file the host
// lays out for the machine, with the names, kinds and sizes it reports.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "soapH.h"
#include "support/peer_fixture.h"
#include "vsphere/client/vix_client.h"
#include "vsphere/vm/machine/vix_virtual_machine.h"
#include "vsphere/vm/vcsim_machine_test.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// Plain values taken from both sides, so the object's list and the host's own records can be
// compared directly.
struct PeerMachineFile {
  std::string name;
  std::string type;
  std::int64_t size;
  bool operator==(const PeerMachineFile&) const = default;
};

class MachineFilesPeerTest : public VcsimMachineTest {};

TEST_F(MachineFilesPeerTest, TheListHoldsEveryFileTheHostReports) {
  ORVA_REQUIRE_PEER(Start(false));
  OpenFirstMachine(false);
  const auto machine =
      CreateVixVirtualMachine(machine_.id, session_.get(), nullptr, VirtualMachine{}, VixApiVersion{7, 0, 0});

  std::vector<PeerMachineFile> listed;
  const auto files = machine->GetFiles();
  std::unique_ptr<VixFile> file;
  while (files->Next(file)) listed.push_back({file->GetName(), file->GetType(), file->GetSize()});

  // The cast gives null when the property has another type, and the assertion then stops the test
  // before the loop reads it.
  const auto* layout = dynamic_cast<ns1__ArrayOfVirtualMachineFileLayoutExFileInfo*>(MachineProperty("layoutEx.file"));
  ASSERT_NE(layout, nullptr);
  std::vector<PeerMachineFile> reported;
  for (const auto* entry : layout->VirtualMachineFileLayoutExFileInfo) {
    reported.push_back({entry->name, entry->type, entry->size});
  }
  // Vectors compare element by element, so a missing, extra or reordered file fails as well as a
  // wrong size.
  EXPECT_EQ(listed, reported);
  const auto configuration = std::find_if(listed.begin(), listed.end(), [](const PeerMachineFile& f) {
    // The length check comes first because size() - 4 would wrap around for a shorter name. For
    // "[ds1] web/web.vmx", 17 characters long, the comparison starts at 13.
    return f.type == "config" && f.name.size() > 4 && f.name.compare(f.name.size() - 4, 4, ".vmx") == 0;
  });
  EXPECT_NE(configuration, listed.end()) << "the machine's configuration file is one of them";
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. It would hold for an empty list too, but the check above fails in that case.
  EXPECT_TRUE(std::all_of(listed.begin(), listed.end(), [](const PeerMachineFile& f) { return f.name.rfind("[", 0) == 0; }))
      << "names are datastore paths";
}

}  // namespace
}  // namespace VsphereTest
