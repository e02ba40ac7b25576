/*
 * Checks how WebSetup fetches and reads a small XML document that names a build and a download
 * address. WebSetup takes no address: each test first writes one to the registry with PointAt and
 * then constructs the object, which downloads and parses at once and throws on failure. The tests
 * then compare the parsed values, or the error code and whether a cause lies behind it.
 */
#include "installer/domain/web/web_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/registry/registry_functions.h"
#include "core/xml/xml_errors.h"
#include "installer/domain/files/installation_document_limit.h"
#include "installer/domain/text/installer_text.h"
#include "installer/domain/web/web_server_test.h"
#include "platform/registry/registry.h"

namespace {

using WebSetupDocument = WebTest::WebServerTest;

// Has to run before WebSetup is constructed, as the address is looked up during construction.
void PointAt(const std::string& url) {
  Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorbel\\Installer\\Debug", L"WebSetupUrl64",
                             Common::Utf8ToWString(url));
}

TEST_F(WebSetupDocument, TheSampleDocumentGivesBuildAndUrl) {
  PointAt(nginx_->HttpsUrl() + "/web-setup.xml");
  EnterpriseInstaller::WebSetup setup(nginx_->CaPath(), WebTest::QuickRetry(0));
  EXPECT_EQ(setup.GetBuild(), 41198u);
  EXPECT_EQ(setup.GetUrl(), L"https://localhost/18.1.41198/orva-setup.exe");
  // The opening piece carries the whole document: one request, no HEAD.
  EXPECT_EQ(nginx_->TakeRequests(1), std::vector<std::string>{"GET /web-setup.xml \"bytes=0-65535\" 206"});
}

TEST_F(WebSetupDocument, VersionPlaceholderInTheAddress) {
  const std::string version = EnterpriseInstaller::GetProductVersion();
  // The file is put under a folder named after the product version, so it is found only if
  // {version} in the registry value was filled in.
  nginx_->Put(version + "/ws.xml", "<web-setup build=\"7\" url=\"u\"/>");
  PointAt(nginx_->HttpsUrl() + "/{version}/ws.xml");
  EXPECT_EQ(EnterpriseInstaller::WebSetup(nginx_->CaPath(), WebTest::QuickRetry(0)).GetBuild(), 7u);
}

TEST_F(WebSetupDocument, MalformedDocuments) {
  struct Case {
    const char* what;
    const char* document;  // null: not on the server
    std::uint32_t code;
    std::uint32_t build;
  };
  // The build number is read leniently: leading blanks are skipped and reading stops at the first
  // character that is no digit, so "  12x" gives 12 and "abc" gives 0 without an error. The root's
  // name is matched with its case, and both attributes must be present.
  const Case cases[] = {
      {"no digits in build", "<web-setup build=\"abc\" url=\"u\"/>", 0, 0},
      {"blanks and a tail", "<web-setup build=\"  12x\" url=\"u\"/>", 0, 12},
      {"root in other case", "<Web-Setup build=\"1\" url=\"u\"/>", 0x01760008, 0},
      {"no url", "<web-setup build=\"1\"/>", 0x01760008, 0},
      {"no build", "<web-setup url=\"u\"/>", 0x01760008, 0},
      {"not XML", "web-setup", 0x01760008, 0},
      {"cut short", "<web-setup build=\"1\" url=\"u\"", 0x01760008, 0},
      {"missing", nullptr, 0x01760009, 0},
  };
  for (const Case& c : cases) {
    // Removes the previous case's document, so that the case with a null document meets a real
    // 404.
    std::filesystem::remove(nginx_->Www() + "/case.xml");
    if (c.document != nullptr) nginx_->Put("case.xml", c.document);
    PointAt(nginx_->HttpsUrl() + "/case.xml");
    try {
      EnterpriseInstaller::WebSetup setup(nginx_->CaPath(), WebTest::QuickRetry(0));
      // Reached only when construction succeeded, so a case that expects an error fails here if
      // none was thrown.
      EXPECT_EQ(c.code, 0u) << c.what;
      EXPECT_EQ(setup.GetBuild(), c.build) << c.what;
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), c.code) << c.what;
      // Only the missing document has a cause, from the failed transfer; a document that arrived
      // but cannot be used is reported without one.
      EXPECT_EQ(error.GetCause().IsSet(), c.code == 0x01760009) << c.what;
    }
  }
}

// A document beyond the bound is refused with the size as the reason, not read whole.
TEST_F(WebSetupDocument, ADocumentBeyondTheBoundIsRefused) {
  // The filler alone is as long as the bound and the markup around it adds 29 bytes. The document
  // is otherwise well formed, so its size is the only reason to refuse it.
  nginx_->Put("huge.xml", "<web-setup build=\"1\" url=\"" +
                              std::string(EnterpriseInstaller::kMaxInstallationDocumentBytes, 'u') + "\"/>");
  PointAt(nginx_->HttpsUrl() + "/huge.xml");
  try {
    EnterpriseInstaller::WebSetup setup(nginx_->CaPath(), WebTest::QuickRetry(0));
    ADD_FAILURE() << "read a document beyond the bound";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x01760008u);
    // The outer code equals that of a malformed document, so the cause is what tells an oversized
    // one apart.
    EXPECT_EQ(error.GetCause().GetCode(), Xml::ErrorCode::kDocumentTooLarge) << error.GetFullTextUtf8();
  }
}

}  // namespace
