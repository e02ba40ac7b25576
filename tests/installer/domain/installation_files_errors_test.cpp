/*
 * Checks that MakeFilesError turns a code and up to two arguments into an error with the right
 * catalog text, and that an optional cause is linked behind it. A table pairs codes with finished
 * texts, and one loop builds and checks an error for each row. A separate test covers the chain.
 */
#include "installer/domain/files/installation_files_errors.h"

#include <gtest/gtest.h>

#include <cstring>

namespace EnterpriseInstaller {
namespace {

struct TextCase {
  std::uint32_t code;
  const wchar_t* text;
};

// Every text with "{0}" = A and "{1}" = B, so a swapped or missing placeholder shows.
const TextCase kTexts[] = {
    {0x01760001, L"An internal error has occurred."},
    {0x01760002, L"Failed to open folder 'A'."},
    {0x01760003, L"Failed to open file 'A' in folder 'B'."},
    {0x01760004, L"File 'A' obtained by the loader can be found neither locally nor on the web."},
    {0x01760006, L"The file operation has been canceled by user."},
    {0x01760008, L"TEXT_ENTERPRISE_INSTALLER_INSTALLER_FILES_ERROR_CORRUPTED_CONFIGURATION"},
    {0x01760009, L"Cannot find the installation files on the server."},
    {0x0176000C, L"Failed to open file 'A'."},
    {0x0176000D, L"Failed to open file 'A'."},
    {0x0176000E, L"Failed to extract file 'A' from 'B'."},
    {0x0176000F, L"Failed to open installer files in 'A'."},
    {0x0176001B, L"Failed to download installation file 'A' from the server."},
    {0x0176001C, L"Failed to download the file."},
    {0x0176001D, L"The server has returned response code 'A'."},
    {0x0176001E, L"Failed to verify the security certificate of the file."},
    {0x0176001F, L"The security certificate of file 'A' is invalid."},
    {0x01760022, L"Failed to create file 'A' in folder 'B'."},
    {0x01760023, L"Failed to read file 'A' from 'B'."},
    {0x01760024, L"Failed to write file 'A' to 'B'."},
};

TEST(InstallationFilesErrors, EachCodeCarriesItsCatalogTextFilled) {
  for (const TextCase& c : kTexts) {
    // Adds the code to any failure message, since all rows share the same checks. It prints in
    // decimal, so 0x01760001 shows as 24510465.
    SCOPED_TRACE(c.code);
    // Both arguments are passed for every code. Texts with one placeholder or none must simply
    // ignore the rest.
    Common::Error error = MakeFilesError(COMMON_ERROR_LOCATION, c.code, L"A", L"B");
    EXPECT_EQ(error.GetCode(), c.code);
    EXPECT_EQ(error.GetText(), c.text);
    // Compares the characters of the names, not the pointers. The arguments end up in the text,
    // and $module is the only parameter name listed.
    EXPECT_STREQ(error.GetNode()->type->GetParamNames(error.GetNode()), "$module");
    EXPECT_TRUE(error.GetCause().IsEmpty());
  }
}

TEST(InstallationFilesErrors, CauseBecomesTheRestOfTheChain) {
  Common::Error cause(COMMON_ERROR_LOCATION, 0x40002, L"inner");
  Common::Error error = MakeFilesError(COMMON_ERROR_LOCATION, kFilesCreateFailed, L"a", L"b", cause);
  // The cause keeps its own code and text, so wrapping it must not overwrite either with those of
  // the outer error.
  EXPECT_EQ(error.GetCause().GetCode(), 0x40002u);
  EXPECT_EQ(error.GetCause().GetText(), L"inner");
}

}  // namespace
}  // namespace EnterpriseInstaller
