#pragma once

// The command line as it may be logged: values of options whose names look
// like secrets are replaced by "*****".

#include <string>
#include <vector>

namespace OrvaInstaller {

// Whether an option name (without dashes) names a secret: it holds
// "password", "token" or "secret", or ends in "-auth", in any letter case.
bool IsSecretOptionName(const std::wstring& name);

// The tokens with secret values hidden: "--name=value" keeps "--name=", and
// after a bare "--name" the next token is hidden unless it is itself a long
// option. Works on unrecognised tokens as on the whole line.
std::vector<std::wstring> MaskSecretOptions(const std::vector<std::wstring>& tokens);

// The command line split by the Windows rules, masked, and joined again.
std::wstring MaskSecretCommandLine(const std::wstring& commandLine);

}  // namespace OrvaInstaller
