#pragma once
#include <cstdint>
#include <algorithm>
#include <functional>
#include <memory>
#include <new>

#include "core/error/error.h"
#include "core/error/error_node.h"
#include "discovery/common/buffer.h"
#include "discovery/common/error_makers.h"
#include "platform/system/last_error.h"

// Calls a system function that fills a caller's buffer, growing the buffer
// while the function reports that more data is available, and raises the
// caller's context error (with 0x15D0038 and the Windows code under it) when
// the call finally fails.
namespace DedIzeriz::WinApi::Detail {

// How the called function reports failure.
enum class CallResultKind {
  Indicator,  // a boolean; the code from GetLastError
  Status,     // the Windows code itself
  // The state of a cluster group, -1 with GetLastError on failure; retried
  // like the others, but judged by the caller, who finds the last error set.
  GroupState,
};

// Makes the caller's error; invoked only on failure.
using Context = std::function<Common::Error()>;

// Growing stops after this many calls: a function that keeps asking for more
// is a failure, not a reason to loop for ever.
inline constexpr int kMaxCalls = 16;
inline constexpr std::uint64_t kMaxBytes = std::uint64_t{64} << 20;

// The call: fills at most capacity elements, sets the size it wrote (or
// needs), and returns its result of the kind.
template <class Element>
using Call = std::function<std::uint32_t(Element* buffer, std::uint32_t capacity, std::uint32_t& outputSize)>;

namespace Internal {

inline bool WantsMore(std::uint32_t code) {
  return code == Platform::Win32::ERROR_INSUFFICIENT_BUFFER || code == Platform::Win32::ERROR_MORE_DATA;
}

[[noreturn]] inline void Raise(const Context& context, const Common::Error& cause) {
  throw ChainErrors(context(), cause);
}

}  // namespace Internal

inline std::uint32_t FailureCode(CallResultKind kind, std::uint32_t result) {
  constexpr std::uint32_t kUnknownGroupState = 0xFFFFFFFF;
  switch (kind) {
    case CallResultKind::Status:
      return result;
    case CallResultKind::GroupState:
      return result == kUnknownGroupState ? Platform::GetLastError() : 0;
    case CallResultKind::Indicator:
      break;
  }
  if (result != 0) return 0;
  // A reported failure with no code still fails: success is never assumed.
  const std::uint32_t code = Platform::GetLastError();
  return code != 0 ? code : Platform::Win32::ERROR_INVALID_FUNCTION;
}

// The output: a region over the work buffer spanning the output size. Starts
// with the larger of firstCapacity and what work already holds.
template <class Element>
std::unique_ptr<Buffer> DoExecute(CallResultKind kind, std::unique_ptr<Buffer> work, std::uint32_t firstCapacity,
                                  const Call<Element>& call, const Context& context) {
  std::uint32_t failure = 0;
  std::uint32_t outputSize = 0;
  try {
    std::uint64_t capacity = firstCapacity;
    if (work) capacity = std::max<std::uint64_t>(capacity, work->GetDataSize() / sizeof(Element));
    for (int calls = 1;; ++calls) {
      if (capacity > kMaxBytes / sizeof(Element)) {
        failure = Platform::Win32::ERROR_MORE_DATA;
        break;
      }
      EnsureCapacity<Element>(work, capacity);
      Platform::SetLastError(0);
      const std::uint32_t result =
          call(reinterpret_cast<Element*>(work->GetData()), static_cast<std::uint32_t>(capacity), outputSize);
      // A reported failure with no code still fails: success is never assumed.
      const std::uint32_t code = FailureCode(kind, result);
      if (!Internal::WantsMore(code)) {
        failure = code;
        break;
      }
      if (calls == kMaxCalls) {
        failure = code;
        break;
      }
      capacity = std::uint64_t{outputSize} + 1;
    }
  } catch (const Common::Error& error) {
    Internal::Raise(context, error);
  } catch (const std::bad_alloc&) {
    Internal::Raise(context, Common::detail::OutOfMemoryError());
  }
  if (failure != 0) {
    if (kind != CallResultKind::GroupState) Internal::Raise(context, MakeSystemError(COMMON_ERROR_LOCATION, failure));
    Platform::SetLastError(failure);
    return MakeEmptyBuffer();
  }
  const std::uint64_t bytes = std::min<std::uint64_t>(std::uint64_t{outputSize} * sizeof(Element), work->GetDataSize());
  return MakeBufferRegion(std::move(work), 0, bytes);
}

template <class Element>
std::unique_ptr<Buffer> Execute(CallResultKind kind, std::uint32_t firstCapacity, const Call<Element>& call,
                                const Context& context) {
  return DoExecute<Element>(kind, nullptr, firstCapacity, call, context);
}

}  // namespace DedIzeriz::WinApi::Detail
