/*
 * Takes chosen entries out of one cabinet with libgcab and puts each into the caller's slot for
 * it. The cabinet is loaded, the wanted names are matched to its entries, and a single choice
 * between memory and disk is made for all of them. gcab then calls back for each entry to learn
 * whether to extract it. The entry pointers found by the lookup link these steps, so they must not
 * be used after the cabinet object is released.
 */
#include "platform/linux/msi/engine/cabinet.h"

#include <libgcab.h>

#include "platform/linux/msi/msi_handles.h"

namespace Platform::MsiEngine {
namespace {

using MsiInternal::ErrorHolder;
using MsiInternal::GRef;

// The cabinet's entries that were asked for, by index, as gcab lists them.
using Found = std::map<std::size_t, GCabFile*>;

Found FindEntries(GCabCabinet* cab, const std::map<std::string, std::size_t>& entries, std::uint64_t& size) {
  Found found;
  size = 0;
  GPtrArray* folders = gcab_cabinet_get_folders(cab);
  for (guint i = 0; folders != nullptr && i < folders->len; ++i) {
    GSList* files = gcab_folder_get_files(static_cast<GCabFolder*>(g_ptr_array_index(folders, i)));
    for (GSList* item = files; item != nullptr; item = item->next) {
      auto* file = static_cast<GCabFile*>(item->data);
      const char* name = gcab_file_get_name(file);
      auto entry = name == nullptr ? entries.end() : entries.find(name);
      // Of two entries of one name, the later one is the file.
      if (entry != entries.end()) found[entry->second] = file;
    }
    // Frees the list's nodes alone. The entries belong to their folder, so the pointers kept in
    // found remain valid while the cabinet lives.
    g_slist_free(files);
  }
  // Summed after the walk, so a replaced duplicate is not counted: entries of 100 and 300 bytes
  // under one name give 300.
  for (const auto& entry : found) size += gcab_file_get_size(entry.second);
  return found;
}

// Passed to SelectEntry through gcab's user data pointer. It turns Found around, because the
// callback is given an entry and needs its index.
struct Selection {
  std::map<GCabFile*, std::size_t> wanted;
  bool toFiles = false;
};

// Matches by pointer rather than by name, so of two entries with the same name just the chosen one
// is extracted. FALSE makes gcab skip the entry.
gboolean SelectEntry(GCabFile* file, gpointer data) {
  auto* selection = static_cast<Selection*>(data);
  auto found = selection->wanted.find(file);
  if (found == selection->wanted.end()) return FALSE;
  // Index 3 becomes "file-3". ExtractCabinet builds the same name for StagedFile::path, so the two
  // must change together.
  if (selection->toFiles) gcab_file_set_extract_name(file, ("file-" + std::to_string(found->second)).c_str());
  return TRUE;
}

std::string Describe(const GError* error, const char* fallback) {
  return error != nullptr && error->message != nullptr ? error->message : fallback;
}

}  // namespace

// Until extraction has succeeded, staged and memoryLeft stay as they were, though a failed
// extraction may leave files in folder.
bool ExtractCabinet(const std::string& cabinet, const std::map<std::string, std::size_t>& entries,
                    const std::string& folder, std::uint64_t& memoryLeft, std::vector<StagedFile>& staged,
                    std::string& error) {
  GRef<GFile> source(g_file_new_for_path(cabinet.c_str()));
  ErrorHolder openError;
  GRef<GFileInputStream> input(g_file_read(source.Get(), nullptr, &openError.error));
  if (!input) {
    error = Describe(openError.error, "cannot open the cabinet");
    return false;
  }
  GRef<GCabCabinet> cab(gcab_cabinet_new());
  // Each call gets its own holder, since GLib expects the error pointer to be null on entry.
  ErrorHolder loadError;
  if (!gcab_cabinet_load(cab.Get(), G_INPUT_STREAM(input.Get()), nullptr, &loadError.error)) {
    error = Describe(loadError.error, "not a cabinet");
    return false;
  }
  std::uint64_t size = 0;
  Found found = FindEntries(cab.Get(), entries, size);
  for (const auto& entry : entries) {
    if (found.count(entry.second) == 0) {
      error = "the cabinet lacks " + entry.first;
      return false;
    }
  }
  Selection selection;
  for (const auto& [index, file] : found) selection.wanted.emplace(file, index);
  // A total equal to memoryLeft still fits in memory.
  selection.toFiles = size > memoryLeft;
  // Without a folder, gcab keeps each file's bytes on its entry.
  GRef<GFile> target(selection.toFiles ? g_file_new_for_path(folder.c_str()) : nullptr);
  ErrorHolder extractError;
  if (!gcab_cabinet_extract_simple(cab.Get(), target.Get(), SelectEntry, &selection, nullptr, &extractError.error)) {
    error = Describe(extractError.error, "cannot extract the cabinet");
    return false;
  }
  if (!selection.toFiles) memoryLeft -= size;
  for (const auto& [index, file] : found) {
    // The caller must have sized staged beforehand: at() throws for an index beyond its end.
    StagedFile& out = staged.at(index);
    if (selection.toFiles) {
      out.path = folder + "/file-" + std::to_string(index);
      continue;
    }
    GBytes* bytes = gcab_file_get_bytes(file);
    gsize length = 0;
    // Null data leaves the length unused, so the slot ends up empty.
    const void* data = bytes != nullptr ? g_bytes_get_data(bytes, &length) : nullptr;
    out.bytes.assign(static_cast<const char*>(data), data != nullptr ? length : 0);
  }
  return true;
}

}  // namespace Platform::MsiEngine
