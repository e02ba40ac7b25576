/*
 * Checks how language codes are normalized, where the preferred languages come from and who is
 * told when they change. Text from a caller, the host locale or the registry ends up as a short
 * code such as "zh_TW", and unusable text leaves the current list alone. The list and the
 * listeners are shared by the whole process, so the tests set a known language first and remove
 * their listeners at the end. HostLocale and TestMachine supply the surroundings that the results
 * depend on.
 */
#include "core/i18n/ui_language.h"

#include <gtest/gtest.h>

#include "support/machine_fixture.h"
#include "support/scoped_environment.h"
#include "platform/registry/registry.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Common;

namespace {

// A region is dropped unless its variant is kept apart: de-DE becomes de, but pt_BR stays. Hong
// Kong and Macau map to zh_TW, and null or one-letter text gives an empty code.
TEST(UILanguage, NormalizesCodesOfAnyOrigin) {
  struct Case {
    const char* text;
    const char* code;
  };
  const Case cases[] = {
      {nullptr, ""},       {"", ""},           {"e", ""},           {"en_US", "en"},
      {"de-DE", "de"},     {"zh_CN", "zh"},    {"zh_TW", "zh_TW"},  {"zh_HK", "zh_TW"},
      {"zh_MO", "zh_TW"},  {"zh_Hant_TW", "zh_TW"}, {"en_UK", "en_GB"}, {"en_GB", "en_GB"},
      {"es_MX", "es_MX"},  {"pt_BR", "pt_BR"}, {"pt_PT", "pt"},     {"ru", "ru"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizeLanguageCode(c.text), c.code) << (c.text ? c.text : "(null)");
  }
}

TEST(UILanguage, FallbacksAndLanguageIds) {
  EXPECT_EQ(GetFallbackLanguage("zh_TW"), "zh");
  // Fallback does not always shorten a code: plain es leads to es_ES, while pt and zh end the
  // chain with an empty string.
  EXPECT_EQ(GetFallbackLanguage("es"), "es_ES");
  EXPECT_EQ(GetFallbackLanguage("pt_BR"), "pt");
  EXPECT_EQ(GetFallbackLanguage("pt"), "");
  EXPECT_EQ(GetFallbackLanguage("zh"), "");
  EXPECT_EQ(LanguageIdToCode(0x0409), "en_US");
  // The id gives the raw code zh_HK; turning that into zh_TW is left to NormalizeLanguageCode.
  // Unknown ids give an empty string.
  EXPECT_EQ(LanguageIdToCode(0x0C04), "zh_HK");
  EXPECT_EQ(LanguageIdToCode(0x0419), "ru_RU");
  EXPECT_EQ(LanguageIdToCode(0x7FFF), "");
}

// Sets host variables for the life of the object and puts the old ones back.
class HostLocale {
 public:
  explicit HostLocale(const std::vector<std::pair<const char*, const char*>>& values) {
    // All four variables are overridden, with null for those a case omits, so the developer's own
    // locale cannot alter the expected lists.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = nullptr;
      for (const auto& [given, text] : values) {
        if (std::string(given) == name) value = text;
      }
      variables_.push_back(std::make_unique<TestSupport::ScopedEnvironment>(name, value));
    }
  }

 private:
  // Each element handles a different variable, so the order in which they are destroyed does not
  // matter. The pointers let the vector grow without moving the guards.
  std::vector<std::unique_ptr<TestSupport::ScopedEnvironment>> variables_;
};

TEST(UILanguage, SystemLanguagesComeFromTheHostLocale) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> locale;
    std::vector<std::string> codes;
    std::vector<std::string> defaults;
  };
  // LANGUAGE is a colon-separated list that comes before LANG, so zh_HK:en_US plus de_DE gives
  // zh_TW, en, de. LC_ALL hides LANG, and the C locale names no language, which leaves the default
  // en.
  const Case cases[] = {
      {{{"LANG", "ru_RU.UTF-8"}}, {"ru"}, {"ru"}},
      {{{"LANGUAGE", "zh_HK:en_US"}, {"LANG", "de_DE.UTF-8"}}, {"zh_TW", "en", "de"}, {"zh_TW", "en", "de"}},
      {{{"LC_ALL", "pt_BR.UTF-8"}, {"LANG", "fr_FR"}}, {"pt_BR"}, {"pt_BR"}},
      {{{"LANG", "C.UTF-8"}}, {}, {"en"}},
      {{}, {}, {"en"}},
  };
  for (const Case& c : cases) {
    HostLocale locale(c.locale);
    EXPECT_EQ(GetSystemLanguageCodes(), c.codes);
    EXPECT_EQ(GetDefaultUILanguages(), c.defaults);
  }
}

// Listeners are plain functions without a context argument, so they record their calls in this
// global.
std::vector<std::string> gCalls;
void ListenerA() { gCalls.push_back("A"); }
void ListenerB() { gCalls.push_back("B"); }
void RegistersB() {
  gCalls.push_back("R");
  AddUILanguageListener(&ListenerB);
}

