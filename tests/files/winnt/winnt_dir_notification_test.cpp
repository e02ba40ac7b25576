/*
 * Watches folders for changes and checks when the sink is called, how long it is kept alive and
 * how registrations are numbered. A directory registers its sink with a registry shared by the
 * process, whose threads wait on the handles in buckets and call OnChange. A report disarms the
 * watch until ResumeNotification is called. Since the registry outlives a single test, each test
 * has to end its registrations, or the ids and counts expected by the others would shift.
 */
#include "files/win32/win32_dir_notification.h"

#include "core/fileobj/file_object_errors.h"
#include "files/paths/file_system_root.h"
#include "files/winnt/winnt_dir.h"
#include "files/files_test_support.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using FilesTest::FunctionParam;

// Set by a sink's destructor, which may run on the notification thread.
class DestroyedFlag {
 public:
  // The waiter is woken with the mutex still held, so it cannot return and let the flag go out of
  // scope while notify_all is running.
  void Set() {
    std::lock_guard lock(mutex_);
    set_ = true;
    changed_.notify_all();
  }
  // For moments when the answer must already be settled; Eventually is for a release that may
  // still be under way on another thread.
  bool Now() {
    std::lock_guard lock(mutex_);
    return set_;
  }
  // A delivery still returning when its directory goes lets the sink go on
  // its way out, so the last release may come just after.
  bool Eventually() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return set_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
};

// Records the directories it is told about; may re-arm through them.
class RecordingSink final : public notify_sink {
 public:
  explicit RecordingSink(DestroyedFlag* destroyed = nullptr, bool resumeFromFresh = false)
      : destroyed_(destroyed), resumeFromFresh_(resumeFromFresh) {}

  void OnChange(i_dir* changed) override {
    std::lock_guard lock(mutex_);
    paths_.push_back(changed->GetSystemPath());
    // The watch is resumed before waiters are woken and under the same lock, so once WaitFor
    // returns the next change will be noticed.
    if (resumeFromFresh_) changed->ResumeNotification();
    changed_.notify_all();
  }

  // Bounded so that a lost report fails instead of hanging.
  bool WaitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return paths_.size() >= count; });
  }
  std::vector<std::wstring> Paths() {
    std::lock_guard lock(mutex_);
    return paths_;
  }

 private:
  // Private, so that a sink can only go through Release. The flag it sets must outlive the sink.
  ~RecordingSink() override {
    if (destroyed_ != nullptr) destroyed_->Set();
  }

  DestroyedFlag* destroyed_;
  bool resumeFromFresh_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::wstring> paths_;
};

class WinntDirNotificationTest : public FilesTest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    root_ = CreateFileSystemRoot();
    ASSERT_TRUE(root_);
    dir_.reset(root_->OpenDir(L"C:\\watched"));
    // The directory object was opened before its folder existed; creating "." makes the folder
    // itself.
    dir_->CreateDir(L".", nullptr);
  }
  void Touch(const std::string& name) { FilesTest::WriteHostFile(DriveC() + "/watched/" + name, "x"); }

  std::unique_ptr<rio_dir> root_;
  std::unique_ptr<rio_dir> dir_;
};

TEST_F(WinntDirNotificationTest, ChangesAreReportedOnceUntilResumed) {
  DestroyedFlag destroyed;
  auto* sink = new RecordingSink(&destroyed);
  dir_->EnableNotification(sink);
  ASSERT_FALSE(dir_->HasError()) << Common::Error::GetFullTextUtf8(dir_->GetLastError());

  Touch("one");
  ASSERT_TRUE(sink->WaitFor(1));
  Touch("two");
  EXPECT_EQ(sink->Paths().size(), 1u) << "not reported again before it is resumed";
  dir_->ResumeNotification();
  ASSERT_TRUE(sink->WaitFor(2)) << "a change made before the resume is not lost";
  EXPECT_EQ(sink->Paths(), (std::vector<std::wstring>{L"C:\\watched\\", L"C:\\watched\\"}));

  // The test gives up its own reference, which leaves the directory's as the one that keeps the
  // sink alive.
  sink->Release();
  EXPECT_FALSE(destroyed.Now()) << "the directory holds a reference";
  dir_.reset();
  EXPECT_TRUE(destroyed.Eventually()) << "destroying the directory ends its notification";
}

TEST_F(WinntDirNotificationTest, TheSinkMayResumeThroughTheDirectoryItIsGiven) {
  auto* sink = new RecordingSink(nullptr, true);
  dir_->EnableNotification(sink);
  // The sink is still used below after this release: the directory's reference keeps it valid
  // until notification is switched off.
  sink->Release();
  for (std::size_t count = 1; count <= 3; ++count) {
    Touch("file" + std::to_string(count));
    ASSERT_TRUE(sink->WaitFor(count)) << count;
  }
  dir_->EnableNotification(nullptr);
  EXPECT_FALSE(dir_->HasError());
}

