/*
 * Moves whole files through binary streams and reports no stream error to the caller, and checks
 * whether a path exists.
 */
#include "support/file_text.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace TestSupport {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so a later read sees the bytes.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void FlipByte(const std::string& path, std::size_t offset) {
  std::string bytes = ReadFile(path);
  // XOR with 0xFF turns 0x41 into 0xBE; a second flip restores it.
  bytes.at(offset) = static_cast<char>(bytes[offset] ^ 0xFF);
  WriteFile(path, bytes);
}

bool PathExists(const std::string& path) {
  struct stat facts;
  return ::lstat(path.c_str(), &facts) == 0;
}

}  // namespace TestSupport
