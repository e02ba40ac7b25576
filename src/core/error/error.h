#pragma once

// The program's one error type: a handle to a reference-counted chain of error
// nodes (the error first, then its cause, the cause of the cause, ...). An empty
// handle means success. Errors are thrown by value and caught by reference.
//
// Making an error never throws: a node that cannot be allocated is replaced by
// the static out-of-memory node (code 0xFFF2). Code 0 always gives the empty
// error.

#include "core/error/error_location.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

namespace Common {

struct ErrorNode;

// The operations of an error kind, in this slot order. Parameter names are
// matched exactly (whole name, case-sensitive).
struct ErrorType {
  // Frees the node's block.
  void (*Destroy)(ErrorNode* node);
  // A byte copy of the node with count 1 and no next node; null when out of memory.
  ErrorNode* (*Clone)(const ErrorNode* node);
  // The node's own message in UTF-16 (empty when it has none).
  void (*GetText)(const ErrorNode* node, std::wstring& text);
  // A number parameter; 0 when the kind has no number parameter of that name.
  std::uint64_t (*GetNumberParam)(const ErrorNode* node, const char* name);
  // A narrow text parameter or null.
  const char* (*GetTextParamA)(const ErrorNode* node, const char* name);
  // A wide text parameter or null.
  const wchar_t* (*GetTextParamW)(const ErrorNode* node, const char* name);
  // The parameter names, comma-separated, ending with "$module".
  const char* (*GetParamNames)(const ErrorNode* node);

  // The shared answer for "$module" (the program's module name); null for any
  // other name. Kinds fall back to it for names they do not know.
  static const char* GetModuleParam(const ErrorNode* node, const char* name);
};

// One heap block: these fixed fields, then one 64-bit slot per item of the
// kind (own text first, then parameters), then the inline copies of texts.
struct ErrorNode {
  std::atomic<std::int32_t> refCount;
  std::uint32_t code;
  ErrorNode* next;
  const ErrorType* type;
  ErrorLocation location;
  // Total size in bytes including inline texts; the system-error kind keeps
  // its system code here instead.
  std::uint32_t size;

  std::uint64_t* Slots() noexcept { return reinterpret_cast<std::uint64_t*>(this + 1); }
  const std::uint64_t* Slots() const noexcept {
    return reinterpret_cast<const std::uint64_t*>(this + 1);
  }
};

// Module and numbers reserved by the error library (module 0).
inline constexpr std::uint32_t kSystemErrorCode = 0xFFF0;
inline constexpr std::uint32_t kOutOfMemoryCode = 0xFFF2;
// Marks an NTSTATUS stored in a system-error node.
inline constexpr std::uint32_t kNtStatusMarker = 0x10000000;

class Error {
 public:
  Error() noexcept = default;
  // A node of the wide-text kind; text may be null.
  Error(ErrorLocation location, std::uint32_t code, const wchar_t* text) noexcept;
  Error(const Error& other) noexcept;
  Error(Error&& other) noexcept;
  Error& operator=(const Error& other) noexcept;
  Error& operator=(Error&& other) noexcept;
  ~Error();

  // A node of the narrow-text kind (its text is widened byte by byte).
  static Error FromAnsiText(ErrorLocation location, std::uint32_t code, const char* text) noexcept;
  // A node without text.
  static Error FromCode(ErrorLocation location, std::uint32_t code) noexcept;

  // Takes over one reference to `node` (null gives the empty error). For kinds
  // that build their own nodes.
  static Error Adopt(ErrorNode* node) noexcept;

  // Set: not empty and the first node's code is not 0.
  bool IsSet() const noexcept { return node_ != nullptr && node_->code != 0; }
  bool IsEmpty() const noexcept { return node_ == nullptr; }

  // Code of the first node; 0 for the empty error.
  std::uint32_t GetCode() const noexcept { return node_ ? node_->code : 0; }
  // Text of the first node; empty for the empty error.
  std::wstring GetText() const;
  // Location of the first node; all zeros for the empty error.
  ErrorLocation GetLocation() const noexcept { return node_ ? node_->location : ErrorLocation{}; }
  // The first node (null for the empty error), for renderers and kinds.
  const ErrorNode* GetNode() const noexcept { return node_; }

