/*
 * Sends the tool's wide text to the standard streams as UTF-8 and reads Yes/No answers back the
 * same way.
 */
#include "machine_tool/tool_io.h"

#include <cstdint>
#include <iostream>

#include "platform/machine/machine_fold.h"
#include "platform/machine/machine_text.h"

namespace MachineTool {

void Print(std::wstring_view text) { std::cout << Platform::Utf16UnitsToUtf8(text); }

void PrintError(std::wstring_view text) { std::cerr << Platform::Utf16UnitsToUtf8(text); }

bool Confirm(std::wstring_view question) {
  Print(question);
  // The question ends without a newline, so it is pushed out before waiting.
  std::cout.flush();
  std::string answer;
  // End of input counts as No, so an unattended run without /f changes nothing it would have to
  // ask about.
  if (!std::getline(std::cin, answer)) return false;
  const std::wstring folded = Platform::FoldNameCase(Platform::Utf8ToUtf16Units(answer));
  return folded == L"Y" || folded == L"YES";
}

std::wstring RegistryErrorText(std::uint32_t code) {
  switch (code) {
    case 2: return L"ERROR: The system was unable to find the specified registry key or value.\n";
    case 5: return L"ERROR: Access is denied.\n";
    default: return L"ERROR: Error accessing the registry (" + std::to_wstring(code) + L").\n";
  }
}

}  // namespace MachineTool
