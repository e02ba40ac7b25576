#pragma once

// Moving data through the pipes of a child process: one reader thread per
// piped output stream copies into the consumer, and a writer feeds the
// child's input.

#include <memory>

#include "core/fileobj/file_object.h"
#include "core/threading/thread.h"
#include "platform/threading/event.h"

namespace ChildProcess {

// Copies one pipe into its consumer; owns the pipe's read end.
class OutputCommunicationLogic {
 public:
  OutputCommunicationLogic(Platform::HANDLE readEnd, std::shared_ptr<o_file> consumer) noexcept;
  ~OutputCommunicationLogic();
  OutputCommunicationLogic(const OutputCommunicationLogic&) = delete;
  OutputCommunicationLogic& operator=(const OutputCommunicationLogic&) = delete;

  // Copies until the pipe ends, in pieces of up to 4096 bytes, then flushes
  // the consumer. Failures go to the trace hook (level 4), never to the
  // caller. After a consumer failure the rest is read and dropped, so a
  // child that goes on writing is never left waiting for a reader.
  void Communicate();

 private:
  Platform::HANDLE ReadEnd;
  std::shared_ptr<o_file> Consumer;
};

// The output and error readers of one child and their threads.
class CommunicationLogic {
 public:
  CommunicationLogic() = default;
  // Joins the output thread, then the error thread, then closes the pipes.
  ~CommunicationLogic();
  CommunicationLogic(const CommunicationLogic&) = delete;
  CommunicationLogic& operator=(const CommunicationLogic&) = delete;

  // Each replaces an earlier reader of the same stream.
  void SetOutputReader(Platform::HANDLE readEnd, std::shared_ptr<o_file> consumer);
  void SetErrorReader(Platform::HANDLE readEnd, std::shared_ptr<o_file> consumer);
  // Starts one thread per reader. Throws Common::Error when a thread cannot
  // be started.
  void Start();

 private:
  std::unique_ptr<OutputCommunicationLogic> OutputReader;
  std::unique_ptr<OutputCommunicationLogic> ErrorReader;
  std::unique_ptr<Common::Thread> OutputThread;
  std::unique_ptr<Common::Thread> ErrorThread;
};

// The child's input as an output file; owns the pipe's write end, whose
// closing on destruction ends the child's input.
class InputCommunicationLogic : public o_file {
 public:
  explicit InputCommunicationLogic(Platform::HANDLE writeEnd) noexcept;
  ~InputCommunicationLogic() override;

  // One write into the pipe. A child that closed its input gives the
  // pending error 0x40027; another failure 0x025D0004.
  void Write(const void* buffer, std::size_t size, std::size_t& count) override;
  using o_file::Write;

 private:
  Platform::HANDLE WriteEnd;
};

}  // namespace ChildProcess
