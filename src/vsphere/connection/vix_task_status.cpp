/*
 * Reads a task's state once through the session and passes it on to a caller's handler. GetStatus
 * wraps the handler in a processor on the stack, the session's read is given that processor, and
 * the processor turns vim25 values into this program's types before it calls the handler.
 */
#include "vsphere/connection/vix_task_status.h"

#include <utility>

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "soapH.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"

namespace VirtualWareRaw {
namespace {

class TaskInfoProcessorImpl final : public TaskInfoProcessor {
 public:
  explicit TaskInfoProcessorImpl(TaskStatusHandler& handler) : handler_(handler) {}

  bool ProcessTaskInfo(const ns1__TaskInfo& info) override {
    if (info.progress != nullptr) handler_.OnProgress(*info.progress);
    if (info.error != nullptr) handler_.OnError(MakeMethodFaultError(COMMON_ERROR_LOCATION, info.error));
    return handler_.OnState(FromNativeTaskState(info.state));
  }

 private:
  // Not owned: the handler must outlive the processor, including one made by
  // CreateTaskInfoProcessor.
  TaskStatusHandler& handler_;
};

class VixTaskStatusImpl final : public VixTaskStatus {
 public:
  VixTaskStatusImpl(std::shared_ptr<VixSupp> session, std::string taskId)
      : session_(std::move(session)), taskId_(std::move(taskId)) {}

  void GetStatus(TaskStatusHandler& handler) override {
    TaskInfoProcessorImpl processor(handler);
    if (session_->ProcessTaskInfo(taskId_, processor)) return;
    const std::wstring text =
        Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereTaskNotResolved)), taskId_);
    throw Common::Error(COMMON_ERROR_LOCATION, kTaskNotFoundErrorCode, text.c_str());
  }

 private:
  // Shared ownership keeps the session alive for as long as the status object may ask it.
  std::shared_ptr<VixSupp> session_;
  std::string taskId_;
};

}  // namespace

TaskState FromNativeTaskState(int nativeState) {
  // Mapped case by case because the numbers differ: a native error is 3, while TaskStateError is
  // 5. A plain cast would report wrong states.
  switch (nativeState) {
    case ns1__TaskInfoState__queued: return TaskStateQueued;
    case ns1__TaskInfoState__running: return TaskStateRunning;
    case ns1__TaskInfoState__success: return TaskStateSuccess;
    case ns1__TaskInfoState__error: return TaskStateError;
    default: return TaskStateUnknown;
  }
}

std::unique_ptr<TaskInfoProcessor> CreateTaskInfoProcessor(TaskStatusHandler& handler) {
  return std::make_unique<TaskInfoProcessorImpl>(handler);
}

std::unique_ptr<VixTaskStatus> CreateVixTaskStatus(std::shared_ptr<VixSupp> session, std::string taskId) {
  return std::make_unique<VixTaskStatusImpl>(std::move(session), std::move(taskId));
}

}  // namespace VirtualWareRaw
