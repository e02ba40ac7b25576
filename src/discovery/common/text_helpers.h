#pragma once
#include <cstdint>
#include <string>
#include <utility>

// Text helpers shared by the directory, Exchange, version and address code.
namespace DedIzeriz {

inline constexpr std::uint32_t kApplicationError = 0x15D0002;

// Upper-cased by the system mapping; raises 0x15D0002 when it fails.
std::wstring ToUpper(const std::wstring& text);
bool EqualsIgnoreCase(const std::wstring& a, const std::wstring& b);
// An empty prefix matches every text.
bool StartsWithIgnoreCase(const std::wstring& text, const std::wstring& prefix);
// An optional sign and one or more decimal digits, nothing else.
bool IsDecimalInteger(const std::wstring& text);
// Empty when index is not below the length.
std::wstring SubstringFrom(const std::wstring& text, std::size_t index);
// name + "." + domain; a leading "." of the domain is not doubled.
std::wstring AppendDomainSuffix(const std::wstring& name, const std::wstring& domain);
// (host, domain) around the first "."; without one, the domain is empty.
std::pair<std::wstring, std::wstring> SplitAtFirstDot(const std::wstring& dnsName);
std::wstring GetDomainPart(const std::wstring& dnsName);

}  // namespace DedIzeriz
