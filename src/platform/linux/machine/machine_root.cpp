/*
 * Decides which directory holds the machine and gives each thread its own open MachineDb on it.
 * The root is the testing override when one is set, else a path taken from the environment. A
 * generation counter, raised whenever the override is set, tells threads that their cached
 * connection may belong to an earlier root. OpenMachine, CreateMachine and MachineExists put error
 * codes or a bool in place of the database exceptions.
 */
#include "platform/machine/machine_root.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>

#include "platform/system/last_error.h"
#include "platform/machine/machine_text.h"
#include "platform/linux/machine/machine_seed.h"
#include "platform/linux/database/machine_db.h"

namespace Platform {
namespace {

struct RootState {
  std::mutex mutex;
  std::string testRoot;
  std::atomic<std::uint64_t> generation{1};
};
RootState& State() {
  static RootState state;
  return state;
}

// The size check keeps "/" itself: "/srv/m//" becomes "/srv/m", but "/" stays "/".
std::string StripSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// ORVA_MACHINE_ROOT is the root itself, while the other sources only give a state directory that
// gets "/orva/machine" appended. HOME=/home/u alone gives /home/u/.local/state/orva/machine.
std::string NormalRoot() {
  if (const char* root = std::getenv("ORVA_MACHINE_ROOT"); root != nullptr && *root != 0)
    return StripSlashes(root);
  std::string state;
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && *xdg == '/') {
    state = xdg;
  } else {
    const char* home = std::getenv("HOME");
    state = std::string(home != nullptr && *home != 0 ? home : "/tmp") + "/.local/state";
  }
  return StripSlashes(state) + "/orva/machine";
}

struct ThreadConnection {
  std::unique_ptr<MachineDb> db;
  std::uint64_t generation = 0;
};
thread_local ThreadConnection tConnection;

}  // namespace

std::string GetMachineRoot() {
  RootState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.testRoot.empty()) return state.testRoot;
  return NormalRoot();
}

void SetMachineRootForTesting(const std::string& root) {
  RootState& state = State();
  std::lock_guard lock(state.mutex);
  state.testRoot = root.empty() ? root : StripSlashes(root);
  state.generation.fetch_add(1);
}

std::uint64_t MachineRootGeneration() noexcept { return State().generation.load(); }

MachineDb& MachineDb::ForThread() {
  // Read before the root: if the override changes in between, the connection is filed under the
  // older number and reopened on the next call.
  const std::uint64_t generation = MachineRootGeneration();
  ThreadConnection& conn = tConnection;
  if (conn.db != nullptr && conn.generation == generation) return *conn.db;
  conn.db.reset();
  auto db = std::make_unique<MachineDb>(GetMachineRoot());
  if (!IsMachineSeeded(*db)) MakeMachineIfNew(*db, *FindMachineProfile(kDefaultMachineProfile));
  // Stored only once opening and seeding have succeeded, so after an exception the slot is empty
  // and the next call starts over.
  conn.db = std::move(db);
  conn.generation = generation;
  return *conn.db;
}

std::uint32_t OpenMachine(std::string& problem) {
  try {
    MachineDb::ForThread();
    return 0;
  } catch (const MachineDbError& error) {
    problem = error.what();
    return Win32::ERROR_ACCESS_DENIED;
  } catch (const std::bad_alloc&) {
    problem = "out of memory";
    return Win32::ERROR_OUTOFMEMORY;
  }
}

std::uint32_t CreateMachine(const std::string& root, const std::string& profile) {
  const MachineProfile* found = FindMachineProfile(profile);
  if (found == nullptr || root.empty()) return Win32::ERROR_INVALID_PARAMETER;
  try {
    MachineDb db(StripSlashes(root), false);
    return MakeMachineIfNew(db, *found) ? 0 : Win32::ERROR_ALREADY_EXISTS;
  } catch (const MachineDbError&) {
    return Win32::ERROR_ACCESS_DENIED;
  } catch (const std::bad_alloc&) {
    return Win32::ERROR_OUTOFMEMORY;
  }
}

bool MachineExists(const std::string& root) {
  struct stat info {};
  // A root without machine.db is answered here, before any database is opened.
  if (root.empty() || ::stat((StripSlashes(root) + "/machine.db").c_str(), &info) != 0) return false;
  try {
    MachineDb db(StripSlashes(root), false);
    return IsMachineSeeded(db);
  } catch (const MachineDbError&) {
    return false;
  }
}

}  // namespace Platform
