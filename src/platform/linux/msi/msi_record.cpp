// Records of the Windows Installer stand-in: fields, texts, integers, streams.
#include <limits>

#include "platform/linux/msi/msi_handles.h"
#include "platform/machine/machine_text.h"
#include "platform/msi/msi_database.h"

namespace Platform::MsiInternal {

// Finds out by asking for the stream; the GRef drops the reference again on return. Field 0 is
// ruled out first, so it counts as text.
bool FieldIsStream(LibmsiRecord* record, std::uint32_t field) {
  if (field == 0 || field > libmsi_record_get_field_count(record)) return false;
  GRef<GInputStream> stream(libmsi_record_get_stream(record, field));
  return static_cast<bool>(stream);
}

// Null and stream fields are filtered out before the string is requested, so the caller gets an
// empty text for them and must use other checks to tell them from an empty string.
std::wstring FieldText(LibmsiRecord* record, std::uint32_t field) {
  if (field > libmsi_record_get_field_count(record) || libmsi_record_is_null(record, field) ||
      FieldIsStream(record, field)) {
    return std::wstring();
  }
  gchar* text = libmsi_record_get_string(record, field);
  std::wstring wide = text != nullptr ? Utf8ToUtf16Units(text) : std::wstring();
  // libmsi hands over ownership of the string; g_free accepts null.
  g_free(text);
  return wide;
}

}  // namespace Platform::MsiInternal

namespace Platform {

using namespace MsiInternal;

namespace {

constexpr std::uint32_t kMaxFields = 65535;  // what a Windows record may hold
// Zero is a valid count, for a record with only field 0, so failure needs a value above
// kMaxFields.
constexpr std::uint32_t kNoFieldCount = 0xFFFFFFFF;

// Field 0 lies outside the count but is addressable: a count of 3 accepts 0 to 3.
bool InRange(LibmsiRecord* record, std::uint32_t field) { return field <= libmsi_record_get_field_count(record); }

// Bytes of a stream from its position to its end, the position unchanged.
std::uint64_t BytesLeft(GInputStream* stream) {
  // A stream that cannot seek reports 0, which here means the size is unknown as well as that
  // nothing is left.
  if (!G_IS_SEEKABLE(stream)) return 0;
  GSeekable* seekable = G_SEEKABLE(stream);
  goffset here = g_seekable_tell(seekable);
  if (!g_seekable_seek(seekable, 0, G_SEEK_END, nullptr, nullptr)) return 0;
  goffset end = g_seekable_tell(seekable);
  // MsiRecordReadStream measures the same stream it reads from, so without going back the next
  // read would start at the end.
  g_seekable_seek(seekable, here, G_SEEK_SET, nullptr, nullptr);
  return end > here ? static_cast<std::uint64_t>(end - here) : 0;
}

std::uint32_t Clamp(std::uint64_t size) {
  return size > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                          : static_cast<std::uint32_t>(size);
}

}  // namespace

MSIHANDLE MsiCreateRecord(std::uint32_t fieldCount) {
  return Guarded<MSIHANDLE>(0, [&] {
    if (fieldCount > kMaxFields) return MSIHANDLE{0};
    return AddRecord(libmsi_record_new(fieldCount));
  });
}

std::uint32_t MsiRecordGetFieldCount(MSIHANDLE record) {
  return Guarded(kNoFieldCount, [&] {
    Record* object = Find<Record>(record);
    return object != nullptr ? libmsi_record_get_field_count(object->record.Get()) : kNoFieldCount;
  });
}

// A bad handle, a field out of range and exhausted memory all read as null, so true does not prove
// that the field exists.
bool MsiRecordIsNull(MSIHANDLE record, std::uint32_t field) {
  return Guarded(true, [&] {
    Record* object = Find<Record>(record);
    if (object == nullptr || !InRange(object->record.Get(), field)) return true;
    return libmsi_record_is_null(object->record.Get(), field) != FALSE;
  });
}

std::uint32_t MsiRecordDataSize(MSIHANDLE record, std::uint32_t field) {
  return Guarded<std::uint32_t>(0, [&]() -> std::uint32_t {
    Record* object = Find<Record>(record);
    if (object == nullptr) return 0;
    LibmsiRecord* fields = object->record.Get();
    if (!InRange(fields, field) || libmsi_record_is_null(fields, field)) return 0;
    // Streams are measured in bytes, everything else in UTF-16 units without a terminator: an
    // integer field holding 120 gives 3.
    if (GRef<GInputStream> stream(libmsi_record_get_stream(fields, field)); stream) {
      return Clamp(BytesLeft(stream.Get()));
    }
    return static_cast<std::uint32_t>(FieldText(fields, field).size());
  });
}

int MsiRecordGetInteger(MSIHANDLE record, std::uint32_t field) {
  return Guarded(Win32::MSI_NULL_INTEGER, [&] {
    Record* object = Find<Record>(record);
    // Streams are turned away here and answer the null integer, as does a bad handle or field.
    if (object == nullptr || !InRange(object->record.Get(), field) || FieldIsStream(object->record.Get(), field)) {
      return Win32::MSI_NULL_INTEGER;
    }
    return static_cast<int>(libmsi_record_get_int(object->record.Get(), field));
  });
}

std::uint32_t MsiRecordSetInteger(MSIHANDLE record, std::uint32_t field, int value) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    Record* object = Find<Record>(record);
    if (object == nullptr) return Win32::ERROR_INVALID_HANDLE;
    if (!InRange(object->record.Get(), field)) return Win32::ERROR_INVALID_PARAMETER;
    // A reader kept from earlier reads belongs to the old value; left in place,
    // MsiRecordReadStream would go on serving the old bytes.
    object->readers.erase(field);
    return libmsi_record_set_int(object->record.Get(), field, value) ? Win32::ERROR_SUCCESS
                                                                    : Win32::ERROR_INVALID_PARAMETER;
  });
}

