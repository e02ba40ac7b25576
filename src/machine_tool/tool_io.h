#pragma once
#include <string>
#include <string_view>

// Output and questions of the machine tool, in UTF-8.
namespace MachineTool {

void Print(std::wstring_view text);
void PrintError(std::wstring_view text);

// Asks a Yes/No question on standard input; true for "y" or "yes" in any case.
bool Confirm(std::wstring_view question);

// The message the `reg` command gives for a Win32 code.
std::wstring RegistryErrorText(std::uint32_t code);

}  // namespace MachineTool
