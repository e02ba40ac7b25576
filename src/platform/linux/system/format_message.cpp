/*
 * Finds the English message for a Win32 error, a socket error, an HRESULT or an NTSTATUS in two
 * constant tables. A request tries the NTSTATUS table first if the caller asks for it, then the
 * system table with the whole code, and last the system table with the low 16 bits of a code that
 * wraps a Win32 error. Each lookup is a binary search, so both tables have to stay sorted by code,
 * which the build checks. There is no changeable state, so calls from several threads do not
 * affect each other.
 */
#include "platform/system/format_message.h"

#include <algorithm>
#include <iterator>

namespace Platform {
namespace {

// One table row. The code is unsigned, which decides where HRESULTs belong: 0x80004001 comes after
// 11004, whereas as a signed number it would be negative and have to stand first. The text points
// to a string literal that lives as long as the program, so a lookup can hand out the pointer
// without a copy. Each text carries its own line end, so a caller that wants to put the message
// inside a line has to strip it.
struct SystemText {
  std::uint32_t code;
  const wchar_t* text;
};

// English texts of the system message table, sorted by code.
constexpr SystemText kSystemTexts[] = {
    {0, L"The operation completed successfully.\r\n"},
    {1, L"Incorrect function.\r\n"},
    {2, L"The system cannot find the file specified.\r\n"},
    {3, L"The system cannot find the path specified.\r\n"},
    {4, L"The system cannot open the file.\r\n"},
    {5, L"Access is denied.\r\n"},
    {6, L"The handle is invalid.\r\n"},
    {8, L"Not enough memory resources are available to process this command.\r\n"},
    {13, L"The data is invalid.\r\n"},
    {14, L"Not enough memory resources are available to complete this operation.\r\n"},
    {15, L"The system cannot find the drive specified.\r\n"},
    {17, L"The system cannot move the file to a different disk drive.\r\n"},
    {18, L"There are no more files.\r\n"},
    {19, L"The media is write protected.\r\n"},
    {21, L"The device is not ready.\r\n"},
    {32, L"The process cannot access the file because it is being used by another process.\r\n"},
    {33, L"The process cannot access the file because another process has locked a portion of the file.\r\n"},
    {38, L"Reached the end of the file.\r\n"},
    {39, L"The disk is full.\r\n"},
    {50, L"The request is not supported.\r\n"},
    {53, L"The network path was not found.\r\n"},
    {64, L"The specified network name is no longer available.\r\n"},
    {67, L"The network name cannot be found.\r\n"},
    {80, L"The file exists.\r\n"},
    {82, L"The directory or file cannot be created.\r\n"},
    {87, L"The parameter is incorrect.\r\n"},
    {109, L"The pipe has been ended.\r\n"},
    {110, L"The system cannot open the device or file specified.\r\n"},
    {111, L"The file name is too long.\r\n"},
    {112, L"There is not enough space on the disk.\r\n"},
    {120, L"This function is not supported on this system.\r\n"},
    {122, L"The data area passed to a system call is too small.\r\n"},
    {123, L"The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {126, L"The specified module could not be found.\r\n"},
    {127, L"The specified procedure could not be found.\r\n"},
    {145, L"The directory is not empty.\r\n"},
    {161, L"The specified path is invalid.\r\n"},
    {170, L"The requested resource is in use.\r\n"},
    {183, L"Cannot create a file when that file already exists.\r\n"},
    {206, L"The filename or extension is too long.\r\n"},
    {230, L"The pipe state is invalid.\r\n"},
    {231, L"All pipe instances are busy.\r\n"},
    {232, L"The pipe is being closed.\r\n"},
    {234, L"More data is available.\r\n"},
    {258, L"The wait operation timed out.\r\n"},
    {259, L"No more data is available.\r\n"},
    {267, L"The directory name is invalid.\r\n"},
    {487, L"Attempt to access invalid address.\r\n"},
    {995, L"The I/O operation has been aborted because of either a thread exit or an application request.\r\n"},
    {1008, L"An attempt was made to reference a token that does not exist.\r\n"},
    {1052, L"The requested control is not valid for this service.\r\n"},
    {1053, L"The service did not respond to the start or control request in a timely fashion.\r\n"},
    {1056, L"An instance of the service is already running.\r\n"},
    {1057, L"The account name is invalid or does not exist, or the password is invalid for the account name "
           L"specified.\r\n"},
    {1058, L"The service cannot be started, either because it is disabled or because it has no enabled devices "
           L"associated with it.\r\n"},
    {1060, L"The specified service does not exist as an installed service.\r\n"},
    {1061, L"The service cannot accept control messages at this time.\r\n"},
    {1062, L"The service has not been started.\r\n"},
    {1063, L"The service process could not connect to the service controller.\r\n"},
    {1069, L"The service did not start due to a logon failure.\r\n"},
    {1072, L"The specified service has been marked for deletion.\r\n"},
    {1073, L"The specified service already exists.\r\n"},
    {1115, L"A system shutdown is in progress.\r\n"},
    {1116, L"Unable to abort the system shutdown because no shutdown was in progress.\r\n"},
    {1168, L"Element not found.\r\n"},
    {1190, L"A system shutdown has already been scheduled.\r\n"},
    {1219, L"Multiple connections to a server or shared resource by the same user, using more than one user name, "
           L"are not allowed. Disconnect all previous connections to the server or shared resource and try again.\r\n"},
    {1223, L"The operation was canceled by the user.\r\n"},
    {1314, L"A required privilege is not held by the client.\r\n"},
    {1326, L"The user name or password is incorrect.\r\n"},
    {1327, L"Account restrictions are preventing this user from signing in. For example: blank passwords aren't "
           L"allowed, sign-in times are limited, or a policy restriction has been enforced.\r\n"},
    {1330, L"The password for this account has expired.\r\n"},
    {1331, L"This user can't sign in because this account is currently disabled.\r\n"},
    {1332, L"No mapping between account names and security IDs was done.\r\n"},
    {1355, L"The specified domain either does not exist or could not be contacted.\r\n"},
    {1376, L"The specified local group does not exist.\r\n"},
    {1377, L"The specified account name is not a member of the group.\r\n"},
    {1378, L"The specified account name is already a member of the group.\r\n"},
    {1385, L"Logon failure: the user has not been granted the requested logon type at this computer.\r\n"},
    {1450, L"Insufficient system resources exist to complete the requested service.\r\n"},
    {1460, L"This operation returned because the timeout period expired.\r\n"},
    {1601, L"The Windows Installer Service could not be accessed. This can occur if the Windows Installer is not "
           L"correctly installed. Contact your support personnel for assistance.\r\n"},
    {1602, L"User cancelled installation.\r\n"},
    {1603, L"Fatal error during installation.\r\n"},
    {1605, L"This action is only valid for products that are currently installed.\r\n"},
    {1612, L"The installation source for this product is not available. Verify that the source exists and that "
           L"you can access it.\r\n"},
    {1618, L"Another installation is already in progress. Complete that installation before proceeding with this "
           L"install.\r\n"},
    {1619, L"This installation package could not be opened. Verify that the package exists and that you can access "
           L"it, or contact the application vendor to verify that this is a valid Windows Installer package.\r\n"},
    {1620, L"This installation package could not be opened. Contact the application vendor to verify that this is "
           L"a valid Windows Installer package.\r\n"},
    {1624, L"Error applying transforms. Verify that the specified transform paths are valid.\r\n"},
    {1625, L"This installation is forbidden by system policy. Contact your system administrator.\r\n"},
    {1638, L"Another version of this product is already installed.  Installation of this version cannot continue.  "
           L"To configure or remove the existing version of this product, use Add/Remove Programs on the Control "
           L"Panel.\r\n"},
    {1639, L"Invalid command line argument. Consult the Windows Installer SDK for detailed command line help.\r\n"},
    {1641, L"The requested operation completed successfully. The system will be restarted so the changes can take "
           L"effect.\r\n"},
    {1722, L"The RPC server is unavailable.\r\n"},
    {3010, L"The requested operation is successful. Changes will not be effective until the system is "
           L"rebooted.\r\n"},
    {10004, L"A blocking operation was interrupted by a call to WSACancelBlockingCall.\r\n"},
    {10009, L"The file handle supplied is not valid.\r\n"},
    {10013, L"An attempt was made to access a socket in a way forbidden by its access permissions.\r\n"},
    {10014, L"The system detected an invalid pointer address in attempting to use a pointer argument in a "
            L"call.\r\n"},
    {10022, L"An invalid argument was supplied.\r\n"},
    {10024, L"Too many open sockets.\r\n"},
    {10035, L"A non-blocking socket operation could not be completed immediately.\r\n"},
    {10036, L"A blocking operation is currently executing.\r\n"},
    {10037, L"An operation was attempted on a non-blocking socket that already had an operation in progress.\r\n"},
    {10038, L"An operation was attempted on something that is not a socket.\r\n"},
    {10048, L"Only one usage of each socket address (protocol/network address/port) is normally permitted.\r\n"},
    {10049, L"The requested address is not valid in its context.\r\n"},
    {10050, L"A socket operation encountered a dead network.\r\n"},
    {10051, L"A socket operation was attempted to an unreachable network.\r\n"},
    {10052, L"The connection has been broken due to keep-alive activity detecting a failure while the operation "
            L"was in progress.\r\n"},
    {10053, L"An established connection was aborted by the software in your host machine.\r\n"},
    {10054, L"An existing connection was forcibly closed by the remote host.\r\n"},
    {10055, L"An operation on a socket could not be performed because the system lacked sufficient buffer space "
            L"or because a queue was full.\r\n"},
    {10057, L"A request to send or receive data was disallowed because the socket is not connected and (when "
            L"sending on a datagram socket using a sendto call) no address was supplied.\r\n"},
    {10058, L"A request to send or receive data was disallowed because the socket had already been shut down in "
            L"that direction with a previous shutdown call.\r\n"},
    {10060, L"A connection attempt failed because the connected party did not properly respond after a period of "
            L"time, or established connection failed because connected host has failed to respond.\r\n"},
    {10061, L"No connection could be made because the target machine actively refused it.\r\n"},
    {10064, L"A socket operation failed because the destination host was down.\r\n"},
    {10065, L"A socket operation was attempted to an unreachable host.\r\n"},
    {10091, L"WSAStartup cannot function at this time because the underlying system it uses to provide network "
            L"services is currently unavailable.\r\n"},
    {10093, L"Either the application has not called WSAStartup, or WSAStartup failed.\r\n"},
    {11001, L"No such host is known.\r\n"},
    {11002, L"This is usually a temporary error during hostname resolution and means that the local server did not "
            L"receive a response from an authoritative server.\r\n"},
    {11004, L"The requested name is valid, but no data of the requested type was found.\r\n"},
    // HRESULTs of other facilities than Win32.
    {0x80004001, L"Not implemented\r\n"},
    {0x80004002, L"No such interface supported\r\n"},
    {0x80004003, L"Invalid pointer\r\n"},
    {0x80004004, L"Operation aborted\r\n"},
    {0x80004005, L"Unspecified error\r\n"},
    {0x8000FFFF, L"Catastrophic failure\r\n"},
    {0x80010106, L"Cannot change thread mode after it is set.\r\n"},
    {0x80040154, L"Class not registered\r\n"},
    {0x800401F0, L"CoInitialize has not been called.\r\n"},
};

// The message table of NTDLL.DLL, sorted by code.
constexpr SystemText kNtStatusTexts[] = {
    {0xC0000005, L"The instruction at 0x%p referenced memory at 0x%p. The memory could not be %s.\r\n"},
    {0xC0000022, L"{Access Denied}\r\nA process has requested access to an object, but has not been granted "
                 L"those access rights.\r\n"},
    {0xC0000034, L"Object Name not found.\r\n"},
    {0xC000003A, L"{Path Not Found}\r\nThe path %hs does not exist.\r\n"},
    {0xC0000043, L"A file cannot be opened because the share access flags are incompatible.\r\n"},
};

// Compares the codes alone, in the same ascending unsigned order that the search in Find relies
// on. If one of the two orders changes, the other has to change with it, or the checks below would
// accept a table that the search cannot use.
constexpr bool ByCode(const SystemText& a, const SystemText& b) { return a.code < b.code; }
// Stops the build when a new row is put in the wrong place. Without this a misplaced row would
// show only at run time, as a message that is sometimes not found, because a binary search skips
// the half in which it does not expect the code. Equal neighbours pass the check, so a code
// entered twice still builds, and the search then returns the first of the two rows.
static_assert(std::is_sorted(std::begin(kSystemTexts), std::end(kSystemTexts), ByCode));
// The second table is searched by the same function and needs the same order. Its codes have the
// top bits set, so compare all eight hex digits when adding a row: 0xC0000034 stands before
// 0xC000003A.
static_assert(std::is_sorted(std::begin(kNtStatusTexts), std::end(kNtStatusTexts), ByCode));

// Returns the text for exactly this code, or null when the table has no such row. The table is
// taken by reference to an array so that its length N comes from the type; rows can be added
// without a count to update, and tables of different length share this code.
template <std::size_t N>
const wchar_t* Find(const SystemText (&table)[N], std::uint32_t code) {
  // Gives the first row whose code is not below the wanted one, which need not be a match. Looking
  // for 7 in the system table stops at the row for 8, since 6 is too small and 7 has no row. A
  // code above the last row gives the end of the table.
  const SystemText* found = std::lower_bound(
      std::begin(table), std::end(table), code,
      [](const SystemText& entry, std::uint32_t wanted) { return entry.code < wanted; });
  // The end test has to come first, because the end pointer must not be read. The second test
  // turns a mere neighbour into a miss: for 7 the row found has code 8, so the answer is null and
  // not the text about memory.
  return found != std::end(table) && found->code == code ? found->text : nullptr;
}

// HRESULT_FROM_WIN32 values carry the Win32 number in their low 16 bits.
constexpr std::uint32_t kWin32FacilityMask = 0xFFFF0000;
// The upper half that marks a wrapped Win32 error. Masking 0x80070005 gives 0x80070000 and
// matches, while 0x80004005 gives 0x80000000 and does not, so its low half 0x4005 is never taken
// for a Win32 number.
constexpr std::uint32_t kWin32Facility = 0x80070000;

}  // namespace

// Returns true with the message in the text, or false with the text emptied, so an old message
// never survives a failed call. The message is the raw table entry: inserts such as %p, %s or %hs
// in the NTSTATUS texts are not filled in. For that reason the result must not be used as the
// format string of a printf-like function, which would look for arguments that nobody passed.
bool FormatSystemMessage(std::uint32_t code, bool fromNtdll, std::wstring& text) {
  // The caller's flag adds the NTSTATUS table in front and does not replace the system table. With
  // the flag, 0xC0000022 is found here; without it, the same code has no row in the system table,
  // does not match the Win32 mask either, and the call fails.
  const wchar_t* found = fromNtdll ? Find(kNtStatusTexts, code) : nullptr;
  // Also the fallback for a request that missed in the NTSTATUS table: code 5 with the flag set
  // still yields "Access is denied." The whole code is tried before it is taken apart, so the
  // HRESULTs that have rows of their own, such as 0x80004005, are answered here.
  if (found == nullptr) found = Find(kSystemTexts, code);
  // Reached only when no row matches the code as given. A plain number such as 7 has an upper half
  // of zero and stops here as unknown.
  if (found == nullptr && (code & kWin32FacilityMask) == kWin32Facility) {
    // Drops the wrapper and searches again: 0x80070005 becomes 5 and gets the same text as the
    // plain Win32 error. The second search can miss as well, as 0x80070007 becomes 7, which has no
    // row, and the failure branch below handles both kinds of miss.
    found = Find(kSystemTexts, code & 0xFFFF);
  }
  if (found == nullptr) {
    // Clears what the caller passed in, so that code which ignores the return value shows nothing
    // instead of the message of an earlier error.
    text.clear();
    return false;
  }
  // Copies the literal into the caller's string, which the caller may then trim or extend without
  // touching the table.
  text = found;
  return true;
}

}  // namespace Platform
