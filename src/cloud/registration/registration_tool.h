#pragma once

// The installed agent's registration tool, "register_agent.exe" in the
// folder "RegisterAgentTool" of the installation folder: run once with the
// registration address and the access token, under the installer's own
// account, from its own folder, with no input and its output and error
// streams collected together.

#include <cstdint>
#include <string>
#include <vector>

namespace OrvaInstaller {

inline constexpr wchar_t kRegistrationToolFolder[] = L"RegisterAgentTool";
inline constexpr wchar_t kRegistrationToolName[] = L"register_agent.exe";

// The program and its arguments: -t cloud -o register -a ADDRESS --token
// TOKEN --raw. Passed as a vector, so neither text can add arguments.
std::vector<std::wstring> RegistrationToolArguments(const std::wstring& toolPath, const std::string& address,
                                                    const std::string& token);
// The same as one line for the log and error texts, the token as "*****".
std::wstring RegistrationToolCommandForLog(const std::wstring& toolPath, const std::string& address);

// The exit code; `output` receives what the tool wrote. A tool that cannot
// be started raises the child-process error. A stop of the calling thread's
// call token ends the tool (exit code 1) and the call with it.
std::uint32_t RunRegistrationTool(const std::vector<std::wstring>& arguments, const std::wstring& workingFolder,
                                  std::string& output);

}  // namespace OrvaInstaller
