#pragma once

// The operating system inside a virtual machine, reached through vSphere
// guest operations that VMware Tools carries out on behalf of guest
// credentials: environment variables, programs and processes, and the
// guest's file system. Texts are UTF-8 in the guest's own path syntax and
// go to the host unchanged. Every operation throws Common::Error on failure;
// a failed host call is 0x53008B naming the operation, over the call's error.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vsphere/connection/calls/guest_calls.h"
#include "vsphere/connection/objects_array_iterator.h"

namespace VirtualWareRaw {

class VixGuestOS {
 public:
  class Process {
   public:
    virtual ~Process() = default;
    virtual std::int64_t GetPid() = 0;
    // True and the exit code once Wait has seen the process end with one;
    // else false and `exitCode` untouched.
    virtual bool GetExitCode(std::int32_t& exitCode) = 0;
    virtual std::string GetName() = 0;
    // Asks the guest once a second until the process has ended (or the
    // guest no longer knows it): true; false when the time-out came first.
    virtual bool Wait(std::uint32_t timeoutMs) = 0;
  };

  class FileSystem {
   public:
    // One listed file as the host described it when the page was read.
    class Object {
     public:
      virtual ~Object() = default;
      virtual std::wstring GetPath() = 0;
      virtual bool IsDirectory() = 0;
      virtual bool IsSymlink() = 0;
      virtual std::uint64_t GetSize() = 0;
      // Seconds since 1970 (UTC); 0 when the host gave none.
      virtual std::int64_t GetModificationTime() = 0;
    };

    virtual ~FileSystem() = default;
    // An empty directory lets the guest choose; the new file's path.
    virtual std::string CreateTempFile(const std::string& prefix, const std::string& suffix,
                                       const std::string& directory) = 0;
    virtual void RemoveFile(const std::string& path) = 0;
    // 0x5300DF naming the path when it already exists.
    virtual void MakeDirectory(const std::string& path, bool createParent) = 0;
    virtual void RemoveDir(const std::string& path, bool recursive) = 0;
    virtual void MoveFile(const std::string& source, const std::string& destination, bool overwrite) = 0;
    // The URL to PUT the content to, its "*" host already replaced. Moves
    // no content itself.
    virtual std::string UploadFile(const std::string& path, std::uint64_t size, bool overwrite) = 0;
    // The URL to GET the content from, host replaced, and the file's size.
    virtual std::string DownloadFile(const std::string& path, std::int64_t& size) = 0;
    // One page of the directory; the caller pages with startIdx. Count 0,
    // startIdx 0 and an empty pattern leave the host's defaults. `remaining`
    // is what the host still holds back after this page.
    virtual std::unique_ptr<Iterator<Object>> ListFiles(const std::string& path, const std::string& pattern,
                                                        std::int32_t count, std::int32_t startIdx,
                                                        std::int32_t& remaining) = 0;
  };

  virtual ~VixGuestOS() = default;
  // Ordered by name; names the guest does not answer are absent.
  virtual std::map<std::string, std::string> ReadEnvVariables(const std::vector<std::string>& names) = 0;
  // An empty working directory leaves the guest's default.
  virtual std::unique_ptr<Process> StartProcess(const std::string& workingDirectory, const std::string& programPath,
                                                const std::string& arguments) = 0;
  // The listed processes, never with exit codes; all of them for no ids.
  virtual std::unique_ptr<Iterator<Process>> ListProcesses(const std::vector<std::int64_t>& pids) = 0;
  // Does not wait for the end.
  virtual void TerminateProcess(std::int64_t pid) = 0;
  // A new file system sharing this guest's connection.
  virtual std::unique_ptr<FileSystem> GetFileSystem() = 0;
};

class VixSupp;

// Opens the guest of the machine after checking the credentials with the
// host. The guest keeps the session and the credentials for its life.
// 0x530129 when VMware Tools does not run in the guest, 0x53008B naming
// "ValidateCredentials" over the call's error for refused credentials,
// 0x530021 when the host has no guest operations.
std::unique_ptr<VixGuestOS> CreateVixGuestOS(std::shared_ptr<VixSupp> session, const std::string& vmId,
                                             Calls::GuestCredentials credentials);

}  // namespace VirtualWareRaw
