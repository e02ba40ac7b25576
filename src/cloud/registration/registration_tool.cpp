/*
 * Builds the registration tool's command in two forms, one to run and one to show, and runs the
 * tool to its end while collecting its output in memory.
 */
#include "cloud/registration/registration_tool.h"

#include "core/fileobj/memory_file.h"
#include "core/process/child_process.h"
#include "core/strings/text_conversion.h"
#include "core/threading/call_cancellation.h"

namespace OrvaInstaller {

std::vector<std::wstring> RegistrationToolArguments(const std::wstring& toolPath, const std::string& address,
                                                    const std::string& token) {
  return {toolPath, L"-t", L"cloud", L"-o", L"register", L"-a", Common::Utf8ToWString(address), L"--token",
          Common::Utf8ToWString(token), L"--raw"};
}

// Written out separately from the argument vector, so a changed option has to be changed in both.
std::wstring RegistrationToolCommandForLog(const std::wstring& toolPath, const std::string& address) {
  return toolPath + L" -t cloud -o register -a " + Common::Utf8ToWString(address) + L" --token ***** --raw";
}

std::uint32_t RunRegistrationTool(const std::vector<std::wstring>& arguments, const std::wstring& workingFolder,
                                  std::string& output) {
  std::shared_ptr<Common::MemoryFile> collected = Common::MemoryFile::Create();
  ChildProcess::ProcessParameters parameters;
  parameters.arguments = arguments;
  parameters.workingDirectory = workingFolder;
  parameters.input.kind = ChildProcess::kStreamNull;
  parameters.output = ChildProcess::OutputSpec::ToPipe(collected);
  parameters.mergeErrorIntoOutput = true;
  std::uint32_t exitCode = 0;
  {
    // Declared before the callback and so destroyed after it: the callback's destructor waits for
    // a call running on another thread, hence Terminate never meets a released child. If the stop
    // was requested earlier, the callback fires as it is constructed.
    const std::shared_ptr<ChildProcess::Control> child = ChildProcess::Start(parameters);
    // A stopped call must not wait on a tool that may never end.
    const std::stop_callback onStop(Common::CurrentCallToken(), [&child] { child->Terminate(); });
    exitCode = child->Wait();
  }
  // Read only after Wait has returned, when the tool has ended.
  const std::uint8_t* data = collected->GetData();
  const std::uint64_t size = collected->Size();
  output.assign(data != nullptr ? reinterpret_cast<const char*>(data) : "", data != nullptr ? size : 0);
  return exitCode;
}

}  // namespace OrvaInstaller
