#include "files/notify/shell_notification.h"

#include "files/files_test_support.h"
#include "files/win32/win32_shell_dir.h"
#include "platform/shell/shell_notify.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

namespace Win32 = Platform::Win32;
using Platform::ItemIdList;

// Records the folders it is told of; waits for them without a fixed sleep.
class RecordingSink : public notify_sink {
 public:
  void OnChange(i_dir* changed) override {
    std::lock_guard held(lock_);
    folders.push_back(dynamic_cast<win32_shell_dir&>(*changed).IdList());
    ready_.notify_all();
  }
  // Whether `count` folders arrived within the time-out.
  bool WaitFor(std::size_t count) {
    std::unique_lock held(lock_);
    return ready_.wait_for(held, std::chrono::seconds(20), [&] { return folders.size() >= count; });
  }
  std::size_t Count() {
    std::lock_guard held(lock_);
    return folders.size();
  }
  ItemIdList At(std::size_t i) {
    std::lock_guard held(lock_);
    return folders.at(i);
  }
  std::vector<ItemIdList> folders;

 private:
  std::mutex lock_;
  std::condition_variable ready_;
};

struct SinkRef {
  RecordingSink* sink = new RecordingSink;
  ~SinkRef() { sink->Release(); }
};

class ShellNotificationTest : public FilesTest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    for (const char* name : {"one", "two", "three"}) std::filesystem::create_directories(DriveC() + "/" + name);
  }
  std::unique_ptr<win32_shell_dir> Dir(const std::wstring& path) {
    ItemIdList list;
    std::shared_ptr<Platform::ShellFolder> folder;
    const auto desktop = Platform::SHGetDesktopFolder();
    EXPECT_FALSE(Platform::Failed(desktop->ParseDisplayName(path, list)));
    EXPECT_FALSE(Platform::Failed(desktop->BindToObject(list, folder)));
    return std::make_unique<win32_shell_dir>(folder, list);
  }
  // A report of an item directly in the folder, as a program would make it.
  static void Report(std::int32_t event, const win32_shell_dir& dir, const std::wstring& name) {
    const ItemIdList item = Platform::ILCombine(dir.IdList(), NameItem(dir, name));
    Platform::SHChangeNotify(event, item, nullptr);
  }
  // The item of an existing entry of the folder.
  static ItemIdList NameItem(const win32_shell_dir& dir, const std::wstring& name) {
    ItemIdList item;
    EXPECT_FALSE(Platform::Failed(dir.GetShellFolder()->ParseDisplayName(name, item)));
    return item;
  }
};

TEST_F(ShellNotificationTest, MessageIdsFrom1024PerSinkWithGapsReused) {
  SinkRef first, second, third, fourth;
  auto a = Dir(L"C:\\one"), b = Dir(L"C:\\two"), c = Dir(L"C:\\three"), d = Dir(L"C:\\one");
  a->EnableNotification(first.sink);
  b->EnableNotification(first.sink);
  c->EnableNotification(second.sink);
  d->EnableNotification(third.sink);
  for (auto* dir : {a.get(), b.get(), c.get(), d.get()}) ASSERT_FALSE(dir->HasError());
  EXPECT_EQ(a->NotificationMessageId(), 1024u);
  EXPECT_EQ(b->NotificationMessageId(), 1024u);
  EXPECT_EQ(c->NotificationMessageId(), 1025u);
  EXPECT_EQ(d->NotificationMessageId(), 1026u);
  // The same sink again changes nothing.
  a->EnableNotification(first.sink);
  EXPECT_FALSE(a->HasError());
  EXPECT_EQ(a->NotificationMessageId(), 1024u);
  c.reset();
  auto e = Dir(L"C:\\two");
  e->EnableNotification(fourth.sink);
  EXPECT_EQ(e->NotificationMessageId(), 1025u);
  // A directory that never had a sink.
  auto f = Dir(L"C:\\three");
  f->EnableNotification(nullptr);
  EXPECT_FALSE(f->HasError());
  EXPECT_EQ(f->NotificationMessageId(), 0u);
}

