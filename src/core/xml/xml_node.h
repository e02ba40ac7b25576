#pragma once

// The XML document model: a document is one owned root element (null for an
// empty document); each element keeps its attributes, its child elements and
// the text segments around them.

#include "core/fileobj/file_object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Xml {

class Node {
 public:
  // A node with this name, no attributes, no children and one empty text.
  explicit Node(std::string name);
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node();

  // The element name as read (UTF-8). A node named "!--" is a comment: its
  // texts[0] is written as an XML comment, attributes and children are ignored.
  std::string name;
  // Names are compared byte by byte; the writer writes them in this order.
  std::map<std::string, std::wstring> attributes;
  std::vector<std::unique_ptr<Node>> children;
  // Always one more than the children: texts[0] comes before the first child,
  // texts[i] after child i - 1.
  std::vector<std::wstring> texts;
  // Null for the root; not owned.
  Node* parent = nullptr;

  bool IsComment() const noexcept { return name == "!--"; }

  // The first child with exactly this name, or null.
  const Node* FindChild(std::string_view childName) const noexcept;
  Node* FindChild(std::string_view childName) noexcept;

  // The value reduced to the low byte of every UTF-16 unit, or the default
  // when the attribute is missing.
  std::string GetAttribute(const std::string& attribute, const std::string& defaultValue) const;
  // The value read as strtol reads a signed decimal number (leading white
  // space and a sign accepted, stops at the first other character, 0 without
  // digits, clamped to the range of int), or the default when missing.
  int GetAttributeInt(const std::string& attribute, int defaultValue) const;

  // Inserts the child just after texts[position - 1] (position =
  // texts.size() appends it; 0 puts it first) and a new empty text segment at
  // `position`, so the texts stay one more than the children. Sets its parent.
  Node& InsertChild(std::size_t position, std::unique_ptr<Node> child);
  // Appends the child as the last one.
  Node& AppendChild(std::unique_ptr<Node> child) { return InsertChild(texts.size(), std::move(child)); }

  // texts[0] decoded as strict base64 into a new in-memory file; null when it
  // is not valid base64.
  std::unique_ptr<ri_file> DecodeBase64Text() const;
};

// Whether both trees have the same names, attributes, texts and shape (two
// null trees are equal).
bool TreesEqual(const Node* a, const Node* b) noexcept;

namespace Attribute {
// The value (low byte of every unit) read as strtoul reads an unsigned
// decimal number: leading white space and a sign accepted, a negative value
// wraps, a value beyond 32 bits gives 0xFFFFFFFF.
std::uint32_t ToUInt(const std::wstring& value);
}  // namespace Attribute

}  // namespace Xml
