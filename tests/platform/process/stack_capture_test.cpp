/*
 * Checks which frame a stack capture starts in, how an address is turned into module, symbol and
 * displacement, and how the caller's count limits a capture. The probe functions each return one
 * captured address, which the first test describes and compares with the function it should lie
 * in. Their frames must therefore survive optimization.
 */
#include "platform/process/stack_capture.h"
#include "platform/files/path_system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <unistd.h>

namespace StackCaptureProbe {

// Kept out of line so they have frames and symbols of their own.
__attribute__((noinline)) std::uint64_t AddressInCaller() {
  std::uint64_t address = 0;
  Platform::CaptureStackAddresses(&address, 1, 0);
  asm volatile("" ::: "memory");
  return address;
}

__attribute__((noinline)) std::uint64_t AddressOneLevelUp() {
  std::uint64_t address = 0;
  // Skipping one frame drops this function's own, so the address lies in its caller,
  // CallsOneLevelUp.
  Platform::CaptureStackAddresses(&address, 1, 1);
  asm volatile("" ::: "memory");
  return address;
}

__attribute__((noinline)) std::uint64_t CallsOneLevelUp() {
  const std::uint64_t address = AddressOneLevelUp();
  // Work after the call keeps it from becoming a tail jump, which would remove this function's
  // frame and make the capture name whoever called it.
  asm volatile("" ::: "memory");
  return address;
}

}  // namespace StackCaptureProbe

TEST(StackCapture, FramesStartInTheCallerUnlessSkipped) {
  struct Case {
    std::uint64_t (*probe)();
    const char* expected;
  };
  for (const Case& c : {Case{&StackCaptureProbe::AddressInCaller, "StackCaptureProbe::AddressInCaller()"},
                        Case{&StackCaptureProbe::CallsOneLevelUp, "StackCaptureProbe::CallsOneLevelUp()"}}) {
    Platform::StackFrameInfo info;
    ASSERT_TRUE(Platform::DescribeReturnAddress(c.probe(), info)) << c.expected;
    EXPECT_EQ(c.expected, info.symbol);
    EXPECT_EQ("platform_tests", info.moduleName);
    // A return address lies after a call instruction, so it can never be the function's first
    // byte.
    EXPECT_GT(info.displacement, 0u);
    EXPECT_LE(info.moduleBase, info.address);
  }
}

TEST(StackCapture, DescribesFunctionsOfSharedLibrariesAndRefusesAddressesOutsideModules) {
  Platform::StackFrameInfo info;
  // One byte past the entry, which is why the displacement checked below is 1.
  const auto inGetpid = reinterpret_cast<std::uintptr_t>(&::getpid) + 1;
  ASSERT_TRUE(Platform::DescribeReturnAddress(inGetpid, info));
  EXPECT_NE(std::string::npos, info.symbol.find("getpid")) << info.symbol;  // or an alias
  EXPECT_EQ(0u, info.moduleName.rfind("libc", 0)) << info.moduleName;
  EXPECT_EQ(1u, info.displacement);

  // A valid address that belongs to no module, tried next to address zero. info still holds
  // getpid's description at first, so the empty symbol shows that a refused call clears it.
  auto heap = std::make_unique<int>(7);
  for (std::uint64_t address : {std::uint64_t{0}, reinterpret_cast<std::uint64_t>(heap.get())}) {
    EXPECT_FALSE(Platform::DescribeReturnAddress(address, info)) << address;
    EXPECT_EQ(address, info.address);
    EXPECT_TRUE(info.symbol.empty());
  }
}

TEST(StackCapture, CountIsBoundedByTheCaller) {
  std::uint64_t addresses[4] = {};
  EXPECT_EQ(0u, Platform::CaptureStackAddresses(addresses, 0, 0));
  EXPECT_EQ(2u, Platform::CaptureStackAddresses(addresses, 2, 0));
  // With a count of 2 the third slot must keep its zero.
  EXPECT_EQ(0u, addresses[2]);
}

TEST(StackCapture, ProgramPathNamesThisTestProgram) {
  const std::string path = Platform::GetProgramPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ('/', path.front());
  EXPECT_EQ("/platform_tests", path.substr(path.rfind('/')));
}
