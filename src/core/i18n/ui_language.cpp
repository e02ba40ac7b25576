/*
 * Holds the process-wide list of preferred languages and the listeners told of its changes. The
 * list starts from the system's codes with their fallbacks; SetUILanguage replaces it with one
 * normalized code and then runs the listeners. One lock covers both lists and stays held during
 * listener calls, so a listener that calls back into these functions takes it again on the same
 * thread.
 */
#include "core/i18n/ui_language.h"

#include "core/threading/mutex.h"

#include <algorithm>
#include <cstring>

namespace Common {

namespace {

struct NormalizationRow {
  const char* key;
  const char* result;
};

// Rows match as prefixes, so "zh_Hant_HK" gives "zh_TW". Text that matches no row is cut to two
// characters: "zh_CN" gives "zh", and so does "zh-TW", because the rows use an underscore.
constexpr NormalizationRow kNormalization[] = {
    {"zh_TW", "zh_TW"}, {"zh_HK", "zh_TW"}, {"zh_MO", "zh_TW"}, {"zh_Hant", "zh_TW"},
    {"en_UK", "en_GB"}, {"es_MX", "es_MX"}, {"pt_BR", "pt_BR"}, {"en_GB", "en_GB"},
};

// Made on first use and kept for the whole process, so listeners running at
// exit still find it.
struct UILanguageState {
  // System codes "pt_BR", "pt", "en" expand to "pt_BR", "pt", "pt", "en" and end as "pt_BR", "pt",
  // "en".
  UILanguageState() {
    std::vector<std::string> expanded;
    for (const std::string& code : GetDefaultUILanguages()) {
      expanded.push_back(code);
      std::string fallback = GetFallbackLanguage(code);
      if (!fallback.empty()) expanded.push_back(std::move(fallback));
    }
    // The first occurrence wins.
    for (std::string& code : expanded) {
      if (std::find(preferences.begin(), preferences.end(), code) == preferences.end()) {
        preferences.push_back(std::move(code));
      }
    }
  }

  std::vector<std::string> preferences;
  std::vector<UILanguageListener> listeners;
  std::size_t registrationDepth = 0;
  Mutex lock;
};

UILanguageState& State() {
  static UILanguageState* const state = new UILanguageState();
  return *state;
}

}  // namespace

std::string NormalizeLanguageCode(const char* text) {
  if (text == nullptr || std::strlen(text) < 2) return std::string();
  for (const NormalizationRow& row : kNormalization) {
    if (std::strncmp(text, row.key, std::strlen(row.key)) == 0) return row.result;
  }
  return std::string(text, 2);
}

std::string GetFallbackLanguage(const std::string& code) {
  if (code == "zh_TW") return "zh";
  if (code == "es") return "es_ES";
  if (code == "pt_BR") return "pt";
  return std::string();
}

std::vector<std::string> GetDefaultUILanguages() {
  std::vector<std::string> codes = GetSystemLanguageCodes();
  const bool any = std::any_of(codes.begin(), codes.end(),
                               [](const std::string& code) { return !code.empty(); });
  return any ? codes : std::vector<std::string>{"en"};
}

bool SetUILanguage(const char* text) {
  std::string code = NormalizeLanguageCode(text);
  if (code.empty()) return false;
  UILanguageState& state = State();
  MutexLock guard(state.lock);
  // A longer list that merely starts with this code still counts as a change: "zh_TW", "zh"
  // shrinks to "zh_TW" and the listeners run.
  if (state.preferences.size() == 1 && state.preferences.front() == code) return true;
  state.preferences.assign(1, std::move(code));
  // A listener may register or remove others while it runs: walk a copy.
  const std::vector<UILanguageListener> listeners = state.listeners;
  for (UILanguageListener listener : listeners) listener();
  return true;
}

void AddUILanguageListener(UILanguageListener listener) {
  if (listener == nullptr) return;
  UILanguageState& state = State();
  MutexLock guard(state.lock);
  auto& listeners = state.listeners;
  if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) return;
  // The depth counts first calls still running. While A, the sole listener, is in its first call,
  // size 1 and depth 1 give position 0, so B lands ahead of A. The min keeps the subtraction from
  // wrapping when listeners were removed during those calls.
  const std::size_t position = listeners.size() - std::min(state.registrationDepth, listeners.size());
  listeners.insert(listeners.begin() + static_cast<std::ptrdiff_t>(position), listener);
  // Lowers the depth even when the first call throws; the listener itself stays registered then.
  struct DepthScope {
    std::size_t& depth;
    explicit DepthScope(std::size_t& d) : depth(d) { ++depth; }
    ~DepthScope() { --depth; }
  } depth(state.registrationDepth);
  listener();
}

void RemoveUILanguageListener(UILanguageListener listener) {
  UILanguageState& state = State();
  MutexLock guard(state.lock);
  std::erase(state.listeners, listener);
}

std::vector<std::string> GetUILanguagePreferences() {
  UILanguageState& state = State();
  MutexLock guard(state.lock);
  return state.preferences;
}

void ApplyRegistryUILanguage() {
  char buffer[8];
  if (ReadRegistryUILanguage(buffer, sizeof buffer)) SetUILanguage(buffer);
}

}  // namespace Common
