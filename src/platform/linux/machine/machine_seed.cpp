/*
 * Turns a profile into a new machine: registry keys and values, accounts and standard folders.
 * MakeMachineIfNew opens a transaction, returns early if a machine is already there, and otherwise
 * runs the seeding steps, hives before the values that live beneath them. The version, processor
 * and name values written here are what system_info.cpp and version_info.cpp read back, so value
 * names and formats must stay in step on both sides.
 */
#include "platform/linux/machine/machine_seed.h"

#include "platform/linux/security/accounts_store.h"
#include "platform/linux/registry/machine_facts.h"
#include "platform/linux/machine/standard_folders.h"
#include "platform/linux/registry/registry_store.h"
#include "platform/registry/registry.h"
#include "platform/security/token_access.h"

namespace Platform {
namespace {

namespace Facts = MachineFacts;

// The flags are 0, so this entry applies to the hive root alone and is not inherited by the keys
// below it.
std::vector<Ace> HiveRootDacl() {
  return {{Win32::ACCESS_ALLOWED_ACE_TYPE, 0, Win32::KEY_READ, CreateWellKnownSid(WellKnownSid::World)}};
}

// SOFTWARE, SYSTEM and HARDWARE: administrators and the system may change
// them, users read them, creators own what they make.
std::vector<Ace> MachineHiveDacl() {
  // Registry keys are containers, so this flag passes each entry on to subkeys. The CreatorOwner
  // entry is inherit-only as well: it grants nothing on the hive itself and serves only as a
  // pattern for keys made below.
  const auto ci = Win32::CONTAINER_INHERIT_ACE;
  return {{Win32::ACCESS_ALLOWED_ACE_TYPE, ci, Win32::KEY_ALL_ACCESS,
           CreateWellKnownSid(WellKnownSid::LocalSystem)},
          {Win32::ACCESS_ALLOWED_ACE_TYPE, ci, Win32::KEY_ALL_ACCESS,
           CreateWellKnownSid(WellKnownSid::BuiltinAdministrators)},
          {Win32::ACCESS_ALLOWED_ACE_TYPE, ci, Win32::KEY_READ,
           CreateWellKnownSid(WellKnownSid::BuiltinUsers)},
          {Win32::ACCESS_ALLOWED_ACE_TYPE,
           static_cast<std::uint8_t>(ci | Win32::INHERIT_ONLY_ACE), Win32::GENERIC_ALL,
           CreateWellKnownSid(WellKnownSid::CreatorOwner)}};
}

std::wstring Number(std::uint32_t value) { return std::to_wstring(value); }

void SeedHives(MachineDb& db, bool is64Bit) {
  const Sid system = CreateWellKnownSid(WellKnownSid::LocalSystem);
  const Sid admins = CreateWellKnownSid(WellKnownSid::BuiltinAdministrators);
  // The two roots come first because the hives and keys after them are their descendants. The
  // system owns the roots, the administrators own the rest.
  RegistryStore::EnsureKey(db, {RegistryStore::kMachineHive}, system, HiveRootDacl());
  RegistryStore::EnsureKey(db, {RegistryStore::kUsersHive}, system, HiveRootDacl());
  for (const wchar_t* hive : {L"SOFTWARE", L"SYSTEM", L"HARDWARE"})
    RegistryStore::EnsureKey(db, {RegistryStore::kMachineHive, hive}, admins, MachineHiveDacl());
  for (const wchar_t* key :
       {L"SOFTWARE\\Classes", L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
        L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"})
    RegistryStore::EnsureKey(db, Facts::MachinePath(key), admins);
  if (is64Bit) {
    // 64-bit Windows keeps a separate SOFTWARE view for 32-bit programs under WOW6432Node, so the
    // same three keys are needed there too.
    for (const wchar_t* key : {L"SOFTWARE\\WOW6432Node\\Classes",
                               L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
                               L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"})
      RegistryStore::EnsureKey(db, Facts::MachinePath(key), admins);
  }
}

void SeedVersion(MachineDb& db, const MachineProfile& p) {
  const wchar_t* cv = Facts::kCurrentVersionKey;
  // Windows 10 and later keep "6.3" here and the real numbers beside it.
  Facts::WriteString(db, cv, L"CurrentVersion",
                     p.major >= 10 ? L"6.3" : Number(p.major) + L"." + Number(p.minor));
  // ReadRecord prefers these two numbers and parses "CurrentVersion" only when they are absent. A
  // 6.1 profile is therefore read from the text "6.1", and a 10.0 profile from here rather than
  // from "6.3".
  if (p.major >= 10) {
    Facts::WriteDword(db, cv, L"CurrentMajorVersionNumber", p.major);
    Facts::WriteDword(db, cv, L"CurrentMinorVersionNumber", p.minor);
  }
  // The build is stored as text under both names; ReadRecord uses CurrentBuildNumber.
  Facts::WriteString(db, cv, L"CurrentBuildNumber", Number(p.build));
  Facts::WriteString(db, cv, L"CurrentBuild", Number(p.build));
  if (p.servicePackMajor != 0)
    Facts::WriteString(db, cv, L"CSDVersion", L"Service Pack " + Number(p.servicePackMajor));
  Facts::WriteString(db, cv, L"ProductName", std::wstring(p.productName));
  if (!p.editionId.empty()) Facts::WriteString(db, cv, L"EditionID", std::wstring(p.editionId));
  Facts::WriteString(db, cv, L"InstallationType",
                     p.productType == kProductWorkstation ? L"Client" : L"Server");
  Facts::WriteString(db, cv, L"SystemRoot", L"C:\\Windows");
  // A number with the major service pack in the second byte and the minor in the lowest: service
  // pack 3.0 is stored as 0x300. It shares its name with the "Service Pack 3" text above but lives
  // under another key, and unlike the text it is written even when it is zero.
  Facts::WriteDword(db, Facts::kWindowsKey, L"CSDVersion",
                    (std::uint32_t{p.servicePackMajor} << 8) | p.servicePackMinor);

  // A product type that is neither workstation nor server is written as a domain controller.
  const wchar_t* type = p.productType == kProductWorkstation ? L"WinNT"
                        : p.productType == kProductServer   ? L"ServerNT"
                                                            : L"LanmanNT";
  Facts::WriteString(db, Facts::kProductOptionsKey, L"ProductType", type);
  std::vector<std::wstring> suites;
  // Splits the suites at each bar: "Enterprise|Terminal Server" gives two strings. An empty text
  // gives an empty list, and a bar at the very end adds no empty string, because the loop stops
  // once nothing is left. ReadRecord recognises a suite only if its spelling equals an entry of
  // kSuites.
  for (std::wstring_view rest = p.productSuite; !rest.empty();) {
    const auto bar = rest.find(L'|');
    suites.emplace_back(rest.substr(0, bar));
    rest = bar == std::wstring_view::npos ? std::wstring_view() : rest.substr(bar + 1);
  }
  Facts::WriteMultiString(db, Facts::kProductOptionsKey, L"ProductSuite", suites);

  const wchar_t* windowsCv = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
  Facts::WriteString(db, windowsCv, L"ProgramFilesDir", L"C:\\Program Files");
  Facts::WriteString(db, windowsCv, L"CommonFilesDir", L"C:\\Program Files\\Common Files");
  if (p.architecture == kArchitectureAmd64)
    Facts::WriteString(db, windowsCv, L"ProgramFilesDir (x86)", L"C:\\Program Files (x86)");
}

void SeedSystem(MachineDb& db, const MachineProfile& p) {
  const bool x64 = p.architecture == kArchitectureAmd64;
  const wchar_t* env = Facts::kEnvironmentKey;
  // Marks values that contain %SystemRoot% as expandable, so that readers know to replace the
  // variable; plain strings are written without it.
  constexpr std::uint32_t kExpand = Win32::REG_EXPAND_SZ;
  Facts::WriteString(db, env, L"ComSpec", L"%SystemRoot%\\system32\\cmd.exe", kExpand);
  Facts::WriteString(db, env, L"OS", L"Windows_NT");
  Facts::WriteString(db, env, L"Path", L"%SystemRoot%\\system32;%SystemRoot%", kExpand);
  Facts::WriteString(db, env, L"PATHEXT", L".COM;.EXE;.BAT;.CMD;.VBS;.JS;.MSC");
  // ReadSystemInfo derives the processor architecture and count from this value and the next. Any
  // architecture other than AMD64 is written as x86.
  Facts::WriteString(db, env, L"PROCESSOR_ARCHITECTURE", x64 ? L"AMD64" : L"x86");
  Facts::WriteString(db, env, L"NUMBER_OF_PROCESSORS", Number(p.processors));
  Facts::WriteString(db, env, L"TEMP", L"%SystemRoot%\\TEMP", kExpand);
  Facts::WriteString(db, env, L"TMP", L"%SystemRoot%\\TEMP", kExpand);
  Facts::WriteString(db, env, L"windir", L"%SystemRoot%", kExpand);
  Facts::WriteString(db, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", L"Identifier",
                     x64 ? L"Intel64 Family 6 Model 85 Stepping 7"
                         : L"x86 Family 6 Model 85 Stepping 7");

  // ReadName takes the NetBIOS name from kComputerNameKey but the DNS host name from the Tcpip
  // key, so code that renames the machine has to change both for the two to agree.
  const std::wstring computer(p.computerName);
  Facts::WriteString(db, Facts::kComputerNameKey, L"ComputerName", computer);
  Facts::WriteString(db, L"SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ActiveComputerName",
                     L"ComputerName", computer);
  Facts::WriteString(db, Facts::kTcpipKey, L"Hostname", computer);
  Facts::WriteString(db, Facts::kTcpipKey, L"NV Hostname", computer);
  Facts::WriteString(db, Facts::kTcpipKey, L"Domain", std::wstring(p.dnsDomain));
  Facts::WriteString(db, Facts::kTcpipKey, L"NV Domain", std::wstring(p.dnsDomain));
  // A profile without a flat domain name gets no Netlogon values at all, rather than empty ones.
  if (!p.domainFlat.empty()) {
    Facts::WriteString(db, Facts::kNetlogonKey, L"DomainName", std::wstring(p.domainFlat));
    Facts::WriteString(db, Facts::kNetlogonKey, L"DnsDomainName", std::wstring(p.dnsDomain));
    Facts::WriteString(db, Facts::kNetlogonKey, L"PrimaryDomainController", std::wstring(p.dcName));
    Facts::WriteDword(db, Facts::kNetlogonKey, L"ReadOnlyDomainController", p.readOnlyDc ? 1 : 0);
  }
}

// Fills the database; the caller holds a transaction.
void SeedMachine(MachineDb& db, const MachineProfile& profile) {
  // The registry tables have to exist before the first key is written.
  RegistryStore::RequireSchema(db);
  SeedHives(db, profile.architecture == kArchitectureAmd64);
  SeedVersion(db, profile);
  SeedSystem(db, profile);
  AccountsStore::Seed(db, profile);
  db.SetSetting("profile", profile.name);
}

}  // namespace

bool IsMachineSeeded(MachineDb& db) { return db.Setting("profile").has_value(); }

bool MakeMachineIfNew(MachineDb& db, const MachineProfile& profile) {
  MachineTransaction transaction(db);
  // Checked inside the transaction, so the check and the seeding form one unit. Returning here
  // leaves the transaction uncommitted.
  if (IsMachineSeeded(db)) return false;
  SeedMachine(db, profile);
  // Files are not covered by the database transaction: if the commit fails, the folders stay on
  // disk while the database holds no machine, and the next attempt goes over them again.
  MakeStandardFolders(db.Root(), profile);
  transaction.Commit();
  return true;
}

}  // namespace Platform
