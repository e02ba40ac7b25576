/*
 * Implements the error handle as shared ownership of a singly linked chain, where handles and next
 * links each own one reference to their node. The factory functions hand their values to a
 * constant kind, whose Make builds the node, while copies, GetCause and FindByCode share existing
 * nodes by raising a count. SetCause changes a link only on an unshared node or a fresh clone, so
 * other handles keep the chain they saw.
 */
#include "core/error/error.h"

#include "core/error/error_kind.h"
#include "core/error/error_node.h"

#include <cstring>

namespace Common {
namespace {

#if defined(__x86_64__)
// A macro, not a constant, so that it joins the neighbouring literals of kModuleName, for example
// into "orva-setup linux-x64 release".
#define ORVA_ERROR_ARCH "x64"
#elif defined(__aarch64__)
#define ORVA_ERROR_ARCH "arm64"
#else
#define ORVA_ERROR_ARCH "other"
#endif
#ifdef NDEBUG
#define ORVA_ERROR_BUILD "release"
#else
#define ORVA_ERROR_BUILD "debug"
#endif
// The program's internal name and its build tags.
constexpr char kModuleName[] = "orva-setup linux-" ORVA_ERROR_ARCH " " ORVA_ERROR_BUILD;

// The letters type the items in slot order: A narrow text, W wide text, N number. The flag says
// that the first item is the node's own text, so "WA" with "token,$module" is a wide text and then
// the narrow parameter token. Values passed to Make must keep this order.
constexpr ErrorKind kPlainKind{false, "", "$module"};
constexpr ErrorKind kNarrowTextKind{true, "A", "$module"};
constexpr ErrorKind kWideTextKind{true, "W", "$module"};
constexpr ErrorKind kErrnoKind{false, "N", "Errno,$module"};
constexpr ErrorKind kTokenKind{true, "WA", "token,$module"};
constexpr ErrorKind kFunctionKind{true, "WA", "function,$module"};
constexpr ErrorKind kReturnCodeKind{true, "WN", "IsReturnCode,$module"};
constexpr ErrorKind kSymbolKind{true, "WW", "symbol,$module"};

// Count 1 from the start, so releasing the references handed out never frees it.
constinit ErrorNode gOutOfMemoryNode{{1}, kOutOfMemoryCode, nullptr, &kPlainKind, {}, sizeof(ErrorNode)};

void AddReference(ErrorNode* node) noexcept {
  if (node != nullptr) node->refCount.fetch_add(1, std::memory_order_relaxed);
}

// Frees the chain from the head down as far as nothing else shares it.
void Release(ErrorNode* node) noexcept {
  while (node != nullptr) {
    // Acquire-release makes other threads' last uses of the node happen before Destroy. The next
    // pointer is read before Destroy frees the block, and the reference it owned is dropped on the
    // following pass, without recursion.
    if (node->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    ErrorNode* next = node->next;
    node->type->Destroy(node);
    node = next;
  }
}

}  // namespace

const char* ErrorType::GetModuleParam(const ErrorNode*, const char* name) {
  return name != nullptr && std::strcmp(name, "$module") == 0 ? kModuleName : nullptr;
}

Error::Error(ErrorLocation location, std::uint32_t code, const wchar_t* text) noexcept
    : Error(kWideTextKind.Make(location, code, {text})) {}

Error::Error(const Error& other) noexcept : node_(other.node_) { AddReference(node_); }

Error::Error(Error&& other) noexcept : node_(other.node_) { other.node_ = nullptr; }

Error& Error::operator=(const Error& other) noexcept {
  // Taking the new reference first keeps self-assignment from freeing the node: a count of 1 goes
  // to 2 and back to 1.
  AddReference(other.node_);
  Release(node_);
  node_ = other.node_;
  return *this;
}

Error& Error::operator=(Error&& other) noexcept {
  if (this != &other) {
    Release(node_);
    node_ = other.node_;
    other.node_ = nullptr;
  }
  return *this;
}

Error::~Error() { Release(node_); }

Error Error::FromAnsiText(ErrorLocation location, std::uint32_t code, const char* text) noexcept {
  return kNarrowTextKind.Make(location, code, {text});
}

Error Error::FromCode(ErrorLocation location, std::uint32_t code) noexcept {
  return kPlainKind.Make(location, code, {});
}

Error Error::Adopt(ErrorNode* node) noexcept { return Error(node); }

std::wstring Error::GetText() const {
  std::wstring text;
  if (node_ != nullptr) node_->type->GetText(node_, text);
  return text;
}

Error Error::GetCause() const noexcept {
  if (node_ == nullptr) return Error();
  AddReference(node_->next);
  return Error(node_->next);
}

Error Error::FindByCode(std::uint32_t code) const noexcept {
  for (ErrorNode* node = node_; node != nullptr; node = node->next) {
    if (node->code == code) {
      AddReference(node);
      return Error(node);
    }
  }
  return Error();
}

Error& Error::SetCause(const Error& cause) noexcept {
  // The new link owns this reference. With e.SetCause(e) it also raises the count to at least 2,
  // so the node is cloned instead of being linked to itself.
  AddReference(cause.node_);
  if (node_ == nullptr) {
    node_ = cause.node_;
    return *this;
  }
  // Count 1 means that only this handle refers to the node, so the cause's chain cannot contain it
  // and no cycle can form. The static out-of-memory node has its own count besides the handle's
  // and is therefore cloned.
  if (node_->refCount.load(std::memory_order_acquire) == 1) {
    Release(node_->next);
    node_->next = cause.node_;
    return *this;
  }
  // Shared with other handles: they keep the old chain.
  ErrorNode* clone = node_->type->Clone(node_);
  if (clone == nullptr) {
    // Gives back the reference taken above; the error keeps its old chain.
    Release(cause.node_);
    return *this;
  }
  clone->next = cause.node_;
  Release(node_);
  node_ = clone;
  return *this;
}

ErrorNode* Error::GetOutOfMemoryNode() noexcept { return &gOutOfMemoryNode; }

Error MakeErrorWithToken(ErrorLocation location, std::uint32_t code, const wchar_t* text,
                         const char* token) noexcept {
  return kTokenKind.Make(location, code, {text, token});
}

Error MakeErrorWithText(ErrorLocation location, std::uint32_t code, const wchar_t* text,
                        std::uint64_t isReturnCode) noexcept {
  return kReturnCodeKind.Make(location, code, {text, isReturnCode});
}

Error MakeReturnCodeError(ErrorLocation location, std::uint32_t code, const wchar_t* text) noexcept {
  return MakeErrorWithText(location, code, text, 1);
}

Error MakeErrorWithFunction(ErrorLocation location, std::uint32_t code, const wchar_t* text,
                            const char* function) noexcept {
  return kFunctionKind.Make(location, code, {text, function});
}

Error MakeErrorWithSymbol(ErrorLocation location, std::uint32_t code, const wchar_t* text,
                          const wchar_t* symbol) noexcept {
  return kSymbolKind.Make(location, code, {text, symbol});
}

Error MakeErrnoError(ErrorLocation location, std::uint32_t code, std::uint64_t errnoValue) noexcept {
  return kErrnoKind.Make(location, code, {errnoValue});
}

}  // namespace Common
