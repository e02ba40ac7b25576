/*
 * Pins the binary form of an XML tree from both sides: byte sequences assembled by hand fix what
 * the writer emits and what the reader accepts in layouts 1 and 2, while round trips compare whole
 * trees. Documents are built from kMagic plus Bytes, or by WriteBinary. Failing cases compare the
 * reader's error code and, where input ends early, also the error left on the file.
 */
#include "core/xml/xml_binary_reader.h"
#include "core/xml/xml_binary_writer.h"
#include "core/xml/xml_errors.h"
#include "support/fake_files.h"
#include "core/xml_test_support.h"

#include <gtest/gtest.h>

namespace {

using Testing::ReadXml;

// Takes ints so that values above 0x7F need no cast, and appends them singly so that zero bytes
// stay in the string.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

const std::string kMagic = "BXML";

std::string WriteBinary(const Xml::Node& root) { return Testing::WriteXml(&root, Xml::kWriteBinary); }

// The depth counts the root, so Nested(1) is a lone element and the loop starts at 1. The pointer
// follows the newest child while the root owns the whole chain.
std::unique_ptr<Xml::Node> Nested(unsigned depth) {
  auto root = std::make_unique<Xml::Node>("e");
  Xml::Node* node = root.get();
  for (unsigned i = 1; i < depth; ++i) node = &node->AppendChild(std::make_unique<Xml::Node>("e"));
  return root;
}

TEST(XmlBinary, WritesTheExpectedBytes) {
  Xml::Node empty("a");
  // After the magic and two header bytes, 0 is the id of a name not met before, so its length 1
  // and 'a' follow; then come 0 attributes, 1 text segment and that segment's length 0.
  EXPECT_EQ(WriteBinary(empty), kMagic + Bytes({1, 1, 0, 1, 'a', 0, 1, 0}));

  // Names share one table: the child "a" is id 0 alone, the attribute name
  // "b" gets id 1 and the element "b" reuses it.
  Xml::Node root("a");
  root.attributes["b"] = L"x";
  root.AppendChild(std::make_unique<Xml::Node>("a"));
  root.AppendChild(std::make_unique<Xml::Node>("b"));
  root.texts = {L"", L"\u00E9", L""};
  EXPECT_EQ(WriteBinary(root), kMagic + Bytes({1, 1,
                                               0, 1, 'a', 1, 1, 1, 'b', 1, 'x', 3, 0,  // a b="x", 3 segments
                                               0, 0, 1, 0,                              // <a/>
                                               2, 0xC3, 0xA9,                           // "é"
                                               1, 0, 1, 0,                              // <b/>
                                               0}));

  // Varints: 300 is AC 02.
  Xml::Node text("t");
  // 300 is 0x12C: its low seven bits, 0x2C, go first with the high bit set, giving 0xAC, and 300
  // >> 7 leaves 0x02. The six bytes of magic and header are skipped.
  text.texts[0] = std::wstring(300, L'x');
  EXPECT_EQ(WriteBinary(text).substr(6, 8), Bytes({0, 1, 't', 0, 1, 0xAC, 0x02, 'x'}));
}

TEST(XmlBinary, ReadsWhatWasWritten) {
  const auto text = ReadXml(
      "<r a=\"1\" b='\xE2\x82\xAC'>x<c k=\"v\">t<c/></c> y &#xD800; <d/><c/></r>");
  ASSERT_TRUE(text.ok);
  const std::string document = WriteBinary(*text.root);
  Xml::MemoryFile sized = Testing::MemoryFileOf(document);
  Testing::PieceInputFile unsized(document, 1 << 20);
  for (i_file* file : std::initializer_list<i_file*>{&sized, &unsized}) {
    const auto binary = ReadXml(*file);
    ASSERT_TRUE(binary.ok);
    EXPECT_TRUE(Xml::TreesEqual(binary.root.get(), text.root.get()));
  }
}

// Layout 2 numbers names from 1, because 0 ends a list of attributes or children. An even text tag
// is twice the byte count: 4 announces 'w' and 'z'. The odd tag 5 announces two bytes that are
// skipped, yet that segment still counts as an empty text, so two children keep three texts.
TEST(XmlBinary, ReadsLayoutTwo) {
  const std::string document =
      kMagic + Bytes({2, 7,
                      1, 1, 'r', 0,                 // <r>, no attributes
                      5, 'a', 'b',                  // odd tag: narrow text, ignored
                      2, 1, 'c', 3, 1, 'k', 2, 'v', 0,  // <c k="v">
                      2, 't',                       // its text
                      0,                            // no children
                      2, 'u',                       // r's text after c
                      2, 0,                         // <c> (id 2 again), no attributes
                      0,                            // empty even segment
                      0,                            // no children
                      4, 'w', 'z',                  // r's text after the second c
                      0});                          // end of r's children
  const auto result = ReadXml(document);
  ASSERT_TRUE(result.ok);
  const Xml::Node& root = *result.root;
  EXPECT_EQ(root.name, "r");
  EXPECT_TRUE(root.attributes.empty());
  EXPECT_EQ(root.texts, (std::vector<std::wstring>{L"", L"u", L"wz"}));
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(root.children[0]->attributes.at("k"), L"v");
  EXPECT_EQ(root.children[0]->texts[0], L"t");
  EXPECT_EQ(root.children[1]->name, "c");
}

TEST(XmlBinary, RepeatedAttributeKeepsTheFirstValue) {
  // The second attribute repeats id 1 without spelling the name, and its value "2" is read and
  // dropped. The text form differs: there a repeated attribute makes the document malformed.
  const auto result = ReadXml(kMagic + Bytes({1, 1, 0, 1, 'a', 2, 1, 1, 'k', 1, '1', 1, 1, '2', 1, 0}));
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.root->attributes.at("k"), L"1");
}

