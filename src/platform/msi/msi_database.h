#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/system/last_error.h"

// The database part of the Windows Installer (msi.dll): databases, views,
// records with streams, summary information and the last error record,
// shaped like the Win32 functions of the same names.
//
// Handles are 32-bit numbers, each closed with MsiCloseHandle; closing a
// database handle while views or records of it are open keeps the database
// alive until they are closed too. Functions answer Windows Installer result
// codes: ERROR_INVALID_HANDLE for a handle of the wrong kind,
// ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND for a missing file,
// ERROR_OPEN_FAILED for a file that is not a database, ERROR_BAD_QUERY_SYNTAX
// for SQL the database rejects, ERROR_FUNCTION_FAILED for a statement that
// cannot run (a duplicate key, for example), ERROR_NO_MORE_ITEMS at the end of
// a view, and ERROR_MORE_DATA when a text does not fit its buffer.
//
// Text lengths follow the Windows protocol: *length holds the buffer's size
// in characters including the terminator; on return it holds the text's
// length without it. A text that does not fit is cut (and terminated) and
// ERROR_MORE_DATA is answered; a null buffer only asks for the length.
//
// Values reach statements through parameter records ("?" markers), never by
// pasting them into the SQL text. Paths are host paths. The calls of all
// threads are serialised.
namespace Platform {

using MSIHANDLE = std::uint32_t;

namespace Win32 {
inline constexpr std::uint32_t ERROR_WRITE_FAULT = 29;
inline constexpr std::uint32_t ERROR_OPEN_FAILED = 110;
inline constexpr std::uint32_t ERROR_UNKNOWN_PROPERTY = 1608;
inline constexpr std::uint32_t ERROR_BAD_QUERY_SYNTAX = 1615;
inline constexpr std::uint32_t ERROR_INVALID_FIELD = 1616;
inline constexpr std::uint32_t ERROR_FUNCTION_FAILED = 1627;
inline constexpr std::uint32_t ERROR_INVALID_TABLE = 1628;
inline constexpr std::uint32_t ERROR_DATATYPE_MISMATCH = 1629;
inline constexpr std::uint32_t ERROR_INVALID_DATATYPE = 1804;

// Persist modes of MsiOpenDatabase.
inline constexpr std::uint32_t MSIDBOPEN_READONLY = 0;
inline constexpr std::uint32_t MSIDBOPEN_TRANSACT = 1;
inline constexpr std::uint32_t MSIDBOPEN_DIRECT = 2;
inline constexpr std::uint32_t MSIDBOPEN_CREATE = 3;
inline constexpr std::uint32_t MSIDBOPEN_CREATEDIRECT = 4;

// The integer of a NULL field.
inline constexpr int MSI_NULL_INTEGER = static_cast<int>(0x80000000u);

// Kinds of MsiViewGetColumnInfo.
inline constexpr std::uint32_t MSICOLINFO_NAMES = 0;
inline constexpr std::uint32_t MSICOLINFO_TYPES = 1;

// Data types of summary properties.
inline constexpr std::uint32_t VT_EMPTY = 0;
inline constexpr std::uint32_t VT_I2 = 2;
inline constexpr std::uint32_t VT_I4 = 3;
inline constexpr std::uint32_t VT_LPSTR = 30;
inline constexpr std::uint32_t VT_FILETIME = 64;

// Summary property ids.
inline constexpr std::uint32_t PID_CODEPAGE = 1;
inline constexpr std::uint32_t PID_TITLE = 2;
inline constexpr std::uint32_t PID_SUBJECT = 3;
inline constexpr std::uint32_t PID_AUTHOR = 4;
inline constexpr std::uint32_t PID_KEYWORDS = 5;
inline constexpr std::uint32_t PID_COMMENTS = 6;
inline constexpr std::uint32_t PID_TEMPLATE = 7;
inline constexpr std::uint32_t PID_LASTAUTHOR = 8;
inline constexpr std::uint32_t PID_REVNUMBER = 9;
inline constexpr std::uint32_t PID_CREATE_DTM = 12;
inline constexpr std::uint32_t PID_LASTSAVE_DTM = 13;
inline constexpr std::uint32_t PID_PAGECOUNT = 14;
inline constexpr std::uint32_t PID_WORDCOUNT = 15;
inline constexpr std::uint32_t PID_CHARCOUNT = 16;
inline constexpr std::uint32_t PID_APPNAME = 18;
inline constexpr std::uint32_t PID_SECURITY = 19;
}  // namespace Win32

// 100-nanosecond intervals since 1601-01-01 UTC.
struct MsiFileTime {
  std::uint32_t lowDateTime = 0;
  std::uint32_t highDateTime = 0;
};

// Databases. persist is one of the MSIDBOPEN_* modes: READONLY refuses
// changes; DIRECT and TRANSACT write the file only on MsiDatabaseCommit
// (changes not committed are dropped); CREATE and CREATEDIRECT start a new
// database.
std::uint32_t MsiOpenDatabase(const std::wstring& path, std::uint32_t persist, MSIHANDLE& database);
std::uint32_t MsiDatabaseCommit(MSIHANDLE database);
// A record of the table's key columns (field 0 holds the table name).
std::uint32_t MsiDatabaseGetPrimaryKeys(MSIHANDLE database, const std::wstring& table, MSIHANDLE& record);

// Views: a statement, run with an optional record of parameters (0 for none).
std::uint32_t MsiDatabaseOpenView(MSIHANDLE database, const std::wstring& query, MSIHANDLE& view);
std::uint32_t MsiViewExecute(MSIHANDLE view, MSIHANDLE parameters);
// The next row as a new record; ERROR_NO_MORE_ITEMS after the last.
std::uint32_t MsiViewFetch(MSIHANDLE view, MSIHANDLE& record);
std::uint32_t MsiViewClose(MSIHANDLE view);
// A record of the column names or types ("s72", "i2", "v0", ...).
std::uint32_t MsiViewGetColumnInfo(MSIHANDLE view, std::uint32_t kind, MSIHANDLE& record);

// Records. Fields are numbered from 1 (field 0 is the format template).
// 0 when the count is too large.
MSIHANDLE MsiCreateRecord(std::uint32_t fieldCount);
// 0xFFFFFFFF for an invalid handle.
std::uint32_t MsiRecordGetFieldCount(MSIHANDLE record);
// True for a NULL field, a field beyond the count and an invalid handle.
bool MsiRecordIsNull(MSIHANDLE record, std::uint32_t field);
// Characters of the field's text (an integer's decimal digits, so that a
// buffer of that size plus one always fits), bytes of a stream,
// 0 for NULL.
std::uint32_t MsiRecordDataSize(MSIHANDLE record, std::uint32_t field);
// MSI_NULL_INTEGER for NULL, for a text that is not a number and on failure.
int MsiRecordGetInteger(MSIHANDLE record, std::uint32_t field);
std::uint32_t MsiRecordSetInteger(MSIHANDLE record, std::uint32_t field, int value);
// The text of a field (an integer as decimal digits, NULL as the empty text);
// ERROR_INVALID_DATATYPE for a stream.
std::uint32_t MsiRecordGetString(MSIHANDLE record, std::uint32_t field, wchar_t* buffer, std::uint32_t* length);
// A null value makes the field NULL, as the empty text does.
std::uint32_t MsiRecordSetString(MSIHANDLE record, std::uint32_t field, const wchar_t* value);
// Reads on from where the last read of this field stopped: up to *length
// bytes, fewer only at the end; *length receives the count read. A null
// buffer asks for the count of bytes left.
std::uint32_t MsiRecordReadStream(MSIHANDLE record, std::uint32_t field, char* buffer, std::uint32_t* length);
// Loads the file at path as the field's stream.
std::uint32_t MsiRecordSetStream(MSIHANDLE record, std::uint32_t field, const std::wstring& path);

// Transforms. Writes to transformFile the changes that turn reference into
// database: rows added, changed and deleted, new tables, tables dropped
// and the streams of stream fields, in the format Windows Installer applies.
// A null transformFile only asks whether they differ. ERROR_NO_DATA when they
// do not (nothing is written); ERROR_FUNCTION_FAILED when a table of both
// has different columns or a text does not fit the reference's codepage;
// ERROR_WRITE_FAULT when the file cannot be written. The reserved values
// must be 0.
std::uint32_t MsiDatabaseGenerateTransform(MSIHANDLE database, MSIHANDLE reference, const wchar_t* transformFile,
                                           int reserved1, int reserved2);

// Writes the summary information of a transform made from the pair: the
// reference's platform and language (Template), the database's (LastAuthor),
// both products' codes and versions and the upgrade code (RevNumber), the
// higher installer version (PageCount, at least 200) and the checks to make
// before applying it (CharCount: validation in the high half,
// errorConditions in the low half).
std::uint32_t MsiCreateTransformSummaryInfo(MSIHANDLE database, MSIHANDLE reference, const wchar_t* transformFile,
                                            int errorConditions, int validation);

// Summary information of an open database, or of the file at path (when
// database is 0). Only reading is supported: updateCount must be 0.
std::uint32_t MsiGetSummaryInformation(MSIHANDLE database, const wchar_t* path, std::uint32_t updateCount,
                                       MSIHANDLE& summary);
// dataType receives VT_EMPTY, VT_I2, VT_I4, VT_LPSTR or VT_FILETIME; the
// value goes to the matching output (any output may be null). The text uses
// the length protocol; ERROR_UNKNOWN_PROPERTY for an id the format lacks.
std::uint32_t MsiSummaryInfoGetProperty(MSIHANDLE summary, std::uint32_t property, std::uint32_t* dataType,
                                        int* integer, MsiFileTime* fileTime, wchar_t* buffer,
                                        std::uint32_t* length);

// The error record of the calling thread's last failed database call, or 0;
// taking it clears it. Field 1 holds the result code, field 2 the
// installer's description, field 0 the template that MsiFormatRecord fills.
MSIHANDLE MsiGetLastErrorRecord();
// Fills "[n]" of the record's template (field 0) with the fields' texts; a
// record without template gives "1: value 2: value ...". Only the
// installation handle 0 is supported.
std::uint32_t MsiFormatRecord(MSIHANDLE install, MSIHANDLE record, wchar_t* buffer, std::uint32_t* length);

std::uint32_t MsiCloseHandle(MSIHANDLE handle);
// Closes every open handle; answers how many were open.
std::uint32_t MsiCloseAllHandles();

// Where the installer library's own diagnostics go (never to stderr).
// Levels: 1 debug, 2 information, 3 warning, 4 error. Without a sink they
// are dropped. The sink is called on the thread of the call that caused the
// message, under the layer's lock: it must not call these functions.
using MsiLogSink = std::function<void(int level, const std::string& text)>;
void SetMsiLogSink(MsiLogSink sink);

}  // namespace Platform
