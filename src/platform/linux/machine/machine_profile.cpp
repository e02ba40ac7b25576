/*
 * Provides a fixed catalogue of Windows machine descriptions, found by name or listed as a whole.
 * Profiles builds it once, on first use: Base fills in a standalone machine, InDomain turns such a
 * machine into one of the CORP domain, and a few entries are then adjusted by hand.
 * FindMachineProfile and MachineProfiles both hand out pointers into that one static vector, so
 * the same name gives the same address each time.
 */
#include "platform/machine/machine_profile.h"

namespace Platform {
namespace {

constexpr std::wstring_view kCorpDns = L"corp.example.com";

// The product type also decides the suite and the computer name. A workstation gets an empty suite
// and ORVA-PC; a server or a domain controller gets "Terminal Server" and ORVA-SRV. Fields not
// assigned here keep the defaults of MachineProfile.
MachineProfile Base(std::string_view name, std::string_view description, std::uint32_t major,
                    std::uint32_t minor, std::uint32_t build, std::uint16_t sp,
                    std::uint8_t productType, std::wstring_view productName,
                    std::wstring_view editionId, std::uint16_t architecture) {
  MachineProfile p;
  p.name = name;
  p.description = description;
  p.major = major;
  p.minor = minor;
  p.build = build;
  p.servicePackMajor = sp;
  p.productType = productType;
  p.productName = productName;
  p.editionId = editionId;
  p.architecture = architecture;
  p.productSuite = productType == kProductWorkstation ? L"" : L"Terminal Server";
  p.computerName = productType == kProductWorkstation ? L"ORVA-PC" : L"ORVA-SRV";
  p.userName = L"Administrator";
  return p;
}

// Works on its own copy and returns it. It must be applied after Base, whose computer and user
// names it replaces; version, product type and suite stay as Base set them.
MachineProfile InDomain(MachineProfile p, std::wstring_view computer, std::wstring_view user) {
  p.computerName = computer;
  p.dnsDomain = kCorpDns;
  p.domainFlat = L"CORP";
  p.dcName = L"DC01";
  p.userName = user;
  p.userInDomain = true;
  return p;
}

const std::vector<MachineProfile>& Profiles() {
  // The vector is const once the lambda returns, so it never reallocates and pointers to its
  // elements stay valid. Initialisation of a function's static also runs just once when several
  // threads arrive together.
  static const std::vector<MachineProfile> profiles = [] {
    constexpr auto W = kProductWorkstation;
    constexpr auto S = kProductServer;
    constexpr auto D = kProductDomainController;
    constexpr auto x64 = kArchitectureAmd64;
    constexpr auto x86 = kArchitectureIntel;
    // The first argument of each entry is its lookup key and must be unique, since a search stops
    // at the first match. The version alone does not identify a machine: both win52 entries are
    // 5.2 build 3790 and differ in product type and architecture.
    std::vector<MachineProfile> list{
        Base("default", "Windows Server 2022 (10.0), 64-bit, administrator", 10, 0, 20348, 0, S,
             L"Windows Server 2022 Datacenter", L"ServerDatacenter", x64),
        Base("win51-workstation", "Windows XP SP3 (5.1), 32-bit", 5, 1, 2600, 3, W,
             L"Microsoft Windows XP", L"", x86),
        Base("win52-server", "Windows Server 2003 SP2 (5.2), 32-bit", 5, 2, 3790, 2, S,
             L"Microsoft Windows Server 2003", L"", x86),
        Base("win52-workstation", "Windows XP x64 SP2 (5.2), 64-bit", 5, 2, 3790, 2, W,
             L"Microsoft Windows XP", L"", x64),
        Base("win60-server", "Windows Server 2008 SP2 (6.0), 64-bit", 6, 0, 6002, 2, S,
             L"Windows Server (R) 2008 Standard", L"ServerStandard", x64),
        Base("win60-workstation", "Windows Vista SP2 (6.0), 64-bit", 6, 0, 6002, 2, W,
             L"Windows Vista (TM) Business", L"Business", x64),
        Base("win61-server", "Windows Server 2008 R2 SP1 (6.1), 64-bit", 6, 1, 7601, 1, S,
             L"Windows Server 2008 R2 Standard", L"ServerStandard", x64),
        Base("win61-workstation", "Windows 7 SP1 (6.1), 64-bit", 6, 1, 7601, 1, W,
             L"Windows 7 Professional", L"Professional", x64),
        Base("win63-server", "Windows Server 2012 R2 (6.3), 64-bit", 6, 3, 9600, 0, S,
             L"Windows Server 2012 R2 Standard", L"ServerStandard", x64),
        Base("win63-workstation", "Windows 8.1 (6.3), 64-bit", 6, 3, 9600, 0, W,
             L"Windows 8.1 Pro", L"Professional", x64),
        Base("win10-server", "Windows Server 2019 (10.0), 64-bit", 10, 0, 17763, 0, S,
             L"Windows Server 2019 Standard", L"ServerStandard", x64),
        Base("win10-workstation", "Windows 10 (10.0), 64-bit", 10, 0, 19045, 0, W,
             L"Windows 10 Pro", L"Professional", x64),
    };
    // The computer name equals the dcName set by InDomain, so this machine is the domain's own
    // controller.
    MachineProfile dc = InDomain(Base("domain-controller", "Domain controller of CORP (10.0), 64-bit",
                                      10, 0, 20348, 0, D, L"Windows Server 2022 Standard",
                                      L"ServerStandard", x64),
                                 L"DC01", L"Administrator");
    list.push_back(dc);
    // Here dcName stays DC01 while the computer is RODC01, so the controller it names is another
    // machine.
    MachineProfile rodc = InDomain(Base("rodc", "Read-only domain controller of CORP (10.0), 64-bit",
                                        10, 0, 20348, 0, D, L"Windows Server 2022 Standard",
                                        L"ServerStandard", x64),
                                   L"RODC01", L"Administrator");
    // The product type is the same as for the writable controller; this flag is what marks the
    // difference.
    rodc.readOnlyDc = true;
    list.push_back(rodc);
    // Repeats the name Base already gives a server, because InDomain always replaces it.
    list.push_back(InDomain(Base("domain-member", "Member server of CORP (10.0), 64-bit, domain admin",
                                 10, 0, 20348, 0, S, L"Windows Server 2022 Standard",
                                 L"ServerStandard", x64),
                            L"ORVA-SRV", L"backupadmin"));
    // Matches "default" in version, product and architecture, so the two differ only in the user
    // and his rights.
    MachineProfile user = Base("not-admin", "Windows Server 2022 (10.0), 64-bit, standard user", 10,
                               0, 20348, 0, S, L"Windows Server 2022 Datacenter",
                               L"ServerDatacenter", x64);
    user.userName = L"jdoe";
    // No other entry sets this field; the rest keep the default of MachineProfile.
    user.userIsAdmin = false;
    list.push_back(user);
    return list;
  }();
  return profiles;
}

}  // namespace

// The name must match exactly, including case; an unknown one gives null, with no fallback to
// "default".
const MachineProfile* FindMachineProfile(std::string_view name) {
  for (const auto& p : Profiles())
    if (p.name == name) return &p;
  return nullptr;
}

std::vector<const MachineProfile*> MachineProfiles() {
  std::vector<const MachineProfile*> list;
  // The loop must bind by reference: a copy would leave the list pointing at a variable that is
  // gone after each turn. The order is that of the catalogue, with "default" first.
  for (const auto& p : Profiles()) list.push_back(&p);
  return list;
}

}  // namespace Platform
