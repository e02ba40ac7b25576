// orva-inject: writes a block of injected settings into a copy of a program
// whose build reserved the block (the last 4,096 bytes, the comment of its
// resource archive). The copy keeps the program's length, so its archive and
// anything else that counts from the end stay intact.
//
//   orva-inject SOURCE TARGET ENTRY...
//
// Each ENTRY is "key=value"; a first entry without "=" is the registration
// address.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/injection/injection_base64.h"
#include "app/injection/marker_block.h"

namespace {

constexpr char kUsage[] = "usage: orva-inject SOURCE TARGET ENTRY...\n";

std::optional<std::string> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return bytes.str();
}

bool WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "orva-inject: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string source = argv[1];
  const std::string target = argv[2];
  const std::vector<std::string> entries(argv + 3, argv + argc);

  std::optional<std::string> program = ReadAll(source);
  if (!program) return Fail("cannot read " + source);
  const std::size_t size = Injection::kMarkerBlockSize;
  if (program->size() < size ||
      program->compare(program->size() - size, Injection::kStartMarker.size(), Injection::kStartMarker) != 0) {
    return Fail(source + " has no reserved block for injected settings");
  }
  const std::optional<std::string> block = Injection::MakeMarkerBlock(Injection::EncodeInjectedText(entries));
  if (!block) return Fail("the entries do not fit into the reserved block");
  program->replace(program->size() - size, size, *block);
  if (!WriteAll(target, *program)) return Fail("cannot write " + target);
  // The copy runs like the program it was made from.
  std::error_code ignored;
  std::filesystem::permissions(target, std::filesystem::status(source, ignored).permissions(), ignored);
  return 0;
}
