/*
 * Feeds XML text to the reader and checks the resulting tree, the error code and the line and
 * column where reading stopped. Tables of small documents fix the white-space rules and what
 * counts as malformed. Further tests hold the reader to its bounds on depth and bytes, and require
 * the same result however the file splits its data. Some cases rely on the binary writer for
 * input.
 */
#include "core/xml/xml_errors.h"
#include "core/xml/xml_reader.h"
#include "support/build_paths.h"
#include "support/fake_files.h"
#include "support/file_text.h"
#include "core/xml_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using Testing::ReadXml;

TEST(XmlReader, TextsAndAttributesFollowTheWhiteSpaceRules) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::wstring> texts;               // of the root
    std::map<std::string, std::wstring> attributes;  // of the root
  };
  // A run of white space is held back until something follows it. At the start or end of an
  // element it is dropped, and elsewhere it becomes one space: " x " before CDATA "y" gives "x y".
  // White space next to a child counts, so "x <b/> y" gives "x " and " y". Spaces from character
  // references and CDATA are not collapsed, and "&#10;" in an attribute stays a line feed.
  const std::vector<Case> cases = {
      {"inner runs become one space", "<a>  x   y  </a>", {L"x y"}, {}},
      {"preserve keeps all", "<a xml:space=\"preserve\">  x   y  </a>", {L"  x   y  "}, {{"xml:space", L"preserve"}}},
      {"space before and after a child", "<a>x <b/> y</a>", {L"x ", L" y"}, {}},
      {"space between children", "<a>\n  <b/>\n  <c/>\n</a>", {L"", L" ", L""}, {}},
      {"attribute normalised", "<a b=\" 1  2 \"/>", {L""}, {{"b", L"1 2"}}},
      {"both quote styles", "<a x='say \"hi\"' y=\"it's\"/>", {L""}, {{"x", L"say \"hi\""}, {"y", L"it's"}}},
      {"attribute references", "<a b=\"x&#10;y&amp;&lt;\"/>", {L""}, {{"b", L"x\ny&<"}}},
      {"five entities", "<a>&lt;&gt;&amp;&apos;&quot;</a>", {L"<>&'\""}, {}},
      {"character references", "<a>&#65;&#x42;&#x10FFFF;&#0;</a>", {std::wstring(L"AB\xDBFF\xDFFF") + L'\0'}, {}},
      {"reference above the BMP", "<a>&#x1F600;</a>", {L"\xD83D\xDE00"}, {}},
      {"UTF-8 text", "<a>Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80</a>", {L"Gr\u00FC\u00DFe \u20AC \xD83D\xDE00"}, {}},
      {"CDATA keeps everything but CR", "<a><![CDATA[ x\r\n<y> ]]]]></a>", {L" x\n<y> ]]"}, {}},
      {"pending space before CDATA", "<a> x <![CDATA[y]]></a>", {L"x y"}, {}},
      {"comments and instructions inside", "<a>x<!-- a -- b --><?pi?>y</a>", {L"xy"}, {}},
      {"white space after a preserved child is the parent's",
       "<a><b xml:space=\"preserve\"> </b>\n\t<c/></a>", {L"", L" ", L""}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = ReadXml(c.input);
    ASSERT_TRUE(result.ok) << result.line << ":" << result.column;
    EXPECT_EQ(result.root->texts, c.texts);
    EXPECT_EQ(result.root->attributes, c.attributes);
  }
}

