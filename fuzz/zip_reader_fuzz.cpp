// Runs the ZIP reader on arbitrary bytes: open, then read every entry whole.
#include "core/fileobj/memory_file.h"
#include "files/zip/zip_archive.h"
#include "files/zip/zip_entry_file.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Common::Error error;
  auto archive = Zip::Archive::Open(
      std::make_unique<Xml::MemoryFile>(std::vector<std::uint8_t>(data, data + size)), error);
  if (archive == nullptr) return 0;
  std::vector<std::uint8_t> buffer(4096);
  for (const Zip::CentralEntry& entry : archive->Entries()) {
    auto file = Zip::OpenEntry(archive, entry);
    std::size_t count = 0;
    // A read that yields zero bytes ends the entry, so one of 10000 bytes takes at least three
    // reads of the 4096-byte buffer and then the empty one; an entry without data still gets one
    // read.
    do {
      file->Read(buffer.data(), buffer.size(), count);
    } while (count != 0);
  }
  return 0;
}
