#include "discovery/common/error_makers.h"

#include "core/error/error_kind.h"

namespace DedIzeriz {
namespace {

constexpr Common::ErrorKind kExpressionKind{true, "WA", "Expression,$module"};

}  // namespace

Common::Error MakeExpressionError(Common::ErrorLocation location, const char* expression) {
  return kExpressionKind.Make(location, kExpressionTestFailed,
                              {L"Internal error: An expression test has failed.", expression});
}

Common::Error MakeSystemError(Common::ErrorLocation location, std::uint32_t windowsError) {
  Common::Error error(location, kSystemError, L"A system error.");
  error.AddWindowsError(windowsError);
  return error;
}

Common::Error ChainErrors(Common::Error head, const Common::Error& cause) {
  if (cause.IsEmpty()) return head;
  head.SetCause(cause);
  return head;
}

}  // namespace DedIzeriz
