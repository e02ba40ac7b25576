/*
 * Holds the fixed data behind the guest system values and answers lookups in it: one table of
 * display names indexed by value, and three lists that sort values into Windows, Linux and 64-bit
 * systems. GuestOsName checks the range and copies a name out, while the list functions hand out
 * views of the arrays themselves. Nothing here changes at run time, so calls need no order or
 * locking. Table and lists are tied together only by the numbers: a new value needs its name at
 * the right position and its number in each list it belongs to.
 */
#include "vsphere/vocabulary/guest_os_types.h"


namespace VirtualWareRaw {

// The position is the value, so entries cannot be sorted, inserted or removed: dropping entry 27
// would make value 27 read "OS/2" and shift all that follow. The compiler rejects too many names,
// but too few compile and leave empty names at the end. To add value 221, append its name and
// raise kGuestOsTypeCount to 222. Spelling varies ("64bit" and "64-bit"), and 36 and 215 differ
// only by a space, so names are a poor key to search by. Names 184 to 187 and 189 to 192 hold
// Cyrillic letters, which the file's encoding must keep.
const std::array<std::wstring_view, kGuestOsTypeCount> kGuestOsDisplayNames = {
    L"Unknown",  // 0
    L"Windows",  // 1
    L"Unknown64bit",  // 2
    L"Linux",  // 3
    L"Windows2000",  // 4
    L"Windows2000Professional",  // 5
    L"Windows2000AdvancedServer",  // 6
    L"Windows2000Server",  // 7
    L"WindowsServer2003",  // 8
    L"Windows3.1",  // 9
    L"Windows95",  // 10
    L"Windows98",  // 11
    L"WindowsME",  // 12
    L"WindowsNT",  // 13
    L"Windows Server 2003, Enterprise Edition",  // 14
    L"Windows Server 2003, Enterprise Edition (64bit)",  // 15
    L"Windows Small BusinessServer2003",  // 16
    L"Windows Server 2003, Standard Edition",  // 17
    L"Windows Server 2003, Standard Edition (64bit)",  // 18
    L"Windows Server 2003, Web Edition",  // 19
    L"WindowsXP",  // 20
    L"WindowsXPHome",  // 21
    L"WindowsXPProfessional",  // 22
    L"WindowsXPProfessional64bit",  // 23
    L"WindowsVista",  // 24
    L"WindowsVista64bit",  // 25
    L"LinuxRedhat",  // 26
    L"FreeBSD",  // 27
    L"OS/2",  // 28
    L"DOS",  // 29
    L"Windows Server 2003, Datacenter Edition",  // 30
    L"Windows Server 2003, Datacenter Edition (64bit) (Experimental)",  // 31
    L"Windows Server 2008",  // 32
    L"Windows Server 2008 (64bit)",  // 33
    L"Ubuntu Linux",  // 34
    L"Ubuntu Linux(64bit) (experimental)",  // 35
    L"Suse Linux Enterprise Server9",  // 36
    L"Suse Linux Enterprise Server10",  // 37
    L"Suse Linux Enterprise Server9(64bit) (experimental)",  // 38
    L"Suse Linux Enterprise Server10(64bit) (experimental)",  // 39
    L"Red Hat Enterprise Linux 2",  // 40
    L"Red Hat Enterprise Linux 3",  // 41
    L"Red Hat Enterprise Linux 3(64bit) (experimental)",  // 42
    L"Red Hat Enterprise Linux 4",  // 43
    L"Red Hat Enterprise Linux 4(64bit) (experimental)",  // 44
    L"Red Hat Enterprise Linux 5",  // 45
    L"Red Hat Enterprise Linux 5(64bit) (experimental)",  // 46
    L"Red Hat Enterprise Linux 6",  // 47
    L"Red Hat Enterprise Linux 6(64bit) (experimental)",  // 48
    L"Red Hat Enterprise Linux 7 (32-bit)",  // 49
    L"Red Hat Enterprise Linux 7 (64-bit)",  // 50
    L"Red Hat Enterprise Linux 8 (64-bit)",  // 51
    L"CentOS (32bit)",  // 52
    L"CentOS (64bit)",  // 53
    L"Open Enterprise Server",  // 54
    L"Novell NetWare 5.1",  // 55
    L"Novell NetWare 6.x",  // 56
    L"Solaris 10(32bit) (experimental)",  // 57
    L"Solaris 10(64bit) (experimental)",  // 58
    L"Linux64bit",  // 59
    L"Windows7",  // 60
    L"Windows7_64",  // 61
    L"Microsoft Windows 8 (32-bit)",  // 62
    L"Microsoft Windows 8 (64-bit)",  // 63
    L"Microsoft Windows 8.1 (32-bit)",  // 64
    L"Microsoft Windows 8.1 (64-bit)",  // 65
    L"Windows Server 2008 R2 (64bit)",  // 66
    L"Microsoft Windows Server 2012 (64-bit)",  // 67
    L"Microsoft Windows Server 2012 R2 (64-bit)",  // 68
    L"Microsoft Windows 10 (32-bit)",  // 69
    L"Microsoft Windows 10 (64-bit)",  // 70
    L"Microsoft Windows Server 2016 (64-bit)",  // 71
    L"Other 2.6.x Linux (32-bit)",  // 72
    L"Other 2.6.x Linux (64-bit)",  // 73
    L"Other 3.x Linux (64-bit)",  // 74
    L"CentOS 6 (32bit)'",  // 75
    L"CentOS 6 (64bit)",  // 76
    L"CentOS 7 (32bit)",  // 77
    L"CentOS 7 (64bit)",  // 78
    L"CentOS 8 (64bit)",  // 79
    L"Debian GNU/Linux 7 (32-bit)",  // 80
    L"Debian GNU/Linux 7 (64-bit)",  // 81
    L"Debian GNU/Linux 8 (32-bit)",  // 82
    L"Debian GNU/Linux 8 (64-bit)",  // 83
    L"Debian GNU/Linux 9 (32-bit)",  // 84
    L"Debian GNU/Linux 9 (64-bit)",  // 85
    L"Debian GNU/Linux 10 (32-bit)",  // 86
    L"Debian GNU/Linux 10 (64-bit)",  // 87
    L"Microsoft Windows Server 2019 (64-bit)",  // 88
    L"FreeBSD (64-bit)",  // 89
    L"Other 4.x Linux",  // 90
    L"Red Hat Enterprise Linux CoreOS (64-bit)",  // 91
    L"Red Hat Atomic 7.x (64-bit)",  // 92
    L"ROSA Desktop (32-bit)",  // 93
    L"ROSA Desktop (64-bit)",  // 94
    L"ROSA Server (64-bit)",  // 95
    L"Suse Linux Enterprise Server 11",  // 96
    L"Ubuntu Linux 12.04",  // 97
    L"Ubuntu Linux 12.10",  // 98
    L"Ubuntu Linux 13.04",  // 99
    L"Ubuntu Linux 13.10",  // 100
    L"Ubuntu Linux 14.04",  // 101
    L"Ubuntu Linux 18.04",  // 102
    L"Windows Server 2003 (64-bit)",  // 103
    L"ALT Linux",  // 104
    L"Astra Linux",  // 105
    L"Debian GNU/Linux",  // 106
    L"RED-OS 7",  // 107
    L"Virtuozzo Linux",  // 108
    L"Virtuozzo Linux 7",  // 109
    L"Virtuozzo Linux 8",  // 110
    L"CloudLinux",  // 111
    L"CloudLinux 7",  // 112
    L"Other 2.4.x Linux (32-bit)",  // 113
    L"Other 2.4.x Linux (64-bit)",  // 114
    L"Other 3.x Linux (32-bit)",  // 115
    L"Other 4.x Linux (64-bit)",  // 116
    L"Linux Chrome OS (64-bit)",  // 117
    L"Linux Oracle 4 or later (32-bit)",  // 118
    L"Linux Oracle 4 or later (64-bit)",  // 119
    L"Linux Oracle 6 (32-bit)",  // 120
    L"Linux Oracle 6 (64-bit)",  // 121
    L"Linux Oracle 7 (64-bit)",  // 122
    L"Linux Oracle 8 (64-bit)",  // 123
    L"Linux Fedora (32-bit)",  // 124
    L"Linux Fedora (64-bit)",  // 125
    L"Debian GNU/Linux 4 (32-bit)",  // 126
    L"Debian GNU/Linux 4 (64-bit)",  // 127
    L"Debian GNU/Linux 5 (32-bit)",  // 128
    L"Debian GNU/Linux 5 (64-bit)",  // 129
    L"Debian GNU/Linux 6 (32-bit)",  // 130
    L"Debian GNU/Linux 6 (64-bit)",  // 131
    L"Debian GNU/Linux 11 (32-bit)",  // 132
    L"Debian GNU/Linux 11 (64-bit)",  // 133
    L"Linux ECP VeiL (64-bit)",  // 134
    L"ALT Linux 9 (64-bit)",  // 135
    L"Astra Linux Orel (64-bit)",  // 136
    L"Astra Linux Smolensk (64-bit)",  // 137
    L"Elbrus Linux (64-bit)",  // 138
    L"CentOS 4 or later (32-bit)",  // 139
    L"CentOS 4 or later (64-bit)",  // 140
    L"CentOS Stream (64-bit)",  // 141
    L"Suse Linux Enterprise Server 8 or later",  // 142
    L"Suse Linux Enterprise Server 8 or later (64-bit)",  // 143
    L"Suse Linux Enterprise Server 11 (64-bit)",  // 144
    L"Suse Linux Enterprise Server 12 (64-bit)",  // 145
    L"Suse Linux Enterprise Server 15 (64-bit)",  // 146
    L"Linux VMWare Photon",  // 147
    L"macOS 10.6",  // 148
    L"macOS 10.6 (64-bit)",  // 149
    L"macOS 10.7",  // 150
    L"macOS 10.7 (64-bit)",  // 151
    L"macOS 10.8 (64-bit)",  // 152
    L"macOS 10.9 (64-bit)",  // 153
    L"macOS 10.10 (64-bit)",  // 154
    L"macOS 10.11 (64-bit)",  // 155
    L"macOS 10.12 (64-bit)",  // 156
    L"macOS 10.13 (64-bit)",  // 157
    L"macOS 10.14 (64-bit)",  // 158
    L"macOS 10.15 (64-bit)",  // 159
    L"macOS 11 (64-bit)",  // 160
    L"macOS 12 (64-bit)",  // 161
    L"FreeBSD 11 (64-bit)",  // 162
    L"FreeBSD 12 (64-bit)",  // 163
    L"FreeBSD 13 (64-bit)",  // 164
    L"Solaris 8",  // 165
    L"Solaris 9",  // 166
    L"Solaris 11 (64-bit)",  // 167
    L"VMWare ESXi 4.x",  // 168
    L"VMWare ESXi 5.x",  // 169
    L"VMWare ESXi 6.x",  // 170
    L"VMWare ESXi 7.x",  // 171
    L"eCOM Station 1",  // 172
    L"eCOM Station 2",  // 173
    L"SCO UnixWare 7",  // 174
    L"SCO OpenServer 5",  // 175
    L"SCO OpenServer 6",  // 176
    L"Red Hat Enterprise Linux 9 (64-bit)",  // 177
    L"Microsoft Windows 11 (64-bit)",  // 178
    L"RED-OS 7 (64-bit)",  // 179
    L"Astra Linux Common Edition 2.11 (64bit)",  // 180
    L"Astra Linux Common Edition 2.12 (64bit)",  // 181
    L"Astra Linux Special Edition 1.5 (64bit)",  // 182
    L"Astra Linux Special Edition 1.6 (64bit)",  // 183
    L"Альт Сервер 9 (64bit)",  // 184
    L"Альт Сервер 10 (64bit)",  // 185
    L"Альт Рабочая станция 9 (64bit)",  // 186
    L"Альт Рабочая станция 10 (64bit)",  // 187
    L"CentOS 9 (64bit)",  // 188
    L"РОСА КОБАЛЬТ 7 (64bit)",  // 189
    L"РОСА ХРОМ 12 (64bit)",  // 190
    L"РОСА FRESH R11 (64bit)",  // 191
    L"РОСА FRESH R12 (64bit)",  // 192
    L"Rocky Linux 8 (64bit)",  // 193
    L"Rocky Linux 9 (64bit)",  // 194
    L"Alma Linux 8 (64bit)",  // 195
    L"Alma Linux 9 (64bit)",  // 196
    L"Ubuntu 16.04 (64bit)",  // 197
    L"Ubuntu 18.04 (64bit)",  // 198
    L"Ubuntu 20.04 (64bit)",  // 199
    L"Ubuntu 22.04 (64bit)",  // 200
    L"Windows Server 2022",  // 201
    L"Linux Oracle 4 (32-bit)",  // 202
    L"Linux Oracle 4 (64-bit)",  // 203
    L"Linux Oracle 5 (32-bit)",  // 204
    L"Linux Oracle 5 (64-bit)",  // 205
    L"ALT Linux 10 (64-bit)",  // 206
    L"AlterOS (64-bit)",  // 207
    L"ROSA Cobalt (64-bit)",  // 208
    L"CentOS 4 (32-bit)",  // 209
    L"CentOS 4 (64-bit)",  // 210
    L"CentOS 5 (32-bit)",  // 211
    L"CentOS 5 (64-bit)",  // 212
    L"Suse Linux Enterprise Server 8",  // 213
    L"Suse Linux Enterprise Server 8 (64-bit)",  // 214
    L"Suse Linux Enterprise Server 9",  // 215
    L"Suse Linux Enterprise Server 9 (64-bit)",  // 216
    L"Alpine (64-bit)",  // 217
    L"SpaceVM (64-bit)",  // 218
    L"Other 5.x Linux",  // 219
    L"Other 5.x Linux (64-bit)",  // 220
};

namespace {

// Turns the numbers in the angle brackets into an array at compile time and takes its length from
// their count, so GuestOsList<4, 5, 6>() is an array of three. Neither order nor repeats are
// checked, so a new number must be put in its ascending place by hand.
template <std::int32_t... Values>
constexpr std::array<GuestOsType, sizeof...(Values)> GuestOsList() {
  // The cast is needed because most values have no enumerator, 4 for example. The enumeration has
  // a fixed 32-bit base, so such values are still well defined.
  return {static_cast<GuestOsType>(Values)...};
}

// 42 values: 4 to 25, 30 to 33, 60 to 71, and 88, 103, 178 and 201. The generic Windows value 1 is
// not among them, so code that must accept it has to test for it separately. No value here is also
// in the Linux list.
constexpr auto kWindowsFamily = GuestOsList<4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32, 33, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 88, 103, 178, 201>();

// Unlike the Windows list, this one includes its generic values, 3 and 59. A value outside one
// family does not therefore belong to the other: 0 to 2, 27 to 29, 54 to 58, 89 and 148 to 176, 41
// values in all, are in neither.
constexpr auto kLinuxFamily = GuestOsList<3, 26, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 59, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 177, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220>();

// Bitness cuts across the families: 23 is here and in the Windows list, 50 is here and in the
// Linux list, while 2 and 89 are here only. Some members, such as 108 and 201, have display names
// that say nothing of 64 bits, so this list and not the name decides. Absence is weaker evidence:
// 34 and 49 are both absent, though only the name of 49 says 32-bit.
constexpr auto k64BitFamily = GuestOsList<2, 15, 18, 23, 25, 31, 33, 35, 38, 39, 42, 44, 46, 48, 50, 51, 53, 58, 59, 61, 63, 65, 66, 67, 68, 70, 71, 73, 74, 76, 78, 79, 81, 83, 85, 87, 88, 89, 91, 92, 94, 95, 103, 108, 109, 110, 111, 112, 114, 116, 117, 119, 121, 122, 123, 125, 127, 129, 131, 133, 134, 135, 136, 137, 138, 140, 141, 143, 144, 145, 146, 147, 149, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 167, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 203, 205, 206, 207, 208, 210, 212, 214, 216, 217, 218, 220>();

}  // namespace

// Returns the caller's own copy. Value 0 and a number out of range give the same text, so the
// result cannot tell them apart.
std::wstring GuestOsName(GuestOsType value) {
  const auto index = static_cast<std::int32_t>(value);
  // The check must come before the unsigned cast and the unchecked array access below, where -1
  // would become a huge index. 220 is the last value that passes; 221 and -1 both get the name of
  // 0.
  if (index < 0 || index >= kGuestOsTypeCount) return std::wstring(kGuestOsDisplayNames[0]);
  return std::wstring(kGuestOsDisplayNames[static_cast<std::size_t>(index)]);
}

// The span refers to the constant array above without copying it. That array has static storage,
// so the span stays valid for the whole run and may be kept.
std::span<const GuestOsType> WindowsGuestOsTypes() { return kWindowsFamily; }
std::span<const GuestOsType> LinuxGuestOsTypes() { return kLinuxFamily; }
// Tested together with a family list it picks out, say, 64-bit Windows: 61 is in both lists, 60
// only in the Windows one.
std::span<const GuestOsType> Guest64BitOsTypes() { return k64BitFamily; }

}  // namespace VirtualWareRaw
