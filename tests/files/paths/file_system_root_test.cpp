/*
 * Checks that a file system root captures the process's current directory a single time and opens
 * paths from it. The capture lasts for the life of a process, so the racing test cannot share one
 * with other tests: it starts its own executable again, filtered to itself and marked by an
 * environment variable. The child finds the mark, runs the race and reports through its exit
 * status, which the parent waits for.
 */
#include "files/paths/file_system_root.h"

#include "files/files_test_support.h"

#include <spawn.h>

#include <barrier>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Presence of this variable tells the test that it is the child; without it the test would spawn
// another process instead of racing.
constexpr char kFreshProcess[] = "FILES_TEST_FRESH_ROOT_PROCESS";

// The first roots of a process, made by racing threads while the current
// directory changes, all stand on one directory, and so do later ones.
void RaceFirstRoots() {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  std::filesystem::current_path(base);
  constexpr int kThreads = 8;
  // The extra place is for the main thread, so that its change to "/" competes with the first
  // calls of the workers.
  std::barrier start(kThreads + 1);
  std::vector<std::wstring> paths(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      auto root = CreateFileSystemRoot();
      // Each thread writes its own element, so the vector needs no lock. A root that could not be
      // made leaves an empty string.
      if (root) paths[static_cast<std::size_t>(i)] = root->GetSystemPath();
    });
  }
  start.arrive_and_wait();
  std::filesystem::current_path("/");
  for (auto& thread : threads) thread.join();

  // Without this check, eight failed roots would compare equal and pass.
  ASSERT_FALSE(paths[0].empty());
  for (const std::wstring& path : paths) EXPECT_EQ(path, paths[0]);
  std::filesystem::current_path(base);
  EXPECT_EQ(CreateFileSystemRoot()->GetSystemPath(), paths[0]);
}

TEST(FileSystemRoot, CapturesTheCurrentDirectoryOnceAlsoUnderRacingThreads) {
  if (std::getenv(kFreshProcess) != nullptr) {
    RaceFirstRoots();
    return;
  }
  // The capture is once per process: the race runs in a process of its own.
  std::string filter = std::string("--gtest_filter=") + ::testing::UnitTest::GetInstance()->current_test_suite()->name() +
                       "." + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) environment.emplace_back(*variable);
  environment.push_back(std::string(kFreshProcess) + "=1");
  std::vector<char*> envp;
  // Pointers are taken after the vector is complete, because growth could move the strings and
  // leave earlier pointers dangling.
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string program = "/proc/self/exe";
  char* argv[] = {program.data(), filter.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit status, so both conditions are needed.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(FileSystemRoot, OpensAbsoluteAndRelativePaths) {
  auto root = CreateFileSystemRoot();
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->IsNative());
  std::unique_ptr<rio_dir> same(root->OpenDir(L"."));
  ASSERT_TRUE(same);
  EXPECT_EQ(same->GetSystemPath(), root->GetSystemPath());
  EXPECT_EQ(root->GetRelation(same.get()), 0);
  std::unique_ptr<rio_dir> drive(root->OpenDir(L"Z:\\"));
  EXPECT_EQ(drive->GetRelation(root.get()), 1);
}

}  // namespace
