/*
 * Passes window events on to the one installed presenter and drops them when there is none. The
 * presenter is borrowed, and a reader-writer lock lets events run side by side while a change of
 * presenter waits.
 */
#include "platform/window/presenter.h"

#include <mutex>
#include <shared_mutex>

namespace Platform {

namespace {

struct Installed {
  std::shared_mutex mutex;
  WindowPresenter* presenter = nullptr;
};

Installed& GetInstalled() {
  static Installed* installed = new Installed;
  return *installed;
}

// The shared lock is held during the call, so once SetWindowPresenter returns, no call to the old
// presenter is still running. A presenter must not replace itself from inside an event: that would
// deadlock.
template <typename Call>
void WithPresenter(Call call) {
  Installed& installed = GetInstalled();
  std::shared_lock lock(installed.mutex);
  if (installed.presenter) call(*installed.presenter);
}

}  // namespace

void SetWindowPresenter(WindowPresenter* presenter) noexcept {
  Installed& installed = GetInstalled();
  std::unique_lock lock(installed.mutex);
  installed.presenter = presenter;
}

namespace PresenterEvents {
void TopLevelChanged(HWND window) {
  WithPresenter([window](WindowPresenter& p) { p.TopLevelChanged(window); });
}
void TopLevelDestroyed(HWND window) {
  WithPresenter([window](WindowPresenter& p) { p.TopLevelDestroyed(window); });
}
void SurfacePainted(HWND window, const RECT& rect) {
  WithPresenter([window, &rect](WindowPresenter& p) { p.SurfacePainted(window, rect); });
}
void BeginDrag(HWND window) {
  WithPresenter([window](WindowPresenter& p) { p.BeginDrag(window); });
}
}  // namespace PresenterEvents

}  // namespace Platform
