// Databases and views of the Windows Installer stand-in.
#include "platform/msi/msi_database.h"

#include "platform/linux/msi/msi_handles.h"
#include "platform/machine/machine_text.h"

namespace Platform {

using namespace MsiInternal;

namespace {

// The file need not exist yet in these modes, so MsiOpenDatabase skips its test for a missing
// file.
bool IsCreateMode(std::uint32_t persist) {
  return persist == Win32::MSIDBOPEN_CREATE || persist == Win32::MSIDBOPEN_CREATEDIRECT;
}

}  // namespace

// Maps the persist mode to libmsi flags, opens the file and wraps it in a Database object behind a
// new handle. The caller gives the handle back through MsiCloseHandle; changes made through it
// need MsiDatabaseCommit first.
std::uint32_t MsiOpenDatabase(const std::wstring& path, std::uint32_t persist, MSIHANDLE& database) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    // Cleared first, so that a failed call does not leave an earlier handle in the caller's
    // variable. The other functions that hand out a handle do the same.
    database = 0;
    guint flags = 0;
    switch (persist) {
      case Win32::MSIDBOPEN_READONLY:
        flags = LIBMSI_DB_FLAGS_READONLY;
        break;
      case Win32::MSIDBOPEN_TRANSACT:
      // Direct mode is opened like transact mode, so its changes wait for a commit too.
      case Win32::MSIDBOPEN_DIRECT:
        // Without TRANSACT, libmsi deletes the file when a database that was
        // not committed is released.
        flags = LIBMSI_DB_FLAGS_TRANSACT;
        break;
      case Win32::MSIDBOPEN_CREATE:
      case Win32::MSIDBOPEN_CREATEDIRECT:
        flags = LIBMSI_DB_FLAGS_CREATE;
        break;
      default:
        // An unknown mode is refused before the path is looked at.
        return Win32::ERROR_INVALID_PARAMETER;
    }
    std::string host = HostPath(path);
    // libmsi reports a missing file without an error; say which it is.
    if (!IsCreateMode(persist)) {
      // A code of 0 means that the file is there and the open can go on.
      if (std::uint32_t missing = MissingFileCode(host); missing != 0) return Fail(missing);
    }
    ErrorHolder error;
    LibmsiDatabase* opened = libmsi_database_new(host.c_str(), flags, nullptr, &error.error);
    // The second argument of ResultFromError is the code for this operation; here a failure falls
    // back to ERROR_OPEN_FAILED, while a bad query or table has its own fallback below.
    if (opened == nullptr) return Fail(ResultFromError(error.error, Win32::ERROR_OPEN_FAILED), error.error);
    auto object = std::make_unique<Database>();
    object->database = GRef<LibmsiDatabase>(opened);
    object->hostPath = host;
    database = AddHandle(std::move(object));
    // A handle of 0 is the sign that none could be made, and is reported as lack of memory.
    return database != 0 ? Win32::ERROR_SUCCESS : Win32::ERROR_NOT_ENOUGH_MEMORY;
  });
}

std::uint32_t MsiDatabaseCommit(MSIHANDLE database) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    Database* object = Find<Database>(database);
    if (object == nullptr) return Win32::ERROR_INVALID_HANDLE;
    ErrorHolder error;
    // The database stays open after a commit, whether it succeeded or not; only closing the handle
    // ends its use.
    if (!libmsi_database_commit(object->database.Get(), &error.error)) {
      return Fail(ResultFromError(error.error, Win32::ERROR_FUNCTION_FAILED), error.error);
    }
    return Win32::ERROR_SUCCESS;
  });
}

std::uint32_t MsiDatabaseGetPrimaryKeys(MSIHANDLE database, const std::wstring& table, MSIHANDLE& record) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    record = 0;
    Database* object = Find<Database>(database);
    if (object == nullptr) return Win32::ERROR_INVALID_HANDLE;
    ErrorHolder error;
    // The converted name is a temporary that lives to the end of this statement, long enough for
    // the call.
    LibmsiRecord* keys =
        libmsi_database_get_primary_keys(object->database.Get(), Utf16UnitsToUtf8(table).c_str(), &error.error);
    // On failure libmsi may hand back a pointer that is no record: never touch it.
    if (error.error != nullptr || keys == nullptr) {
      return Fail(ResultFromError(error.error, Win32::ERROR_INVALID_TABLE), error.error);
    }
    record = AddRecord(keys);
    return record != 0 ? Win32::ERROR_SUCCESS : Win32::ERROR_NOT_ENOUGH_MEMORY;
  });
}

