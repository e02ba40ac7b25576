#pragma once

// A non-blocking look at one server task: each GetStatus reads the task's
// current TaskInfo and hands progress, fault and state to the caller's
// handler.

#include <cstdint>
#include <memory>
#include <string>

#include "core/error/error.h"

class ns1__TaskInfo;

namespace VirtualWareRaw {

class VixSupp;

enum TaskState : std::int32_t {
  TaskStateUnknown = 0,
  TaskStateQueued = 1,
  TaskStateRunning = 2,
  TaskStateSuccess = 3,
  TaskStateError = 5,
};

// The vim25 TaskInfoState value (queued 0 .. error 3); unknown for any other.
TaskState FromNativeTaskState(int nativeState);

class TaskStatusHandler {
 public:
  virtual ~TaskStatusHandler() = default;
  virtual void OnProgress(std::int32_t percent) = 0;
  virtual bool OnState(TaskState state) = 0;
  virtual void OnError(const Common::Error& error) = 0;
};

class TaskInfoProcessor {
 public:
  virtual ~TaskInfoProcessor() = default;
  virtual bool ProcessTaskInfo(const ns1__TaskInfo& info) = 0;
};

// Progress (when present), then the fault chain (when present), then the
// state: what OnState answers.
std::unique_ptr<TaskInfoProcessor> CreateTaskInfoProcessor(TaskStatusHandler& handler);

class VixTaskStatus {
 public:
  virtual ~VixTaskStatus() = default;
  // 0x53012E when the server has no info for the task; the session's
  // 0x530040 when the read fails. A failed task reaches the handler.
  virtual void GetStatus(TaskStatusHandler& handler) = 0;
};

std::unique_ptr<VixTaskStatus> CreateVixTaskStatus(std::shared_ptr<VixSupp> session, std::string taskId);

}  // namespace VirtualWareRaw
