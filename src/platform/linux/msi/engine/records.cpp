/*
 * Keeps installed products in the registry in two places: the keys Windows uses, and the engine's
 * own key with further details such as the file list. The InstallProperties key decides whether a
 * product counts as installed; ReadProduct starts there and then adds the own record where there
 * is one. WriteProduct clears the earlier records, then writes the own record and last the Windows
 * ones, while DeleteProduct takes InstallProperties first and the own record last, so a run cut
 * short does not list a product whose own record is incomplete.
 */
#include "platform/linux/msi/engine/records.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>

#include "platform/linux/msi/engine/names.h"
#include "platform/linux/msi/engine/registry.h"

namespace Platform::MsiEngine {
namespace {

const std::wstring kUserData = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18";
const std::wstring kClasses = L"SOFTWARE\\Classes\\Installer";
const std::wstring kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::wstring kOwn = L"SOFTWARE\\Orva\\Installer\\Products\\";

// Empty stands for a malformed GUID. WriteProduct and DeleteProduct stop on it before building
// paths, since an empty last part would name the key that holds all the products.
std::wstring Packed(const std::wstring& guid) {
  std::wstring packed;
  return PackGuid(guid, packed) ? packed : std::wstring();
}

std::wstring InstallPropertiesKey(const std::wstring& packed) {
  return kUserData + L"\\Products\\" + packed + L"\\InstallProperties";
}

std::uint32_t VersionNumber(const std::wstring& version) {
  std::array<std::uint32_t, 4> fields{};
  ParseVersion(version, fields);
  // The masks keep a large field out of its neighbours; the fourth field has no place here.
  // 10.2.300 gives 0x0A02012C.
  return ((fields[0] & 0xFF) << 24) | ((fields[1] & 0xFF) << 16) | (fields[2] & 0xFFFF);
}

std::uint32_t ToNumber(const std::wstring& text) {
  try {
    // stoul reads the leading digits, so "1033,1031" gives 1033; text without a leading number, or
    // with one too large, throws and gives 0.
    return text.empty() ? 0 : static_cast<std::uint32_t>(std::stoul(text));
  } catch (const std::exception&) {
    return 0;
  }
}

// The values Windows shows for a product in InstallProperties and the Uninstall key.
bool WriteDisplayValues(RegKey& key, const InstalledProduct& product) {
  std::array<std::uint32_t, 4> fields{};
  ParseVersion(product.version, fields);
  std::wstring uninstall = L"MsiExec.exe /X" + product.productCode;
  return key.SetString(L"DisplayName", product.productName) && key.SetString(L"DisplayVersion", product.version) &&
         key.SetString(L"Publisher", product.publisher) && key.SetString(L"InstallDate", product.installDate) &&
         key.SetString(L"InstallLocation", product.installLocation) && key.SetString(L"UninstallString", uninstall) &&
         key.SetString(L"ModifyPath", L"MsiExec.exe /I" + product.productCode) &&
         key.SetDword(L"Language", ToNumber(product.language)) &&
         key.SetDword(L"Version", VersionNumber(product.version)) && key.SetDword(L"VersionMajor", fields[0]) &&
         key.SetDword(L"VersionMinor", fields[1]) && key.SetDword(L"WindowsInstaller", 1);
}

bool WriteOwnRecord(const InstalledProduct& product) {
  std::wstring path = kOwn + product.productCode;
  // Starts from nothing so that features, components or properties of an earlier record do not
  // linger beside the new ones.
  if (!DeleteKeyTree(path)) return false;
  RegKey own;
  RegKey features;
  RegKey components;
  RegKey properties;
  if (!own.Create(path) || !features.Create(path + L"\\Features") || !components.Create(path + L"\\Components") ||
      !properties.Create(path + L"\\Properties")) {
    return false;
  }
  bool ok = own.SetString(L"UpgradeCode", product.upgradeCode) && own.SetString(L"PackageCode", product.packageCode) &&
            own.SetMulti(L"Files", product.files) && own.SetMulti(L"Folders", product.folders);
  for (const InstalledFeature& feature : product.features) {
    // The digit is the state and the rest the parent: "3|Main" is local under Main, "2|" is not
    // local and has no parent. ReadProduct splits the text the same way.
    ok = ok && features.SetString(feature.name, std::wstring(feature.local ? L"3|" : L"2|") + feature.parent);
  }
  for (const InstalledComponent& component : product.components) {
    ok = ok && components.SetString(component.id, component.keyPath);
  }
  for (const auto& [name, value] : product.properties) ok = ok && properties.SetString(name, value);
  return ok;
}

bool WriteWindowsRecords(const InstalledProduct& product, const std::wstring& packed) {
  RegKey install;
  RegKey userFeatures;
  RegKey classProduct;
  RegKey classFeatures;
  RegKey uninstall;
  if (!install.Create(InstallPropertiesKey(packed)) ||
      !userFeatures.Create(kUserData + L"\\Products\\" + packed + L"\\Features") ||
      !classProduct.Create(kClasses + L"\\Products\\" + packed) ||
      !classFeatures.Create(kClasses + L"\\Features\\" + packed) ||
      !uninstall.Create(kUninstall + product.productCode)) {
    return false;
  }
  bool ok = WriteDisplayValues(install, product) && install.SetString(L"LocalPackage", product.localPackage) &&
            WriteDisplayValues(uninstall, product);
  ok = ok && classProduct.SetString(L"ProductName", product.productName) &&
       classProduct.SetString(L"PackageCode", Packed(product.packageCode)) &&
       classProduct.SetDword(L"Language", ToNumber(product.language)) &&
       classProduct.SetDword(L"Version", VersionNumber(product.version)) && classProduct.SetDword(L"Assignment", 1);
  for (const InstalledFeature& feature : product.features) {
    // Only local features are listed at these keys, which is why ReadWindowsFeatures marks what it
    // finds there as local.
    if (!feature.local) continue;
    ok = ok && classFeatures.SetString(feature.name, feature.parent) && userFeatures.SetString(feature.name, L"");
  }
  for (const InstalledComponent& component : product.components) {
    std::wstring packedComponent = Packed(component.id);
    // An id that is no GUID has no key here and is not an error; the own record still holds it.
    if (packedComponent.empty()) continue;
    RegKey key;
    // Products share a component's key, each with a value named by its packed product code, so the
    // key is created or opened but not cleared first.
    ok = ok && key.Create(kUserData + L"\\Components\\" + packedComponent) && key.SetString(packed, component.keyPath);
  }
  std::wstring packedUpgrade = Packed(product.upgradeCode);
  if (!packedUpgrade.empty()) {
    RegKey upgrade;
    ok = ok && upgrade.Create(kClasses + L"\\UpgradeCodes\\" + packedUpgrade) && upgrade.SetString(packed, L"");
  }
  return ok;
}

// Drops the product's entries under UserData\Components, and keys left empty.
bool DeleteComponentRecords(const std::wstring& packed) {
  RegKey all;
  if (!all.Open(kUserData + L"\\Components")) return true;
  bool ok = true;
  // SubKeys returns a finished list, so deleting keys inside the loop does not disturb the
  // enumeration.
  for (const std::wstring& component : all.SubKeys()) {
    std::wstring path = kUserData + L"\\Components\\" + component;
    RegKey key;
    if (!key.Open(path)) continue;
    std::wstring ignored;
    // DeleteValue fails for a value that is not there, so its presence is checked first. With ok
    // on the right, the deletion still runs after an earlier failure.
    if (key.Get(packed, ignored)) ok = key.DeleteValue(packed) && ok;
    if (key.Values().empty()) ok = DeleteKeyTree(path) && ok;
  }
  return ok;
}

// Property name -> value name in InstallProperties ("" for our own key).
const std::map<std::wstring, std::wstring>& InfoNames() {
  // An empty value name sends ReadProductInfo to its own branches; a new entry of that kind needs
  // a branch there, or it answers "1".
  static const std::map<std::wstring, std::wstring> names = {
      {L"VersionString", L"DisplayVersion"},
      {L"InstalledProductName", L"DisplayName"},
      {L"Language", L"Language"},
      {L"LocalPackage", L"LocalPackage"},
      {L"InstallLocation", L"InstallLocation"},
      {L"Publisher", L"Publisher"},
      {L"VersionMajor", L"VersionMajor"},
      {L"VersionMinor", L"VersionMinor"},
      {L"InstallDate", L"InstallDate"},
      {L"Version", L"Version"},
      {L"HelpLink", L"HelpLink"},
      {L"HelpTelephone", L"HelpTelephone"},
      {L"URLInfoAbout", L"URLInfoAbout"},
      {L"URLUpdateInfo", L"URLUpdateInfo"},
      {L"InstallSource", L"InstallSource"},
      {L"ProductID", L"ProductID"},
      {L"RegCompany", L"RegCompany"},
      {L"RegOwner", L"RegOwner"},
      {L"ProductName", L""},
      {L"PackageCode", L""},
      {L"UpgradeCode", L""},
      {L"AssignmentType", L""},
  };
  return names;
}

// A product recorded by something other than this engine: its local
// features as Windows lists them.
void ReadWindowsFeatures(const std::wstring& packed, InstalledProduct& product) {
  RegKey features;
  if (!features.Open(kClasses + L"\\Features\\" + packed)) return;
  for (auto& [name, parent] : features.Values()) product.features.push_back({name, parent, true});
}

std::atomic<bool (*)(RecordChange)> productRecordHook{nullptr};

bool HookAllows(RecordChange change) {
  // Loaded once, so the null test and the call see the same pointer even if the hook is changed
  // meanwhile.
  bool (*hook)(RecordChange) = productRecordHook.load();
  return hook == nullptr || hook(change);
}

}  // namespace

const InstalledFeature* InstalledProduct::FindFeature(const std::wstring& name) const {
  for (const InstalledFeature& feature : features) {
    if (feature.name == name) return &feature;
  }
  return nullptr;
}

void AddInstalledProperties(const InstalledProduct& product, std::map<std::wstring, std::wstring>& properties) {
  properties[L"Installed"] = product.installDate.empty() ? L"1" : product.installDate;
  // Recorded values replace what the map already holds, "Installed" included if it was recorded.
  for (const auto& [name, value] : product.properties) properties[name] = value;
}

bool ReadProduct(const std::wstring& productCode, InstalledProduct& product) {
  product = InstalledProduct();
  std::wstring packed = Packed(productCode);
  RegKey install;
  if (packed.empty() || !install.Open(InstallPropertiesKey(packed))) return false;
  UnpackGuid(packed, product.productCode);
  install.Get(L"DisplayName", product.productName);
  install.Get(L"DisplayVersion", product.version);
  install.Get(L"Publisher", product.publisher);
  // Written as a number by this engine, but Get turns a DWORD back into decimal text, such as 1033
  // into "1033".
  install.Get(L"Language", product.language);
  install.Get(L"LocalPackage", product.localPackage);
  install.Get(L"InstallLocation", product.installLocation);
  install.Get(L"InstallDate", product.installDate);
  RegKey own;
  // Without the own record, files, folders and components stay empty and only the features Windows
  // lists are filled in.
  if (!own.Open(kOwn + productCode)) {
    ReadWindowsFeatures(packed, product);
    return true;
  }
  own.Get(L"UpgradeCode", product.upgradeCode);
  own.Get(L"PackageCode", product.packageCode);
  product.files = own.GetMulti(L"Files");
  product.folders = own.GetMulti(L"Folders");
  RegKey features;
  RegKey components;
  RegKey properties;
  if (features.Open(kOwn + productCode + L"\\Features")) {
    for (const auto& [name, text] : features.Values()) {
      std::size_t bar = text.find(L'|');
      product.features.push_back(
          {name, bar == std::wstring::npos ? std::wstring() : text.substr(bar + 1), text.rfind(L"3", 0) == 0});
    }
  }
  if (components.Open(kOwn + productCode + L"\\Components")) {
    for (auto& [id, keyPath] : components.Values()) product.components.push_back({id, keyPath});
  }
  if (properties.Open(kOwn + productCode + L"\\Properties")) product.properties = properties.Values();
  return true;
}

bool WriteProduct(const InstalledProduct& product) {
  std::wstring packed = Packed(product.productCode);
  if (packed.empty()) return false;
  InstalledProduct previous;
  // The old record is read back for the deletion because its upgrade code may differ from the new
  // one, and its entry under the old code must go too. From here until InstallProperties is
  // written again, the product reads as not installed.
  if (ReadProduct(product.productCode, previous) && !DeleteProduct(previous)) return false;
  if (!WriteOwnRecord(product)) return false;
  if (!HookAllows(RecordChange::Write)) return false;
  return WriteWindowsRecords(product, packed);
}

bool DeleteProduct(const InstalledProduct& product) {
  std::wstring packed = Packed(product.productCode);
  if (packed.empty()) return false;
  // InstallProperties goes first, so once this succeeds ReadProduct no longer finds the product.
  // The later steps run even if one before them failed, with ok keeping the failure; a refusal by
  // the hook is what ends the work early.
  bool ok = DeleteKeyTree(kUserData + L"\\Products\\" + packed);
  ok = DeleteKeyTree(kClasses + L"\\Products\\" + packed) && ok;
  ok = DeleteKeyTree(kClasses + L"\\Features\\" + packed) && ok;
  if (!HookAllows(RecordChange::Delete)) return false;
  ok = DeleteKeyTree(kUninstall + product.productCode) && ok;
  ok = DeleteComponentRecords(packed) && ok;
  std::wstring packedUpgrade = Packed(product.upgradeCode);
  if (!packedUpgrade.empty()) {
    std::wstring path = kClasses + L"\\UpgradeCodes\\" + packedUpgrade;
    RegKey upgrade;
    if (upgrade.Open(path)) {
      // Products with the same upgrade code share this key, so it goes only when the last value
      // has gone. A value that was already absent is not a failure.
      upgrade.DeleteValue(packed);
      if (upgrade.Values().empty()) ok = DeleteKeyTree(path) && ok;
    }
  }
  // The own record goes last, so the file list stays until the other keys have been dealt with.
  return DeleteKeyTree(kOwn + product.productCode) && ok;
}

void SetProductRecordHookForTesting(bool (*hook)(RecordChange)) { productRecordHook.store(hook); }

std::vector<std::wstring> InstalledProducts() {
  std::vector<std::wstring> codes;
  RegKey products;
  if (!products.Open(kClasses + L"\\Products")) return codes;
  for (const std::wstring& packed : products.SubKeys()) {
    std::wstring code;
    RegKey install;
    // Both keys must exist: a product listed under Classes without InstallProperties is passed
    // over, as is a key name that is no packed GUID.
    if (UnpackGuid(packed, code) && install.Open(InstallPropertiesKey(UpperAscii(packed)))) codes.push_back(code);
  }
  return codes;
}

std::vector<std::wstring> RelatedProducts(const std::wstring& upgradeCode) {
  std::vector<std::wstring> codes;
  std::wstring packedUpgrade = Packed(upgradeCode);
  RegKey upgrade;
  if (packedUpgrade.empty() || !upgrade.Open(kClasses + L"\\UpgradeCodes\\" + packedUpgrade)) return codes;
  // The value names are the packed product codes; their data is not used.
  for (const auto& value : upgrade.Values()) {
    std::wstring code;
    if (UnpackGuid(value.first, code)) codes.push_back(code);
  }
  return codes;
}

bool ReadComponentPath(const std::wstring& productCode, const std::wstring& componentId, std::wstring& keyPath) {
  std::wstring packed = Packed(productCode);
  std::wstring packedComponent = Packed(componentId);
  RegKey key;
  return !packed.empty() && !packedComponent.empty() && key.Open(kUserData + L"\\Components\\" + packedComponent) &&
         key.Get(packed, keyPath);
}

bool ReadProductInfo(const InstalledProduct& product, const std::wstring& name, std::wstring& value) {
  auto found = InfoNames().find(name);
  if (found == InfoNames().end()) return false;
  // From here on the name is known, so the answer is true and value stays empty when nothing is
  // recorded.
  value.clear();
  if (!found->second.empty()) {
    RegKey install;
    if (install.Open(InstallPropertiesKey(Packed(product.productCode)))) install.Get(found->second, value);
    return true;
  }
  if (name == L"ProductName") {
    RegKey advertised;
    if (advertised.Open(kClasses + L"\\Products\\" + Packed(product.productCode)))
      advertised.Get(L"ProductName", value);
  } else if (name == L"PackageCode") {
    value = product.packageCode;
  } else if (name == L"UpgradeCode") {
    value = product.upgradeCode;
  } else {
    value = L"1";  // per-machine
  }
  return true;
}

}  // namespace Platform::MsiEngine