  // The rest of the chain behind the first node (shared); empty at the end.
  Error GetCause() const noexcept;
  // The first node from the head with this code, with its causes; empty when none.
  Error FindByCode(std::uint32_t code) const noexcept;
  // Makes `cause` the whole rest of the chain behind the first node (old causes
  // are dropped). A first node shared with other handles is cloned first, so
  // the other handles keep their chain. On an empty error, the error becomes
  // the cause.
  Error& SetCause(const Error& cause) noexcept;

  // Attach a system code as the cause (a node of code 0xFFF0 whose parameter
  // "code" holds the value). Windows errors are stored as HRESULTs
  // (0x80070000 | low 16 bits; 0 and negative values unchanged).
  Error& AddWindowsError(std::uint32_t windowsError) noexcept;
  Error& AddWindowsErrorAt(ErrorLocation location, std::uint32_t windowsError) noexcept;
  Error& AddHResult(std::uint32_t hresult) noexcept;
  Error& AddNTStatus(std::uint32_t ntstatus) noexcept;

  // The static out-of-memory node; never freed.
  static ErrorNode* GetOutOfMemoryNode() noexcept;

  // The multi-line text of the whole chain ("Success" for an unset error).
  static std::wstring GetFullText(const Error& error);
  static std::wstring ToFullText(const Error& error) { return GetFullText(error); }
  static std::string GetFullTextUtf8(const Error& error);
  std::wstring GetFullText() const { return GetFullText(*this); }
  std::string GetFullTextUtf8() const { return GetFullTextUtf8(*this); }

  // The chain in its flat form: a new[] byte array owned by the caller (free
  // with delete[]). Null with size 0 when out of memory.
  static std::uint8_t* Serialize(const Error& error, std::uint32_t& size) noexcept;
  // Rebuilds a chain from its flat form. Malformed input gives the nodes
  // completed before the fault (empty when the first is faulty); never throws.
  static Error Deserialize(const std::uint8_t* buffer, std::uint32_t size) noexcept;

 private:
  explicit Error(ErrorNode* node) noexcept : node_(node) {}

  ErrorNode* node_ = nullptr;
};

// Same as Error::GetFullText.
std::wstring ToFullText(const Error& error);

// Errors with a named parameter, made by the core library.
// Kind "token,$module": wide text, narrow parameter "token".
Error MakeErrorWithToken(ErrorLocation location, std::uint32_t code, const wchar_t* text,
                         const char* token) noexcept;
// Kind "IsReturnCode,$module": wide text, number parameter "IsReturnCode".
Error MakeErrorWithText(ErrorLocation location, std::uint32_t code, const wchar_t* text,
                        std::uint64_t isReturnCode) noexcept;
// MakeErrorWithText with IsReturnCode 1.
Error MakeReturnCodeError(ErrorLocation location, std::uint32_t code, const wchar_t* text) noexcept;
// Kind "function,$module": wide text, narrow parameter "function" (the operation's name).
Error MakeErrorWithFunction(ErrorLocation location, std::uint32_t code, const wchar_t* text,
                            const char* function) noexcept;
// Kind "symbol,$module": wide text, wide parameter "symbol".
Error MakeErrorWithSymbol(ErrorLocation location, std::uint32_t code, const wchar_t* text,
                          const wchar_t* symbol) noexcept;
// Kind "Errno,$module": no text, number parameter "Errno".
Error MakeErrnoError(ErrorLocation location, std::uint32_t code, std::uint64_t errnoValue) noexcept;

// Base of objects that keep their last error as a member (file objects).
class ErrorHolder {
 public:
  // True when the held error is set (not empty, code not 0).
  bool HasError() const noexcept { return lastError_.IsSet(); }
  const Error& GetLastError() const noexcept { return lastError_; }
  void SetLastError(const Error& error) noexcept { lastError_ = error; }
  // Returns the held error and leaves none.
  Error TakeLastError() noexcept { return std::exchange(lastError_, Error()); }

 protected:
  ~ErrorHolder() = default;

 private:
  Error lastError_;
};

}  // namespace Common
