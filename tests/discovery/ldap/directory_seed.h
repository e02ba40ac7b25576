/*
 * Builds the LDIF text that fills slapd for the live tests. Ldif() writes containers before the
 * entries below them and ends each record with an empty line, which is how LDIF separates entries.
 * The DN constants go into the records and are also used by the tests to look entries up and
 * compare results, so both sides change together.
 */
#pragma once
#include <cstdio>
#include <string>

// The directory the live tests read: an Exchange organisation in the
// configuration partition (three servers, one of them in a DAG whose name
// holds parentheses), a group with 2,500 members, one with exactly 1000, and
// a container whose name holds a slash.
namespace DirectorySeed {

inline constexpr char kServers[] = "CN=Servers,CN=Exchange,CN=Configuration,DC=example,DC=test";
inline constexpr char kMbx01[] = "CN=MBX01,CN=Servers,CN=Exchange,CN=Configuration,DC=example,DC=test";
inline constexpr char kMbx02[] = "CN=MBX02,CN=Servers,CN=Exchange,CN=Configuration,DC=example,DC=test";
inline constexpr char kMbx03[] = "CN=MBX03,CN=Servers,CN=Exchange,CN=Configuration,DC=example,DC=test";
inline constexpr char kDag[] =
    "CN=DAG (East),CN=Database Availability Groups,CN=Exchange,CN=Configuration,DC=example,DC=test";
inline constexpr char kBigGroup[] = "CN=Big Group,CN=Users,DC=example,DC=test";
inline constexpr char kThousandGroup[] = "CN=Thousand,CN=Users,DC=example,DC=test";
inline constexpr char kSlashed[] = "CN=Site/East,CN=Configuration,DC=example,DC=test";

// Four padded digits keep the names equally long: 0 gives "Member 0000" and 2499 gives "Member
// 2499". The whole DN is then 42 characters, well within the buffer; snprintf would cut a longer
// one.
inline std::string MemberDn(int i) {
  char name[64];
  std::snprintf(name, sizeof name, "CN=Member %04d,CN=Users,DC=example,DC=test", i);
  return name;
}

// Members are numbered from 0 to members - 1 and exist only as values: no entries are written for
// them. The standard groupOfNames class needs at least one member, so the count should not be 0.
inline std::string Group(const std::string& dn, const std::string& cn, int members) {
  std::string ldif = "dn: " + dn + "\nobjectClass: groupOfNames\ncn: " + cn + "\n";
  for (int i = 0; i < members; ++i) ldif += "member: " + MemberDn(i) + "\n";
  return ldif + "\n";
}

inline std::string Ldif() {
  // Ends with one newline; the extra one added after it in each server record makes the empty line
  // that closes the record.
  const std::string category =
      "objectCategory: CN=ms-Exch-Exchange-Server,CN=Schema,CN=Configuration,DC=example,DC=test\n";
  std::string ldif =
      "dn: CN=Exchange,CN=Configuration,DC=example,DC=test\nobjectClass: container\ncn: Exchange\n\n"
      "dn: CN=Servers,CN=Exchange,CN=Configuration,DC=example,DC=test\nobjectClass: container\ncn: Servers\n\n"
      "dn: CN=Database Availability Groups,CN=Exchange,CN=Configuration,DC=example,DC=test\n"
      "objectClass: container\ncn: Database Availability Groups\n\n";
  ldif += std::string("dn: ") + kDag +
          "\nobjectClass: msExchMDBAvailabilityGroup\nobjectClass: directoryObject\ncn: DAG (East)\n"
          "objectCategory: CN=ms-Exch-MDB-Availability-Group,CN=Schema,CN=Configuration,DC=example,DC=test\n\n";
  // The fully equipped server for the typed getters. Its uSNChanged is 2^33, too large for 32
  // bits, and the double colon after objectGUID marks a base64 value.
  ldif += std::string("dn: ") + kMbx01 +
          "\nobjectClass: msExchExchangeServer\nobjectClass: directoryObject\ncn: MBX01\n"
          "networkAddress: netbios:MBX01\nnetworkAddress: ncacn_ip_tcp:mbx01.example.test\n"
          "serialNumber: Version 15.1 (Build 30225.42)\nmsExchCurrentServerRoles: 2\n"
          "objectGUID:: AAECAwQFBgcICQoLDA0ODw==\nuSNChanged: 8589934592\nisCriticalSystemObject: TRUE\n"
          "msExchMDBAvailabilityGroupLink: " +
          kDag + "\n" + category + "\n";
  // The address holds parentheses and a star, which have a meaning of their own in a search
  // filter, and its prefix is in capitals.
  ldif += std::string("dn: ") + kMbx02 +
          "\nobjectClass: msExchExchangeServer\nobjectClass: directoryObject\ncn: MBX02\n"
          "networkAddress: NCACN_IP_TCP:mbx(02)*.example.test\nnetworkAddress: NETBIOS:MBX02\n"
          "serialNumber: Version 14.3 (Build 123.4)\nmsExchCurrentServerRoles: 4\n"
          "msExchMDBAvailabilityGroupLink: " +
          kDag + "\n" + category + "\n";
  // Has no GUID, addresses, uSNChanged or group link, which the absent-attribute test relies on.
  // Its roles value of -1 has no unsigned form.
  ldif += std::string("dn: ") + kMbx03 +
          "\nobjectClass: msExchExchangeServer\nobjectClass: directoryObject\ncn: MBX03\n"
          "serialNumber: Version15.2\nmsExchCurrentServerRoles: -1\n" +
          category + "\n";
  ldif += std::string("dn: ") + kSlashed + "\nobjectClass: container\ncn: Site/East\ndescription: east\n\n";
  ldif += Group(kBigGroup, "Big Group", 2500);
  ldif += Group(kThousandGroup, "Thousand", 1000);
  return ldif;
}

}  // namespace DirectorySeed
