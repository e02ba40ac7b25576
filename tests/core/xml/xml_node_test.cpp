/*
 * Exercises Xml::Node in memory, without reader or writer. The rule behind most of it is that a
 * node holds one more text than it has children, with texts[i] standing before child i and the
 * last text after the last child. The remaining tests cover lookup, conversion of wide attribute
 * values, base64 decoding and comparison by content.
 */
#include "core/xml/xml_node.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(XmlNode, NewNodeHasOneEmptyText) {
  Xml::Node node("a");
  EXPECT_EQ(node.texts, std::vector<std::wstring>{L""});
  EXPECT_TRUE(node.children.empty());
  EXPECT_EQ(node.parent, nullptr);
}

TEST(XmlNode, InsertChildKeepsTextsOneMoreThanChildren) {
  struct Case {
    // The new empty text lands at this index in texts, capped at the end. Positions from 1 count
    // children, so 2 puts "x" before "c" with the empty text after it. Position 0 also puts "x"
    // first, but ahead of t0 instead of behind it.
    std::size_t position;
    std::vector<std::string> order;      // child names after the insert
    std::vector<std::wstring> texts;
  };
  // Start: texts t0 [b] t1 [c] t2; insert "x".
  const std::vector<Case> cases = {
      {3, {"b", "c", "x"}, {L"t0", L"t1", L"t2", L""}},
      {99, {"b", "c", "x"}, {L"t0", L"t1", L"t2", L""}},
      {1, {"x", "b", "c"}, {L"t0", L"", L"t1", L"t2"}},
      {2, {"b", "x", "c"}, {L"t0", L"t1", L"", L"t2"}},
      {0, {"x", "b", "c"}, {L"", L"t0", L"t1", L"t2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    Xml::Node node("a");
    node.AppendChild(std::make_unique<Xml::Node>("b"));
    node.AppendChild(std::make_unique<Xml::Node>("c"));
    // Set after the children are in place, because each AppendChild adds a text of its own.
    node.texts = {L"t0", L"t1", L"t2"};
    Xml::Node& inserted = node.InsertChild(c.position, std::make_unique<Xml::Node>("x"));
    EXPECT_EQ(inserted.parent, &node);
    std::vector<std::string> order;
    for (const auto& child : node.children) order.push_back(child->name);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(node.texts, c.texts);
  }
}

TEST(XmlNode, FindChildTakesTheFirstExactMatch) {
  Xml::Node node("a");
  node.AppendChild(std::make_unique<Xml::Node>("B"));
  Xml::Node& first = node.AppendChild(std::make_unique<Xml::Node>("b"));
  node.AppendChild(std::make_unique<Xml::Node>("b"));
  EXPECT_EQ(node.FindChild("b"), &first);
  EXPECT_EQ(node.FindChild("c"), nullptr);
}

TEST(XmlNode, AttributesAsNumbersAndNarrowText) {
  struct Case {
    std::wstring value;
    int asInt;
    std::uint32_t asUInt;
  };
  // Parsing skips leading spaces, takes a sign and stops at the first character that is no digit.
  // Out-of-range values clamp, while a small negative wraps as unsigned: -17 becomes 2^32 - 17 =
  // 4294967279.
  const std::vector<Case> cases = {
      {L"42", 42, 42},
      {L"  -17xyz", -17, 4294967279u},
      {L"+8", 8, 8},
      {L"abc", 0, 0},
      {L"", 0, 0},
      {L"99999999999", INT_MAX, UINT32_MAX},
      {L"-99999999999", INT_MIN, UINT32_MAX},
      {L"4294967295", INT_MAX, 4294967295u},
      // Only the low byte of each unit counts: U+0131 reads as '1'.
      {L"\x0131" L"2", 12, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.value));
    Xml::Node node("a");
    node.attributes["n"] = c.value;
    // The default of -5 must not appear here: a value without digits gives 0, and the default is
    // kept for a missing attribute.
    EXPECT_EQ(node.GetAttributeInt("n", -5), c.asInt);
    EXPECT_EQ(Xml::Attribute::ToUInt(c.value), c.asUInt);
  }
  Xml::Node node("a");
  node.attributes["s"] = L"K\x00F6ln";
  // U+00F6 becomes the single byte 0xF6, its low byte, and not a UTF-8 sequence.
  EXPECT_EQ(node.GetAttribute("s", "d"), "K\xF6ln");
  EXPECT_EQ(node.GetAttribute("missing", "d"), "d");
  EXPECT_EQ(node.GetAttributeInt("missing", -5), -5);
}

TEST(XmlNode, DecodeBase64Text) {
  struct Case {
    std::wstring text;
    bool valid;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {L"aGVsbG8=", true, "hello"},
      {L" aGVs\r\nbG8h ", true, "hello!"},
      {L"", true, ""},
      {L"aGVsbG8", false, ""},
      {L"aGV\x00E9bG8=", false, ""},
      {L"a===", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    Xml::Node node("a");
    node.texts[0] = c.text;
    auto file = node.DecodeBase64Text();
    ASSERT_EQ(file != nullptr, c.valid);
    if (!file) continue;
    EXPECT_EQ(file->Size(), c.bytes.size());
    // Four bytes larger than the expected content, so surplus bytes from the file would show up in
    // count.
    std::string read(c.bytes.size() + 4, '\0');
    std::size_t count = 0;
    file->Read(read.data(), read.size(), count);
    EXPECT_EQ(read.substr(0, count), c.bytes);
  }
}

TEST(XmlNode, TreesEqualComparesEverythingButParents) {
  auto make = [] {
    auto root = std::make_unique<Xml::Node>("r");
    root->attributes["k"] = L"v";
    root->AppendChild(std::make_unique<Xml::Node>("c"));
    root->texts = {L"x", L"y"};
    return root;
  };
  const auto base = make();
  EXPECT_TRUE(Xml::TreesEqual(base.get(), make().get()));
  EXPECT_TRUE(Xml::TreesEqual(nullptr, nullptr));
  EXPECT_FALSE(Xml::TreesEqual(base.get(), nullptr));
  auto other = make();
  other->children[0]->texts[0] = L"z";
  EXPECT_FALSE(Xml::TreesEqual(base.get(), other.get()));
  other = make();
  other->attributes["k"] = L"w";
  EXPECT_FALSE(Xml::TreesEqual(base.get(), other.get()));
}

}  // namespace
