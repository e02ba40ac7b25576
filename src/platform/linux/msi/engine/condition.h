#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/msi/msi_install.h"

// Conditions of the installer (sequence rows, launch conditions, component
// conditions, MsiEvaluateCondition): property names, "strings", integers,
// the comparisons = <> < > <= >= (with ~ for case-insensitive strings) and
// the substring tests >< << >>, NOT AND OR XOR EQV IMP, parentheses, and the
// state references &Feature !Feature $Component ?Component. Evaluating never
// runs anything.
namespace Platform::MsiEngine {

struct ConditionContext {
  // The value of a property, "" when unset.
  std::function<std::wstring(const std::wstring& name)> property;
  // The state for a reference: kind is one of & ! $ ?; INSTALLSTATE_UNKNOWN
  // when there is no such feature or component. May be empty.
  std::function<INSTALLSTATE(wchar_t kind, const std::wstring& name)> state;
};

// MSICONDITION_TRUE, _FALSE, _NONE for an empty text, _ERROR for a syntax
// error or a text beyond the bounds of length and nesting.
MSICONDITION EvaluateCondition(std::wstring_view text, const ConditionContext& context);

}  // namespace Platform::MsiEngine
