#pragma once
#include <string>

// The registration that waits for the restart: a RunOnce line that starts
// this program at the next logon in registration-only mode with device-flow
// registration at the given address.
namespace OrvaInstaller {

inline constexpr wchar_t kDeferredRegistrationValue[] = L"Quorbel installer";

// The line run by cmd at the next logon for the program and the address.
// cmd reads the whole line, so an address with a character that cmd or the
// program's own command line could read as more than the address (quotes,
// spaces, controls and cmd's operators) gets no line: empty.
std::wstring MakeDeferredRegistrationCommand(const std::wstring& programPath, const std::string& addressUtf8);

// Writes the line as HKLM\...\RunOnce "Quorbel installer"; a failure is
// logged and answers false.
bool ScheduleDeferredRegistration(const std::string& addressUtf8);

}  // namespace OrvaInstaller
