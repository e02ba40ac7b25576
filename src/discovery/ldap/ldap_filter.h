#pragma once
#include <string>

// Values put into LDAP search filters.
namespace DedIzeriz {

// NUL, "*", "(", ")" and "\" as "\00", "\2A", "\28", "\29", "\5C"; every other
// character as it is. Any value from outside (a host name, a DN read from the
// directory) goes through this before it is placed in a filter.
std::wstring EscapeLdapFilterValue(const std::wstring& value);

}  // namespace DedIzeriz
