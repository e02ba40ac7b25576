/*
 * Checks the writer against exact bytes, against the reader and against xmllint. Small trees built
 * by hand fix the output for each combination of flags, and TrickyTrees supplies many awkward
 * texts to the tests of more general rules. Output without indentation, and the binary form, must
 * read back to an equal tree. Indentation adds white space, so indented output is checked only for
 * its bytes and for being well-formed.
 */
#include "core/xml/xml_writer.h"
#include "support/fake_files.h"
#include "core/xml_test_support.h"
#include "support/file_text.h"
#include "support/peers.h"
#include "support/spawn.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>


namespace {

using Testing::WriteXml;

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";

std::unique_ptr<Xml::Node> Leaf(const std::string& name, const std::wstring& text) {
  auto node = std::make_unique<Xml::Node>(name);
  node->texts[0] = text;
  return node;
}

// r: "x " <b/> " y" <c k="v">t</c> ""
std::unique_ptr<Xml::Node> MixedTree() {
  auto root = std::make_unique<Xml::Node>("r");
  root->AppendChild(std::make_unique<Xml::Node>("b"));
  root->AppendChild(Leaf("c", L"t")).attributes["k"] = L"v";
  // Assigned last, because appending a child also adds a text; two children need three.
  root->texts = {L"x ", L" y", L""};
  return root;
}

TEST(XmlWriter, WritesTheExpectedBytes) {
  struct Case {
    const char* name;
    std::unique_ptr<Xml::Node> root;
    unsigned flags;
    std::string expected;
  };
  auto attributes = std::make_unique<Xml::Node>("a");
  // Sorted by bytes, upper case precedes lower case: "B", "a", "b". The tab and line feed must go
  // out as references, since the reader would turn raw ones into spaces, but '>' may stay.
  attributes->attributes = {{"b", L"<\"&>"}, {"B", L" lead"}, {"a", L"x\ty\n"}};
  auto element = std::make_unique<Xml::Node>("e");
  element->AppendChild(std::make_unique<Xml::Node>("f"));
  auto comment = std::make_unique<Xml::Node>("r");
  // A node named "!--" becomes a comment and its attributes are dropped. XML forbids "--" inside
  // comments, so U+200B goes between neighbouring dashes: "b---c" gets two of them.
  comment->AppendChild(Leaf("!--", L"a--b---c\nd-")).attributes["ignored"] = L"1";

  // Filled by push_back because a Case owns its tree and cannot be copied out of an initializer
  // list.
  std::vector<Case> cases;
  // Only spaces the reader would lose become references. The first is at the start, so it is
  // written as "&#32;" and the second can stay plain. Between 'x' and 'y' the first stays plain
  // and the second is escaped, and the one before the end tag is escaped.
  cases.push_back({"spaces survive the reader", Leaf("a", L"  x  y "), 0,
                   std::string(kDeclaration) + "<a>&#32; x &#32;y&#32;</a>\r\n"});
  cases.push_back({"empty root", Leaf("a", L""), Xml::kWriteNoDeclaration, "<a/>\r\n"});
  cases.push_back({"empty indented root", Leaf("a", L""), Xml::kWriteNoDeclaration | Xml::kWriteIndented,
                   "<a>\r\n</a>\r\n"});
  cases.push_back({"byte-order mark", Leaf("a", L""), Xml::kWriteByteOrderMark,
                   std::string("\xEF\xBB\xBF") + kDeclaration + "<a/>\r\n"});
  // The line feed goes out as CR LF, and the reader drops the CR again inside CDATA.
  cases.push_back({"line break gives CDATA", Leaf("a", L"l1\nl2 <&>"), Xml::kWriteNoDeclaration,
                   "<a><![CDATA[l1\r\nl2 <&>]]></a>\r\n"});
  cases.push_back({"no CDATA around ]]>", Leaf("a", L"a]]>\n"), Xml::kWriteNoDeclaration,
                   "<a>a]]&gt;&#10;</a>\r\n"});
  // CDATA would lose the text's own CR on reading, so both characters become references.
  cases.push_back({"no CDATA with CR", Leaf("a", L"a\r\n"), Xml::kWriteNoDeclaration,
                   "<a>a&#13;&#10;</a>\r\n"});
  // The lone 0xD800 becomes "&#55296;", its decimal value, while the pair D83D DE00 is joined into
  // one four-byte UTF-8 character.
  cases.push_back({"references", Leaf("a", std::wstring(L"\t\xD800z\xFFFF") + L'\0' + L"\xD83D\xDE00"),
                   Xml::kWriteNoDeclaration, "<a>&#9;&#55296;z&#65535;&#0;\xF0\x9F\x98\x80</a>\r\n"});
  cases.push_back({"attributes by bytes, escaped", std::move(attributes), Xml::kWriteNoDeclaration,
                   "<a B=\"&#32;lead\" a=\"x&#9;y&#10;\" b=\"&lt;&quot;&amp;>\"/>\r\n"});
  // A single space beside <b/> is written as a line break, which reads back as one space.
  cases.push_back({"mixed content", MixedTree(), Xml::kWriteNoDeclaration,
                   "<r>x\r\n<b/>\r\ny<c k=\"v\">t</c></r>\r\n"});
  // The text " y" would read back as " y ", because the child after it starts on a line of its
  // own.
  cases.push_back({"indented", MixedTree(), Xml::kWriteNoDeclaration | Xml::kWriteIndented,
                   "<r>\r\n\tx\r\n\t<b />\r\n\ty\r\n\t<c k=\"v\">t</c>\r\n</r>\r\n"});
  cases.push_back({"nested indentation", std::move(element), Xml::kWriteNoDeclaration | Xml::kWriteIndented,
                   "<e>\r\n\t<f />\r\n</e>\r\n"});
  cases.push_back({"comment", std::move(comment), Xml::kWriteNoDeclaration,
                   "<r><!-- a-\xE2\x80\x8B-b-\xE2\x80\x8B-\xE2\x80\x8B-c\r\nd- --></r>\r\n"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WriteXml(c.root.get(), c.flags), c.expected);
  }
}


TEST(XmlWriter, NullRootWritesAndFlushesNothing) {
  Testing::FakeOutputFile file;
  EXPECT_TRUE(Xml::WriteDocument(nullptr, file, Xml::kWriteBinary));
  EXPECT_TRUE(file.data.empty());
  EXPECT_EQ(file.flushes, 0);
}

TEST(XmlWriter, FullDiskFailsTheWrite) {
  for (unsigned flags : {0u, Xml::kWriteBinary}) {
    // Room for 8 bytes is too little for either form. The flush count stays at one even though the
    // write fails.
    Testing::FakeOutputFile file(8);
    EXPECT_FALSE(Xml::WriteDocument(MixedTree().get(), file, flags));
    EXPECT_EQ(file.TakeLastError().GetCode(), FileError::kDiskFull);
    EXPECT_EQ(file.flushes, 1);
  }
}

// Trees whose texts stress the writer's white-space and escaping rules.
// Characters that XML cannot hold (NUL and other controls, lone surrogates,
// U+FFFE) go out as character references, which only our reader accepts.
std::vector<std::unique_ptr<Xml::Node>> TrickyTrees(bool withCharactersXmlCannotHold) {
  std::vector<std::wstring> texts = {L"  x  y ", L" ", L"a\nb", L" \n ", L"\t\r\n", L"x]]>\n",
                                     L"]]]>]]", L"<&>\"' \xD83D\xDE00"};
  if (withCharactersXmlCannotHold) {
    texts.insert(texts.end(), {L"\xDC00\xD800", L"\xFFFE\x01", std::wstring(1, L'\0')});
  }
  std::vector<std::unique_ptr<Xml::Node>> trees;
  for (const std::wstring& text : texts) {
    auto root = std::make_unique<Xml::Node>("r");
    // The same text goes into an attribute, a leaf and each place around two children, because the
    // rules for spaces depend on what stands beside them. The last push adds it as the only
    // content of a root.
    root->attributes["a"] = text;
    root->AppendChild(Leaf("c", text));
    root->AppendChild(std::make_unique<Xml::Node>("d"));
    root->texts = {text, text, text};
    trees.push_back(std::move(root));
    trees.push_back(Leaf("r", text));
  }
  // Between children, before the first and after the last.
  for (const std::wstring& text : {std::wstring(L" "), std::wstring(L"  "), std::wstring(L" x"),
                                   std::wstring(L"x "), std::wstring(L" x ")}) {
    auto root = std::make_unique<Xml::Node>("r");
    root->AppendChild(std::make_unique<Xml::Node>("c"));
    root->AppendChild(std::make_unique<Xml::Node>("d"));
    root->texts = {text, text, text};
    trees.push_back(std::move(root));
  }
  // White space kept as it is.
  auto preserve = std::make_unique<Xml::Node>("r");
  preserve->attributes["xml:space"] = L"preserve";
  preserve->AppendChild(Leaf("c", L"  in  ")).attributes["a"] = L" v ";
  preserve->texts = {L"x ", L" \n y"};
  trees.push_back(std::move(preserve));
  return trees;
}

TEST(XmlWriter, DeclarationAndMarkComeFirstOnlyWhenAsked) {
  const auto trees = TrickyTrees(true);
  for (std::size_t i = 0; i < trees.size(); ++i) {
    for (unsigned indented : {0u, Xml::kWriteIndented}) {
      SCOPED_TRACE(testing::Message() << "tree " << i << " indented " << indented);
      // Serves as the reference: each other combination must be exactly this output behind a
      // prefix, with the mark ahead of the declaration.
      const std::string bare = WriteXml(trees[i].get(), indented | Xml::kWriteNoDeclaration);
      EXPECT_EQ(bare.find("<?xml"), std::string::npos);
      EXPECT_EQ(WriteXml(trees[i].get(), indented), kDeclaration + bare);
      EXPECT_EQ(WriteXml(trees[i].get(), indented | Xml::kWriteByteOrderMark),
                std::string("\xEF\xBB\xBF") + kDeclaration + bare);
      EXPECT_EQ(WriteXml(trees[i].get(), indented | Xml::kWriteByteOrderMark | Xml::kWriteNoDeclaration),
                "\xEF\xBB\xBF" + bare);
    }
  }
}

TEST(XmlWriter, UnindentedDocumentsReadBackToTheSameTree) {
  // Looking for a NUL in texts[0] is enough below, since TrickyTrees puts the same text at the
  // start of the root as everywhere else.
  const auto trees = TrickyTrees(true);
  for (std::size_t i = 0; i < trees.size(); ++i) {
    for (unsigned flags : {0u, Xml::kWriteByteOrderMark | Xml::kWriteNoDeclaration, Xml::kWriteBinary}) {
      SCOPED_TRACE(testing::Message() << "tree " << i << " flags " << flags);
      // The binary form's texts end at a NUL.
      if (flags == Xml::kWriteBinary && trees[i]->texts[0].find(L'\0') != std::wstring::npos) continue;
      const std::string written = WriteXml(trees[i].get(), flags);
      const auto result = Testing::ReadXml(written);
      ASSERT_TRUE(result.ok) << written;
      EXPECT_TRUE(Xml::TreesEqual(result.root.get(), trees[i].get())) << written;
    }
  }
}

TEST(XmlWriter, TextToBinaryToTextKeepsTheTree) {
  const std::string text =
      "<?xml version=\"1.0\"?><!-- c --><r a=\"1\" b='x &amp; y'>lead <c k=\"v\">&#x1F600; t</c> mid "
      "<![CDATA[two\nlines]]><c/><d xml:space=\"preserve\">  kept  </d>tail</r>";
  const auto first = Testing::ReadXml(text);
  ASSERT_TRUE(first.ok);
  const auto second = Testing::ReadXml(WriteXml(first.root.get(), Xml::kWriteBinary));
  ASSERT_TRUE(second.ok);
  EXPECT_TRUE(Xml::TreesEqual(first.root.get(), second.root.get()));
  const auto third = Testing::ReadXml(WriteXml(second.root.get(), 0));
  ASSERT_TRUE(third.ok);
  EXPECT_TRUE(Xml::TreesEqual(first.root.get(), third.root.get()));
  // Equal bytes show that the detour through the binary form leaves no trace. The source text is
  // no yardstick, as the first read has already normalised it.
  EXPECT_EQ(WriteXml(first.root.get(), 0), WriteXml(third.root.get(), 0));
}

TEST(XmlWriter, WrittenDocumentsAreWellFormedForXmllint) {
  ORVA_REQUIRE_PEER(TestSupport::RequirePrograms({"xmllint"}));
  TestSupport::TempFolder folder("xml-writer");
  // With --noout xmllint does not print the parsed documents, so whatever it does print is a
  // complaint, and the final check can demand empty output.
  std::vector<std::string> command = {TestSupport::FindProgram("xmllint"), "--noout"};
  const auto trees = TrickyTrees(false);
  for (std::size_t i = 0; i < trees.size(); ++i) {
    for (unsigned flags : {0u, Xml::kWriteIndented | Xml::kWriteByteOrderMark}) {
      const std::string path = folder.Path("tree" + std::to_string(i) + "_flags" + std::to_string(flags) + ".xml");
      TestSupport::WriteFile(path, WriteXml(trees[i].get(), flags));
      command.push_back(path);
    }
  }
  // One run for all documents; its complaints name the file.
  const TestSupport::ProgramResult result = TestSupport::RunProgram(command);
  EXPECT_EQ(result.exitCode, 0) << result.Describe(command);
  EXPECT_EQ(result.errors + result.output, "");
}

}  // namespace
