#pragma once

// ZIP archives for tests, written by Python's zipfile (an independent
// writer), all fixtures of a test in one run of the interpreter. Each body
// runs with `z` an open zipfile.ZipFile; after z.close() the optional patch
// may alter `data`, a bytearray of the archive (helpers: eocd() is the end
// record's position, central(i) the i-th central entry's).

#include "core/fileobj/memory_file.h"
#include "files/zip/zip_archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ZipTest {

using Bytes = std::vector<std::uint8_t>;

struct Fixture {
  std::string body;
  std::string patch;
};

inline std::string Indent(const std::string& code) {
  std::istringstream lines(code);
  std::string out;
  for (std::string line; std::getline(lines, line);) out += "    " + line + "\n";
  return out;
}

inline std::vector<Bytes> PythonZips(const std::vector<Fixture>& fixtures) {
  std::string script =
      "import io, struct, sys, zipfile\n"
      "LIMIT = zipfile.ZIP64_LIMIT\n"
      "out = sys.stdout.buffer\n";
  for (std::size_t i = 0; i < fixtures.size(); ++i) {
    script += "def make" + std::to_string(i) + "():\n" +
              "    zipfile.ZIP64_LIMIT = LIMIT\n"
              "    buf = io.BytesIO()\n"
              "    z = zipfile.ZipFile(buf, 'w')\n" +
              Indent(fixtures[i].body) +
              "    z.close()\n"
              "    data = bytearray(buf.getvalue())\n"
              "    def eocd(): return data.rfind(b'PK\\x05\\x06')\n"
              "    def central(i=0):\n"
              "        p = -1\n"
              "        for _ in range(i + 1): p = data.find(b'PK\\x01\\x02', p + 1)\n"
              "        return p\n" +
              Indent(fixtures[i].patch) +
              "    return bytes(data)\n"
              "d = make" + std::to_string(i) + "()\n"
              "out.write(struct.pack('<Q', len(d)) + d)\n";
  }
  // A file of its own: test processes run side by side.
  std::string path = testing::TempDir() + "zip_fixture_XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return {};
  const bool written = ::write(fd, script.data(), script.size()) == static_cast<ssize_t>(script.size());
  ::close(fd);
  std::vector<Bytes> archives;
  if (!written) return archives;
  Bytes output;
  if (FILE* pipe = ::popen(("python3 " + path).c_str(), "r")) {
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.insert(output.end(), buffer, buffer + got);
    }
    EXPECT_EQ(::pclose(pipe), 0) << script;
  }
  ::unlink(path.c_str());
  for (std::size_t pos = 0; pos + 8 <= output.size();) {
    std::uint64_t length = 0;
    for (int i = 7; i >= 0; --i) length = length << 8 | output[pos + i];
    pos += 8;
    archives.emplace_back(output.begin() + pos, output.begin() + pos + length);
    pos += length;
  }
  EXPECT_EQ(archives.size(), fixtures.size()) << script;
  archives.resize(fixtures.size());
  return archives;
}

inline Bytes PythonZip(const std::string& body, const std::string& patch = "") {
  return PythonZips({{body, patch}})[0];
}

inline std::shared_ptr<Zip::Archive> Open(const Bytes& bytes, Common::Error& error) {
  return Zip::Archive::Open(std::make_unique<Xml::MemoryFile>(bytes), error);
}

inline const Zip::CentralEntry* Find(const Zip::Archive& archive, const std::wstring& name) {
  for (const auto& entry : archive.Entries()) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace ZipTest
