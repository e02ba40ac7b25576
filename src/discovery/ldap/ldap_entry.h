#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/system/guid.h"
#include "discovery/ldap/ldap_dn.h"

// One directory object, addressed by its DN. An entry is an inert description
// until an operation asks the directory; every operation asks afresh.
//
// Typed getters answer false, leaving the output untouched, when the object
// has no value for the attribute. A value of another type raises 0x15D0071;
// a missing object or a failed bind raises the binding error (0x15D0068,
// 0x15D0069 or 0x15D0067, under 0x15D0003 for an authentication failure);
// other directory failures raise 0x15D0072.
namespace DedIzeriz {

class LdapEntry {
 public:
  virtual ~LdapEntry() = default;
  // Exactly as given when the entry was made.
  virtual const std::wstring& GetDn() const = 0;
  // False for a missing object; raises the binding error otherwise.
  virtual bool IsExist() = 0;
  // "objectCategory"; empty when the object has none.
  virtual std::wstring GetObjectCategory() = 0;
  // The DNs of the child objects in the directory's order. The list is
  // replaced only when the whole walk succeeded.
  virtual void GetChildren(std::vector<LdapDnType>& children) = 0;
  virtual void GetChildren(std::vector<std::wstring>& children) = 0;

  virtual bool GetBooleanParameter(const std::wstring& name, bool& value) = 0;
  // Integer values that are not negative and fit.
  virtual bool GetDwordParameter(const std::wstring& name, std::uint32_t& value) = 0;
  virtual bool GetQwordParameter(const std::wstring& name, std::uint64_t& value) = 0;
  virtual bool GetStringParameter(const std::wstring& name, std::wstring& value) = 0;
  virtual bool GetDnParameter(const std::wstring& name, LdapDnType& value) = 0;
  // All values, read in ranges of 1000 so none beyond the server's
  // per-request limit is lost. The list is cleared first.
  virtual bool GetStringListParameter(const std::wstring& name, std::vector<std::wstring>& values) = 0;
  virtual bool GetDnListParameter(const std::wstring& name, std::vector<LdapDnType>& values) = 0;
  // A 16-byte octet value, copied in order.
  virtual bool GetGuidParameter(const std::wstring& name, Common::Guid& value) = 0;
  // A binary security descriptor as its SDDL text (owner, group, DACL and
  // SACL). A value that is not a valid descriptor raises 0x15D0078 with the
  // Windows error of the conversion.
  virtual bool GetSecurityDescriptorParameter(const std::wstring& name, std::wstring& value) = 0;
};

}  // namespace DedIzeriz
