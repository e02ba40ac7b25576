#pragma once

// Error kinds described by their slots and parameter names, so code that needs
// an error with named parameters declares the kind instead of laying out nodes:
//
//   inline constexpr Common::ErrorKind kPathErrorKind{true, "WW", "path,$module"};
//   throw kPathErrorKind.Make(COMMON_ERROR_LOCATION, code, {text, path.c_str()});
//
// Slot letters: 'A' narrow text, 'W' wide text, 'N' 64-bit number. With
// hasText the first slot is the error's own text and the rest are the
// parameters, in the order of the name list. Texts are copied into the node
// unless they lie in the current message catalog.

#include "core/error/error.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

namespace Common {

// One value for a slot of a kind.
class ErrorParam {
 public:
  ErrorParam(const char* text) noexcept : type_('A'), narrow_(text) {}
  ErrorParam(const wchar_t* text) noexcept : type_('W'), wide_(text) {}
  ErrorParam(const std::string& text) noexcept : ErrorParam(text.c_str()) {}
  ErrorParam(const std::wstring& text) noexcept : ErrorParam(text.c_str()) {}
  template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  ErrorParam(T number) noexcept : type_('N'), number_(static_cast<std::uint64_t>(number)) {}

  char Type() const noexcept { return type_; }
  const char* Narrow() const noexcept { return type_ == 'A' ? narrow_ : nullptr; }
  const wchar_t* Wide() const noexcept { return type_ == 'W' ? wide_ : nullptr; }
  std::uint64_t Number() const noexcept { return type_ == 'N' ? number_ : 0; }

 private:
  char type_;
  union {
    const char* narrow_;
    const wchar_t* wide_;
    std::uint64_t number_;
  };
};

class ErrorKind : public ErrorType {
 public:
  static constexpr std::size_t kMaxSlots = 16;

  // Declare kinds constexpr: a description whose letters and names disagree
  // then fails to compile.
  constexpr ErrorKind(bool hasText, const char* slotTypes, const char* paramNames)
      : ErrorType{&DestroyNode, &CloneNode, &GetNodeText, &GetNumber, &GetTextA, &GetTextW, &GetNames},
        hasText_(hasText),
        slotTypes_(slotTypes),
        paramNames_(paramNames) {
    if (!IsConsistent(hasText, slotTypes, paramNames)) throw "error kind: slots and names disagree";
  }

  // A node of this kind with the values in slot order. Code 0 gives the empty
  // error; out of memory gives the out-of-memory node. A value whose type does
  // not match its slot (or is missing) is stored as null or 0.
  Error Make(ErrorLocation location, std::uint32_t code,
             std::initializer_list<ErrorParam> values) const noexcept;

  bool HasText() const noexcept { return hasText_; }
  const char* SlotTypes() const noexcept { return slotTypes_; }
  const char* ParamNames() const noexcept { return paramNames_; }

 private:
  // One letter A/W/N per slot (at most kMaxSlots), one name per parameter
  // slot, and the names end with "$module".
  static constexpr bool IsConsistent(bool hasText, const char* slotTypes, const char* paramNames) {
    std::size_t slots = 0;
    for (; slotTypes[slots] != '\0'; ++slots) {
      char c = slotTypes[slots];
      if (c != 'A' && c != 'W' && c != 'N') return false;
    }
    if (slots > kMaxSlots || (hasText && slots == 0)) return false;
    std::size_t names = 1;
    std::size_t length = 0;
    for (; paramNames[length] != '\0'; ++length) {
      if (paramNames[length] == ',') ++names;
    }
    constexpr char kModule[] = ",$module";
    std::size_t tail = names == 1 ? 7 : 8;
    if (length < tail) return false;
    for (std::size_t i = 0; i < tail; ++i) {
      if (paramNames[length - tail + i] != kModule[8 - tail + i]) return false;
    }
    return names - 1 == slots - (hasText ? 1 : 0);
  }

  static void DestroyNode(ErrorNode* node);
  static ErrorNode* CloneNode(const ErrorNode* node);
  static void GetNodeText(const ErrorNode* node, std::wstring& text);
  static std::uint64_t GetNumber(const ErrorNode* node, const char* name);
  static const char* GetTextA(const ErrorNode* node, const char* name);
  static const wchar_t* GetTextW(const ErrorNode* node, const char* name);
  static const char* GetNames(const ErrorNode* node);

  bool hasText_;
  const char* slotTypes_;
  const char* paramNames_;
};

}  // namespace Common
