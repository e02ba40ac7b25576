#pragma once

// Whole files as bytes, for tests.

#include <string>

namespace TestSupport {

// The whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Replaces the file with the bytes.
void WriteFile(const std::string& path, const std::string& bytes);
// Whether anything (a link included) is at path.
bool PathExists(const std::string& path);

}  // namespace TestSupport
