#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "app/injection/injected_data.h"
#include "app/injection/injection_errors.h"
#include "app/app_test_support.h"
#include "files/zip/resource_archive.h"
#include "support/build_paths.h"

extern char** environ;

namespace {

// Runs the tool with the arguments; its exit status, -1 when it did not exit.
int RunInjectTool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), TestSupport::InjectTool());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class InjectToolTest : public AppTest::MachineTest {};

TEST_F(InjectToolTest, WritesABlockIntoACopyThatKeepsItsLengthAndArchive) {
  const std::string program = AppTest::ReadFile(TestSupport::InjectTargetProgram());
  ASSERT_GT(program.size(), 4096u);
  const auto original = Injection::GetInjectedData(1, TestSupport::InjectTargetProgram());
  EXPECT_EQ(original.error.GetCode(), Injection::kDataReadFailed) << "the build reserves the placeholder";

  const std::string copy = Host("orva-inject-target");
  ASSERT_EQ(RunInjectTool({TestSupport::InjectTargetProgram(), copy, "https://cloud.example.com", "token=abc"}), 0);
  const std::string injected = AppTest::ReadFile(copy);
  ASSERT_EQ(injected.size(), program.size());
  EXPECT_EQ(injected.substr(0, program.size() - 4096), program.substr(0, program.size() - 4096))
      << "only the reserved block changes";

  const auto result = Injection::GetInjectedData(1, copy);
  EXPECT_FALSE(result.error.IsSet()) << Common::Error::GetFullTextUtf8(result.error);
  EXPECT_EQ(result.data->GetRegistrationAddress(), "https://cloud.example.com");
  EXPECT_EQ(result.data->GetValue("token"), "abc");

  const std::unique_ptr<Files::ZipResourceArchive> archive = Files::OpenResourceZip(copy);
  ASSERT_NE(archive, nullptr) << "the archive still opens";
  EXPECT_NE(archive->OpenEntry(L"resource.xml"), nullptr);

  // A second injection replaces the first in place.
  ASSERT_EQ(RunInjectTool({copy, copy, "token=new"}), 0);
  EXPECT_EQ(AppTest::ReadFile(copy).size(), program.size());
  EXPECT_EQ(Injection::GetInjectedData(1, copy).data->GetValue("token"), "new");
}

TEST_F(InjectToolTest, RefusesWhatDoesNotFitAndProgramsWithoutTheBlock) {
  const std::string copy = Host("copy");
  EXPECT_NE(RunInjectTool({TestSupport::InjectTargetProgram(), copy, "key=" + std::string(3100, 'v')}), 0) << "too long";
  EXPECT_NE(RunInjectTool({TestSupport::InjectTool(), copy, "key=v"}), 0) << "no reserved block";
  EXPECT_NE(RunInjectTool({Host("missing"), copy, "key=v"}), 0);
  EXPECT_NE(RunInjectTool({TestSupport::InjectTargetProgram(), copy}), 0) << "no entries";
  EXPECT_FALSE(std::filesystem::exists(copy));
}

}  // namespace
