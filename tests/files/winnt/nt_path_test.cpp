#include "files/winnt/winnt_dir_iterator.h"

#include <gtest/gtest.h>

namespace {

TEST(NtPathOf, WindowsPathsTakeTheirNtForms) {
  struct Case {
    const wchar_t* path;
    const wchar_t* nt;
  };
  const Case cases[] = {
      {L"\\\\?\\C:\\Temp", L"\\??\\C:\\Temp"},
      {L"\\\\server\\share\\x", L"\\??\\UNC\\server\\share\\x"},
      {L"\\\\?\\UNC\\server\\share", L"\\??\\UNC\\server\\share"},
      {L"C:\\x", L"\\??\\C:\\x"},
      {L"\\Device\\HarddiskVolume1\\x", L"\\Device\\HarddiskVolume1\\x"},
      // Only the exact "\Device\" prefix is kept as it is.
      {L"\\device\\x", L"\\??\\\\device\\x"},
  };
  for (const Case& c : cases) EXPECT_EQ(NtPathOf(c.path), c.nt);
}

}  // namespace
