#pragma once
// Where a secret might have leaked to: every file under a folder whose bytes
// hold a text, as UTF-8 or as UTF-16.

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_text.h"

namespace TestSupport {

// The files under `folder` holding `text`; files under `skipFolder` (where
// the secret is meant to be) are not looked at.
inline std::vector<std::string> FilesHolding(const std::string& folder, const std::string& text,
                                             const std::string& skipFolder = "") {
  std::string wide;
  for (char c : text) wide += std::string{c, '\0'};
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || (!skipFolder.empty() && entry.path().string().starts_with(skipFolder))) continue;
    const std::string bytes = ReadFile(entry.path().string());
    if (bytes.find(text) != std::string::npos || bytes.find(wide) != std::string::npos) {
      found.push_back(entry.path().string());
    }
  }
  return found;
}

}  // namespace TestSupport
