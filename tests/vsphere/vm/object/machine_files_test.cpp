// The machine's file list against the stand-in: the host's layout read live
// and copied entry by entry, the iterator over the copies, the read's errors
// passing through, and a template that has no files yet.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/error_code.h"
#include "vsphere/client/vix_client.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/records/machines_view.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/vm/machine/vix_virtual_machine.h"
#include "vsphere/vm/templates/virtual_machine_template.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;
using TestSupport::ErrorOf;

// The texts go into the XML unescaped, so names must not contain characters such as < or &. One
// size fills both size elements.
std::string FileLayoutEntry(int key, const std::string& name, const std::string& type, const std::string& size) {
  return "<VirtualMachineFileLayoutExFileInfo><key>" + std::to_string(key) + "</key><name>" + name +
         "</name><type>" + type + "</type><size>" + size + "</size><uniqueSize>" + size +
         "</uniqueSize></VirtualMachineFileLayoutExFileInfo>";
}

// With empty entries the property is still present and holds an empty array, which is a different
// case from a reply without the property.
CannedReply FileLayoutReply(const std::string& entries) {
  return PropertiesReply("VirtualMachine", "vm-7",
                         Property("layoutEx.file", "ArrayOfVirtualMachineFileLayoutExFileInfo", entries));
}

// The entry's key is not among the values, so the tests see order only through the position in the
// vector.
struct ListedMachineFile {
  std::string name;
  std::string type;
  std::int64_t size;
  bool operator==(const ListedMachineFile&) const = default;
};

// Reads from the current position and leaves the iterator at its end, so a second pass needs
// Reset() first.
std::vector<ListedMachineFile> DrainMachineFiles(Iterator<VixFile>& files) {
  std::vector<ListedMachineFile> listed;
  std::unique_ptr<VixFile> file;
  while (files.Next(file)) listed.push_back({file->GetName(), file->GetType(), file->GetSize()});
  return listed;
}

class MachineFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { session_ = OpenSession(server_, std::make_shared<RecordingWaitClock>()); }

  // Builds a new object on every call. A test that is about repeated reads by one machine has to
  // keep the returned pointer.
  std::unique_ptr<VixVirtualMachineEx> Machine() {
    return CreateVixVirtualMachine("vm-7", session_.get(), nullptr, VirtualMachine{}, VixApiVersion{7, 0, 0});
  }

  // Holds only the session's replies, so a test queues the property reads it expects. It is
  // declared before session_ and so outlives it.
  SoapStandIn server_{SessionReplies()};
  std::unique_ptr<VixSupp> session_;
};

// The keys run 0, 4, 2, so the expected order is that of the reply and not that of the keys.
TEST_F(MachineFilesTest, EveryEntryOfTheLayoutBecomesAFileInTheHostsOrder) {
  server_.Queue("RetrieveProperties",
                {FileLayoutReply(FileLayoutEntry(0, "[ds1] web/web.vmx", "config", "2843") +
                             FileLayoutEntry(4, "[ds1] web/web-flat.vmdk", "diskExtent", "42949672960") +
                             FileLayoutEntry(2, "[ds1] web/vmware.log", "log", "0"))});
  // The machine is a temporary and is gone after this statement, so the iterator must not rely on
  // it.
  const auto files = Machine()->GetFiles();
  const std::vector<ListedMachineFile> expected = {
      {"[ds1] web/web.vmx", "config", 2843},
      {"[ds1] web/web-flat.vmdk", "diskExtent", 42949672960},
      {"[ds1] web/vmware.log", "log", 0},
  };
  EXPECT_EQ(DrainMachineFiles(*files), expected);

  const std::vector<std::string> reads = server_.RequestsOf("RetrieveProperties");
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_NE(reads[0].find("<ns1:pathSet>layoutEx.file</ns1:pathSet>"), std::string::npos) << reads[0];
  EXPECT_NE(reads[0].find("type=\"VirtualMachine\">vm-7<"), std::string::npos) << reads[0];

  // The list is a copy: going over it again, or over a clone, asks nothing.
  files->Reset();
  EXPECT_EQ(DrainMachineFiles(*files), expected);
  // Clone() is reached through the Cloner interface, and the reference cast throws if the iterator
  // does not have it. The original stands at its end here, yet the clone gives the full list, so a
  // clone starts from the beginning.
  const auto clone = dynamic_cast<Cloner<Iterator<VixFile>>&>(*files).Clone();
  EXPECT_EQ(DrainMachineFiles(*clone), expected);
  EXPECT_EQ(server_.RequestsOf("RetrieveProperties").size(), 1u);
}

// One machine object is asked twice and gets two different replies, one file and then none. A
// layout kept from the first call would fail the second check.
TEST_F(MachineFilesTest, EachListReadsTheLayoutAfresh) {
  auto machine = Machine();
  server_.Queue("RetrieveProperties", {FileLayoutReply(FileLayoutEntry(0, "[ds1] web/web.vmx", "config", "10")),
                                       FileLayoutReply("")});
  EXPECT_EQ(DrainMachineFiles(*machine->GetFiles()).size(), 1u);
  EXPECT_TRUE(DrainMachineFiles(*machine->GetFiles()).empty()) << "a machine without files lists none";
  EXPECT_EQ(server_.RequestsOf("RetrieveProperties").size(), 2u);
}

// A missing property, one of the wrong type and a fault from the host all give the same error
// code, with the property's name in the text.
TEST_F(MachineFilesTest, ErrorsOfTheLayoutReadPassThrough) {
  const struct {
    const char* name;
    CannedReply reply;
  } cases[] = {
      {"no layout", PropertiesReply("VirtualMachine", "vm-7", "")},
      {"a layout of another type", PropertiesReply("VirtualMachine", "vm-7", Property("layoutEx.file", "xsd:string", "x"))},
      {"the read is refused", FaultReply(FaultDetail("InvalidStateFault", "InvalidState"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One reply per case, used up by the single read that GetFiles makes.
    server_.Queue("RetrieveProperties", {c.reply});
    const Common::Error error = ErrorOf([&] { Machine()->GetFiles(); });
    EXPECT_EQ(error.GetCode(), kPropertyErrorCode);
    EXPECT_NE(error.GetText().find(L"layoutEx.file"), std::wstring::npos) << error.GetText();
  }
}

// The template fails with the not-implemented code before anything is sent.
TEST_F(MachineFilesTest, ATemplateHasNoFilesToList) {
  VMCreationDescription description;
  description.Name = L"web01";
  // The session moves into the provider, so session_ is empty from here on and Machine() cannot be
  // used in this test.
  const auto machine = MakeVirtualMachineTemplate(std::make_shared<FixedSessionProvider>(std::move(session_)),
                                                  VixApiVersion{7, 0, 0}, description);
  // Counted after the session is open, so that its own calls do not matter.
  const std::size_t before = server_.Calls().size();
  EXPECT_EQ(TestSupport::CodeOf([&] { machine->GetFiles(); }), kNotImplementedErrorCode);
  EXPECT_EQ(server_.Calls().size(), before);
}

}  // namespace
}  // namespace VsphereTest
