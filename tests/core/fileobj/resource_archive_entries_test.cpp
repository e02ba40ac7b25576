/*
 * Checks the lookup of resource entries by language and of strings inside an XML entry. Entries at
 * the root serve English, and a folder named after the language code holds a translation; the
 * preferred lookup tries the current UI language and falls back to the root. That language is
 * process-wide, so the tests that change it set English again when they end.
 */
#include "core/fileobj/resource_archive_entries.h"

#include <gtest/gtest.h>

#include "core/i18n/resource_strings.h"
#include "core/i18n/ui_language.h"
#include "core/fake_resource_archive.h"

#include <string>

using namespace Common;

namespace {

std::string ReadAll(si_file& file) {
  std::string text(static_cast<std::size_t>(file.Size()), '\0');
  file.Read(text.data(), text.size());
  return text;
}

class ResourceEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    archive_.Put(L"resource.xml", std::string("root"));
    archive_.Put(L"ru/resource.xml", std::string("russian"));
    archive_.Put(L"empty", std::string());
  }
  void TearDown() override { SetUILanguage("en"); }
  FakeResourceArchive archive_;
};

TEST_F(ResourceEntries, EntriesInAGivenLanguage) {
  struct Case {
    const char* code;
    const char* content;  // null: no entry
  };
  // An explicit code gets no fallback: de has no folder, so the result is null and not the root
  // entry. An empty code does not mean the root either.
  const Case cases[] = {{"en", "root"}, {"ru", "russian"}, {"de", nullptr}, {"", nullptr}};
  for (const Case& c : cases) {
    auto entry = OpenResourceEntry(&archive_, "resource.xml", c.code);
    if (c.content == nullptr) {
      EXPECT_EQ(entry, nullptr) << c.code;
    } else {
      ASSERT_NE(entry, nullptr) << c.code;
      EXPECT_EQ(ReadAll(*entry), c.content);
    }
  }
  EXPECT_EQ(OpenResourceEntry(nullptr, "resource.xml"), nullptr);
}

TEST_F(ResourceEntries, PreferredLanguageElseTheRoot) {
  struct Case {
    const char* language;
    const char* content;
    const char* found;
  };
  // The language reported is that of the entry found, so a request for de that ends at the root
  // answers en.
  const Case cases[] = {{"ru", "russian", "ru"}, {"de", "root", "en"}, {"en", "root", "en"}};
  for (const Case& c : cases) {
    SetUILanguage(c.language);
    std::string language;
    auto entry = OpenPreferredResourceEntry(archive_, "resource.xml", &language);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(ReadAll(*entry), c.content);
    EXPECT_EQ(language, c.found);
    EXPECT_EQ(FindResourceEntryLanguage(&archive_, "resource.xml"), c.found);
  }
  SetUILanguage("ru");
  // A missing entry still answers en, so this result does not prove that the entry exists. Without
  // an archive the answer is an empty string.
  EXPECT_EQ(FindResourceEntryLanguage(&archive_, "missing"), "en");
  EXPECT_EQ(FindResourceEntryLanguage(nullptr, "resource.xml"), "");
}

TEST_F(ResourceEntries, WholeEntriesAreReadAndEmptyOnesGiveNull) {
  SetUILanguage("ru");
  std::uint32_t size = 0;
  auto bytes = ReadResourceEntry(&archive_, "resource.xml", nullptr, &size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.get()), size), "russian");
  // An empty entry and a missing one both give null, so a caller cannot tell them apart by the
  // result.
  EXPECT_EQ(ReadResourceEntry(&archive_, "empty"), nullptr);
  EXPECT_EQ(ReadResourceEntry(&archive_, "missing"), nullptr);
  EXPECT_EQ(ReadResourceEntry(nullptr, "resource.xml"), nullptr);
}

TEST(XmlResourceDynamic, FindsStringsAndReloadsAfterALanguageChange) {
  FakeResourceArchive archive;
  // B occurs twice: first on an element of another name, which the search must pass over, then on
  // a string behind one that contains a child element.
  archive.Put(L"strings.xml", std::string(
      "<resource><string name=\"A\">first</string><other name=\"B\">skipped</other>"
      "<string name=\"Odd\">x<b/>y</string><string name=\"B\">second</string>"
      "<string name=\"E\"></string></resource>"));
  archive.Put(L"ru/strings.xml", std::string("<resource><string name=\"A\">pervyi</string></resource>"));
  SetUILanguage("en");
  auto resource = XmlResourceDynamic::Create(&archive, "strings.xml");
  ASSERT_NE(resource, nullptr);
  const wchar_t* first = resource->FindString("A");
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first, L"first");
  // The element with a child of its own is passed (with a report) on the way.
  ASSERT_NE(resource->FindString("B"), nullptr);
  EXPECT_STREQ(resource->FindString("B"), L"second");
  // An empty element gives an empty string, as opposed to the null of an unknown name.
  EXPECT_STREQ(resource->FindString("E"), L"");
  EXPECT_EQ(resource->FindString("missing"), nullptr);
  EXPECT_EQ(FindXmlResourceString(nullptr, "A"), nullptr);

  // No reload is asked for: the lookup itself notices the new language. The text handed out before
  // the change must stay readable.
  SetUILanguage("ru");
  EXPECT_STREQ(resource->FindString("A"), L"pervyi");
  EXPECT_STREQ(first, L"first");
  SetUILanguage("en");
}

TEST(XmlResourceDynamic, NoLoadableEntryGivesNoObject) {
  FakeResourceArchive archive;
  // This entry can be opened but its XML is cut off, so creation fails at parsing and not at the
  // lookup.
  archive.Put(L"broken.xml", std::string("<resource><string"));
  EXPECT_EQ(XmlResourceDynamic::Create(&archive, "broken.xml"), nullptr);
  EXPECT_EQ(XmlResourceDynamic::Create(&archive, "missing.xml"), nullptr);
  EXPECT_EQ(XmlResourceDynamic::Create(nullptr, "missing.xml"), nullptr);
}

}  // namespace