std::uint32_t MsiRecordGetString(MSIHANDLE record, std::uint32_t field, wchar_t* buffer, std::uint32_t* length) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    Record* object = Find<Record>(record);
    if (object == nullptr) return Win32::ERROR_INVALID_HANDLE;
    if (!InRange(object->record.Get(), field)) return Win32::ERROR_INVALID_PARAMETER;
    // FieldText would give an empty text for a stream, so the type error has to be raised before
    // it.
    if (FieldIsStream(object->record.Get(), field)) return Win32::ERROR_INVALID_DATATYPE;
    return CopyText(FieldText(object->record.Get(), field), buffer, length);
  });
}

std::uint32_t MsiRecordSetString(MSIHANDLE record, std::uint32_t field, const wchar_t* value) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    Record* object = Find<Record>(record);
    if (object == nullptr) return Win32::ERROR_INVALID_HANDLE;
    if (!InRange(object->record.Get(), field)) return Win32::ERROR_INVALID_PARAMETER;
    object->readers.erase(field);
    // A null value is stored by way of an empty string.
    std::string text = value != nullptr ? Utf16UnitsToUtf8(value) : std::string();
    return libmsi_record_set_string(object->record.Get(), field, text.c_str()) ? Win32::ERROR_SUCCESS
                                                                               : Win32::ERROR_INVALID_PARAMETER;
  });
}

// Successive calls continue where the last one stopped, because the reader stays in the record
// under its field number. With 250 bytes and a 100-byte buffer, calls yield 100, 100, 50 and then
// 0, each with ERROR_SUCCESS. A null buffer asks only for the bytes left and does not move the
// position.
std::uint32_t MsiRecordReadStream(MSIHANDLE record, std::uint32_t field, char* buffer, std::uint32_t* length) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    Record* object = Find<Record>(record);
    if (object == nullptr) return Win32::ERROR_INVALID_HANDLE;
    if (length == nullptr || !InRange(object->record.Get(), field)) return Win32::ERROR_INVALID_PARAMETER;
    auto reader = object->readers.find(field);
    if (reader == object->readers.end()) {
      GRef<GInputStream> stream(libmsi_record_get_stream(object->record.Get(), field));
      if (!stream) return Win32::ERROR_INVALID_DATATYPE;
      reader = object->readers.emplace(field, std::move(stream)).first;
    }
    GInputStream* stream = reader->second.Get();
    if (buffer == nullptr) {
      *length = Clamp(BytesLeft(stream));
      return Win32::ERROR_SUCCESS;
    }
    gsize read = 0;
    ErrorHolder error;
    // Reads until the buffer is full or the stream ends, so on success a count below the request
    // means the end. On failure the count still covers the bytes that arrived before the error.
    bool ok = g_input_stream_read_all(stream, buffer, *length, &read, nullptr, &error.error);
    *length = static_cast<std::uint32_t>(read);
    return ok ? Win32::ERROR_SUCCESS : Fail(Win32::ERROR_FUNCTION_FAILED, error.error);
  });
}

std::uint32_t MsiRecordSetStream(MSIHANDLE record, std::uint32_t field, const std::wstring& path) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    Record* object = Find<Record>(record);
    if (object == nullptr) return Win32::ERROR_INVALID_HANDLE;
    // Field 0 holds the format text and cannot take a stream.
    if (field == 0 || !InRange(object->record.Get(), field)) return Win32::ERROR_INVALID_PARAMETER;
    std::string host = HostPath(path);
    // Checked before anything changes, so a missing file or a directory leaves the field and its
    // reader as they were.
    if (std::uint32_t missing = MissingFileCode(host); missing != 0) return Fail(missing);
    object->readers.erase(field);
    if (!libmsi_record_load_stream(object->record.Get(), field, host.c_str())) {
      return Fail(Win32::ERROR_FUNCTION_FAILED);
    }
    return Win32::ERROR_SUCCESS;
  });
}

}  // namespace Platform
