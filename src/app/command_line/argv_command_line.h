#pragma once

// The program receives argv on Linux; the rest of the installer works with one
// Windows command line.

#include <string>

namespace OrvaInstaller {

// The arguments after the program name (UTF-8), each quoted by the Windows
// rules and joined with blanks, so that splitting the line gives them back.
// An argument that is not valid UTF-8 is taken leniently.
std::wstring CommandLineFromArgv(int argc, const char* const* argv);

}  // namespace OrvaInstaller
