// Summary information of the Windows Installer stand-in (read only).
#include "platform/linux/msi/msi_handles.h"
#include "platform/machine/machine_text.h"
#include "platform/msi/msi_database.h"

namespace Platform {

using namespace MsiInternal;

// Takes the summary from an open database or from a file. A non-zero database handle wins, and the
// path is then not looked at.
std::uint32_t MsiGetSummaryInformation(MSIHANDLE database, const wchar_t* path, std::uint32_t updateCount,
                                       MSIHANDLE& summary) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    summary = 0;
    // A non-zero count asks for room to write properties back, which is refused before anything is
    // opened.
    if (updateCount != 0) return Win32::ERROR_INVALID_PARAMETER;
    auto created = std::make_unique<Summary>();
    if (database != 0) {
      Database* object = Find<Database>(database);
      if (object == nullptr) return Win32::ERROR_INVALID_HANDLE;
      created->database = GRef<LibmsiDatabase>::Share(object->database.Get());
    } else {
      if (path == nullptr) return Win32::ERROR_INVALID_PARAMETER;
      std::string host = HostPath(path);
      // Checked before libmsi sees the path, so a missing file is reported with its own code and
      // not as a general open failure.
      if (std::uint32_t missing = MissingFileCode(host); missing != 0) return Fail(missing);
      ErrorHolder error;
      // The database opened here is kept in the Summary object next to the information read from
      // it, so both stay for as long as the handle's object does.
      created->database.Reset(libmsi_database_new(host.c_str(), LIBMSI_DB_FLAGS_READONLY, nullptr, &error.error));
      if (!created->database) return Fail(ResultFromError(error.error, Win32::ERROR_OPEN_FAILED), error.error);
    }
    ErrorHolder error;
    created->summary.Reset(libmsi_summary_info_new(created->database.Get(), 0, &error.error));
    if (!created->summary) return Fail(ResultFromError(error.error, Win32::ERROR_FUNCTION_FAILED), error.error);
    summary = AddHandle(std::move(created));
    return summary != 0 ? Win32::ERROR_SUCCESS : Win32::ERROR_NOT_ENOUGH_MEMORY;
  });
}

std::uint32_t MsiSummaryInfoGetProperty(MSIHANDLE summary, std::uint32_t property, std::uint32_t* dataType,
                                        int* integer, MsiFileTime* fileTime, wchar_t* buffer,
                                        std::uint32_t* length) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    Summary* object = Find<Summary>(summary);
    if (object == nullptr) return Win32::ERROR_INVALID_HANDLE;
    LibmsiSummaryInfo* info = object->summary.Get();
    auto id = static_cast<LibmsiProperty>(property);
    ErrorHolder error;
    LibmsiPropertyType type = libmsi_summary_info_get_property_type(info, id, &error.error);
    // Only a failed type query means an unknown property. A known one without a value falls to the
    // default case below and succeeds as VT_EMPTY with no output but the type.
    if (error.error != nullptr) return Win32::ERROR_UNKNOWN_PROPERTY;
    std::uint32_t result = Win32::ERROR_SUCCESS;
    std::uint32_t vt = Win32::VT_EMPTY;
    switch (type) {
      case LIBMSI_PROPERTY_TYPE_INT:
        // libmsi has one integer type for both widths, so the code page, the one 16-bit value
        // here, is told apart by its id.
        vt = property == Win32::PID_CODEPAGE ? Win32::VT_I2 : Win32::VT_I4;
        if (integer != nullptr) *integer = libmsi_summary_info_get_int(info, id, &error.error);
        break;
      case LIBMSI_PROPERTY_TYPE_FILETIME:
        vt = Win32::VT_FILETIME;
        if (fileTime != nullptr) {
          guint64 value = libmsi_summary_info_get_filetime(info, id, &error.error);
          // Splits the 64-bit time into halves: 0x01D0000000000005 gives low 0x00000005 and high
          // 0x01D00000.
          fileTime->lowDateTime = static_cast<std::uint32_t>(value);
          fileTime->highDateTime = static_cast<std::uint32_t>(value >> 32);
        }
        break;
      case LIBMSI_PROPERTY_TYPE_STRING: {
        vt = Win32::VT_LPSTR;
        // Asked only for a string property: libmsi answers other types with
        // a pointer that is not a text.
        const gchar* text = libmsi_summary_info_get_string(info, id, &error.error);
        // The copy's result is held back and not returned at once, so that the data type is still
        // written when the text could not be copied in full.
        result = CopyText(text != nullptr ? Utf8ToUtf16Units(text) : std::wstring(), buffer, length);
        break;
      }
      default:
        break;
    }
    if (dataType != nullptr) *dataType = vt;
    // A failed read outranks the result of the copy, which would then only describe an empty text.
    if (error.error != nullptr) return Fail(ResultFromError(error.error, Win32::ERROR_FUNCTION_FAILED), error.error);
    return result;
  });
}

}  // namespace Platform
