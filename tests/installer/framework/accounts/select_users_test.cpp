// Picking logon accounts through a scripted directory picker.

#include "installer/framework/accounts/select_users.h"

#include <gtest/gtest.h>

#include "core/error/error.h"

namespace EnterpriseInstaller {
namespace {

// Installs itself as the directory picker for its own lifetime and puts the previous one back when
// destroyed, so a test only has to keep it in scope. Scripted pickers that overlap must be
// destroyed in reverse order, or an older one would be restored wrongly.
class ScriptedPicker : public DirectoryObjectPicker {
 public:
  ScriptedPicker(bool confirm, std::vector<DirectoryPickerItem> items) : confirm_(confirm), items_(std::move(items)) {
    // The setter returns the picker it replaces, which the destructor needs.
    previous_ = SetDirectoryObjectPicker(this);
  }
  ~ScriptedPicker() override { SetDirectoryObjectPicker(previous_); }
  // Keeps a copy of the request for the test to inspect. The scripted items are handed over only
  // on confirmation; otherwise the caller's list is left untouched.
  bool Invoke(Platform::HWND, const DirectoryPickerRequest& asked, std::vector<DirectoryPickerItem>& chosen) override {
    request = asked;
    ++shown;
    if (confirm_) chosen = items_;
    return confirm_;
  }
  DirectoryPickerRequest request;
  int shown = 0;

 private:
  bool confirm_;
  std::vector<DirectoryPickerItem> items_;
  DirectoryObjectPicker* previous_;
};

TEST(SelectUsersTest, TheLastTwoSegmentsOfThePathMakeTheAccountInThePickersOrder) {
  ScriptedPicker picker(true, {{L"John Smith", L"WinNT://CONTOSO/jsmith", L"jsmith@contoso.test"},
                               {L"admin", L"WinNT://WORKGROUP/PC1/admin", L""},
                               {L"Ann", L"WinNT://CONTOSO/ann", L"ann@contoso.test"}});
  // An entry from before the call, to show that a confirmed choice replaces the list and does not
  // add to it.
  std::vector<SelectedUser> users{{L"stale", L"stale", L""}};
  ASSERT_TRUE(SelectUsers(nullptr, users, false, true));
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users[0].name, L"John Smith");
  EXPECT_EQ(users[0].account, L"CONTOSO\\jsmith");
  EXPECT_EQ(users[0].upn, L"jsmith@contoso.test");
  EXPECT_EQ(users[1].account, L"PC1\\admin");
  EXPECT_EQ(users[1].upn, L"");
  EXPECT_EQ(users[2].account, L"CONTOSO\\ann");
}

TEST(SelectUsersTest, UsersOnlyOrWithGroupsAskForTheirScopesAndFilters) {
  // Confirms with nothing chosen, which still counts as success; the test looks only at the
  // request.
  ScriptedPicker picker(true, {});
  std::vector<SelectedUser> users;
  const struct {
    bool groups, multiple;
    std::uint32_t flags, uplevel, downlevel;
  } cases[] = {{false, false, 0x63, 0x2, 0x80000001}, {true, true, 0xE3, 0x82, 0x80008005}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.groups);
    ASSERT_TRUE(SelectUsers(nullptr, users, c.groups, c.multiple));
    EXPECT_EQ(picker.request.scopeTypes, 0x37Fu);
    EXPECT_EQ(picker.request.scopeFlags, c.flags);
    EXPECT_EQ(picker.request.uplevelFilter, c.uplevel);
    EXPECT_EQ(picker.request.downlevelFilter, c.downlevel);
    EXPECT_EQ(picker.request.multipleSelection, c.multiple);
  }
}

TEST(SelectUsersTest, ACancelledOrMissingPickerLeavesTheListAsItWas) {
  std::vector<SelectedUser> users{{L"kept", L"D\\kept", L""}};
  {
    // The picker has an item ready but does not confirm, so that item must not reach the list.
    ScriptedPicker cancelled(false, {{L"x", L"WinNT://D/x", L""}});
    EXPECT_FALSE(SelectUsers(nullptr, users, false, false));
    EXPECT_EQ(cancelled.shown, 1);
  }
  // The scripted picker went away with the block above, so this call runs without one and must
  // also return false and keep the list.
  EXPECT_FALSE(SelectUsers(nullptr, users, false, false));
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0].account, L"D\\kept");
}

TEST(SelectUsersTest, APathWithoutADomainSegmentIsAnInternalError) {
  // None of these paths has two slashes, so no segment lies between two separators to serve as the
  // domain. In "WinNT:jsmith/x" the text before the only slash must not be taken for one.
  for (const wchar_t* path : {L"jsmith", L"/jsmith", L"WinNT:jsmith/x"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(path)));
    ScriptedPicker picker(true, {{L"x", path, L""}});
    std::vector<SelectedUser> users;
    try {
      SelectUsers(nullptr, users, false, false);
      ADD_FAILURE() << "no error";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), 0x624E20u);
    }
  }
}

}  // namespace
}  // namespace EnterpriseInstaller
