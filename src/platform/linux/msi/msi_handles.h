#pragma once
#include <libmsi.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "platform/msi/msi_database.h"

// The handle table behind the Windows Installer stand-in, and the helpers its
// functions share. Private to the Linux implementation.
namespace Platform::MsiInternal {

// Owns one reference to a GObject.
template <class T>
class GRef {
 public:
  GRef() = default;
  // Takes over a reference the caller owns.
  explicit GRef(T* object) : object_(object) {}
  GRef(const GRef&) = delete;
  GRef& operator=(const GRef&) = delete;
  GRef(GRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GRef& operator=(GRef&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.object_, nullptr));
    return *this;
  }
  ~GRef() { Reset(nullptr); }

  // A new reference to an object somebody else owns.
  static GRef Share(T* object) {
    if (object != nullptr) g_object_ref(object);
    return GRef(object);
  }
  T* Get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void Reset(T* object) {
    if (object_ != nullptr) g_object_unref(object_);
    object_ = object;
  }

 private:
  T* object_ = nullptr;
};

struct Object {
  virtual ~Object() = default;
};

struct Database : Object {
  GRef<LibmsiDatabase> database;
  std::string hostPath;  // the file it was opened from; empty for a package's session
};

struct View : Object {
  GRef<LibmsiDatabase> database;  // kept open while the view lives
  GRef<LibmsiQuery> query;
};

struct Record : Object {
  GRef<LibmsiRecord> record;
  // Streams being read by MsiRecordReadStream, by field.
  std::map<std::uint32_t, GRef<GInputStream>> readers;
};

struct Summary : Object {
  GRef<LibmsiDatabase> database;
  GRef<LibmsiSummaryInfo> summary;
};

// Adds an object to the table; 0 when the table is full.
MSIHANDLE AddHandle(std::unique_ptr<Object> object);
// The object of the handle when it is of kind T, else null.
Object* FindObject(MSIHANDLE handle);
template <class T>
T* Find(MSIHANDLE handle) {
  return dynamic_cast<T*>(FindObject(handle));
}
bool RemoveHandle(MSIHANDLE handle);
std::size_t RemoveAllHandles();
// A new record handle over the record (taking over its reference).
MSIHANDLE AddRecord(LibmsiRecord* record);

// The lock that serialises every call of the layer.
std::recursive_mutex& LayerLock();
// Clears the thread's collected library messages; installs the log handler
// on first use.
void BeginCall();

// Runs call under the layer's lock with the thread's diagnostics cleared
// (library messages are collected for the error record from here on).
// Exhaustion answers failure (ERROR_NOT_ENOUGH_MEMORY for calls that answer
// a code).
template <class T, class F>
T Guarded(T failure, F&& call) noexcept {
  try {
    std::lock_guard<std::recursive_mutex> hold(LayerLock());
    BeginCall();
    return call();
  } catch (const std::bad_alloc&) {
    return failure;
  }
}

// The Windows Installer code for a libmsi failure (fallback when the error
// is null or not of libmsi's result domain).
std::uint32_t ResultFromError(const GError* error, std::uint32_t fallback);
// Records the thread's error record for a failed call and answers code. The
// description is what the library said (its messages during the call, else
// the error's message), else the text of the code.
std::uint32_t Fail(std::uint32_t code, const GError* error = nullptr);
// Frees a GError when it goes out of scope.
struct ErrorHolder {
  GError* error = nullptr;
  ~ErrorHolder() {
    if (error != nullptr) g_error_free(error);
  }
};

// The text of a record field: an integer as decimal digits, NULL, a stream
// and a field beyond the count as the empty text.
std::wstring FieldText(LibmsiRecord* record, std::uint32_t field);
// Whether the field holds a stream (libmsi offers no type query).
bool FieldIsStream(LibmsiRecord* record, std::uint32_t field);

// Copies text into a caller's buffer by the Windows length protocol.
std::uint32_t CopyText(const std::wstring& text, wchar_t* buffer, std::uint32_t* length);

// The host path of a wide path (a drive or UNC path through the machine's
// drive map, any other as it is), and the Win32 code why it cannot be
// opened for reading (0 when it exists).
std::string HostPath(const std::wstring& path);
std::uint32_t MissingFileCode(const std::string& path);

}  // namespace Platform::MsiInternal
