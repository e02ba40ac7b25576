#pragma once

// The command line as it may be logged: values of options whose names look
// like secrets, and of options no one declared, are replaced by "*****". A
// mistyped secret option ("--reg-tokn=...") still carries its secret, and an
// unknown name cannot tell whether its value is one.

#include <set>
#include <string>
#include <vector>

#include "app/command_line/option_descriptor.h"

namespace OrvaInstaller {

// Names (without dashes) of the options declared so far.
using DeclaredOptionNames = std::set<std::wstring>;
DeclaredOptionNames NamesOf(const std::vector<OptionDescriptor>& options);

// Whether an option name (without dashes) names a secret: it holds
// "password", "token" or "secret", or ends in "-auth", in any letter case.
bool IsSecretOptionName(const std::wstring& name);

// The tokens with hidden values: "--name=value" keeps "--name=", and after a
// bare "--name" the next token is hidden unless it is itself a long option.
// A value is hidden when its name is a secret one or is not among `declared`
// (only "--" forms can be declared: no option has a short name). Works on
// unrecognised tokens as on the whole line.
std::vector<std::wstring> MaskSecretOptions(const std::vector<std::wstring>& tokens,
                                            const DeclaredOptionNames& declared);

// The command line split by the Windows rules, masked, and joined again.
std::wstring MaskSecretCommandLine(const std::wstring& commandLine, const DeclaredOptionNames& declared);

}  // namespace OrvaInstaller