// Leaves the listeners of a test behind it.
struct ListenerScope {
  // Runs even when an ASSERT leaves the test early. Removing a listener that was not registered
  // does nothing, so one list serves all tests.
  ~ListenerScope() {
    for (UILanguageListener l : {&ListenerA, &ListenerB, &RegistersB}) RemoveUILanguageListener(l);
    gCalls.clear();
  }
};

TEST(UILanguage, SettingALanguageReplacesTheListAndCallsListenersOnChangeOnly) {
  ListenerScope scope;
  ASSERT_TRUE(SetUILanguage("de"));
  AddUILanguageListener(&ListenerA);
  AddUILanguageListener(&ListenerA);  // once only
  // Registering calls the listener at once; the second registration of the same function adds
  // neither a call nor an entry.
  EXPECT_EQ(gCalls, std::vector<std::string>{"A"});

  struct Step {
    const char* text;
    bool result;
    std::vector<std::string> list;
    // Running total, including the call made at registration. It stays at 2 for "ru" after
    // "ru_RU", since both normalize to the same code, and for rejected text.
    std::size_t calls;
  };
  const Step steps[] = {
      {"ru_RU", true, {"ru"}, 2}, {"ru", true, {"ru"}, 2},  {"x", false, {"ru"}, 2},
      {"", false, {"ru"}, 2},     {"zh_Hant_TW", true, {"zh_TW"}, 3}, {"en_UK", true, {"en_GB"}, 4},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(SetUILanguage(step.text), step.result) << step.text;
    EXPECT_EQ(GetUILanguagePreferences(), step.list) << step.text;
    EXPECT_EQ(gCalls.size(), step.calls) << step.text;
  }
  RemoveUILanguageListener(&ListenerB);  // never registered: harmless
  RemoveUILanguageListener(&ListenerA);
  SetUILanguage("de");
  EXPECT_EQ(gCalls.size(), 4u);
}

TEST(UILanguage, ListenerRegisteredDuringAFirstCallRunsBeforeIt) {
  ListenerScope scope;
  SetUILanguage("en");
  AddUILanguageListener(&RegistersB);
  // RegistersB runs on registration and adds ListenerB, which is called immediately inside that
  // call.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"R", "B"}));
  gCalls.clear();
  SetUILanguage("ru");
  // ListenerB now precedes the listener that added it. RegistersB tries to add it again, but a
  // duplicate causes no further call.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"B", "R"}));
  SetUILanguage("en");
}

void WriteLanguage(std::uint32_t type, const std::u16string& text) {
  Platform::HKEY key = nullptr;
  ASSERT_EQ(Platform::RegCreateKeyEx(Platform::HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorbel\\Global", 0,
                                     nullptr, 0, Platform::Win32::KEY_ALL_ACCESS, nullptr, &key, nullptr),
            0u);
  std::vector<std::uint8_t> data;
  for (char16_t unit : text + u'\0') {
    data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    data.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  // The bytes are the same whatever the type, so the REG_BINARY case differs from valid text in
  // its type alone.
  ASSERT_EQ(Platform::RegSetValueEx(key, L"language", 0, type, data.data(),
                                    static_cast<std::uint32_t>(data.size())),
            0u);
  Platform::RegCloseKey(key);
}

TEST(UILanguage, TheMachineWideLanguageIsAppliedWhenItIsShortText) {
  TestMachine machine;
  using namespace Platform::Win32;
  struct Case {
    std::uint32_t type;
    std::u16string value;
    std::vector<std::string> list;
  };
  const Case cases[] = {
      {REG_SZ, u"pt_BR", {"pt_BR"}},
      {REG_SZ, u"zh_Hant_TW", {"de"}},  // 10 characters: ignored
      {REG_EXPAND_SZ, u"ru", {"ru"}},
      {REG_BINARY, u"ru", {"de"}},
      {REG_SZ, u"x", {"de"}},
  };
  for (const Case& c : cases) {
    // Resetting to German makes an ignored registry value visible, because the list then still
    // says de.
    SetUILanguage("de");
    WriteLanguage(c.type, c.value);
    ApplyRegistryUILanguage();
    EXPECT_EQ(GetUILanguagePreferences(), c.list);
  }
  char buffer[4] = "abc";
  WriteLanguage(REG_SZ, u"ru_RU");
  // "ru_RU" needs six characters with its terminator and the buffer holds four, so the read fails
  // and leaves the buffer untouched.
  EXPECT_FALSE(ReadRegistryUILanguage(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "abc");
  SetUILanguage("en");
}

TEST(UILanguage, NoMachineWideLanguageLeavesTheList) {
  TestMachine machine;
  SetUILanguage("de");
  ApplyRegistryUILanguage();
  EXPECT_EQ(GetUILanguagePreferences(), std::vector<std::string>{"de"});
  SetUILanguage("en");
}

}  // namespace