TEST(XmlReader, MalformedDocumentsFail) {
  struct Case {
    const char* name;
    std::string input;
  };
  // Input that ends inside an element is reported as kNotWellFormed, where a truncated binary
  // document gives kReadFailed. A raw control byte is refused although a reference such as "&#0;"
  // is accepted. The NUL case passes its length of 5 because a plain literal would end at "<a/>".
  const std::vector<Case> cases = {
      {"reference above U+10FFFF", "<a>&#x110000;</a>"},
      {"unknown entity", "<a>&copy;</a>"},
      {"bare ampersand", "<a>&</a>"},
      {"reference without digits", "<a>&#;</a>"},
      {"upper-case X", "<a>&#X41;</a>"},
      {"mismatched end tag", "<a></b>"},
      {"repeated attribute", "<a x=\"1\" x=\"2\"/>"},
      {"missing equals sign", "<a x/>"},
      {"unquoted value", "<a x=1/>"},
      {"< in a value", "<a x=\"<\"/>"},
      {"text after the root", "<a/>junk"},
      {"second root", "<a/><b/>"},
      {"text before the root", "junk<a/>"},
      {"empty input", ""},
      {"only a comment", "<!-- c -->"},
      {"end of input inside an element", "<a><b>"},
      {"end of input inside a comment", "<a><!-- c </a>"},
      {"internal DTD subset", "<!DOCTYPE a [<!ENTITY x \"y\">]><a/>"},
      {"bad name start", "<1a/>"},
      {"control byte", "<a>\x01</a>"},
      {"NUL before the end", std::string("<a/>\0", 5)},
      {"over-long UTF-8", "<a>\xC0\xAF</a>"},
      {"encoded surrogate", "<a>\xED\xA0\x80</a>"},
      {"U+FFFE", "<a>\xEF\xBF\xBE</a>"},
      {"truncated sequence", "<a>\xE2\x82</a>"},
      {"bad byte in a value", "<a b=\"\xFF\"/>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = ReadXml(c.input);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason.GetCode(), Xml::ErrorCode::kNotWellFormed);
    EXPECT_EQ(result.reason.GetText(), L"The XML document is not well-formed.");
  }
}

TEST(XmlReader, ProloguesAndTrailersAroundTheRootAreSkipped) {
  // An external DOCTYPE is passed over, unlike one with an internal subset, which is malformed.
  const std::vector<std::string> inputs = {
      "<a/><!-- c -->",
      "\xEF\xBB\xBF<a/>",
      "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<!DOCTYPE a SYSTEM \"a.dtd\">\r\n<!-- c -->\r\n<a/>\r\n",
  };
  for (const auto& input : inputs) {
    const auto result = ReadXml(input);
    EXPECT_TRUE(result.ok) << input;
    ASSERT_NE(result.root, nullptr);
    EXPECT_EQ(result.root->name, "a");
  }
}

TEST(XmlReader, ReportsWhereReadingStopped) {
  struct Case {
    std::string input;
    bool ok;
    int line;
    int column;
  };
  // Lines and columns count from 1. In the TAB case '<' is then at 9, 'b' at 10, '>' at 11, 'x' at
  // 12 and the bad byte at 13. A byte-order mark takes no column, so '&' after "<a>" is at 4. A
  // wrong end tag or reference is reported at its first character.
  const std::vector<Case> cases = {
      {"<a/>\n", true, 2, 1},
      {"<a>\n<b>\n</c>", false, 3, 1},
      // TAB moves to column 8; the bad byte itself is reported.
      {"<a>\n\t<b>x\xC0</b></a>", false, 2, 13},
      {"\xEF\xBB\xBF<a>&bad;</a>", false, 1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const auto result = ReadXml(c.input);
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.line, c.line);
    EXPECT_EQ(result.column, c.column);
  }
}

TEST(XmlReader, BoundsNestingDepth) {
  auto nested = [](unsigned depth) {
    std::string text;
    for (unsigned i = 0; i < depth; ++i) text += "<e>";
    for (unsigned i = 0; i < depth; ++i) text += "</e>";
    return text;
  };
  // The bound is inclusive and counts the root as one level.
  EXPECT_TRUE(ReadXml(nested(Xml::kMaxNestingDepth)).ok);
  const auto tooDeep = ReadXml(nested(Xml::kMaxNestingDepth + 1));
  EXPECT_FALSE(tooDeep.ok);
  EXPECT_EQ(tooDeep.reason.GetCode(), Xml::ErrorCode::kNestingTooDeep);
  // A hostile depth fails the same way, without exhausting the stack.
  EXPECT_EQ(ReadXml(nested(100000)).reason.GetCode(), Xml::ErrorCode::kNestingTooDeep);
}

// An input that never ends: "<a>" and then text for ever.
class EndlessDocument : public i_file {
 public:
  using i_file::Read;
  // Fills the whole buffer on each call, so count equals size and no end is ever signalled. The
  // position carries over between calls, so "<a>" appears once even if the first reads are shorter
  // than three bytes.
  void Read(void* buffer, std::size_t size, std::size_t& count) override {
    auto* out = static_cast<char*>(buffer);
    for (count = 0; count < size; ++count, ++position_) out[count] = position_ < 3 ? "<a>"[position_] : 'x';
  }

 private:
  std::size_t position_ = 0;
};

TEST(XmlReader, ReadsNoMoreThanItsBound) {
  struct Case {
    const char* name;
    std::string input;
    std::size_t maxBytes;
    bool ok;
  };
  const std::string document = "<a b=\"" + std::string(100, 'v') + "\">text</a>";
  const std::string binary = Testing::WriteXml(ReadXml(document).root.get(), Xml::kWriteBinary);
  // The bound is inclusive and covers the whole input: with two spaces after the root and room for
  // one, reading fails although the element itself fits. The binary form, made from the same tree,
  // obeys the same bound.
  const std::vector<Case> cases = {
      {"exactly the bound", document, document.size(), true},
      {"one byte beyond", document, document.size() - 1, false},
      {"trailing space beyond", document + "  ", document.size() + 1, false},
      {"a long attribute", "<a b=\"" + std::string(5000, 'v') + "\"/>", 1000, false},
      {"binary form at the bound", binary, binary.size(), true},
      {"binary form beyond", binary, binary.size() - 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = ReadXml(c.input, c.maxBytes);
    EXPECT_EQ(result.ok, c.ok);
    if (!c.ok) {
      EXPECT_EQ(result.reason.GetCode(), Xml::ErrorCode::kDocumentTooLarge);
      EXPECT_EQ(result.reason.GetText(),
                L"The XML document is larger than " + std::to_wstring(c.maxBytes) + L" bytes.");
    }
  }
  // An endless input ends at the bound.
  EndlessDocument endless;
  // Returning at all is part of the test, since only the bound of 65536 bytes can end this read.
  EXPECT_EQ(ReadXml(endless, 1 << 16).reason.GetCode(), Xml::ErrorCode::kDocumentTooLarge);
}

TEST(XmlReader, ReadsTheSameTreeWhateverTheFileHandsOutPerRead) {
  // The comment and the text are longer than the largest piece, 4096, so both span several reads.
  // With a piece of 1, the CDATA markers, the CR LF pair and the reference are split too. Line and
  // column must also match, so a split must not disturb the counting.
  const std::string input =
      "<?xml version=\"1.0\"?><!-- a long comment " + std::string(70000, '-') +
      " --><r a=\"1\">x <![CDATA[y\r\nz]]> &amp; " + std::string(40000, 'w') + "<c/></r>";
  const auto whole = ReadXml(input);
  ASSERT_TRUE(whole.ok);
  for (std::size_t piece : {1, 7, 4096}) {
    SCOPED_TRACE(piece);
    Testing::PieceInputFile file(input, piece);
    const auto result = ReadXml(file);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(Xml::TreesEqual(result.root.get(), whole.root.get()));
    EXPECT_EQ(result.line, whole.line);
    EXPECT_EQ(result.column, whole.column);
  }
}

TEST(XmlReader, ReadErrorOfTheFileFailsWithItsErrorAsCause) {
  Testing::PieceInputFile file("<a><b/><c/></a>", 4, 6);
  const auto result = ReadXml(file);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.reason.GetCode(), Xml::ErrorCode::kReadFailed);
  // The reader wraps the file's error: its own reason says that reading failed, and the cause
  // carries what the file reported.
  EXPECT_EQ(result.reason.GetCause().GetCode(), FileError::kReadFailed);
  EXPECT_TRUE(file.HasError()) << "the file keeps its error for the caller";
}

TEST(XmlReader, ReplacesTheOldTree) {
  std::unique_ptr<Xml::Node> root = std::make_unique<Xml::Node>("old");
  Xml::MemoryFile file = Testing::MemoryFileOf("junk");
  int line = 0;
  int column = 0;
  // A failed read leaves the root null, so a caller who still needs the old tree has to move it
  // elsewhere first.
  EXPECT_FALSE(Xml::ReadDocument(root, file, line, column));
  EXPECT_EQ(root, nullptr);
}

TEST(XmlReader, ReadsARealWorldDocument) {
  const auto result = ReadXml(TestSupport::ReadFile(TestSupport::SourceDir() + "/tests/core/xml_fixtures/real_world.xml"));
  ASSERT_TRUE(result.ok) << result.line << ":" << result.column;
  const Xml::Node& root = *result.root;
  EXPECT_EQ(root.name, "configuration");
  EXPECT_EQ(root.GetAttributeInt("build", 0), 1204);
  EXPECT_EQ(root.attributes.at("title"), L"Say \"hello\"");
  EXPECT_EQ(root.attributes.at("note"), L"it's & done");
  ASSERT_EQ(root.children.size(), 6u);
  // Six children give seven texts. The line breaks between children shrink to one space each,
  // while those before the first and after the last vanish.
  EXPECT_EQ(root.texts, (std::vector<std::wstring>{L"", L" ", L" ", L" ", L" ", L" ", L""}));
  EXPECT_EQ(root.FindChild("proxy")->GetAttribute("host", ""), "proxy.example.test");
  const Xml::Node* paths = root.FindChild("paths");
  EXPECT_EQ(paths->children[0]->texts[0], L"C:\\ProgramData\\Orva Data");
  EXPECT_EQ(paths->children[1]->texts[0], L"C:\\Logs <rotated>");
  EXPECT_EQ(root.FindChild("greeting")->texts[0], L"Gr\u00FC\u00DFe aus K\u00F6ln \u2014 \xD83D\xDE00");
  EXPECT_EQ(root.FindChild("script")->texts[0], L"if (a < b && c > d) {\n\trun();\n}");
  EXPECT_EQ(root.FindChild("empty")->texts[0], L"");
  EXPECT_EQ(root.FindChild("numbers")->texts[0], L"123");
}

}  // namespace
