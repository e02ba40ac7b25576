#pragma once

// What a running operation is handed. Nothing in the installer calls these
// yet; the synchronous runs hand an OperationHandlerImpl of three nulls.

namespace EnterpriseInstaller {

class OperationHandler {
 public:
  OperationHandler() = default;
  OperationHandler(const OperationHandler&) = delete;
  OperationHandler& operator=(const OperationHandler&) = delete;

  virtual void SetStatusText(const wchar_t* text) = 0;
  virtual void* GetUserData() = 0;
  virtual void* GetOwner() = 0;
  virtual bool IsSynchronous() = 0;
  virtual ~OperationHandler() = default;
};

// A status text shown in a window; the window system comes later, so the
// window stays an opaque handle and no text is shown.
class OperationHandlerImpl : public OperationHandler {
 public:
  OperationHandlerImpl(void* owner, void* statusWindow, void* userData) noexcept
      : owner_(owner), statusWindow_(statusWindow), userData_(userData) {}

  void SetStatusText(const wchar_t* text) override;
  void* GetUserData() override { return userData_; }
  void* GetOwner() override { return owner_; }
  bool IsSynchronous() override { return true; }

 private:
  void* owner_;
  void* statusWindow_;
  void* userData_;
};

}  // namespace EnterpriseInstaller
