#pragma once

// Keeps COM initialised (single-threaded apartment) on the calling thread for
// its scope. An initialisation that fails (for instance on a thread already in
// the multithreaded apartment) is reported as a failed safe assertion and is
// not balanced at the end.
namespace EnterpriseInstaller {

class COMLibraryHolder {
 public:
  COMLibraryHolder();
  ~COMLibraryHolder();
  COMLibraryHolder(const COMLibraryHolder&) = delete;
  COMLibraryHolder& operator=(const COMLibraryHolder&) = delete;

 private:
  bool initialized_ = false;
};

}  // namespace EnterpriseInstaller
