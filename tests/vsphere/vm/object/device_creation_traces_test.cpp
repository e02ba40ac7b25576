// The progress lines a machine object writes when it adds a simple device:
// one line at the information level per addition, with the adapters' own
// event code, written also when the host refuses the addition.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/error/trace.h"
#include "vsphere/client/vix_client.h"
#include "vsphere/records/machines_view.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/vm/machine/vix_virtual_machine.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// Holds what the tests compare. The defaulted comparison lets whole vectors of lines be checked at
// once.
struct DeviceTraceLine {
  int level;
  std::uint32_t code;
  std::wstring text;
  bool operator==(const DeviceTraceLine&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it in failure messages, where a
// line starts with level and code, such as 2/73.
void PrintTo(const DeviceTraceLine& line, std::ostream* out) {
  *out << line.level << "/" << line.code << " " << testing::PrintToString(line.text);
}

// The callback is a plain function pointer, so the record is process-wide.
std::vector<DeviceTraceLine>& DeviceTraceLines() {
  // Lives as long as the process, so lines of one test would still be there in the next if SetUp
  // did not clear them.
  static std::vector<DeviceTraceLine> lines;
  return lines;
}

// Only codes 73 and 83 are kept, so lines with other codes cannot upset the exact comparisons. The
// text is copied because a view does not own its characters.
void RecordDeviceTrace(int level, std::uint32_t code, std::uint32_t, std::wstring_view text) {
  if (code == 73 || code == 83) DeviceTraceLines().push_back({level, code, std::wstring(text)});
}

// A PCI controller on bus 0, an IDE controller on bus 0 and the SIO controller.
CannedReply HardwareReply() {
  // The xsi:type attribute tells the SOAP reader which record type to build from the element.
  auto controller = [](const char* type, int key) {
    return std::string("<VirtualDevice xsi:type=\"") + type + "\"><key>" + std::to_string(key) +
           "</key><busNumber>0</busNumber></VirtualDevice>";
  };
  return PropertiesReply("VirtualMachine", "vm-7",
                         Property("config.hardware.device", "ArrayOfVirtualDevice",
                                  controller("VirtualPCIController", 100) + controller("VirtualIDEController", 200) +
                                      controller("VirtualSIOController", 400)));
}

class DeviceCreationTracesTest : public ::testing::Test {
 protected:
  // The callback is installed last, after the session is open and the record is empty, so a test
  // starts with no lines from the setup.
  void SetUp() override {
    session_ = OpenSession(server_, std::make_shared<RecordingWaitClock>());
    DeviceTraceLines().clear();
    previous_ = Common::SetTraceEventCallback(&RecordDeviceTrace);
  }
  // Puts back the callback found in SetUp, since the setting outlasts the fixture.
  void TearDown() override { Common::SetTraceEventCallback(previous_); }

  // Each call makes a new object with an empty description. It gets a plain session pointer, so it
  // must not be used after session_ is gone.
  std::unique_ptr<VixVirtualMachineEx> Machine() {
    return CreateVixVirtualMachine("vm-7", session_.get(), nullptr, VirtualMachine{}, {7, 0, 0});
  }

  // The standing replies carry an addition through: the reconfiguration answers with task-1 and
  // the property read reports that task as a success. Tests queue the hardware list separately for
  // the read that needs it.
  SoapStandIn server_{SessionReplies({
      {"RetrieveProperties", TaskPoll("success")},
      {"ReconfigVM_Task",
       {200,
        "<ReconfigVM_TaskResponse xmlns=\"urn:vim25\"><returnval type=\"Task\">task-1</returnval>"
        "</ReconfigVM_TaskResponse>"}},
  })};
  std::unique_ptr<VixSupp> session_;
  Common::TraceEventCallback previous_ = nullptr;
};

// Each case expects exactly one recorded line and exactly one reconfiguration request.
TEST_F(DeviceCreationTracesTest, EachAdditionWritesItsLineBeforeTheReconfiguration) {
  // An absent monitor count is written as 'unset', and adapter types appear as numbers, 4 for
  // VMXNet3 and 1 for E1000.
  const struct {
    const char* name;
    std::function<void(VixVirtualMachine&)> add;
    DeviceTraceLine line;
  } cases[] = {
      {"video card",
       [](VixVirtualMachine& m) { m.CreateVMVideoCard(std::nullopt, 4096); },
       {2, 83,
        L"Creating a video card with the following parameters: Number of supported monitors: 'unset'; "
        L"Framebuffer size: '4096'."}},
      {"network adapter",
       [](VixVirtualMachine& m) {
         m.CreateNetAdapter(NetworkAdapterType::VMXNet3, "VM Network", "00:50:56:aa:bb:cc", true);
       },
       {2, 83, L"Creating a network adapter: Type '4'; Network 'VM Network'; Address '00:50:56:aa:bb:cc'."}},
      {"distributed network adapter",
       [](VixVirtualMachine& m) {
         // The line gives 'dvportgroup-9' as the network and leaves out "50 2a". The empty address
         // still appears, as ''.
         m.CreateDvsNetAdapter(NetworkAdapterType::E1000, "50 2a", "dvportgroup-9", "", false);
       },
       {2, 83, L"Creating a network adapter: Type '1'; Network 'dvportgroup-9'; Address ''."}},
      {"CD",
       [](VixVirtualMachine& m) { m.CreateCDRom(3, "[ds1] iso/setup.iso", 0, 1); },
       {2, 73, L"Creating CD '3', connected to '[ds1] iso/setup.iso'."}},
      {"floppy",
       [](VixVirtualMachine& m) { m.CreateFloppy(1, "/dev/fd0"); },
       {2, 73, L"Creating a floppy connected to '/dev/fd0'."}},
      {"serial port",
       [](VixVirtualMachine& m) { m.CreateSerialPort(2, "/tmp/com1", true); },
       {2, 73, L"Creating a serial port connected to '/tmp/com1'."}},
      {"parallel port",
       [](VixVirtualMachine& m) { m.CreateParallelPort(1, "/dev/lp0"); },
       {2, 73, L"Creating a parallel port connected to '/dev/lp0'."}},
      {"USB controller",
       [](VixVirtualMachine& m) { m.CreateUsbController(2); },
       {2, 73, L"Creating USB controller of type 2."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed in each round, because SetUp clears the record only once for the whole test.
    DeviceTraceLines().clear();
    // Queued again for each case, as every case works on a new machine object.
    server_.Queue("RetrieveProperties", {HardwareReply()});
    const std::size_t sent = server_.RequestsOf("ReconfigVM_Task").size();
    c.add(*Machine());
    EXPECT_EQ(DeviceTraceLines(), std::vector<DeviceTraceLine>{c.line});
    EXPECT_EQ(server_.RequestsOf("ReconfigVM_Task").size(), sent + 1);
  }
}

TEST_F(DeviceCreationTracesTest, ARefusedAdditionHasWrittenItsLine) {
  server_.Queue("RetrieveProperties", {HardwareReply()});
  // The fault answers the reconfiguration itself, so a line found after the throw cannot have
  // depended on the host's consent.
  server_.Queue("ReconfigVM_Task", {FaultReply(FaultDetail("RuntimeFaultFault", "RuntimeFault"))});
  EXPECT_THROW(Machine()->CreateFloppy(1, "/dev/fd0"), Common::Error);
  const std::vector<DeviceTraceLine> expected{{2, 73, L"Creating a floppy connected to '/dev/fd0'."}};
  EXPECT_EQ(DeviceTraceLines(), expected);
}

}  // namespace
}  // namespace VsphereTest