TEST_F(ShellNotificationTest, AFolderIsReportedOnceUntilResumed) {
  SinkRef watching, marking;
  // The files exist before the watch, so only the reports below arrive.
  FilesTest::WriteHostFile(DriveC() + "/one/a.txt", "a");
  FilesTest::WriteHostFile(DriveC() + "/one/b.txt", "b");
  FilesTest::WriteHostFile(DriveC() + "/two/m.txt", "m");
  auto one = Dir(L"C:\\one"), two = Dir(L"C:\\two");
  one->EnableNotification(watching.sink);
  two->EnableNotification(marking.sink);
  std::size_t marks = 0;
  // Reports go through one queue: once the marker of the other folder is
  // in, the reports before it were handled.
  const auto settle = [&] {
    Report(Win32::SHCNE_UPDATEITEM, *two, L"m.txt");
    ASSERT_TRUE(marking.sink->WaitFor(++marks));
    two->ResumeNotification();
  };
  Report(Win32::SHCNE_CREATE, *one, L"a.txt");
  ASSERT_TRUE(watching.sink->WaitFor(1));
  EXPECT_TRUE(Platform::ILIsEqual(watching.sink->At(0), one->IdList()));
  Report(Win32::SHCNE_CREATE, *one, L"b.txt");
  settle();
  EXPECT_EQ(watching.sink->Count(), 1u) << "absorbed until resumed";
  one->ResumeNotification();
  Report(Win32::SHCNE_CREATE, *one, L"b.txt");
  ASSERT_TRUE(watching.sink->WaitFor(2));
}

TEST_F(ShellNotificationTest, DeletedItemsAndOtherEvents) {
  SinkRef watching, marking;
  FilesTest::WriteHostFile(DriveC() + "/two/m.txt", "m");
  std::filesystem::create_directories(DriveC() + "/one/sub");
  FilesTest::WriteHostFile(DriveC() + "/one/gone.txt", "g");
  auto one = Dir(L"C:\\one"), two = Dir(L"C:\\two");
  const ItemIdList gone = Platform::ILCombine(one->IdList(), NameItem(*one, L"gone.txt"));
  std::filesystem::remove(DriveC() + "/one/gone.txt");
  one->EnableNotification(watching.sink);
  two->EnableNotification(marking.sink);

  // A deleted file is queued as itself, which cannot be bound: nothing.
  Platform::SHChangeNotify(Win32::SHCNE_DELETE, gone, nullptr);
  // Events outside the thirteen are ignored.
  Report(Win32::SHCNE_ATTRIBUTES, *one, L"sub");
  Report(Win32::SHCNE_UPDATEITEM, *two, L"m.txt");
  ASSERT_TRUE(marking.sink->WaitFor(1));
  EXPECT_EQ(watching.sink->Count(), 0u);
  // An updated folder is reported as itself.
  Platform::SHChangeNotify(Win32::SHCNE_UPDATEDIR, one->IdList(), nullptr);
  ASSERT_TRUE(watching.sink->WaitFor(1));
  EXPECT_TRUE(Platform::ILIsEqual(watching.sink->At(0), one->IdList()));
}

TEST_F(ShellNotificationTest, HostChangesReachTheSinkAndTheProxyEndsWithTheLastNode) {
  SinkRef watching;
  {
    auto one = Dir(L"C:\\one");
    one->EnableNotification(watching.sink);
    ASSERT_FALSE(one->HasError());
    EXPECT_TRUE(ShellNotification::IsProxyRunningForTesting());
    FilesTest::WriteHostFile(DriveC() + "/one/made.txt", "made");
    ASSERT_TRUE(watching.sink->WaitFor(1));
    EXPECT_TRUE(Platform::ILIsEqual(watching.sink->At(0), one->IdList()));
  }
  EXPECT_FALSE(ShellNotification::IsProxyRunningForTesting());
}

}  // namespace
