#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

typedef struct _LibmsiDatabase LibmsiDatabase;

namespace Platform::MsiInternal {
template <class T>
class GRef;
}  // namespace Platform::MsiInternal

// The tables of a package that the installer engine works from, read once
// with libmsi.
namespace Platform::MsiEngine {

struct FeatureRow {
  std::wstring name;
  std::wstring parent;
  std::wstring title;
  int level = 1;
};

struct ComponentRow {
  std::wstring name;
  std::wstring id;  // the component's GUID; may be empty
  std::wstring directory;
  std::wstring condition;
  std::wstring keyPath;  // a File key; empty: the folder is the key path
};

struct DirectoryRow {
  std::wstring name;
  std::wstring parent;
  std::wstring defaultDir;
};

struct FileRow {
  std::wstring key;  // also its name inside the cabinet
  std::wstring component;
  std::wstring name;  // the long name
  std::uint64_t size = 0;
  int sequence = 0;
};

struct MediaRow {
  int diskId = 0;
  int lastSequence = 0;
  std::wstring cabinet;  // "#stream" for an embedded cabinet
};

struct UpgradeRow {
  std::wstring upgradeCode;
  std::wstring versionMin;
  std::wstring versionMax;
  std::wstring language;
  int attributes = 0;
  std::wstring actionProperty;
};

struct ActionRow {
  std::wstring action;
  std::wstring condition;
  int sequence = 0;
};

struct LaunchConditionRow {
  std::wstring condition;
  std::wstring description;
};

// A message a test package scripts to be sent after an action.
struct ScriptedMessage {
  int sequence = 0;
  std::wstring action;
  std::uint32_t type = 0;
  std::wstring text;
};

struct Package {
  std::string hostPath;  // the package as given: its folder holds external cabinets
  std::vector<std::pair<std::wstring, std::wstring>> properties;  // table order
  std::vector<FeatureRow> features;
  std::vector<ComponentRow> components;
  std::vector<std::pair<std::wstring, std::wstring>> featureComponents;  // feature, component
  std::vector<DirectoryRow> directories;
  std::vector<FileRow> files;   // by Sequence
  std::vector<MediaRow> media;  // by DiskId
  std::vector<UpgradeRow> upgrades;
  std::vector<ActionRow> executeSequence;  // by Sequence; empty when the table is missing
  std::vector<LaunchConditionRow> launchConditions;
  std::map<std::wstring, std::wstring> actionTexts;  // ActionText descriptions
  std::vector<ScriptedMessage> scriptedMessages;     // by Sequence

  std::wstring Property(const std::wstring& name) const;
  const ComponentRow* FindComponent(const std::wstring& name) const;
  const FeatureRow* FindFeature(const std::wstring& name) const;
};

// 0; ERROR_INSTALL_PACKAGE_OPEN_FAILED when the file cannot be read;
// ERROR_INSTALL_PACKAGE_INVALID when it is no package or lacks what an
// installation needs (Property with ProductCode, Feature, Component,
// Directory tables). On success the open database is handed over in
// opened, releasing the one it held.
std::uint32_t ReadPackage(const std::string& hostPath, Package& package, MsiInternal::GRef<LibmsiDatabase>& opened);

// Writes the stream (the _Streams table) of the package's open database to a
// host file; false when there is no such stream or it cannot be written.
bool SaveStream(LibmsiDatabase* database, const std::wstring& stream, const std::string& target);

}  // namespace Platform::MsiEngine
