/*
 * Translates between vSphere guest identifiers and GuestOsType through two constant tables that
 * are kept by hand and separately. The way in searches a list of identifier and value pairs by
 * text; the way out uses the value as an index into an array of identifiers. Nothing checks the
 * tables against each other, so a new guest system needs a row in the first and the right position
 * in the second. Neither direction fails: unknown input ends in a general answer. There is no
 * state besides the constants, so calls need no order.
 */
#include "vsphere/conversion/guest_os_ids.h"

#include <array>
#include <cstdint>

namespace VirtualWareRaw {
namespace {

// One row of the way in, from text to number. Rows are found by their text, so their order carries
// no meaning and several rows may share a number. suseGuest, opensuseGuest and turboLinuxGuest,
// for example, all hold 3, the number otherLinuxGuest has as well, and their 64-bit forms that are
// listed hold 59 like otherLinux64Guest.
struct GuestIdentifierValue {
  // Compared whole and byte for byte, so the spelling must be exactly the one the server uses,
  // underscores included: windows9_64Guest, but ubuntu64Guest.
  std::string_view identifier;
  // The number behind a GuestOsType, cast without a check when a row matches. The rows hold
  // numbers from 2 to 220, so each of them is also a valid index into the identifier array. A row
  // with a higher number would still convert on the way in, but would come back as otherGuest.
  std::int32_t value;
};

// The identifiers with an own value; any other identifier gives 0.
constexpr GuestIdentifierValue kGuestIdentifierValues[] = {
    {"dosGuest", 29},
    {"win31Guest", 9},
    {"win95Guest", 10},
    {"win98Guest", 11},
    {"winMeGuest", 12},
    {"winNTGuest", 13},
    {"win2000ProGuest", 5},
    {"win2000ServGuest", 7},
    {"win2000AdvServGuest", 6},
    {"winXPHomeGuest", 21},
    {"winXPProGuest", 22},
    {"winXPPro64Guest", 23},
    {"winNetWebGuest", 19},
    {"winNetStandardGuest", 17},
    {"winNetEnterpriseGuest", 14},
    {"winNetDatacenterGuest", 30},
    {"winNetBusinessGuest", 16},
    {"winNetStandard64Guest", 18},
    {"winNetEnterprise64Guest", 15},
    {"winLonghornGuest", 32},
    {"winLonghorn64Guest", 33},
    {"winNetDatacenter64Guest", 31},
    {"winVistaGuest", 24},
    {"winVista64Guest", 25},
    {"windows7Guest", 60},
    {"windows7_64Guest", 61},
    {"windows7Server64Guest", 66},
    {"windows8Guest", 62},
    {"windows8_64Guest", 63},
    {"windows8Server64Guest", 67},
    {"windows9Guest", 69},
    {"windows9_64Guest", 70},
    {"windows9Server64Guest", 71},
    {"windows2019srv_64Guest", 88},
    {"windows2019srvNext_64Guest", 201},
    {"freebsdGuest", 27},
    {"freebsd64Guest", 89},
    {"redhatGuest", 26},
    {"rhel2Guest", 40},
    {"rhel3Guest", 41},
    {"rhel3_64Guest", 42},
    {"rhel4Guest", 43},
    {"rhel4_64Guest", 44},
    {"rhel5Guest", 45},
    {"rhel5_64Guest", 46},
    {"rhel6Guest", 47},
    {"rhel6_64Guest", 48},
    {"rhel7Guest", 49},
    {"rhel7_64Guest", 50},
    {"rhel8_64Guest", 51},
    {"rhel9_64Guest", 177},
    {"centosGuest", 52},
    {"centos64Guest", 53},
    {"centos6Guest", 75},
    {"centos6_64Guest", 76},
    {"centos7Guest", 77},
    {"centos7_64Guest", 78},
    {"centos8_64Guest", 79},
    {"oracleLinuxGuest", 3},
    {"oracleLinux64Guest", 59},
    {"oracleLinux6Guest", 120},
    {"oracleLinux6_64Guest", 121},
    {"oracleLinux7Guest", 3},
    {"oracleLinux7_64Guest", 122},
    {"suseGuest", 3},
    {"suse64Guest", 59},
    {"slesGuest", 36},
    {"sles64Guest", 38},
    {"sles10Guest", 37},
    {"sles10_64Guest", 39},
    {"sles11Guest", 96},
    {"sles11_64Guest", 144},
    {"sles12Guest", 3},
    {"sles12_64Guest", 145},
    {"sles15_64Guest", 146},
    {"oesGuest", 54},
    {"turboLinuxGuest", 3},
    {"ubuntuGuest", 34},
    {"ubuntu64Guest", 35},
    {"debian7Guest", 80},
    {"debian7_64Guest", 81},
    {"debian8Guest", 82},
    {"debian8_64Guest", 83},
    {"debian9Guest", 84},
    {"debian9_64Guest", 85},
    {"debian10Guest", 86},
    {"debian10_64Guest", 87},
    {"debian11Guest", 132},
    {"debian11_64Guest", 133},
    {"asianux3Guest", 3},
    {"asianux3_64Guest", 59},
    {"asianux4Guest", 3},
    {"asianux4_64Guest", 59},
    {"asianux5_64Guest", 59},
    {"asianux7_64Guest", 59},
    {"opensuseGuest", 3},
    {"opensuse64Guest", 59},
    {"fedoraGuest", 124},
    {"fedora64Guest", 125},
    {"coreos64Guest", 91},
    {"vmwarePhoton64Guest", 147},
    {"other24xLinuxGuest", 113},
    {"other26xLinuxGuest", 72},
    {"otherLinuxGuest", 3},
    {"other3xLinuxGuest", 115},
    {"other4xLinuxGuest", 90},
    {"other24xLinux64Guest", 114},
    {"other26xLinux64Guest", 73},
    {"other3xLinux64Guest", 74},
    {"other4xLinux64Guest", 116},
    {"other5xLinux64Guest", 220},
    {"otherLinux64Guest", 59},
    {"solaris8Guest", 165},
    {"solaris9Guest", 166},
    {"solaris10Guest", 57},
    {"solaris10_64Guest", 58},
    {"solaris11_64Guest", 167},
    {"os2Guest", 28},
    {"netware5Guest", 55},
    {"netware6Guest", 56},
    {"vmkernelGuest", 168},
    {"vmkernel5Guest", 169},
    {"vmkernel6Guest", 170},
    {"vmkernel7Guest", 171},
    {"otherGuest64", 2},
};

// The identifier of each own value, indexed by value.
constexpr std::array<std::string_view, kGuestOsTypeCount> kGuestIdentifierOfValue = {
    "otherGuest",  // 0
    "otherGuest",  // 1
    "otherGuest64",  // 2
    "otherLinuxGuest",  // 3
    "win2000ProGuest",  // 4
    "win2000ProGuest",  // 5
    "win2000AdvServGuest",  // 6
    "win2000ServGuest",  // 7
    "winNetStandardGuest",  // 8
    "win31Guest",  // 9
    "win95Guest",  // 10
    "win98Guest",  // 11
    "winMeGuest",  // 12
    "winNTGuest",  // 13
    "winNetEnterpriseGuest",  // 14
    "winNetEnterprise64Guest",  // 15
    "winNetBusinessGuest",  // 16
    "winNetStandardGuest",  // 17
    "winNetStandard64Guest",  // 18
    "winNetWebGuest",  // 19
    "winXPProGuest",  // 20
    "winXPHomeGuest",  // 21
    "winXPProGuest",  // 22
    "winXPPro64Guest",  // 23
    "winVistaGuest",  // 24
    "winVista64Guest",  // 25
    "redhatGuest",  // 26
    "freebsdGuest",  // 27
    "os2Guest",  // 28
    "dosGuest",  // 29
    "winNetDatacenterGuest",  // 30
    "winNetDatacenter64Guest",  // 31
    "winLonghornGuest",  // 32
    "winLonghorn64Guest",  // 33
    "ubuntuGuest",  // 34
    "ubuntu64Guest",  // 35
    "slesGuest",  // 36
    "sles10Guest",  // 37
    "sles64Guest",  // 38
    "sles10_64Guest",  // 39
    "rhel2Guest",  // 40
    "rhel3Guest",  // 41
    "rhel3_64Guest",  // 42
    "rhel4Guest",  // 43
    "rhel4_64Guest",  // 44
    "rhel5Guest",  // 45
    "rhel5_64Guest",  // 46
    "rhel6Guest",  // 47
    "rhel6_64Guest",  // 48
    "rhel7Guest",  // 49
    "rhel7_64Guest",  // 50
    "rhel8_64Guest",  // 51
    "centosGuest",  // 52
    "centos64Guest",  // 53
    "oesGuest",  // 54
    "netware5Guest",  // 55
    "netware6Guest",  // 56
    "solaris10Guest",  // 57
    "solaris10_64Guest",  // 58
    "otherLinux64Guest",  // 59
    "windows7Guest",  // 60
    "windows7_64Guest",  // 61
    "windows8Guest",  // 62
    "windows8_64Guest",  // 63
    "windows8Guest",  // 64
    "windows8_64Guest",  // 65
    "windows7Server64Guest",  // 66
    "windows8Server64Guest",  // 67
    "windows8Server64Guest",  // 68
    "windows9Guest",  // 69
    "windows9_64Guest",  // 70
    "windows9Server64Guest",  // 71
    "other26xLinuxGuest",  // 72
    "other26xLinux64Guest",  // 73
    "other3xLinux64Guest",  // 74
    "centos6Guest",  // 75
    "centos6_64Guest",  // 76
    "centos7Guest",  // 77
    "centos7_64Guest",  // 78
    "centos8_64Guest",  // 79
    "debian7Guest",  // 80
    "debian7_64Guest",  // 81
    "debian8Guest",  // 82
    "debian8_64Guest",  // 83
    "debian9Guest",  // 84
    "debian9_64Guest",  // 85
    "debian10Guest",  // 86
    "debian10_64Guest",  // 87
    "windows2019srv_64Guest",  // 88
    "freebsd64Guest",  // 89
    "other4xLinuxGuest",  // 90
    "otherLinux64Guest",  // 91
    "rhel7_64Guest",  // 92
    "otherLinuxGuest",  // 93
    "otherLinux64Guest",  // 94
    "otherLinux64Guest",  // 95
    "sles11Guest",  // 96
    "ubuntuGuest",  // 97
    "ubuntuGuest",  // 98
    "ubuntuGuest",  // 99
    "ubuntuGuest",  // 100
    "ubuntuGuest",  // 101
    "ubuntuGuest",  // 102
    "winNetStandard64Guest",  // 103
    "otherLinuxGuest",  // 104
    "otherLinuxGuest",  // 105
    "otherLinuxGuest",  // 106
    "otherLinuxGuest",  // 107
    "otherLinux64Guest",  // 108
    "otherLinux64Guest",  // 109
    "otherLinux64Guest",  // 110
    "otherLinux64Guest",  // 111
    "otherLinux64Guest",  // 112
    "other24xLinuxGuest",  // 113
    "other24xLinux64Guest",  // 114
    "other3xLinuxGuest",  // 115
    "other4xLinux64Guest",  // 116
    "otherLinux64Guest",  // 117
    "oracleLinuxGuest",  // 118
    "oracleLinux64Guest",  // 119
    "oracleLinux6Guest",  // 120
    "oracleLinux6_64Guest",  // 121
    "oracleLinux7_64Guest",  // 122
    "oracleLinux8_64Guest",  // 123
    "fedoraGuest",  // 124
    "fedora64Guest",  // 125
    "debian4Guest",  // 126
    "debian4_64Guest",  // 127
    "debian5Guest",  // 128
    "debian5_64Guest",  // 129
    "debian6Guest",  // 130
    "debian6_64Guest",  // 131
    "debian11Guest",  // 132
    "debian11_64Guest",  // 133
    "otherLinux64Guest",  // 134
    "otherLinux64Guest",  // 135
    "otherLinux64Guest",  // 136
    "otherLinux64Guest",  // 137
    "otherLinux64Guest",  // 138
    "centosGuest",  // 139
    "centos64Guest",  // 140
    "centos64Guest",  // 141
    "slesGuest",  // 142
    "sles64Guest",  // 143
    "sles11_64Guest",  // 144
    "sles12_64Guest",  // 145
    "sles15_64Guest",  // 146
    "vmwarePhoton64Guest",  // 147
    "otherGuest",  // 148
    "otherGuest64",  // 149
    "otherGuest",  // 150
    "otherGuest64",  // 151
    "otherGuest64",  // 152
    "otherGuest64",  // 153
    "otherGuest64",  // 154
    "otherGuest64",  // 155
    "otherGuest64",  // 156
    "otherGuest64",  // 157
    "otherGuest64",  // 158
    "otherGuest64",  // 159
    "otherGuest64",  // 160
    "otherGuest64",  // 161
    "freebsd11_64Guest",  // 162
    "freebsd12_64Guest",  // 163
    "freebsd13_64Guest",  // 164
    "solaris8Guest",  // 165
    "solaris9Guest",  // 166
    "solaris11_64Guest",  // 167
    "vmkernelGuest",  // 168
    "vmkernel5Guest",  // 169
    "vmkernel6Guest",  // 170
    "vmkernel7Guest",  // 171
    "eComStationGuest",  // 172
    "eComStation2Guest",  // 173
    "unixWare7Guest",  // 174
    "openServer5Guest",  // 175
    "openServer6Guest",  // 176
    "rhel9_64Guest",  // 177
    "windows9_64Guest",  // 178
    "otherLinux64Guest",  // 179
    "otherLinux64Guest",  // 180
    "otherLinux64Guest",  // 181
    "otherLinux64Guest",  // 182
    "otherLinux64Guest",  // 183
    "otherLinux64Guest",  // 184
    "otherLinux64Guest",  // 185
    "otherLinux64Guest",  // 186
    "otherLinux64Guest",  // 187
    "centos9_64Guest",  // 188
    "otherLinux64Guest",  // 189
    "otherLinux64Guest",  // 190
    "otherLinux64Guest",  // 191
    "otherLinux64Guest",  // 192
    "otherLinux64Guest",  // 193
    "otherLinux64Guest",  // 194
    "otherLinux64Guest",  // 195
    "otherLinux64Guest",  // 196
    "ubuntu64Guest",  // 197
    "ubuntu64Guest",  // 198
    "ubuntu64Guest",  // 199
    "ubuntu64Guest",  // 200
    "windows2019srvNext_64Guest",  // 201
    "oracleLinuxGuest",  // 202
    "oracleLinux64Guest",  // 203
    "oracleLinuxGuest",  // 204
    "oracleLinux64Guest",  // 205
    "otherLinux64Guest",  // 206
    "otherLinux64Guest",  // 207
    "otherLinux64Guest",  // 208
    "centosGuest",  // 209
    "centos64Guest",  // 210
    "centosGuest",  // 211
    "centos64Guest",  // 212
    "slesGuest",  // 213
    "sles64Guest",  // 214
    "slesGuest",  // 215
    "sles64Guest",  // 216
    "otherLinux64Guest",  // 217
    "otherLinux64Guest",  // 218
    "other5xLinuxGuest",  // 219
    "other5xLinux64Guest",  // 220
};

}  // namespace

// Walks the rows until one has the same text and casts its number to the enum. The result names a
// kind of system and does not preserve the text: suseGuest gives 3, and 3 goes back as
// otherLinuxGuest; coreos64Guest gives 91, which goes back as otherLinux64Guest. A caller that
// must send the server's identifier back unchanged has to keep the text itself.
GuestOsType FromNativeGuestOsId(std::string_view identifier) {
  // A plain linear search, which needs no sorted table. The first match wins, so a second row for
  // an identifier already listed would have no effect.
  for (const GuestIdentifierValue& entry : kGuestIdentifierValues) {
    // The comparison covers length and content, so a prefix does not match: rhel7Guest does not
    // stop at rhel7_64Guest, and the two get 49 and 50.
    if (entry.identifier == identifier) return static_cast<GuestOsType>(entry.value);
  }
  // Also the way otherGuest itself is handled: it has no row, comes out as Unknown, and Unknown
  // goes back as otherGuest. Identifiers such as debian4Guest or centos9_64Guest, which only the
  // array holds, end here too.
  return GuestOsType::Unknown;
}

// Looks the identifier up by position, so the array's order is its key: inserting or removing an
// entry in the middle would shift the identifiers of all later values. Values can merge on the way
// out. 64 gives windows8Guest, which reads back as 62, and 118 gives oracleLinuxGuest, which reads
// back as 3. The returned view points at a string literal and stays valid for the whole run.
std::string_view ToNativeGuestOsId(GuestOsType value) {
  // The signed type keeps a negative enum value negative, so the range test below can catch it.
  const auto index = static_cast<std::int32_t>(value);
  // Both bounds are tested before the array is touched, because its subscript operator does no
  // checking. An enum can hold a number without a named value, for instance after a cast from
  // stored data. With 221 entries, 220 is the last index that passes; 221 and -1 both give
  // otherGuest.
  if (index < 0 || index >= kGuestOsTypeCount) return "otherGuest";
  // The cast to an unsigned index cannot wrap here, since negative values have already returned.
  // Index 70, for example, yields windows9_64Guest.
  return kGuestIdentifierOfValue[static_cast<std::size_t>(index)];
}

}  // namespace VirtualWareRaw
