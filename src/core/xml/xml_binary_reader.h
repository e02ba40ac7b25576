#pragma once

// The reader of the compact binary form ("BXML"): element and attribute names
// are interned in a string table, numbers are base-128 varints, texts UTF-8.
// Layout 1 is what the writer produces; layout 2 is read only.

#include "core/error/error.h"
#include "core/fileobj/file_object.h"
#include "core/xml/xml_node.h"

#include <memory>
#include <string>
#include <vector>

namespace Xml {

// Receives the parse; every operation does nothing by default.
class xml_reader_interface {
 public:
  virtual ~xml_reader_interface() = default;
  virtual void BeginDocument() {}
  virtual void EndDocument() {}
  virtual void BeginElement(const std::string& /*name*/) {}
  virtual void EndElement() {}
  virtual void Attribute(const std::string& /*name*/, const std::wstring& /*value*/) {}
  virtual void WideText(const std::wstring& /*text*/) {}
  virtual void NarrowText(const std::string& /*text*/) {}
};

// Builds a tree into the caller's root: the first element replaces the root,
// later ones become the last child of the open element; a repeated attribute
// keeps its first value; a text replaces the open element's last segment.
class binary_reader : public xml_reader_interface {
 public:
  explicit binary_reader(std::unique_ptr<Node>& root) : root_(root) {}

  void BeginDocument() override;
  void BeginElement(const std::string& name) override;
  void EndElement() override;
  void Attribute(const std::string& name, const std::wstring& value) override;
  void WideText(const std::wstring& text) override;

 private:
  std::unique_ptr<Node>& root_;
  std::vector<Node*> open_;
};

// Reads the rest of a binary document whose 4-byte magic has been read: the
// layout byte, the second version byte (ignored) and the root element. True
// when the root was read and the file holds no error. A malformed document
// (unknown layout, nesting beyond kMaxNestingDepth, a length or count beyond
// the end of a sized file, an odd attribute tag, a segment count of 0, an
// over-long name or varint) fails with its reason in `reason` when given; a
// failed read leaves the file's error pending (0x40002 for a short file).
bool ReadBinaryDocument(xml_reader_interface& receiver, i_file& file, Common::Error* reason = nullptr);

}  // namespace Xml
