/*
 * Captures the return addresses of the calling thread, resolves them one by one and hands those
 * that resolve to a visitor. The text variant is a layer on top: it passes a small record through
 * the visitor's user pointer and formats each frame before calling the caller's callback. Visitors
 * and callbacks run while the process-wide lock is held, so a slow one delays walks on other
 * threads.
 */
#include "core/error/stack_trace.h"

#include <cstdio>

#include "core/threading/static_mutex.h"

namespace Common {
namespace {

// Serialises walks; usable from static constructors and destructors too.
constinit StaticMutex walkMutex;

std::string Hex(std::uint64_t value) {
  char text[24];
  const auto high = static_cast<std::uint32_t>(value >> 32);
  const auto low = static_cast<std::uint32_t>(value);
  // The low half is padded only behind a high half: 0x100000002 splits into 1 and 2 and gives
  // "0x100000002", while 2 alone gives "0x2".
  if (high == 0)
    std::snprintf(text, sizeof(text), "0x%X", low);
  else
    std::snprintf(text, sizeof(text), "0x%X%08X", high, low);
  return text;
}

struct TextWalk {
  unsigned flags;
  StackFrameCallback callback;
  void* userData;
  unsigned index = 0;
};

bool FormatAndForward(const Platform::StackFrameInfo& frame, void* data) {
  auto* walk = static_cast<TextWalk*>(data);
  const std::string text = FormatStackFrame(frame, walk->flags);
  // The text dies when this function returns, so a callback that keeps it must copy it.
  return walk->callback(walk->index++, text.c_str(), walk->userData);
}

}  // namespace

// Must not be inlined: the function needs a frame of its own for frame 0 to lie in it, and callers
// count frames from there.
__attribute__((noinline)) bool WalkStack(unsigned maxFrames, StackFrameVisitor visitor,
                                         void* userData) noexcept {
  if (!visitor)
    return false;
  try {
    StaticMutexLock lock(walkMutex);
    std::uint64_t addresses[Platform::kMaxCapturedFrames];
    const std::size_t captured =
        Platform::CaptureStackAddresses(addresses, Platform::kMaxCapturedFrames, 0);
    unsigned reported = 0;
    // maxFrames limits reported frames, not captured addresses: with a limit of 2 and a second
    // address that cannot be described, the first and third are reported.
    for (std::size_t i = 0; i < captured && reported < maxFrames; ++i) {
      Platform::StackFrameInfo frame;
      if (!Platform::DescribeReturnAddress(addresses[i], frame))
        continue;
      ++reported;
      if (!visitor(frame, userData))
        return false;
    }
    return reported > 0;
  } catch (...) {
    // Formatting allocates and a visitor may throw; an exception leaving this noexcept function
    // would terminate the program. Frames already handed over are not taken back.
    return false;
  }
}

__attribute__((noinline)) bool CaptureStackTrace(unsigned flags, unsigned maxFrames,
                                                 StackFrameCallback callback,
                                                 void* userData) noexcept {
  if (!callback)
    return false;
  TextWalk walk{flags, callback, userData};
  return WalkStack(maxFrames, &FormatAndForward, &walk);
}

std::string FormatStackFrame(const Platform::StackFrameInfo& frame, unsigned flags) {
  std::string text;
  if (flags & STACK_TRACE_ADDRESS) {
    char address[24];
    // Fixed width keeps addresses aligned: 0x1400010A0 is written as "0x00000001400010A0 ".
    std::snprintf(address, sizeof(address), "0x%08X%08X ",
                  static_cast<std::uint32_t>(frame.address >> 32),
                  static_cast<std::uint32_t>(frame.address));
    text += address;
  }
  if (!frame.symbol.empty()) {
    text += frame.symbol;
    if (frame.displacement != 0)
      text += "+" + Hex(frame.displacement);
  } else if (!frame.moduleName.empty()) {
    // With module base 0x140000000, address 0x1400010A0 gives the module name and "+0x10A0", which
    // does not depend on where the module was loaded.
    text += frame.moduleName + "+" + Hex(frame.address - frame.moduleBase);
  } else {
    text += Hex(frame.address - frame.moduleBase);
  }
  if ((flags & STACK_TRACE_SOURCE) && !frame.sourceFile.empty())
    text += " " + frame.sourceFile + ", line " + std::to_string(frame.line);
  return text;
}

}  // namespace Common
