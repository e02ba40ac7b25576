/*
 * Writes a node tree depth first: Element emits a node's name, attributes and first text, then
 * calls itself for each child and emits the text after it. One name table serves the whole walk,
 * so a writer is good for a single document. A failed check returns false through all callers and
 * ends the walk.
 */
#include "core/xml/xml_binary_writer.h"

#include "core/strings/text_conversion.h"
#include "core/xml/xml_errors.h"
#include "core/xml/xml_output.h"

#include <unordered_map>

namespace Xml {
namespace {

constexpr std::string_view kHeader{"BXML\x01\x01", 6};
constexpr std::size_t kMaxAttributes = 255;

class BinaryWriter {
 public:
  explicit BinaryWriter(o_file& file) : out_(file) {}

  bool Document(const Node& root) {
    out_.Put(kHeader);
    return Element(root);
  }

 private:
  bool Element(const Node& node) {
    if (node.attributes.size() > kMaxAttributes || !Writable(node.name)) return false;
    Reference(node.name);
    out_.Put(static_cast<char>(node.attributes.size()));
    for (const auto& [name, value] : node.attributes) {
      if (!Writable(name)) return false;
      Reference(name);
      Text(value);
    }
    Varint(static_cast<std::uint32_t>(node.texts.size()));
    if (node.texts.size() != node.children.size() + 1) return false;
    Text(node.texts.front());
    for (std::size_t i = 0; i < node.children.size(); ++i) {
      if (!Element(*node.children[i])) return false;
      Text(node.texts[i + 1]);
    }
    return true;
  }

  static bool Writable(const std::string& name) { return name.size() <= kMaxBinaryNameLength; }

  // The do loop gives 0 its one byte. 300 becomes 0xAC 0x02: the low seven bits 0x2C with the
  // continuation bit set, then the remaining 2.
  void Varint(std::uint32_t value) {
    do {
      auto byte = static_cast<unsigned char>(value & 0x7F);
      value >>= 7;
      if (value != 0) byte |= 0x80;
      out_.Put(static_cast<char>(byte));
    } while (value != 0);
  }

  // New names get the next id and are written out once.
  void Reference(const std::string& name) {
    // The id is the map's size before the insertion. For a known name emplace changes nothing and
    // returns the existing entry.
    const auto [it, added] = ids_.emplace(name, static_cast<std::uint32_t>(ids_.size()));
    Varint(it->second);
    if (added) {
      Varint(static_cast<std::uint32_t>(name.size()));
      out_.Put(name);
    }
  }

  void Text(const std::wstring& text) {
    std::string utf8;
    Common::WideToUtf8(utf8, text.c_str());
    Varint(static_cast<std::uint32_t>(utf8.size()));
    out_.Put(utf8);
  }

  XmlOutput out_;
  std::unordered_map<std::string, std::uint32_t> ids_;
};

}  // namespace

bool WriteBinaryDocument(const Node& root, o_file& file) {
  bool written = false;
  {
    // The block ends the writer's life before HasError is asked, because the destructor of its
    // XmlOutput flushes the last bytes and that write can fail too.
    BinaryWriter writer(file);
    written = writer.Document(root);
  }
  return written && !file.HasError();
}

}  // namespace Xml
