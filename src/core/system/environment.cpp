/*
 * Reads an environment variable through the narrow C runtime call and returns its value as wide
 * text.
 */
#include "core/system/environment.h"

#include <cstdlib>

#include "core/strings/text_conversion.h"

namespace Common {
namespace {

constexpr std::size_t kMaxNameLength = 32767;

}  // namespace

std::wstring GetEnvVariable(const wchar_t* name) {
  if (name == nullptr) return {};
  const std::wstring wideName(name);
  // A name of 32,766 characters still passes.
  if (wideName.size() >= kMaxNameLength) return {};
  const char* value = std::getenv(WideToNarrow(wideName).c_str());
  return Utf8ToWString(value);
}

}  // namespace Common
