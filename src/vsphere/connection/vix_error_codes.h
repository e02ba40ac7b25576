#pragma once

// Codes of the vSphere layer's errors (module 0x0053). A code names a kind
// of failure; the raising operation gives the text.

#include <cstdint>

namespace VirtualWareRaw {

// Connection, TLS set-up and RetrieveServiceContent failures; names the host.
inline constexpr std::uint32_t kConnectErrorCode = 0x530001;
inline constexpr std::uint32_t kCreateVMErrorCode = 0x530013;
inline constexpr std::uint32_t kHostNotFoundErrorCode = 0x530021;
inline constexpr std::uint32_t kRegisterVMErrorCode = 0x530022;
inline constexpr std::uint32_t kUnregisterVMErrorCode = 0x53002B;
inline constexpr std::uint32_t kVAppObjectErrorCode = 0x53002C;
inline constexpr std::uint32_t kRemoveVMErrorCode = 0x53002E;
// Task fault codes (TaskFaultToErrorCode) and the other failures of 0x530040.
inline constexpr std::uint32_t kInvalidSnapshotFormatTaskCode = 0x53003C;
inline constexpr std::uint32_t kGeneralErrorCode = 0x530040;
inline constexpr std::uint32_t kFloppyNotFoundErrorCode = 0x530045;
inline constexpr std::uint32_t kNetAdapterNotFoundErrorCode = 0x530050;
// The session has no proxy or service content.
inline constexpr std::uint32_t kNoConnectionErrorCode = 0x530060;
inline constexpr std::uint32_t kNotImplementedErrorCode = 0x530062;
inline constexpr std::uint32_t kDiskLocationErrorCode = 0x530064;
inline constexpr std::uint32_t kSnapshotErrorCode = 0x530066;
inline constexpr std::uint32_t kNotVCenterVAppErrorCode = 0x53006B;
inline constexpr std::uint32_t kDiskByIdErrorCode = 0x53006D;
inline constexpr std::uint32_t kVMSettingErrorCode = 0x53006E;
inline constexpr std::uint32_t kCustomValueErrorCode = 0x53006F;
inline constexpr std::uint32_t kCreateObjectErrorCode = 0x530079;
// A retrieved property is missing or of another type (MakePropertyError).
inline constexpr std::uint32_t kPropertyErrorCode = 0x53007A;
inline constexpr std::uint32_t kBusTypeErrorCode = 0x53007E;
inline constexpr std::uint32_t kCreateCDRomErrorCode = 0x53007F;
inline constexpr std::uint32_t kCreateNetAdapterErrorCode = 0x530080;
inline constexpr std::uint32_t kCreateFloppyErrorCode = 0x530081;
inline constexpr std::uint32_t kCreateSerialPortErrorCode = 0x530082;
inline constexpr std::uint32_t kCreateParallelPortErrorCode = 0x530083;
inline constexpr std::uint32_t kCreateScsiAdapterErrorCode = 0x530084;
// Reading a task's information failed.
inline constexpr std::uint32_t kTaskPollErrorCode = 0x530085;
inline constexpr std::uint32_t kReloadErrorCode = 0x530086;
inline constexpr std::uint32_t kGuestCallResultErrorCode = 0x53008B;
inline constexpr std::uint32_t kPowerOnErrorCode = 0x53008D;
inline constexpr std::uint32_t kPowerOffErrorCode = 0x53008E;
inline constexpr std::uint32_t kNoDiskSpaceTaskCode = 0x530090;
inline constexpr std::uint32_t kModifyHardDiskErrorCode = 0x530091;
inline constexpr std::uint32_t kSnapshotNoChangeTaskCode = 0x530093;
// A task wait ran out of time.
inline constexpr std::uint32_t kTaskTimeoutErrorCode = 0x530094;
inline constexpr std::uint32_t kDuplicateNameErrorCode = 0x530095;
inline constexpr std::uint32_t kNotEnoughLicensesTaskCode = 0x530097;
inline constexpr std::uint32_t kCallResultsErrorCode = 0x53009A;
inline constexpr std::uint32_t kSerialPortNotFoundErrorCode = 0x53009B;
inline constexpr std::uint32_t kParallelPortNotFoundErrorCode = 0x53009C;
inline constexpr std::uint32_t kScsiAdapterNotFoundErrorCode = 0x53009D;
inline constexpr std::uint32_t kCDRomNotFoundErrorCode = 0x53009E;
// A canceled upload, a task that ended RequestCanceled, a canceled wait.
inline constexpr std::uint32_t kCanceledErrorCode = 0x53009F;
inline constexpr std::uint32_t kRemoveObjectErrorCode = 0x5300A0;
inline constexpr std::uint32_t kAddScsiControllerErrorCode = 0x5300B2;
inline constexpr std::uint32_t kUnknownPathTypeErrorCode = 0x5300BE;
inline constexpr std::uint32_t kMoveToResourcePoolErrorCode = 0x5300C0;
inline constexpr std::uint32_t kRemoveHardDiskErrorCode = 0x5300C9;
// A failed SOAP exchange without a vim fault; number parameter "error".
inline constexpr std::uint32_t kSoapErrorCode = 0x5300CA;
inline constexpr std::uint32_t kChangedAreasErrorCode = 0x5300D4;
inline constexpr std::uint32_t kAddVirtualSwitchErrorCode = 0x5300D5;
inline constexpr std::uint32_t kRemoveVirtualSwitchErrorCode = 0x5300D6;
inline constexpr std::uint32_t kCreateNfsErrorCode = 0x5300D7;
inline constexpr std::uint32_t kRemoveNfsErrorCode = 0x5300D8;
inline constexpr std::uint32_t kCreateVAppErrorCode = 0x5300D9;
inline constexpr std::uint32_t kVAppConfigErrorCode = 0x5300DA;
inline constexpr std::uint32_t kMoveFileErrorCode = 0x5300DB;
inline constexpr std::uint32_t kRemoveScsiControllerErrorCode = 0x5300DC;
inline constexpr std::uint32_t kTaskInProgressTaskCode = 0x5300DD;
inline constexpr std::uint32_t kNotVAppErrorCode = 0x5300DE;
inline constexpr std::uint32_t kAlreadyExistsErrorCode = 0x5300DF;
inline constexpr std::uint32_t kServerTimeErrorCode = 0x5300E0;
inline constexpr std::uint32_t kApplicationQuiesceTaskCode = 0x5300E3;
inline constexpr std::uint32_t kFilesystemQuiesceTaskCode = 0x5300E4;
inline constexpr std::uint32_t kRestrictedVersionTaskCode = 0x5300E5;
inline constexpr std::uint32_t kRefreshStorageErrorCode = 0x5300FE;
inline constexpr std::uint32_t kOvfValidationErrorCode = 0x530106;
inline constexpr std::uint32_t kFindFilesErrorCode = 0x530111;
inline constexpr std::uint32_t kShutdownGuestErrorCode = 0x530112;
// A vim fault: "fault" (converted) or "faultTypeId" (not converted).
inline constexpr std::uint32_t kVimFaultCode = 0x530128;
inline constexpr std::uint32_t kToolsUnavailableErrorCode = 0x530129;
// Any Login fault; names the host.
inline constexpr std::uint32_t kInvalidLoginErrorCode = 0x53012B;
inline constexpr std::uint32_t kDiskTypeErrorCode = 0x53012C;
inline constexpr std::uint32_t kCopyDiskErrorCode = 0x53012D;
// No "info" came back for a task id.
inline constexpr std::uint32_t kTaskNotFoundErrorCode = 0x53012E;
inline constexpr std::uint32_t kUsedAreasErrorCode = 0x530148;
inline constexpr std::uint32_t kBackingInfoErrorCode = 0x53014C;
inline constexpr std::uint32_t kStorageTypeErrorCode = 0x530157;
inline constexpr std::uint32_t kDiskGeometryErrorCode = 0x530159;
inline constexpr std::uint32_t kLeaseNotControlledErrorCode = 0x53015E;
inline constexpr std::uint32_t kLeaseNotRenewedErrorCode = 0x53015F;
inline constexpr std::uint32_t kFirmwareUuidErrorCode = 0x530179;
inline constexpr std::uint32_t kWmiUuidErrorCode = 0x53017A;
inline constexpr std::uint32_t kVideoCardNotFoundErrorCode = 0x5301AB;
inline constexpr std::uint32_t kCreateVideoCardErrorCode = 0x5301AC;
inline constexpr std::uint32_t kUsbControllerNotFoundErrorCode = 0x5301AF;
inline constexpr std::uint32_t kCreateUsbControllerErrorCode = 0x5301B0;
inline constexpr std::uint32_t kCreateResourcePoolErrorCode = 0x5301C7;
// The server's certificate failed the machine's stores; names the host and
// its SHA-256 "fingerprint".
inline constexpr std::uint32_t kUntrustedCertificateErrorCode = 0x5301C8;
// The server's certificate is not the pinned one; names the host and the
// SHA-256 "fingerprint" of the certificate it showed.
inline constexpr std::uint32_t kCertificateChangedErrorCode = 0x5301C9;

// Trace code of a failed Logout: this base plus the SOAP type of the fault.
inline constexpr std::uint32_t kLogoutFailedTraceBase = 0x490000;

}  // namespace VirtualWareRaw
