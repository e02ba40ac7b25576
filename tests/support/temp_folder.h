#pragma once

// A fresh folder under $TMPDIR (else /tmp) for the life of the object,
// removed with everything in it.

#include <string>

namespace TestSupport {

class TempFolder {
 public:
  // The folder's name starts with prefix; throws std::runtime_error when it
  // cannot be made.
  explicit TempFolder(const std::string& prefix = "orva-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  // A name inside the folder.
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  // The same as wide text (test paths are ASCII).
  std::wstring WidePath(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace TestSupport
