/*
 * Pins the exact spelling of the shared text constants by comparing each with a literal from a
 * table in one loop.
 */
#include "ui/widgets/design/shared_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace OrvaInstaller;

struct NamedText {
  const wchar_t* actual;
  const wchar_t* expected;
};

TEST(SharedTextsTest, EachNameHasItsFixedValue) {
  // The spellings are exact, so small irregularities count: device-flow has no "by-" in front,
  // unlike by-token, and the www prefix stands without a dot.
  const NamedText texts[] = {
      {ProductUnit, L"product"},
      {RegistrationUnit, L"registration"},
      {HttpProxyUnit, L"httpProxy"},
      {InstallationFilesUnit, L"installationFiles"},
      {IntermediateSettingsUnit, L"intermediateSettings"},
      {MsiPropertiesGeneratorsUnit, L"msiPropertiesGenerators"},
      {MetaInformationUnit, L"metaInformation"},
      {ComponentsOptionsUnit, L"componentsOptions"},
      {GuiTreeUnit, L"guiTree"},
      {CommandLineComponent, L"commandLine"},
      {TrueText, L"1"},
      {FalseText, L"0"},
      {SkipRegistration, L"skip"},
      {RegistrationByCredentials, L"by-credentials"},
      {RegistrationByToken, L"by-token"},
      {RegistrationByDeviceFlow, L"device-flow"},
      {RegistrationByScript, L"script"},
      {CaFromSystemStore, L"https-ca-system"},
      {CaFromBundle, L"https-ca-bundle"},
      {PinnedPublicKey, L"https-pinned-public-key"},
      {SystemKind, L"system"},
      {NewAccountKind, L"new"},
      {CustomKind, L"custom"},
      {LinkPrefixHttp, L"http://"},
      {LinkPrefixHttps, L"https://"},
      {LinkPrefixWww, L"www"},
      {LinkPrefixFile, L"file://"},
  };
  // The wstring around the left side makes this compare characters; two bare pointers would be
  // compared by address. EXPECT, not ASSERT, lets the loop go on and report all wrong rows in one
  // run.
  for (const NamedText& text : texts) EXPECT_EQ(std::wstring(text.actual), text.expected);
}

}  // namespace
