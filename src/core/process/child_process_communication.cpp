/*
 * Pumps a child's piped output into consumers on reader threads and offers the child's input pipe
 * as a writable file. CommunicationLogic pairs up to two readers with their threads: the readers
 * are set first, Start then runs them, and destruction waits until their pipes have ended. Readers
 * trace their failures because no caller waits on them for a result, while the input writer leaves
 * its failure as the pending error of the file.
 */
#include "core/process/child_process_communication.h"

#include <limits>
#include <vector>

#include "core/process/child_process_errors.h"
#include "core/fileobj/file_object_errors.h"
#include "core/error/trace.h"
#include "platform/process/process.h"

namespace ChildProcess {
namespace {

constexpr std::uint32_t kBufferSize = 4096;
constexpr int kTraceLevel = 4;

Common::Error AbortedBy(Common::ErrorLocation location, std::uint32_t windowsError) {
  return MakeCommunicationError(location, Common::Error()).AddWindowsErrorAt(location, windowsError);
}

// Thread entry point. The raw pointer is not owned here, so the reader must live until the thread
// has been joined.
std::uint32_t RunReader(void* reader) {
  static_cast<OutputCommunicationLogic*>(reader)->Communicate();
  return 0;
}

void StartThread(OutputCommunicationLogic* reader, std::unique_ptr<Common::Thread>& thread) {
  if (reader == nullptr) return;
  thread.reset();
  thread = std::make_unique<Common::Thread>(&RunReader, reader);
}

void Join(std::unique_ptr<Common::Thread>& thread) {
  if (thread) thread->Join();
}

// The two codes Windows gives when the other side of a pipe has gone: a normal end for a reader, a
// closed input for a writer.
bool IsPipeEnd(std::uint32_t code) {
  return code == Platform::Win32::ERROR_BROKEN_PIPE || code == Platform::Win32::ERROR_NO_DATA;
}

}  // namespace

OutputCommunicationLogic::OutputCommunicationLogic(Platform::HANDLE readEnd,
                                                   std::shared_ptr<o_file> consumer) noexcept
    : ReadEnd(readEnd), Consumer(std::move(consumer)) {}

OutputCommunicationLogic::~OutputCommunicationLogic() {
  if (ReadEnd != nullptr) Platform::CloseHandle(ReadEnd);
}

void OutputCommunicationLogic::Communicate() {
  std::vector<char> buffer(kBufferSize);
  bool consumerFailed = false;
  for (;;) {
    std::uint32_t read = 0;
    if (!Platform::ReadPipe(ReadEnd, buffer.data(), kBufferSize, &read)) {
      const std::uint32_t code = Platform::GetLastError();
      if (!IsPipeEnd(code)) Common::TraceError(kTraceLevel, AbortedBy(COMMON_ERROR_LOCATION, code));
      break;
    }
    // A zero-byte write by the child completes a read with 0 bytes, so this is not the end of the
    // pipe; only a failed read ends the loop.
    if (consumerFailed || read == 0) continue;
    std::size_t written = 0;
    Consumer->Write(buffer.data(), read, written);
    if (Consumer->HasError()) {
      Common::TraceError(kTraceLevel, MakeCommunicationError(COMMON_ERROR_LOCATION, Consumer->TakeLastError()));
      consumerFailed = true;
    }
  }
  if (consumerFailed) return;
  Consumer->Flush();
  if (Consumer->HasError()) {
    auto error = Consumer->TakeLastError();
    // A consumer that does not support Flush is acceptable, so this code is not traced.
    if (error.GetCode() != FileError::kNotSupported) {
      Common::TraceError(kTraceLevel, MakeCommunicationError(COMMON_ERROR_LOCATION, error));
    }
  }
}

// The threads use the readers' handles and consumers, so both joins must come before the readers
// are destroyed. A join returns only once every write end of that pipe is closed. If Start never
// ran there are no threads, and the readers just close their handles.
CommunicationLogic::~CommunicationLogic() {
  Join(OutputThread);
  Join(ErrorThread);
  ErrorThread.reset();
  OutputThread.reset();
  ErrorReader.reset();
  OutputReader.reset();
}

void CommunicationLogic::SetOutputReader(Platform::HANDLE readEnd, std::shared_ptr<o_file> consumer) {
  OutputReader = std::make_unique<OutputCommunicationLogic>(readEnd, std::move(consumer));
}

void CommunicationLogic::SetErrorReader(Platform::HANDLE readEnd, std::shared_ptr<o_file> consumer) {
  ErrorReader = std::make_unique<OutputCommunicationLogic>(readEnd, std::move(consumer));
}

void CommunicationLogic::Start() {
  StartThread(OutputReader.get(), OutputThread);
  StartThread(ErrorReader.get(), ErrorThread);
}

InputCommunicationLogic::InputCommunicationLogic(Platform::HANDLE writeEnd) noexcept : WriteEnd(writeEnd) {}

InputCommunicationLogic::~InputCommunicationLogic() {
  if (WriteEnd != nullptr) Platform::CloseHandle(WriteEnd);
}

void InputCommunicationLogic::Write(const void* buffer, std::size_t size, std::size_t& count) {
  count = 0;
  if (HasError() || size == 0) return;
  // The pipe call takes a 32-bit size, so a larger buffer is written in part: of 5,000,000,000
  // bytes at most 4,294,967,295 go out in one call. The count tells the caller where to continue.
  const auto chunk = static_cast<std::uint32_t>(std::min<std::size_t>(size, std::numeric_limits<std::uint32_t>::max()));
  std::uint32_t written = 0;
  const bool ok = Platform::WritePipe(WriteEnd, buffer, chunk, &written);
  // Set before the result is checked, so bytes reported along with a failure still reach the
  // caller.
  count = written;
  if (ok) return;
  const std::uint32_t code = Platform::GetLastError();
  if (IsPipeEnd(code)) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kPipeReaderClosed));
  } else {
    SetLastError(AbortedBy(COMMON_ERROR_LOCATION, code));
  }
}

}  // namespace ChildProcess
