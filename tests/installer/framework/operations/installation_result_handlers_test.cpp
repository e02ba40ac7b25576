/*
 * Passes installer result codes to the result handlers and checks which error comes out.
 * CreateInstallationResultHandlers builds a table from a predicate that tells whether the
 * Universal C Runtime is present, and CreateInstallationResultHandler makes a handler from it by
 * the name of its kind. A handler accepts a result by returning and rejects it by throwing a
 * Common::Error. The kinds differ in which codes they accept, and only the VC++ runtime kind is
 * shown to depend on the predicate.
 */
#include "installer/framework/operations/installation_result_handlers.h"

#include <gtest/gtest.h>

#include "core/error/error.h"

namespace {

using namespace OrvaInstaller;

// The error of one result (empty for success).
Common::Error Finish(InstallationResultHandler& handler, std::uint32_t result) {
  try {
    handler.OnOperationFinished(L"AgentCore.msi", result);
  } catch (const Common::Error& error) {
    return error;
  }
  return Common::Error();
}

// What a result should lead to: code 0 means that nothing was thrown. An empty text means that the
// text is not compared.
struct Outcome {
  std::uint32_t code;
  std::wstring text;
};

TEST(InstallationResultHandlers, EachKindJudgesTheResultCode) {
  bool ucrtPresent = true;
  const InstallationResultHandlers handlers = CreateInstallationResultHandlers([&] { return ucrtPresent; });
  struct Case {
    const wchar_t* kind;
    std::uint32_t result;
    Outcome expected;
  };
  const std::wstring install = L"Failed to install the AgentCore.msi. Result code is '";
  // Both MSI and VC++ kinds turn 1602 into a cancellation. MSI_INSTALL also singles out 3010 as a
  // required restart, while the VC++ kind takes 1638 as success. The EXE kind accepts 0 alone, so
  // 3010 and 1602 are ordinary failures there, with a code of their own, 0x62756C.
  const Case cases[] = {
      {L"MSI_INSTALL", 0, {0, L""}},
      {L"MSI_INSTALL", 1602, {0x627539, L"Canceled"}},
      {L"MSI_INSTALL", 3010, {0x62753D, L"Reboot required"}},
      {L"MSI_INSTALL", 1603, {0x627536, install + L"1603'."}},
      // 1638 is special only for the VC++ runtime.
      {L"MSI_INSTALL", 1638, {0x627536, install + L"1638'."}},
      {L"MSI_UNINSTALL", 1605, {0x627536, L"Failed to uninstall the AgentCore.msi. Result code is '1605'."}},
      {L"VC_REDIST_INSTALL", 0, {0, L""}},
      {L"VC_REDIST_INSTALL", 1638, {0, L""}},
      {L"VC_REDIST_INSTALL", 1602, {0x627539, L"Canceled"}},
      {L"VC_REDIST_INSTALL", 4294967295u, {0x627536, L""}},
      {L"EXE_PREREQUISITES_INSTALL", 0, {0, L""}},
      {L"EXE_PREREQUISITES_INSTALL", 3010, {0x62756C, install + L"3010'."}},
      {L"EXE_PREREQUISITES_INSTALL", 1602, {0x62756C, install + L"1602'."}},
  };
  for (const Case& c : cases) {
    const std::shared_ptr<InstallationResultHandler> handler = CreateInstallationResultHandler(handlers, c.kind);
    ASSERT_NE(handler, nullptr);
    const Common::Error error = Finish(*handler, c.result);
    EXPECT_EQ(error.GetCode(), c.expected.code) << c.result;
    // The row with 4294967295, the largest 32-bit value, relies on this: its code is checked but
    // its text is left open.
    if (!c.expected.text.empty()) {
      EXPECT_EQ(error.GetText(), c.expected.text);
    }
  }
}

TEST(InstallationResultHandlers, TheVcRuntimeNeedsTheUniversalCRuntime) {
  const std::shared_ptr<InstallationResultHandler> missing =
      CreateInstallationResultHandler(CreateInstallationResultHandlers([] { return false; }), L"VC_REDIST_INSTALL");
  // The lambda only throws, so without the stated return type it would return void and could not
  // serve as a predicate for a bool.
  const std::shared_ptr<InstallationResultHandler> unknown = CreateInstallationResultHandler(
      CreateInstallationResultHandlers([]() -> bool { throw Common::Error(COMMON_ERROR_LOCATION, 5, L"denied"); }),
      L"VC_REDIST_INSTALL");
  for (InstallationResultHandler* handler : {missing.get(), unknown.get()}) {
    // These are the two results the VC++ kind otherwise accepts. With the runtime missing, or its
    // presence impossible to determine, both become the same error, and the predicate's own
    // "denied" is not the text shown.
    for (std::uint32_t result : {0u, 1638u}) {
      const Common::Error error = Finish(*handler, result);
      EXPECT_EQ(error.GetCode(), 0x627573u);
      EXPECT_EQ(error.GetText(),
                L"Some components are missing from your Visual C++ Redistributable Package installation. Install "
                L"the latest Windows updates and then run this installer again.");
    }
  }
}

TEST(InstallationResultHandlers, TheVcRuntimeFailureNamesTheKnowledgeBaseArticle) {
  const auto handler =
      CreateInstallationResultHandler(CreateInstallationResultHandlers([] { return true; }), L"VC_REDIST_INSTALL");
  const std::wstring text = Finish(*handler, 1603).GetText();
  // rfind with position 0 compares only the beginning, since the text goes on with a reference
  // that is checked just by its tag.
  EXPECT_EQ(text.rfind(L"Failed to install the AgentCore.msi. Result code is '1603'. For more information on this "
                       L"issue and possible fixes, refer to",
                       0),
            0u);
  EXPECT_NE(text.find(L"<url"), std::wstring::npos);
}

TEST(InstallationResultHandlers, AnUnknownKindHasNoHandlerAndEachCreationIsNew) {
  const InstallationResultHandlers handlers = CreateInstallationResultHandlers([] { return true; });
  // The kind is matched with regard to case. An unknown name gives a null pointer rather than an
  // error, so callers have to test for it.
  EXPECT_EQ(CreateInstallationResultHandler(handlers, L"msi_install"), nullptr);
  EXPECT_EQ(CreateInstallationResultHandler(handlers, L""), nullptr);
  // Both handlers are alive during the comparison, so different addresses do mean two separate
  // objects.
  EXPECT_NE(CreateInstallationResultHandler(handlers, L"MSI_INSTALL"),
            CreateInstallationResultHandler(handlers, L"MSI_INSTALL"));
}

}  // namespace
