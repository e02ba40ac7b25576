#pragma once

// Tells the listeners of a settings object that it changed, so that views of
// the same settings (a page and its summary panel) stay in step.

#include <set>

namespace OrvaInstaller {

class SettingsChangeListener {
 public:
  virtual ~SettingsChangeListener() = default;
  virtual void OnSettingsChanged() = 0;
};

class SettingsChanger {
 public:
  SettingsChanger() = default;
  SettingsChanger(const SettingsChanger&) = delete;
  SettingsChanger& operator=(const SettingsChanger&) = delete;
  virtual ~SettingsChanger() = default;

  // The listener is not owned and must be removed before it dies.
  void AddListener(SettingsChangeListener* listener);
  void RemoveListener(SettingsChangeListener* listener);

 protected:
  // Every listener, in the set's order.
  void NotifyListeners() const;

 private:
  std::set<SettingsChangeListener*> listeners_;
};

}  // namespace OrvaInstaller
