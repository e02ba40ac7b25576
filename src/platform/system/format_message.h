#pragma once
#include <cstdint>
#include <string>

// Stand-in for FormatMessageW over the system message table: the English text
// of the Windows codes the program can meet. Codes are looked up as Win32
// numbers, as HRESULTs of FACILITY_WIN32 (0x8007xxxx, same text as xxxx) and,
// with fromNtdll, as NTSTATUS values. Texts end with "\r\n" as the system's do.
namespace Platform {

// Returns false (and leaves text empty) when the code has no text.
bool FormatSystemMessage(std::uint32_t code, bool fromNtdll, std::wstring& text);

}  // namespace Platform
