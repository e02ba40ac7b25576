#pragma once
#include <string>
#include <string_view>

// Windows' case-insensitive name comparison (registry keys and values,
// account names): each UTF-16 unit is upper-cased on its own, so two names
// are equal when their folded forms are equal, and ordering the folded forms
// unit by unit gives the order in which Windows lists registry subkeys.
namespace Platform {

wchar_t FoldUnitCase(wchar_t unit) noexcept;
std::wstring FoldNameCase(std::wstring_view name);

}  // namespace Platform
