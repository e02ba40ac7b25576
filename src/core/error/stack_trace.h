#pragma once
#include <string>

#include "platform/process/stack_capture.h"

// Stack traces of the calling thread, one text per frame.
namespace Common {

// Flags of CaptureStackTrace and FormatStackFrame.
inline constexpr unsigned STACK_TRACE_ADDRESS = 0x1;  // the address first
inline constexpr unsigned STACK_TRACE_SOURCE = 0x2;   // the source file and line last, when known

// Receives frame `index` (counted from 0 among reported frames) and its text; false stops.
using StackFrameCallback = bool (*)(unsigned index, const char* text, void* userData);
// Receives each reported frame; false stops.
using StackFrameVisitor = bool (*)(const Platform::StackFrameInfo& frame, void* userData);

// Walks the calling thread's stack, innermost first (frame 0 lies in WalkStack itself), and
// hands at most maxFrames frames to the visitor. Frames outside every module are not reported.
// Walks are serialised process-wide. True when at least one frame was reported and the visitor
// never stopped the walk.
bool WalkStack(unsigned maxFrames, StackFrameVisitor visitor, void* userData) noexcept;

// WalkStack with each frame formatted by FormatStackFrame (frame 0 lies in WalkStack, frame 1
// in this function). False at once without a callback.
bool CaptureStackTrace(unsigned flags, unsigned maxFrames, StackFrameCallback callback,
                       void* userData) noexcept;

// The text of one frame: with STACK_TRACE_ADDRESS "0x%08X%08X " first; then the symbol with
// "+" and the displacement when that is not 0, else the module name, "+" and the offset from
// the module base, else the offset alone; with STACK_TRACE_SOURCE and a known source file
// " <file>, line <n>" last.
std::string FormatStackFrame(const Platform::StackFrameInfo& frame, unsigned flags);

}  // namespace Common
