#pragma once
#include <string>

// How the client adapts filters to a directory that is not Active Directory.
namespace DedIzeriz::Detail {

// Active Directory takes a class name for "objectCategory" in a filter and
// matches the class's default category DN. Other servers compare the DN
// only, so each "(objectCategory=<name>)" whose value is no DN, presence or
// substring becomes "(objectClass=<name>)". Values are escaped, so a "(" or
// ")" inside one cannot be mistaken for an item's bounds.
std::wstring ExpandShortObjectCategories(const std::wstring& filter);

}  // namespace DedIzeriz::Detail
