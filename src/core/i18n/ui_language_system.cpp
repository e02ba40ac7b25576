#include "core/strings/string_utils.h"
#include "core/i18n/ui_language.h"

#include <cctype>
#include <cstdlib>

namespace Common {

namespace {

struct LanguageIdName {
  std::uint16_t id;
  const char* code;
};

// The Windows language ids of the languages a user is likely to prefer.
constexpr LanguageIdName kLanguageIds[] = {
    {0x0404, "zh_TW"}, {0x0804, "zh_CN"}, {0x0C04, "zh_HK"}, {0x1004, "zh_SG"}, {0x1404, "zh_MO"},
    {0x0405, "cs_CZ"}, {0x0406, "da_DK"}, {0x0407, "de_DE"}, {0x0807, "de_CH"}, {0x0C07, "de_AT"},
    {0x0408, "el_GR"}, {0x0409, "en_US"}, {0x0809, "en_GB"}, {0x0C09, "en_AU"}, {0x1009, "en_CA"},
    {0x040A, "es_ES"}, {0x080A, "es_MX"}, {0x0C0A, "es_ES"}, {0x040B, "fi_FI"}, {0x040C, "fr_FR"},
    {0x080C, "fr_BE"}, {0x0C0C, "fr_CA"}, {0x100C, "fr_CH"}, {0x040D, "he_IL"}, {0x040E, "hu_HU"},
    {0x0410, "it_IT"}, {0x0411, "ja_JP"}, {0x0412, "ko_KR"}, {0x0413, "nl_NL"}, {0x0414, "nb_NO"},
    {0x0415, "pl_PL"}, {0x0416, "pt_BR"}, {0x0816, "pt_PT"}, {0x0418, "ro_RO"}, {0x0419, "ru_RU"},
    {0x041D, "sv_SE"}, {0x041F, "tr_TR"}, {0x0422, "uk_UA"}, {0x0423, "be_BY"}, {0x0425, "et_EE"},
    {0x0426, "lv_LV"}, {0x0427, "lt_LT"}, {0x043F, "kk_KZ"}, {0x0402, "bg_BG"}, {0x041A, "hr_HR"},
};

// "ru_RU.UTF-8@euro" gives "ru_RU"; the C locale and other non-languages
// give the empty text.
std::string LocaleLanguage(const std::string& locale) {
  std::string name = locale.substr(0, locale.find_first_of(".@"));
  if (name.size() < 2 || !std::islower(static_cast<unsigned char>(name[0])) ||
      !std::islower(static_cast<unsigned char>(name[1]))) {
    return std::string();
  }
  return name;
}

std::string HostVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::string LanguageIdToCode(std::uint16_t languageId) {
  for (const LanguageIdName& entry : kLanguageIds) {
    if (entry.id == languageId) return entry.code;
  }
  return std::string();
}

std::vector<std::string> GetSystemLanguageCodes() {
  // The host's locale stands for the user's preferred UI languages: the
  // LANGUAGE list first, then the locale of messages.
  std::vector<std::string> locales = Split(HostVariable("LANGUAGE"), ':');
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string value = HostVariable(name);
    if (!value.empty()) {
      locales.push_back(std::move(value));
      break;
    }
  }
  std::vector<std::string> codes;
  for (const std::string& locale : locales) {
    std::string code = NormalizeLanguageCode(LocaleLanguage(locale).c_str());
    if (!code.empty()) codes.push_back(std::move(code));
  }
  return codes;
}

}  // namespace Common
