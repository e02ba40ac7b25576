// Reads outside input as an XML document (text, or binary after "BXML"). A
// text document that reads must write and read back to the same tree.

#include "core/fileobj/memory_file.h"
#include "core/xml/xml_reader.h"
#include "core/xml/xml_writer.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class StringFile : public o_file {
 public:
  using o_file::Write;
  void Write(const void* buffer, std::size_t size, std::size_t& count) override {
    data.append(static_cast<const char*>(buffer), size);
    count = size;
  }
  std::string data;
};

std::unique_ptr<Xml::Node> Read(std::vector<std::uint8_t> bytes, bool& ok) {
  Xml::MemoryFile file(std::move(bytes));
  std::unique_ptr<Xml::Node> root;
  int line = 0;
  int column = 0;
  Common::Error reason;
  ok = Xml::ReadDocument(root, file, line, column, &reason);
  if (!ok && !reason.IsSet()) std::abort();  // every failure has a reason
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bool ok = false;
  const auto root = Read(std::vector<std::uint8_t>(data, data + size), ok);
  const bool binary = size >= 4 && std::string(reinterpret_cast<const char*>(data), 4) == "BXML";
  if (!ok || binary) return 0;

  StringFile text;
  Xml::WriteDocument(root.get(), text, 0);
  const auto again = Read(std::vector<std::uint8_t>(text.data.begin(), text.data.end()), ok);
  if (!ok || !Xml::TreesEqual(root.get(), again.get())) std::abort();

  // Trees beyond the binary form's limits (255 attributes, long names) do not write.
  StringFile compact;
  if (Xml::WriteDocument(root.get(), compact, Xml::kWriteBinary)) {
    Read(std::vector<std::uint8_t>(compact.data.begin(), compact.data.end()), ok);
    if (!ok) std::abort();
  }
  return 0;
}