TEST(XmlBinary, MalformedDocumentsFail) {
  struct Case {
    const char* name;
    std::string document;
    std::uint32_t reason;
  };
  // Decodes to 0x7FFFFFFF, four groups of seven set bits plus 7 << 28, so it fits 32 bits and
  // fails only for its size. The varint case ending in 0x10 would need bit 32.
  const std::string bigLength = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x07});
  const std::vector<Case> cases = {
      {"layout 3", kMagic + Bytes({3, 1, 0, 1, 'a', 0, 1, 0}), Xml::ErrorCode::kBinaryUnknownLayout},
      {"segment count 0", kMagic + Bytes({1, 1, 0, 1, 'a', 0, 0}), Xml::ErrorCode::kBinaryMalformed},
      {"layout 2 root id 0", kMagic + Bytes({2, 1, 0}), Xml::ErrorCode::kBinaryMalformed},
      {"layout 2 odd attribute tag", kMagic + Bytes({2, 1, 1, 1, 'r', 2, 1, 'k', 3, 'v', 0, 0, 0}),
       Xml::ErrorCode::kBinaryMalformed},
      {"layout 2 odd tag in a child", kMagic + Bytes({2, 1, 1, 1, 'r', 0, 0, 2, 1, 'c', 3, 1, 'k', 1, 'v', 0, 0, 0, 0}),
       Xml::ErrorCode::kBinaryMalformed},
      {"varint beyond 32 bits", kMagic + Bytes({1, 1, 0x80, 0x80, 0x80, 0x80, 0x10}), Xml::ErrorCode::kBinaryMalformed},
      {"text longer than the file", kMagic + Bytes({1, 1, 0, 1, 'a', 0, 1}) + bigLength + "x",
       Xml::ErrorCode::kBinaryBeyondEnd},
      {"segment count beyond the file", kMagic + Bytes({1, 1, 0, 1, 'a', 0}) + bigLength + Bytes({0, 0}),
       Xml::ErrorCode::kBinaryBeyondEnd},
      {"over-long name", kMagic + Bytes({1, 1, 0, 0x81, 0x02}) + std::string(257, 'n') + Bytes({0, 1, 0}),
       Xml::ErrorCode::kBinaryMalformed},
      {"too deep", WriteBinary(*Nested(Xml::kMaxNestingDepth + 1)), Xml::ErrorCode::kNestingTooDeep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = ReadXml(c.document);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason.GetCode(), c.reason);
  }
  EXPECT_TRUE(ReadXml(WriteBinary(*Nested(Xml::kMaxNestingDepth))).ok);
}

TEST(XmlBinary, EveryTruncationFailsWithEndOfFile) {
  Xml::Node root("r");
  root.attributes["k"] = L"value";
  root.AppendChild(std::make_unique<Xml::Node>("c")).texts[0] = L"text";
  root.texts = {L"a", L"b"};
  const std::string document = WriteBinary(root);
  // Begins at 4 to leave the magic whole and stops one byte short of the full document, so each
  // cut falls inside the binary content.
  for (std::size_t length = 4; length < document.size(); ++length) {
    SCOPED_TRACE(length);
    // An unsized file learns of the end only by reading.
    Testing::PieceInputFile file(document.substr(0, length), 64);
    const auto result = ReadXml(file);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason.GetCode(), Xml::ErrorCode::kReadFailed);
    EXPECT_EQ(file.GetLastError().GetCode(), FileError::kEndOfFile);
  }
}

TEST(XmlBinary, HugeAnnouncedLengthOnAnUnsizedFileReadsOnlyWhatComes) {
  // The length decodes to 0xFFFFFFFF but three bytes follow. With no file size to compare it with,
  // the end of the file is what stops the read.
  Testing::PieceInputFile file(kMagic + Bytes({1, 1, 0, 1, 'a', 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}) + "abc",
                               1 << 20);
  const auto result = ReadXml(file);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(file.GetLastError().GetCode(), FileError::kEndOfFile);
}

TEST(XmlBinary, WriterRefusesWhatTheFormCannotHold) {
  Xml::Node manyAttributes("a");
  for (int i = 0; i < 256; ++i) manyAttributes.attributes["k" + std::to_string(i)] = L"v";
  Xml::Node longName(std::string(Xml::kMaxBinaryNameLength + 1, 'n'));
  Xml::Node badTexts("a");
  badTexts.texts.push_back(L"extra");
  // Each tree breaks one limit: 256 attributes, a name one byte too long, two texts without a
  // child. The file must stay free of errors, as the refusal concerns the tree. Erasing one
  // attribute leaves 255, which is accepted.
  for (const Xml::Node* node : {&manyAttributes, &longName, &badTexts}) {
    Testing::FakeOutputFile file;
    EXPECT_FALSE(Xml::WriteBinaryDocument(*node, file));
    EXPECT_FALSE(file.HasError());
  }
  manyAttributes.attributes.erase("k0");
  Testing::FakeOutputFile file;
  EXPECT_TRUE(Xml::WriteBinaryDocument(manyAttributes, file));
  const auto result = ReadXml(file.data);
  ASSERT_TRUE(result.ok);
  EXPECT_TRUE(Xml::TreesEqual(result.root.get(), &manyAttributes));
}

}  // namespace
