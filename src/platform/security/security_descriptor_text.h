#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/security/self_relative_descriptor.h"

// The security descriptor string format (SDDL) of a self-relative
// descriptor, shaped like ConvertSecurityDescriptorToStringSecurityDescriptorW.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t ERROR_UNKNOWN_REVISION = 1305;
inline constexpr std::uint32_t SDDL_REVISION_1 = 1;
inline constexpr std::uint32_t LABEL_SECURITY_INFORMATION = 0x10;
}  // namespace Win32

// The parts named by `information` (OWNER_, GROUP_, DACL_, SACL_ and
// LABEL_SECURITY_INFORMATION, the label being the SACL's mandatory-label
// entries) of the descriptor of `size` bytes: "O:owner", "G:group", "D:" and
// "S:" with the list's flags ("P" protected, "AI" auto-inherited) and its
// entries "(type;flags;rights;object type;inherited object type;sid)", the
// GUIDs in lower-case hex without braces. Well-known SIDs are written by
// their two-letter aliases ("BA", "SY", "WD"...), others as "S-1-...".
// Rights are one file or key name when the mask is exactly one ("FA", "KR"),
// else the two-letter names of its bits in bit order ("RPWPRC"; a label's
// "NW", "NR", "NX"), else "0x" and the mask in hex. False with
// ERROR_UNKNOWN_REVISION for a revision other than SDDL_REVISION_1, or with
// the error of ParseSelfRelativeSecurityDescriptor.
bool ConvertSecurityDescriptorToStringSecurityDescriptorW(const void* descriptor, std::size_t size,
                                                          std::uint32_t revision, std::uint32_t information,
                                                          std::wstring& text);

}  // namespace Platform
