#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/msi/msi_database.h"
#include "platform/system/dialog_results.h"  // what the external UI callback answers

// The installation part of the Windows Installer (msi.dll): installing,
// changing and removing packages on the emulated machine, the external UI
// callback, the verbose log, and the queries about installed products,
// shaped like the Win32 functions of the same names.
//
// Installed products are recorded in the machine's registry at the keys where
// Windows keeps them (Installer\UserData\S-1-5-18\Products, Classes\Installer
// Products/Features/UpgradeCodes, the Uninstall key), with a copy of the
// package under C:\Windows\Installer, so that a second process, or code that
// reads those keys, finds them.
//
// Texts use the Windows length protocol of msi_database.h: *length holds the
// buffer's size in characters including the terminator and receives the
// text's length without it; ERROR_MORE_DATA when it does not fit.
namespace Platform {

using INSTALLSTATE = int;
using MSICONDITION = int;

namespace Win32 {
inline constexpr std::uint32_t ERROR_INSTALL_USEREXIT = 1602;
inline constexpr std::uint32_t ERROR_INSTALL_FAILURE = 1603;
inline constexpr std::uint32_t ERROR_UNKNOWN_PRODUCT = 1605;
inline constexpr std::uint32_t ERROR_UNKNOWN_FEATURE = 1606;
inline constexpr std::uint32_t ERROR_UNKNOWN_COMPONENT = 1607;
inline constexpr std::uint32_t ERROR_BAD_CONFIGURATION = 1610;
inline constexpr std::uint32_t ERROR_INSTALL_ALREADY_RUNNING = 1618;
inline constexpr std::uint32_t ERROR_INSTALL_PACKAGE_OPEN_FAILED = 1619;
inline constexpr std::uint32_t ERROR_INSTALL_PACKAGE_INVALID = 1620;
inline constexpr std::uint32_t ERROR_INSTALL_TRANSFORM_FAILURE = 1624;
inline constexpr std::uint32_t ERROR_INVALID_COMMAND_LINE = 1639;
inline constexpr std::uint32_t ERROR_PRODUCT_VERSION = 1638;
inline constexpr std::uint32_t ERROR_SUCCESS_REBOOT_REQUIRED = 3010;

inline constexpr INSTALLSTATE INSTALLSTATE_NOTUSED = -7;
inline constexpr INSTALLSTATE INSTALLSTATE_BADCONFIG = -6;
inline constexpr INSTALLSTATE INSTALLSTATE_INCOMPLETE = -5;
inline constexpr INSTALLSTATE INSTALLSTATE_SOURCEABSENT = -4;
inline constexpr INSTALLSTATE INSTALLSTATE_MOREDATA = -3;
inline constexpr INSTALLSTATE INSTALLSTATE_INVALIDARG = -2;
inline constexpr INSTALLSTATE INSTALLSTATE_UNKNOWN = -1;
inline constexpr INSTALLSTATE INSTALLSTATE_BROKEN = 0;
inline constexpr INSTALLSTATE INSTALLSTATE_ADVERTISED = 1;
inline constexpr INSTALLSTATE INSTALLSTATE_ABSENT = 2;
inline constexpr INSTALLSTATE INSTALLSTATE_LOCAL = 3;
inline constexpr INSTALLSTATE INSTALLSTATE_SOURCE = 4;
inline constexpr INSTALLSTATE INSTALLSTATE_DEFAULT = 5;

inline constexpr MSICONDITION MSICONDITION_FALSE = 0;
inline constexpr MSICONDITION MSICONDITION_TRUE = 1;
inline constexpr MSICONDITION MSICONDITION_NONE = 2;
inline constexpr MSICONDITION MSICONDITION_ERROR = 3;

// Message types of the external UI callback (high byte); the low 24 bits
// carry the message-box style (MB_* buttons and icon).
inline constexpr std::uint32_t INSTALLMESSAGE_FATALEXIT = 0x00000000;
inline constexpr std::uint32_t INSTALLMESSAGE_ERROR = 0x01000000;
inline constexpr std::uint32_t INSTALLMESSAGE_WARNING = 0x02000000;
inline constexpr std::uint32_t INSTALLMESSAGE_USER = 0x03000000;
inline constexpr std::uint32_t INSTALLMESSAGE_INFO = 0x04000000;
inline constexpr std::uint32_t INSTALLMESSAGE_FILESINUSE = 0x05000000;
inline constexpr std::uint32_t INSTALLMESSAGE_RESOLVESOURCE = 0x06000000;
inline constexpr std::uint32_t INSTALLMESSAGE_OUTOFDISKSPACE = 0x07000000;
inline constexpr std::uint32_t INSTALLMESSAGE_ACTIONSTART = 0x08000000;
inline constexpr std::uint32_t INSTALLMESSAGE_ACTIONDATA = 0x09000000;
inline constexpr std::uint32_t INSTALLMESSAGE_PROGRESS = 0x0A000000;
inline constexpr std::uint32_t INSTALLMESSAGE_COMMONDATA = 0x0B000000;
inline constexpr std::uint32_t INSTALLMESSAGE_INITIALIZE = 0x0C000000;
inline constexpr std::uint32_t INSTALLMESSAGE_TERMINATE = 0x0D000000;
inline constexpr std::uint32_t INSTALLMESSAGE_SHOWDIALOG = 0x0E000000;

// Filter bits of MsiSetExternalUI and modes of MsiEnableLog: bit n selects
// message type n.
inline constexpr std::uint32_t INSTALLLOGMODE_FATALEXIT = 1u << 0;
inline constexpr std::uint32_t INSTALLLOGMODE_ERROR = 1u << 1;
inline constexpr std::uint32_t INSTALLLOGMODE_WARNING = 1u << 2;
inline constexpr std::uint32_t INSTALLLOGMODE_USER = 1u << 3;
inline constexpr std::uint32_t INSTALLLOGMODE_INFO = 1u << 4;
inline constexpr std::uint32_t INSTALLLOGMODE_FILESINUSE = 1u << 5;
inline constexpr std::uint32_t INSTALLLOGMODE_RESOLVESOURCE = 1u << 6;
inline constexpr std::uint32_t INSTALLLOGMODE_OUTOFDISKSPACE = 1u << 7;
inline constexpr std::uint32_t INSTALLLOGMODE_ACTIONSTART = 1u << 8;
inline constexpr std::uint32_t INSTALLLOGMODE_ACTIONDATA = 1u << 9;
inline constexpr std::uint32_t INSTALLLOGMODE_PROGRESS = 1u << 10;
inline constexpr std::uint32_t INSTALLLOGMODE_COMMONDATA = 1u << 11;
inline constexpr std::uint32_t INSTALLLOGMODE_INITIALIZE = 1u << 12;
inline constexpr std::uint32_t INSTALLLOGMODE_TERMINATE = 1u << 13;
inline constexpr std::uint32_t INSTALLLOGMODE_SHOWDIALOG = 1u << 14;
// Log only: the property dump at the end of a run, and verbose lines.
inline constexpr std::uint32_t INSTALLLOGMODE_PROPERTYDUMP = 0x00000400;
inline constexpr std::uint32_t INSTALLLOGMODE_VERBOSE = 0x00001000;
// Attributes of MsiEnableLog.
inline constexpr std::uint32_t INSTALLLOGATTRIBUTES_APPEND = 1;
inline constexpr std::uint32_t INSTALLLOGATTRIBUTES_FLUSHEACHLINE = 2;

inline constexpr int INSTALLUILEVEL_NOCHANGE = 0;
inline constexpr int INSTALLUILEVEL_DEFAULT = 1;
inline constexpr int INSTALLUILEVEL_NONE = 2;
inline constexpr int INSTALLUILEVEL_BASIC = 3;
inline constexpr int INSTALLUILEVEL_REDUCED = 4;
inline constexpr int INSTALLUILEVEL_FULL = 5;

// Run modes of MsiGetMode.
inline constexpr int MSIRUNMODE_ADMIN = 0;
inline constexpr int MSIRUNMODE_MAINTENANCE = 2;
inline constexpr int MSIRUNMODE_ROLLBACK = 3;
inline constexpr int MSIRUNMODE_REBOOTATEND = 6;
inline constexpr int MSIRUNMODE_SCHEDULED = 16;
inline constexpr int MSIRUNMODE_ROLLBACKENABLED = 17;
inline constexpr int MSIRUNMODE_COMMIT = 18;
}  // namespace Win32

// The external UI callback: called on the thread that runs
// MsiInstallProduct, for each message whose type bit is in the filter.
// Answers 0 (not handled), or a dialog result: IDCANCEL cancels the run
// (rolled back, ERROR_INSTALL_USEREXIT), IDABORT fails it.
using INSTALLUI_HANDLER = int (*)(void* context, std::uint32_t messageType, const wchar_t* message);

// Process-wide, like msi.dll's. Returns the previous callback; a null
// handler with filter 0 removes it.
INSTALLUI_HANDLER MsiSetExternalUI(INSTALLUI_HANDLER handler, std::uint32_t messageFilter, void* context);
// Returns the previous level; the window argument of Windows is not needed.
int MsiSetInternalUI(int level);
// The verbose log of the following runs of this process (UTF-8 text): an
// empty or null path switches it off. Without INSTALLLOGATTRIBUTES_APPEND
// each run overwrites the file. A line per message whose type bit is in the
// mode (action starts and the "Action ended" INFO lines among them); with
// INSTALLLOGMODE_VERBOSE the echoed command line and the reasons of
// failures; with INSTALLLOGMODE_PROPERTYDUMP "Property(S): NAME = value" for
// every property at the end. The properties named in the package's and the
// command line's MsiHiddenProperties are written as "*****" in the dump and
// the echoed command line, and their values (from 4 characters) anywhere.
std::uint32_t MsiEnableLog(std::uint32_t logMode, const wchar_t* logFile, std::uint32_t attributes);

// Whether an MsiHiddenProperties value (property names separated by ";")
// hides the named property. Property names are case-sensitive, so only the
// exact name is hidden.
bool IsMsiHiddenProperty(std::wstring_view hiddenProperties, std::wstring_view name) noexcept;

// Installs, changes or removes the package at packagePath (a Windows path on
// the emulated machine, or a host path "/...") with a command line of
// properties ("NAME=value NAME2=\"quoted \"\"value\"\"\""): ADDLOCAL,
// REMOVE, REINSTALL (each "ALL" or a comma list of features), INSTALLLEVEL,
// INSTALLDIR and the package's other directory properties, REBOOT=Force,
// MsiHiddenProperties. Answers ERROR_SUCCESS, ERROR_INSTALL_USEREXIT when
// cancelled (nothing stays recorded or written), ERROR_INSTALL_FAILURE,
// ERROR_INSTALL_ALREADY_RUNNING while another run holds the machine's
// installer lock (a lock file that cannot be made or locked is a failure),
// ERROR_SUCCESS_REBOOT_REQUIRED, ERROR_PRODUCT_VERSION when the product code
// is installed with another version, ERROR_INVALID_COMMAND_LINE, or the
// package open errors. Nothing is thrown.
//
// How a run goes:
// - A first installation without ADDLOCAL/REMOVE/REINSTALL installs the
//   features of Level 1..INSTALLLEVEL, or, where Upgrade rows with
//   MigrateFeatures find older versions, the features they had. Installing
//   the installed product code again is maintenance: ADDLOCAL and REMOVE
//   change features, REINSTALL rewrites their files, and removing the last
//   feature uninstalls.
// - FindRelatedProducts sets each Upgrade row's ActionProperty to the
//   installed products of its UpgradeCode in its version and language
//   range; LaunchConditions fails the run (ERROR message, then
//   ERROR_INSTALL_FAILURE) for a false condition, which is how a package
//   refuses a downgrade; RemoveExistingProducts, where the sequence runs it
//   (the standard sequence of a package without InstallExecuteSequence
//   does), removes the related products (not those of OnlyDetect rows)
//   within the same run: their files that the new product lacks when it
//   runs, their records when the run commits. Where it does not run, they
//   stay installed beside the new product, each with its files.
// - Only the behaviour of the standard actions above and of RemoveFiles,
//   InstallFiles, ScheduleReboot and ForceReboot is carried out; the others
//   are announced and cost a fixed number of ticks. Custom actions never run.
// - Files come from the package's cabinets (embedded "#name" streams or
//   files beside the package); a file name that would leave its folder, a
//   cabinet that fails its checksum or lacks a file fails the run.
// - Until the run commits, every change can be rolled back: a cancel or a
//   failure (an unexpected error too, or a record of the machine that
//   cannot be read) restores replaced and removed files and removes the new
//   ones and the folders made, and records nothing. Once the records are
//   committed the run has succeeded: a failure in the clean-up that follows
//   is logged, and the next run finishes it.
//
// Messages reach the external UI handler in this order: INITIALIZE, the
// COMMONDATA records of language ("1: 0 2: 1033 3: 1252 "), caption
// ("1: 1 2: <ProductName> ") and cancel button ("1: 2 2: 1 "), ACTIONSTART
// "Action hh:mm:ss: INSTALL. ", a master reset for the script phase
// ("1: 0 2: <actions> 3: 0 4: 1 ", one tick per action), a master reset for
// the execution ("1: 0 2: <total> 3: 0 4: 0 "), then per action of
// InstallExecuteSequence an ACTIONSTART ("Action hh:mm:ss: InstallFiles.
// Copying new files"), for each file copied an action-info record
// ("1: 1 2: <bytes> 3: 1 ") and ACTIONDATA ("File: x, Directory: y,
// Size: n"), a report ("1: 2 2: <ticks> ") and an INFO "Action ended ...".
// The cancel button is then hidden ("1: 2 2: 0 ") for the commit (its own
// master reset) or the rollback (a reset with field 3 = 1, then one tick per
// change undone); INFO lines with the outcome and TERMINATE end the run.
// IDCANCEL to any message before the commit cancels, IDABORT fails.
//
// Scripted messages for tests: a package may carry the table
//   CREATE TABLE OrvaScriptedMessage (Sequence SHORT NOT NULL,
//     Action CHAR(72), Type LONG, Text LONGCHAR PRIMARY KEY Sequence)
// After the action named in a row has run (and its "Action ended" INFO),
// the row's Text is sent with its Type (message type and style bits), rows
// in Sequence order; the handler's answer acts like any other answer.
std::uint32_t MsiInstallProduct(const std::wstring& packagePath, const std::wstring& commandLine);

// Installed products. Product codes are GUIDs in braces (38 characters);
// the output buffers of the enumerations hold at least 39 characters. A
// query whose records cannot be read answers ERROR_BAD_CONFIGURATION (or
// INSTALLSTATE_BADCONFIG), as does MsiOpenPackage for an installed product
// it cannot read.
std::uint32_t MsiEnumProducts(std::uint32_t index, wchar_t* productCode);
std::uint32_t MsiEnumRelatedProducts(const wchar_t* upgradeCode, std::uint32_t reserved, std::uint32_t index,
                                     wchar_t* productCode);
// feature and parent: buffers of at least 39 characters; parent may be null.
std::uint32_t MsiEnumFeatures(const wchar_t* product, std::uint32_t index, wchar_t* feature, wchar_t* parent);
INSTALLSTATE MsiQueryProductState(const wchar_t* product);
INSTALLSTATE MsiQueryFeatureState(const wchar_t* product, const wchar_t* feature);
// The path of an installed component's key file, in Windows form.
INSTALLSTATE MsiGetComponentPath(const wchar_t* product, const wchar_t* component, wchar_t* buffer,
                                 std::uint32_t* length);
// Product properties: "VersionString", "InstalledProductName", "Language",
// "LocalPackage", "InstallLocation", "Publisher", "ProductName",
// "VersionMajor", "VersionMinor", "InstallDate", "UpgradeCode" ... ;
// ERROR_UNKNOWN_PRODUCT, ERROR_UNKNOWN_PROPERTY.
std::uint32_t MsiGetProductInfo(const wchar_t* product, const wchar_t* property, wchar_t* buffer,
                                std::uint32_t* length);

// Installation sessions: a package opened for queries without installing
// it (its properties, features and components with their installed and
// action states). Closed with MsiCloseHandle. The properties are the
// package's, the machine's standard folders, the resolved directories and,
// when the product is installed, "Installed"; installed states come from the
// machine's records, action states start unknown and only change through
// MsiSetFeatureState (a component takes the action of its features).
// Nothing a session does is ever installed.
std::uint32_t MsiOpenPackage(const std::wstring& packagePath, MSIHANDLE& install);
MSICONDITION MsiEvaluateCondition(MSIHANDLE install, const wchar_t* condition);
std::uint32_t MsiGetFeatureState(MSIHANDLE install, const wchar_t* feature, INSTALLSTATE* installed,
                                 INSTALLSTATE* action);
std::uint32_t MsiSetFeatureState(MSIHANDLE install, const wchar_t* feature, INSTALLSTATE state);
std::uint32_t MsiGetComponentState(MSIHANDLE install, const wchar_t* component, INSTALLSTATE* installed,
                                   INSTALLSTATE* action);
bool MsiGetMode(MSIHANDLE install, int runMode);
std::uint32_t MsiGetProperty(MSIHANDLE install, const wchar_t* name, wchar_t* buffer, std::uint32_t* length);
std::uint32_t MsiSetProperty(MSIHANDLE install, const wchar_t* name, const wchar_t* value);
// A new handle to the session's database (closed by the caller), 0 for an
// invalid session.
MSIHANDLE MsiGetActiveDatabase(MSIHANDLE install);

}  // namespace Platform
