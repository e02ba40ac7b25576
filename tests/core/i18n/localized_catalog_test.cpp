/*
 * Checks message catalogs and string resources against an in-memory archive instead of a real
 * package. CatalogBlock builds binary catalogs, Archive stores good and damaged ones once per
 * process, and the fixture installs Provide as the source before each test. The tests then switch
 * the process-wide language and compare the looked-up text with the Russian entries or the
 * built-in English catalog. Because that language outlives a test, the fixture returns to English
 * afterwards.
 */
#include "core/i18n/localized_catalog.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/fileobj/module_zip_access.h"
#include "core/i18n/resource_strings.h"
#include "core/i18n/ui_language.h"
#include "core/fake_resource_archive.h"

#include <string>
#include <vector>

using namespace Common;

namespace {

// A catalog block of this build: the key Success says `success`, every other
// key says `other`.
std::vector<std::uint8_t> CatalogBlock(const std::u16string& success, const std::u16string& other,
                                       std::uint32_t setId = kMessageSetId, int sizeSkew = 0) {
  // The block starts with two 32-bit fields, total size and set id, followed by one 32-bit slot
  // per message. The texts come after this table.
  const std::size_t table = 8 + 4 * std::size_t{Msg::kCount};
  std::vector<std::uint8_t> block(table, 0);
  auto put = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) block[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  auto append = [&](const std::u16string& text) {
    const std::size_t at = block.size();
    // Adding u'\0' makes the loop store the terminator too. Units are written low byte first, so
    // the layout does not depend on the host's byte order.
    for (char16_t unit : text + u'\0') {
      block.push_back(static_cast<std::uint8_t>(unit & 0xFF));
      block.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return at;
  };
  const std::size_t otherAt = append(other);
  const std::size_t successAt = append(success);
  for (std::uint32_t i = 0; i < Msg::kCount; ++i) {
    const std::size_t slot = 8 + 4 * std::size_t{i};
    // Msg::Success is compared with a slot's byte position, not with the index i: a message id is
    // the offset of its slot in the block.
    const std::size_t target = 8 + 4 * std::size_t{i} == Msg::Success ? successAt : otherAt;
    // Slots hold distances from themselves, not from the block start. A slot at 8 whose text
    // begins at 100 stores 92.
    put(slot, static_cast<std::uint32_t>(target - slot));
  }
  // Written last because the size is known only after both texts are appended. A nonzero sizeSkew
  // makes the header disagree with the real length.
  put(0, static_cast<std::uint32_t>(block.size() + sizeSkew));
  put(4, setId);
  return block;
}

// Converts unit by unit, which is enough for test texts without surrogate pairs.
std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

const std::u16string kRussianSuccess = u"Успешно";
const std::u16string kRussianTitle = u"Установка агента";

FakeResourceArchive& Archive() {
  static FakeResourceArchive* const archive = [] {
    auto* made = new FakeResourceArchive();
    made->Put(L"orva-setup.msg", std::string());  // English is built in
    made->Put(L"ru/orva-setup.msg", CatalogBlock(kRussianSuccess, u"Текст"));
    // German carries a foreign set id and French claims one byte more than it has; both are
    // otherwise well formed, so each tests one check.
    made->Put(L"de/orva-setup.msg", CatalogBlock(u"Erfolg", u"Text", kMessageSetId - 1));
    made->Put(L"fr/orva-setup.msg", CatalogBlock(u"Succès", u"Texte", kMessageSetId, 1));
    made->Put(L"locales", std::string("en,ru"));
    made->Put(L"resource.xml", std::string(
        "<resource><string name=\"Title\">Agent setup</string>"
        "<string name=\"Empty\"/></resource>"));
    // These UTF-8 bytes must spell kRussianTitle, which the first test compares with the parsed
    // resource.
    const std::string russian =
        "<resource><string name=\"Title\">\xD0\xA3\xD1\x81\xD1\x82\xD0\xB0\xD0\xBD\xD0\xBE"
              "\xD0\xB2\xD0\xBA\xD0\xB0 \xD0\xB0\xD0\xB3\xD0\xB5\xD0\xBD\xD1\x82\xD0\xB0</string>"
              "</resource>";
    made->Put(L"ru/resource.xml", russian);
    return made;
  }();
  return *archive;
}

ResourceArchive* Provide() { return &Archive(); }

class LocalizedCatalog : public ::testing::Test {
 protected:
  void SetUp() override { SetModuleZipProvider(&Provide); }
  void TearDown() override { SetUILanguage("en"); }
};

TEST_F(LocalizedCatalog, TextsFollowTheLanguageAndOldPointersStayValid) {
  SetUILanguage("ru");
  const wchar_t* russian = GetLocalizedString(Msg::Success);
  EXPECT_EQ(std::wstring(russian), Wide(kRussianSuccess));
  EXPECT_EQ(GetUILanguage(), "ru");
  const wchar_t* title = FindStringResource("Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(std::wstring(title), Wide(kRussianTitle));

  SetUILanguage("en");
  EXPECT_STREQ(GetLocalizedString(Msg::Success), GetBuiltinCatalog().Text(Msg::Success));
  EXPECT_EQ(GetUILanguage(), "en");
  ASSERT_NE(FindStringResource("Title"), nullptr);
  EXPECT_STREQ(FindStringResource("Title"), L"Agent setup");
  // Texts handed out while Russian was current still read Russian.
  EXPECT_EQ(std::wstring(russian), Wide(kRussianSuccess));
  EXPECT_EQ(std::wstring(title), Wide(kRussianTitle));
}

TEST_F(LocalizedCatalog, DamagedOrMissingCatalogsGiveEnglish) {
  GetLocalizedString(Msg::Success);  // the loader is registered
  struct Case {
    const char* language;
    const char* found;  // GetUILanguage
  };
  // A damaged catalog still reports its own language while its texts fall back to English. Italian
  // has no entries at all, so the reported language is English as well.
  const Case cases[] = {{"de", "de"}, {"fr", "fr"}, {"it", "en"}};
  for (const Case& c : cases) {
    // Starting from Russian shows that the failed load really replaces the earlier catalog;
    // leftover Russian text would fail the comparison.
    SetUILanguage("ru");
    SetUILanguage(c.language);
    EXPECT_STREQ(GetLocalizedString(Msg::Success), GetBuiltinCatalog().Text(Msg::Success)) << c.language;
    EXPECT_EQ(GetUILanguage(), c.found);
  }
}

TEST_F(LocalizedCatalog, TextInAnotherLanguageLeavesTheCurrentCatalog) {
  SetUILanguage("en");
  EXPECT_EQ(GetLocalizedStringFor(Msg::Success, "ru"), Wide(kRussianSuccess));
  EXPECT_EQ(GetLocalizedStringFor(Msg::Success, "de"), GetBuiltinCatalog().Text(Msg::Success));
  EXPECT_EQ(GetLocalizedStringFor(Msg::Success, "it"), GetBuiltinCatalog().Text(Msg::Success));
  EXPECT_STREQ(GetLocalizedString(Msg::Success), GetBuiltinCatalog().Text(Msg::Success));
  // The list matches the "locales" entry: German and French have catalogs in the archive but are
  // not named there.
  EXPECT_EQ(GetAvailableLanguages(), (std::vector<std::string>{"en", "ru"}));
}

TEST_F(LocalizedCatalog, MissingStringResourceThrowsCode25WithItsName) {
  SetUILanguage("en");
  // A resource that exists without text gives an empty string, not the null or the error of a
  // missing one.
  EXPECT_STREQ(FindStringResource("Empty"), L"");
  try {
    GetStringResource("NoSuchName");
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.GetCode(), kStringResourceNotFoundCode);
    const ErrorNode* node = error.GetNode();
    ASSERT_NE(node->type->GetTextParamA(node, "token"), nullptr);
    EXPECT_STREQ(node->type->GetTextParamA(node, "token"), "NoSuchName");
  }
}

}  // namespace
