#pragma once
#include <cstdint>
#include <string>

#include "core/installer/iterator.h"

// An issue found by an inspector and the receiver of issues.
namespace EnterpriseInstaller {

// Code 1 stops the installation; every other code is a warning.
inline constexpr std::int32_t kMessageError = 1;
inline constexpr std::int32_t kMessageWarning = 0;

struct Message {
  std::int32_t code = kMessageWarning;
  // Already translated; may carry the issue page's <b> and <url> markup.
  std::wstring text;

  bool IsError() const noexcept { return code == kMessageError; }
};

// The receiver of issues: the library's Consumer of const Message references.
using MessageConsumer = Consumer<const Message&>;

}  // namespace EnterpriseInstaller
