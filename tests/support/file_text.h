#pragma once

// Whole files as bytes, for tests.

#include <cstddef>
#include <string>

namespace TestSupport {

// The whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Replaces the file with the bytes.
void WriteFile(const std::string& path, const std::string& bytes);
// Inverts the bits of the byte at offset: a damaged file.
void FlipByte(const std::string& path, std::size_t offset);
// Whether anything (a link included) is at path.
bool PathExists(const std::string& path);

}  // namespace TestSupport
