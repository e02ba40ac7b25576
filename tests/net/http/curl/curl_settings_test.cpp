/*
 * Checks the curl settings that are read from the registry, on a test machine whose registry view
 * probes are reset first. One test stores values that differ from what the readers return when
 * nothing is stored, so a reader that looked under a translated name would miss them and fail. The
 * other reads an empty machine and expects both checks on and no CA location.
 */
#include "net/http/curl/curl_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/i18n/catalog.h"
#include "core/registry/registry_key.h"
#include "support/machine_fixture.h"

namespace {

constexpr wchar_t kKey[] = L"SOFTWARE\\Quorbel\\Keepmere\\Settings\\CurlOptions";

// Every text of the built-in catalog replaced by one translation.
class TranslatedCatalog {
 public:
  explicit TranslatedCatalog(const std::wstring& text) : text_(text) {
    const Common::MessageCatalog& builtin = Common::GetBuiltinCatalog();
    slots_.assign(builtin.slotCount, text_.c_str());
    // The end pointer lies one past the terminating null: for "Traduit", with 7 characters, it is
    // start plus 8. The pointers lead into text_ and slots_, so both must outlive the catalog's
    // use.
    catalog_ = {text_.c_str(), text_.c_str() + text_.size() + 1, slots_.data(), builtin.slotCount};
    Common::SetCurrentCatalog(catalog_);
  }
  // The built-in catalog has to be current again before text_ and slots_ are destroyed.
  ~TranslatedCatalog() { Common::SetCurrentCatalog(Common::GetBuiltinCatalog()); }

 private:
  std::wstring text_;
  std::vector<const wchar_t*> slots_;
  Common::MessageCatalog catalog_{};
};

TEST(CurlSettings, RegistryNamesDoNotFollowTheTranslation) {
  TestMachine machine;
  Windows::ResetViewProbesForTesting();
  const Windows::RegistryKey key(Platform::HKEY_LOCAL_MACHINE, 1);
  ASSERT_TRUE(key.SetDWord(kKey, L"VerifyHost", 0));
  ASSERT_TRUE(key.SetDWord(kKey, L"VerifyPeer", 0));
  ASSERT_TRUE(key.SetString(kKey, L"CACertificatesLocation", L"/etc/ca.pem", Platform::Win32::REG_SZ));

  for (const wchar_t* translation : {L"", L"Traduit"}) {
    std::unique_ptr<TranslatedCatalog> catalog;
    if (*translation != 0) catalog = std::make_unique<TranslatedCatalog>(translation);
    EXPECT_EQ(Http::ReadVerifyHostSetting(), 0);
    EXPECT_EQ(Http::ReadVerifyPeerSetting(), 0);
    EXPECT_EQ(Http::GetCACertificatesLocation(), "/etc/ca.pem");
  }
}

TEST(CurlSettings, MissingValuesKeepVerificationOn) {
  TestMachine machine;
  Windows::ResetViewProbesForTesting();
  EXPECT_EQ(Http::ReadVerifyHostSetting(), 1);
  EXPECT_EQ(Http::ReadVerifyPeerSetting(), 1);
  EXPECT_EQ(Http::GetCACertificatesLocation(), "");
}

}  // namespace
