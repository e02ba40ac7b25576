#include "installer/framework/accounts/settings_changer.h"

#include <vector>

namespace OrvaInstaller {

void SettingsChanger::AddListener(SettingsChangeListener* listener) {
  if (listener) listeners_.insert(listener);
}

void SettingsChanger::RemoveListener(SettingsChangeListener* listener) { listeners_.erase(listener); }

void SettingsChanger::NotifyListeners() const {
  // A listener may remove itself while it is notified.
  const std::vector<SettingsChangeListener*> listeners(listeners_.begin(), listeners_.end());
  for (auto* listener : listeners) listener->OnSettingsChanged();
}

}  // namespace OrvaInstaller
