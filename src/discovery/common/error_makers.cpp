/*
 * Builds the errors for failed expression tests and system calls, and takes cause chains apart or
 * joins them.
 */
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

// Lists the error itself first, then its causes from the nearest to the deepest. An unset error
// gives an empty list.
std::vector<Common::Error> ListErrorChain(const Common::Error& error) {
  std::vector<Common::Error> chain;
  for (Common::Error e = error; e.IsSet(); e = e.GetCause()) chain.push_back(e);
  return chain;
}

// Puts second behind the deepest cause of first. With first A caused by B and second C, B receives
// C as cause, then A receives that B, giving A, B, C. An unset first returns second as it is.
Common::Error ChainErrors(const Common::Error& first, const Common::Error& second) {
  const std::vector<Common::Error> nodes = ListErrorChain(first);
  Common::Error result = second;
  // From the last node back, each a copy of its node put in front of what is built.
  for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
    Common::Error copy = *node;
    copy.SetCause(result);
    result = copy;
  }
  return result;
}

}  // namespace DedIzeriz
