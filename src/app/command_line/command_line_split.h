#pragma once

// Splitting of the program's command line by the Windows rules.

#include <string>
#include <vector>

namespace OrvaInstaller {

// The arguments of the line. As on Windows, a quote left open runs to the end
// of the line. Throws the tokenizer's Common::Error when the line still
// cannot be split.
std::vector<std::wstring> SplitProgramCommandLine(const std::wstring& commandLine);

}  // namespace OrvaInstaller
