#include "platform/linux/msi/engine/cabinet.h"

#include <libgcab.h>

#include <set>

#include "platform/linux/msi/msi_handles.h"

namespace Platform::MsiEngine {
namespace {

using MsiInternal::ErrorHolder;
using MsiInternal::GRef;

struct Selection {
  const std::map<std::string, std::string>* names = nullptr;
  std::set<std::string> seen;
};

gboolean SelectEntry(GCabFile* file, gpointer data) {
  auto* selection = static_cast<Selection*>(data);
  const char* name = gcab_file_get_name(file);
  if (name == nullptr) return FALSE;
  auto found = selection->names->find(name);
  if (found == selection->names->end()) return FALSE;
  // Our own name: the entry's name never decides where a file lands.
  gcab_file_set_extract_name(file, found->second.c_str());
  selection->seen.insert(found->first);
  return TRUE;
}

std::string Describe(const GError* error, const char* fallback) {
  return error != nullptr && error->message != nullptr ? error->message : fallback;
}

}  // namespace

bool ExtractCabinet(const std::string& cabinet, const std::map<std::string, std::string>& names,
                    const std::string& folder, std::string& error) {
  GRef<GFile> source(g_file_new_for_path(cabinet.c_str()));
  ErrorHolder openError;
  GRef<GFileInputStream> input(g_file_read(source.Get(), nullptr, &openError.error));
  if (!input) {
    error = Describe(openError.error, "cannot open the cabinet");
    return false;
  }
  GRef<GCabCabinet> cab(gcab_cabinet_new());
  ErrorHolder loadError;
  if (!gcab_cabinet_load(cab.Get(), G_INPUT_STREAM(input.Get()), nullptr, &loadError.error)) {
    error = Describe(loadError.error, "not a cabinet");
    return false;
  }
  Selection selection;
  selection.names = &names;
  GRef<GFile> target(g_file_new_for_path(folder.c_str()));
  ErrorHolder extractError;
  if (!gcab_cabinet_extract_simple(cab.Get(), target.Get(), SelectEntry, &selection, nullptr, &extractError.error)) {
    error = Describe(extractError.error, "cannot extract the cabinet");
    return false;
  }
  for (const auto& entry : names) {
    if (selection.seen.count(entry.first) == 0) {
      error = "the cabinet lacks " + entry.first;
      return false;
    }
  }
  return true;
}

}  // namespace Platform::MsiEngine