TEST_F(WinntDirNotificationTest, AnotherSinkReplacesTheFirst) {
  DestroyedFlag firstDestroyed;
  auto* first = new RecordingSink(&firstDestroyed);
  auto* second = new RecordingSink();
  dir_->EnableNotification(first);
  first->Release();
  dir_->EnableNotification(second);
  EXPECT_FALSE(dir_->HasError());
  // No change was made while the first sink was registered, so no delivery can be holding it and
  // it must be gone at once.
  EXPECT_TRUE(firstDestroyed.Now()) << "the directory let the first sink go";
  Touch("x");
  EXPECT_TRUE(second->WaitFor(1));
  dir_->EnableNotification(nullptr);
  second->Release();
}

TEST_F(WinntDirNotificationTest, DirectoriesThatCannotBeWatched) {
  auto* sink = new RecordingSink();
  std::unique_ptr<rio_dir> computer(dir_->OpenSpecialDir(SpecialDir::kComputer));
  ASSERT_TRUE(computer);
  computer->EnableNotification(sink);
  Common::Error error = computer->TakeLastError();
  EXPECT_EQ(error.GetCode(), FileError::kOpenFailed);
  // The computer folder is refused by the method itself, while the missing folder below opens
  // without complaint and fails only when the system is asked to watch it.
  EXPECT_STREQ(error.GetLocation().function, "win32_dir::EnableNotification");

  std::unique_ptr<rio_dir> missing(root_->OpenDir(L"C:\\missing"));
  missing->EnableNotification(sink);
  error = missing->TakeLastError();
  EXPECT_EQ(error.GetCode(), FileError::kFileNotFound);
  EXPECT_EQ(FunctionParam(error), "FindFirstChangeNotificationW");
  sink->Release();
}

TEST_F(WinntDirNotificationTest, RegistrationIdsFillBucketsOf63AndAreReused) {
  auto* sink = new RecordingSink();
  std::vector<std::unique_ptr<rio_dir>> watched;
  std::vector<int> ids;
  // One more than a bucket holds, so the last registration opens a second bucket: ids 1 to 63 fill
  // the first and 64 starts the next.
  for (int i = 0; i < 64; ++i) {
    watched.emplace_back(root_->OpenDir(L"C:\\watched"));
    watched.back()->EnableNotification(sink);
    ASSERT_FALSE(watched.back()->HasError()) << i;
    ids.push_back(dynamic_cast<win32_dir&>(*watched.back()).NotificationId());
  }
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[62], 63);
  EXPECT_EQ(ids[63], 64);
  // Element 4 has id 5. Once it is given up, the next registration takes that free id and not 65.
  watched[4]->EnableNotification(nullptr);
  std::unique_ptr<rio_dir> again(root_->OpenDir(L"C:\\watched"));
  again->EnableNotification(sink);
  EXPECT_EQ(dynamic_cast<win32_dir&>(*again).NotificationId(), 5);

  watched.clear();
  again.reset();
  std::unique_ptr<rio_dir> fresh(root_->OpenDir(L"C:\\watched"));
  fresh->EnableNotification(sink);
  EXPECT_EQ(dynamic_cast<win32_dir&>(*fresh).NotificationId(), 1) << "ids start again once all are gone";
  fresh.reset();
  sink->Release();
}

TEST_F(WinntDirNotificationTest, FiveHundredFoldersWaitInBucketsOf63WithOneThreadEach) {
  // The host allows a user few change watches, so waitable events stand in
  // for the folders' handles (the registry leaves handles of other kinds to
  // their owner).
  std::unique_ptr<rio_dir> dir(root_->OpenDir(L"C:\\watched"));
  auto& registering = dynamic_cast<win32_dir&>(*dir);
  auto* sink = new RecordingSink();
  std::vector<Platform::HANDLE> handles;
  for (int i = 0; i < 500; ++i) {
    // The events are manual-reset and start unsignalled, so no bucket fires until one is set.
    handles.push_back(Platform::CreateEvent(true, false));
    ASSERT_EQ(UpdateNotification(0, handles.back(), &registering, sink), i + 1);
  }
  // 500 = 7 * 63 + 59: eight buckets, each waited on by its own thread.
  EXPECT_EQ(GetNotificationCountsForTesting().buckets, 8);
  EXPECT_EQ(GetNotificationCountsForTesting().threads, 8);
  // A handle of the last bucket fires: its thread delivers.
  Platform::SetEvent(handles[480]);
  ASSERT_TRUE(sink->WaitFor(1));
  // An existing id with null parts ends that registration. All must be gone before the handles are
  // closed, because a thread may not wait on a closed handle.
  for (int id = 1; id <= 500; ++id) UpdateNotification(id, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetNotificationCountsForTesting().threads, 0);
  for (Platform::HANDLE handle : handles) Platform::CloseHandle(handle);
  sink->Release();
}

TEST(NotificationRegistry, RequestsWithoutAllTheirPartsRegisterNothing) {
  EXPECT_EQ(UpdateNotification(0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(UpdateNotification(5000, nullptr, nullptr, nullptr), 0);
  // Id 0 and an id that was never given out must be ignored; the test passes if both calls simply
  // return.
  ResumeNotificationById(0);
  ResumeNotificationById(5000);
}

}  // namespace
