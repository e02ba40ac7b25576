/*
 * Implements the operations on the document tree: finding children, reading attribute values as
 * narrow strings or numbers, inserting children, decoding text and comparing trees. Numeric reads
 * first narrow the value through LowBytes and then parse it. Insertion updates children and texts
 * together, because other code indexes one by the other.
 */
#include "core/xml/xml_node.h"

#include "core/strings/base64.h"
#include "core/fileobj/memory_file.h"
#include "core/strings/number_parsing.h"
#include "core/strings/text_conversion.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Xml {
namespace {

// Attribute values are read as numbers from their low bytes.
std::string LowBytes(const std::wstring& value) {
  std::unique_ptr<char[]> narrow(Common::WideToAsciiArray(value.c_str(), value.size()));
  return std::string(narrow.get(), value.size());
}

}  // namespace

Node::Node(std::string name) : name(std::move(name)), texts(1) {}

Node::~Node() = default;

const Node* Node::FindChild(std::string_view childName) const noexcept {
  for (const auto& child : children) {
    if (child->name == childName) return child.get();
  }
  return nullptr;
}

Node* Node::FindChild(std::string_view childName) noexcept {
  // The cast is sound because this overload runs only on a non-const node.
  return const_cast<Node*>(std::as_const(*this).FindChild(childName));
}

std::string Node::GetAttribute(const std::string& attribute, const std::string& defaultValue) const {
  const auto it = attributes.find(attribute);
  return it == attributes.end() ? defaultValue : LowBytes(it->second);
}

int Node::GetAttributeInt(const std::string& attribute, int defaultValue) const {
  const auto it = attributes.find(attribute);
  if (it == attributes.end()) return defaultValue;
  std::int64_t value = 0;
  Common::StrToLong(LowBytes(it->second).c_str(), value);
  // strtol of a 32-bit long saturates at its range.
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

Node& Node::InsertChild(std::size_t position, std::unique_ptr<Node> child) {
  position = std::min(position, texts.size());
  // With texts "a", "b" and one child, position 1 puts the new child before the old one and gives
  // "a", "", "b"; position 2 appends it. Position 0 uses the same child slot as 1, but "a" then
  // follows the new child.
  const std::size_t index = position == 0 ? 0 : position - 1;
  child->parent = this;
  // The reference is to the heap node and not to the vector's slot, so it outlives later growth of
  // children.
  Node& inserted = **children.insert(children.begin() + static_cast<std::ptrdiff_t>(index),
                                     std::move(child));
  texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(position), std::wstring());
  return inserted;
}

std::unique_ptr<ri_file> Node::DecodeBase64Text() const {
  std::vector<std::uint8_t> bytes;
  if (!Common::DecodeBase64(texts.front(), bytes)) return nullptr;
  return std::make_unique<MemoryFile>(std::move(bytes));
}

bool TreesEqual(const Node* a, const Node* b) noexcept {
  // With a null on either side, the trees are equal only if both are null.
  if (a == nullptr || b == nullptr) return a == b;
  // Equal child counts are needed before the loop below may index both vectors. Parent pointers
  // take no part in the comparison.
  if (a->name != b->name || a->attributes != b->attributes || a->texts != b->texts ||
      a->children.size() != b->children.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a->children.size(); ++i) {
    if (!TreesEqual(a->children[i].get(), b->children[i].get())) return false;
  }
  return true;
}

namespace Attribute {

std::uint32_t ToUInt(const std::wstring& value) {
  const std::string text = LowBytes(value);
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - '0');
    // Returning inside the loop keeps the 64-bit magnitude from overflowing on long digit strings.
    // It also comes before the sign is applied, so "-4294967296" gives UINT32_MAX as well.
    if (magnitude > UINT32_MAX) return UINT32_MAX;
  }
  const auto result = static_cast<std::uint32_t>(magnitude);
  // Unsigned subtraction wraps: "-2" gives 4294967294.
  return negative ? 0u - result : result;
}

}  // namespace Attribute
}  // namespace Xml
