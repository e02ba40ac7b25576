#pragma once

// What a running operation is handed. No operation calls these; the
// synchronous runs hand an OperationHandlerImpl of three nulls.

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

// A status text shown in a window (a window handle of the window system,
// not owned): SetStatusText sets the window's text when the handle is a
// window, else it does nothing.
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