// Only prepares the query. Rows come after MsiViewExecute, one for each MsiViewFetch.
std::uint32_t MsiDatabaseOpenView(MSIHANDLE database, const std::wstring& query, MSIHANDLE& view) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    view = 0;
    Database* object = Find<Database>(database);
    if (object == nullptr) return Win32::ERROR_INVALID_HANDLE;
    ErrorHolder error;
    LibmsiQuery* opened = libmsi_query_new(object->database.Get(), Utf16UnitsToUtf8(query).c_str(), &error.error);
    if (opened == nullptr) return Fail(ResultFromError(error.error, Win32::ERROR_BAD_QUERY_SYNTAX), error.error);
    auto created = std::make_unique<View>();
    created->query = GRef<LibmsiQuery>(opened);
    // The view holds the database besides its query. Share is used here because the Database
    // object keeps its own reference, whereas the new query above has no other owner.
    created->database = GRef<LibmsiDatabase>::Share(object->database.Get());
    view = AddHandle(std::move(created));
    return view != 0 ? Win32::ERROR_SUCCESS : Win32::ERROR_NOT_ENOUGH_MEMORY;
  });
}

std::uint32_t MsiViewExecute(MSIHANDLE view, MSIHANDLE parameters) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    View* object = Find<View>(view);
    // A parameters handle of 0 means a query without parameters. Any other value must name a
    // Record: a wrong one fails with ERROR_INVALID_HANDLE instead of running the query without its
    // parameters.
    Record* record = parameters != 0 ? Find<Record>(parameters) : nullptr;
    if (object == nullptr || (parameters != 0 && record == nullptr)) return Win32::ERROR_INVALID_HANDLE;
    ErrorHolder error;
    if (!libmsi_query_execute(object->query.Get(), record != nullptr ? record->record.Get() : nullptr,
                              &error.error)) {
      return Fail(ResultFromError(error.error, Win32::ERROR_FUNCTION_FAILED), error.error);
    }
    return Win32::ERROR_SUCCESS;
  });
}

// Hands out the next row as a new record with its own handle, which the caller closes. A loop over
// the rows ends on ERROR_NO_MORE_ITEMS, with record 0.
std::uint32_t MsiViewFetch(MSIHANDLE view, MSIHANDLE& record) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    record = 0;
    View* object = Find<View>(view);
    if (object == nullptr) return Win32::ERROR_INVALID_HANDLE;
    ErrorHolder error;
    LibmsiRecord* row = libmsi_query_fetch(object->query.Get(), &error.error);
    if (row == nullptr) {
      // No row and no error is the normal end of the rows, so it does not go through Fail.
      if (error.error == nullptr) return Win32::ERROR_NO_MORE_ITEMS;
      std::uint32_t code = ResultFromError(error.error, Win32::ERROR_FUNCTION_FAILED);
      // An error that maps to the end of the rows is treated as that same normal end; only other
      // codes go through Fail.
      return code == Win32::ERROR_NO_MORE_ITEMS ? code : Fail(code, error.error);
    }
    record = AddRecord(row);
    return record != 0 ? Win32::ERROR_SUCCESS : Win32::ERROR_NOT_ENOUGH_MEMORY;
  });
}

// Closes the query but keeps the view's handle, which still has to be given to MsiCloseHandle.
std::uint32_t MsiViewClose(MSIHANDLE view) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    View* object = Find<View>(view);
    if (object == nullptr) return Win32::ERROR_INVALID_HANDLE;
    ErrorHolder error;
    if (!libmsi_query_close(object->query.Get(), &error.error)) {
      return Fail(ResultFromError(error.error, Win32::ERROR_FUNCTION_FAILED), error.error);
    }
    return Win32::ERROR_SUCCESS;
  });
}

std::uint32_t MsiViewGetColumnInfo(MSIHANDLE view, std::uint32_t kind, MSIHANDLE& record) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    record = 0;
    View* object = Find<View>(view);
    if (object == nullptr) return Win32::ERROR_INVALID_HANDLE;
    // Only these two values may reach the cast to LibmsiColInfo below. The handle is tested first,
    // so a bad handle with a bad kind gives ERROR_INVALID_HANDLE.
    if (kind != Win32::MSICOLINFO_NAMES && kind != Win32::MSICOLINFO_TYPES) return Win32::ERROR_INVALID_PARAMETER;
    ErrorHolder error;
    LibmsiRecord* info =
        libmsi_query_get_column_info(object->query.Get(), static_cast<LibmsiColInfo>(kind), &error.error);
    if (info == nullptr) return Fail(ResultFromError(error.error, Win32::ERROR_FUNCTION_FAILED), error.error);
    record = AddRecord(info);
    return record != 0 ? Win32::ERROR_SUCCESS : Win32::ERROR_NOT_ENOUGH_MEMORY;
  });
}

std::uint32_t MsiCloseHandle(MSIHANDLE handle) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    // Closing 0 succeeds, so a caller may close a variable that a failed open left cleared.
    if (handle == 0) return Win32::ERROR_SUCCESS;
    return RemoveHandle(handle) ? Win32::ERROR_SUCCESS : Win32::ERROR_INVALID_HANDLE;
  });
}

std::uint32_t MsiCloseAllHandles() {
  // The result is a number of handles, not an error code, so the value given to Guarded is 0 and
  // not ERROR_NOT_ENOUGH_MEMORY, which would read as a count.
  return Guarded<std::uint32_t>(0, [] { return static_cast<std::uint32_t>(RemoveAllHandles()); });
}

}  // namespace Platform
