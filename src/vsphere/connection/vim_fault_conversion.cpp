/*
 * Turns vim faults into Common::Error values that carry the text, the fault's name and its details
 * under one code. A Row pairs the name with a maker function, which reads the fields of its fault
 * type and fills the ErrorKind with the matching parameter list. ConvertFaultDetail picks the row
 * by the element filled in a SOAP detail, ConvertMethodFault by testing the object's type against
 * kTypeOrder. The makers downcast without a check, so a row may only be paired with an element or
 * type that fits its maker.
 */
#include "vsphere/connection/vim_fault_conversion.h"

#include <array>
#include <utility>

#include "core/error/error_kind.h"
#include "core/strings/text_conversion.h"
#include "soapH.h"
#include "vsphere/connection/vix_error_codes.h"

namespace VirtualWareRaw::detail {
namespace {

using Common::ErrorKind;
using Common::ErrorLocation;

// One kind per parameter list; the first slot is the text, then "fault".
constexpr ErrorKind kPlainKind{true, "WA", "fault,$module"};
// The letters follow the values the makers pass: W for a wide string, A for a narrow one, N for a
// number. The text takes the first letter and has no name in the list, while $module has a name
// but no letter and no passed value. Here "WAW" takes the text, the fault's name and the name
// field.
constexpr ErrorKind kNameKind{true, "WAW", "fault,name,$module"};
constexpr ErrorKind kNameObjectKind{true, "WAWAA", "fault,name,objectID,objectType,$module"};
constexpr ErrorKind kFileKind{true, "WAW", "fault,file,$module"};
// The reference comes before the name here, the reverse of kNameObjectKind, so the letters differ
// too. A maker must pass its values in the order of its own kind.
constexpr ErrorKind kDatastoreRefKind{true, "WAAAW", "fault,datastoreID,datastoreType,name,$module"};
constexpr ErrorKind kTargetKind{true, "WAAA", "fault,targetID,targetType,$module"};
constexpr ErrorKind kNameEntityKind{true, "WAWAA", "fault,name,entityID,entityType,$module"};
constexpr ErrorKind kPrivilegeKind{true, "WAW", "fault,privilege,$module"};
constexpr ErrorKind kArgumentKind{true, "WAW", "fault,argumentName,$module"};
constexpr ErrorKind kTaskKind{true, "WAAA", "fault,taskID,taskType,$module"};
constexpr ErrorKind kDatastoreKind{true, "WAW", "fault,datastore,$module"};
// For a detail that no row converts: the numeric type id takes the place of the fault's name.
constexpr ErrorKind kUnconvertedKind{true, "WN", "faultTypeId,$module"};

std::wstring Wide(const std::string& text) { return Common::Utf8ToWString(text); }
// With both overloads a maker can pass a field without regard to whether it is a string or a
// pointer to one; a null pointer becomes an empty string.
std::wstring Wide(const std::string* text) { return text ? Wide(*text) : std::wstring(); }

// A reference's id and type; both empty for an absent reference.
std::pair<std::string, std::string> Ref(const ns1__ManagedObjectReference* ref) {
  // Returning empty strings keeps the number of parameters the same whether or not the server sent
  // the reference.
  if (ref == nullptr) return {};
  return {ref->__item, ref->type};
}

using Maker = Common::Error (*)(const ErrorLocation&, const std::wstring&, const char*,
                                const ns1__MethodFault&);

// The name is handed to the maker at the call, which lets one function such as Plain serve many
// fault types. It also becomes the "fault" parameter of the error, so changing it changes what is
// reported.
struct Row {
  const char* name;
  Maker make;
};

// Reads nothing from the fault object, so it fits a row of any type; the type's own fields, if it
// has some, are not carried over.
Common::Error Plain(const ErrorLocation& at, const std::wstring& text, const char* name,
                    const ns1__MethodFault&) {
  return kPlainKind.Make(at, kVimFaultCode, {text, name});
}

// T must be the fault's real type or a base of it, and must have a name field. The template exists
// because the types used with it are cast separately to reach that field.
template <class T>
Common::Error WithName(const ErrorLocation& at, const std::wstring& text, const char* name,
                       const ns1__MethodFault& fault) {
  return kNameKind.Make(at, kVimFaultCode, {text, name, Wide(static_cast<const T&>(fault).name)});
}

// Reports the name together with the object the fault refers to; the id and type are empty if it
// refers to none.
Common::Error DuplicateName(const ErrorLocation& at, const std::wstring& text, const char* name,
                            const ns1__MethodFault& fault) {
  const auto& f = static_cast<const ns1__DuplicateName&>(fault);
  const auto [id, type] = Ref(f.object);
  return kNameObjectKind.Make(at, kVimFaultCode, {text, name, Wide(f.name), id, type});
}

// Also serves types derived from FileFault that have no earlier entry in kTypeOrder; they are then
// reported under the name "FileFault".
Common::Error File(const ErrorLocation& at, const std::wstring& text, const char* name,
                   const ns1__MethodFault& fault) {
  return kFileKind.Make(at, kVimFaultCode, {text, name, Wide(static_cast<const ns1__FileFault&>(fault).file)});
}

// Passes the datastore's id and type ahead of its name, as kDatastoreRefKind requires.
Common::Error InvalidDatastore(const ErrorLocation& at, const std::wstring& text, const char* name,
                               const ns1__MethodFault& fault) {
  const auto& f = static_cast<const ns1__InvalidDatastore&>(fault);
  const auto [id, type] = Ref(f.datastore);
  return kDatastoreRefKind.Make(at, kVimFaultCode, {text, name, id, type, Wide(f.name)});
}

// The target reference is the only detail kept, as its id and type.
Common::Error InvalidFolder(const ErrorLocation& at, const std::wstring& text, const char* name,
                            const ns1__MethodFault& fault) {
  const auto [id, type] = Ref(static_cast<const ns1__InvalidFolder&>(fault).target);
  return kTargetKind.Make(at, kVimFaultCode, {text, name, id, type});
}

// Keeps the rejected name and the entity it was meant for, in the order of kNameEntityKind.
Common::Error InvalidName(const ErrorLocation& at, const std::wstring& text, const char* name,
                          const ns1__MethodFault& fault) {
  const auto& f = static_cast<const ns1__InvalidName&>(fault);
  const auto [id, type] = Ref(f.entity);
  return kNameEntityKind.Make(at, kVimFaultCode, {text, name, Wide(f.name), id, type});
}

Common::Error InvalidPrivilege(const ErrorLocation& at, const std::wstring& text, const char* name,
                               const ns1__MethodFault& fault) {
  return kPrivilegeKind.Make(at, kVimFaultCode,
                             {text, name, Wide(static_cast<const ns1__InvalidPrivilege&>(fault).privilege)});
}

// Reports the datastore. Since kTypeOrder tests this type ahead of FileFault, the file is not what
// ends up in the error.
Common::Error NoDiskSpace(const ErrorLocation& at, const std::wstring& text, const char* name,
                          const ns1__MethodFault& fault) {
  return kDatastoreKind.Make(at, kVimFaultCode,
                             {text, name, Wide(static_cast<const ns1__NoDiskSpace&>(fault).datastore)});
}

Common::Error OutOfBounds(const ErrorLocation& at, const std::wstring& text, const char* name,
                          const ns1__MethodFault& fault) {
  return kArgumentKind.Make(at, kVimFaultCode,
                            {text, name, Wide(static_cast<const ns1__OutOfBounds&>(fault).argumentName)});
}

// Keeps the reference of the task named by the fault, so a reader of the error can tell which one
// it was.
Common::Error TaskInProgress(const ErrorLocation& at, const std::wstring& text, const char* name,
                             const ns1__MethodFault& fault) {
  const auto [id, type] = Ref(static_cast<const ns1__TaskInProgress&>(fault).task);
  return kTaskKind.Make(at, kVimFaultCode, {text, name, id, type});
}

// The rows are separate constants because both ways of choosing point at them, which gives a fault
// the same name and parameters whichever way it arrives.
constexpr Row kAlreadyExists{"AlreadyExists", &WithName<ns1__AlreadyExists>};
constexpr Row kAlreadyUpgraded{"AlreadyUpgraded", &Plain};
constexpr Row kApplicationQuiesce{"ApplicationQuiesceFault", &Plain};
constexpr Row kConcurrentAccess{"ConcurrentAccess", &Plain};
constexpr Row kDuplicateName{"DuplicateName", &DuplicateName};
constexpr Row kFileFault{"FileFault", &File};
constexpr Row kFilesystemQuiesce{"FilesystemQuiesceFault", &Plain};
constexpr Row kGenericVmConfig{"GenericVmConfigFault", &Plain};
// Reached through the detail element only; kTypeOrder has no entry for this type, so an object of
// it can match only through a listed base.
constexpr Row kGuestOperations{"GuestOperationsFault", &Plain};
constexpr Row kInsufficientResources{"InsufficientResourcesFault", &Plain};
constexpr Row kInvalidCollectorVersion{"InvalidCollectorVersion", &Plain};
constexpr Row kInvalidDatastore{"InvalidDatastore", &InvalidDatastore};
constexpr Row kInvalidFolder{"InvalidFolder", &InvalidFolder};
constexpr Row kInvalidFormat{"InvalidFormat", &Plain};
constexpr Row kInvalidLocale{"InvalidLocale", &Plain};
constexpr Row kInvalidLogin{"InvalidLogin", &Plain};
constexpr Row kInvalidName{"InvalidName", &InvalidName};
constexpr Row kInvalidPrivilege{"InvalidPrivilege", &InvalidPrivilege};
constexpr Row kInvalidProperty{"InvalidProperty", &WithName<ns1__InvalidProperty>};
constexpr Row kInvalidSnapshotFormat{"InvalidSnapshotFormat", &Plain};
constexpr Row kInvalidState{"InvalidState", &Plain};
// Appears in neither table; only its name is used, by MakeGenericMethodFault.
constexpr Row kMethodFault{"MethodFault", &Plain};
constexpr Row kNoDiskFound{"NoDiskFound", &Plain};
// Reached by object type only, as the detail list has no element for it.
constexpr Row kNoDiskSpace{"NoDiskSpace", &NoDiskSpace};
constexpr Row kNoPermission{"NoPermission", &Plain};
constexpr Row kNotAuthenticated{"NotAuthenticated", &Plain};
constexpr Row kNotEnoughLicenses{"NotEnoughLicenses", &Plain};
constexpr Row kNotFound{"NotFound", &Plain};
constexpr Row kOutOfBounds{"OutOfBounds", &OutOfBounds};
// Also chosen by object type only: the detail element for a canceled request is listed without a
// row.
constexpr Row kRequestCanceled{"RequestCanceled", &Plain};
constexpr Row kRestrictedVersion{"RestrictedVersion", &Plain};
constexpr Row kRuntimeFault{"RuntimeFault", &Plain};
constexpr Row kSecurityError{"SecurityError", &Plain};
constexpr Row kSnapshotFault{"SnapshotFault", &Plain};
constexpr Row kSnapshotNoChange{"SnapshotNoChange", &Plain};
constexpr Row kTaskInProgress{"TaskInProgress", &TaskInProgress};
constexpr Row kTimedout{"Timedout", &Plain};
constexpr Row kVimFault{"VimFault", &Plain};
constexpr Row kVmConfigFault{"VmConfigFault", &Plain};

// Pairs a detail element with its row. The fault pointer is null when the reply did not contain
// that element.
struct DetailEntry {
  const ns1__MethodFault* fault;
  const Row* row;  // null: the element has no kind
};

// True for types derived from T as well, which is why the order of kTypeOrder decides the result.
// As a function template it has an address for each type, which the constant table can store.
template <class T>
bool IsA(const ns1__MethodFault& fault) {
  return dynamic_cast<const T*>(&fault) != nullptr;
}

// A type test and the row to use when it succeeds; the row's maker relies on that test for its
// downcast.
struct TypeEntry {
  bool (*matches)(const ns1__MethodFault&);
  const Row* row;
};

// Derived types before their bases, so the most specific row wins.
constexpr TypeEntry kTypeOrder[] = {
    {&IsA<ns1__NotAuthenticated>, &kNotAuthenticated},
    {&IsA<ns1__NoPermission>, &kNoPermission},
    {&IsA<ns1__RestrictedVersion>, &kRestrictedVersion},
    {&IsA<ns1__SecurityError>, &kSecurityError},
    {&IsA<ns1__NotEnoughLicenses>, &kNotEnoughLicenses},
    {&IsA<ns1__RequestCanceled>, &kRequestCanceled},
    {&IsA<ns1__RuntimeFault>, &kRuntimeFault},
    {&IsA<ns1__InvalidCollectorVersion>, &kInvalidCollectorVersion},
    {&IsA<ns1__InvalidProperty>, &kInvalidProperty},
    {&IsA<ns1__InvalidSnapshotFormat>, &kInvalidSnapshotFormat},
    {&IsA<ns1__InvalidFormat>, &kInvalidFormat},
    {&IsA<ns1__GenericVmConfigFault>, &kGenericVmConfig},
    {&IsA<ns1__VmConfigFault>, &kVmConfigFault},
    {&IsA<ns1__NoDiskSpace>, &kNoDiskSpace},
    {&IsA<ns1__FileFault>, &kFileFault},
    {&IsA<ns1__FilesystemQuiesceFault>, &kFilesystemQuiesce},
    {&IsA<ns1__ApplicationQuiesceFault>, &kApplicationQuiesce},
    {&IsA<ns1__SnapshotNoChange>, &kSnapshotNoChange},
    {&IsA<ns1__SnapshotFault>, &kSnapshotFault},
    {&IsA<ns1__AlreadyExists>, &kAlreadyExists},
    {&IsA<ns1__AlreadyUpgraded>, &kAlreadyUpgraded},
    {&IsA<ns1__ConcurrentAccess>, &kConcurrentAccess},
    {&IsA<ns1__DuplicateName>, &kDuplicateName},
    {&IsA<ns1__InsufficientResourcesFault>, &kInsufficientResources},
    {&IsA<ns1__InvalidDatastore>, &kInvalidDatastore},
    {&IsA<ns1__InvalidFolder>, &kInvalidFolder},
    {&IsA<ns1__InvalidLocale>, &kInvalidLocale},
    {&IsA<ns1__InvalidLogin>, &kInvalidLogin},
    {&IsA<ns1__InvalidName>, &kInvalidName},
    {&IsA<ns1__InvalidPrivilege>, &kInvalidPrivilege},
    {&IsA<ns1__InvalidState>, &kInvalidState},
    {&IsA<ns1__NoDiskFound>, &kNoDiskFound},
    {&IsA<ns1__NotFound>, &kNotFound},
    {&IsA<ns1__OutOfBounds>, &kOutOfBounds},
    {&IsA<ns1__TaskInProgress>, &kTaskInProgress},
    {&IsA<ns1__Timedout>, &kTimedout},
    {&IsA<ns1__VimFault>, &kVimFault},
};

}  // namespace

// The list is built anew on each call because it holds the pointers of this particular detail. If
// several elements are filled, the first one with a row decides and the others are ignored.
Common::Error ConvertFaultDetail(const ErrorLocation& location, const std::wstring& text,
                                 const SOAP_ENV__Detail& d) {
  // The declared fault elements in declaration order.
  const std::array<DetailEntry, 33> entries{{
      {d.ns1__AlreadyExistsFault, &kAlreadyExists},
      {d.ns1__AlreadyUpgradedFault, &kAlreadyUpgraded},
      {d.ns1__ConcurrentAccessFault, &kConcurrentAccess},
      {d.ns1__DuplicateNameFault, &kDuplicateName},
      {d.ns1__FileFaultFault, &kFileFault},
      {d.ns1__GuestOperationsFaultFault, &kGuestOperations},
      {d.ns1__HostConfigFaultFault, nullptr},
      {d.ns1__InsufficientResourcesFaultFault, &kInsufficientResources},
      {d.ns1__InvalidCollectorVersionFault, &kInvalidCollectorVersion},
      {d.ns1__InvalidDatastoreFault, &kInvalidDatastore},
      {d.ns1__InvalidDiskFormatFault, nullptr},
      {d.ns1__InvalidFolderFault, &kInvalidFolder},
      {d.ns1__InvalidLocaleFault, &kInvalidLocale},
      {d.ns1__InvalidLoginFault, &kInvalidLogin},
      {d.ns1__InvalidNameFault, &kInvalidName},
      {d.ns1__InvalidPowerStateFault, nullptr},
      {d.ns1__InvalidPrivilegeFault, &kInvalidPrivilege},
      {d.ns1__InvalidPropertyFault, &kInvalidProperty},
      {d.ns1__InvalidStateFault, &kInvalidState},
      {d.ns1__NoDiskFoundFault, &kNoDiskFound},
      {d.ns1__NotFoundFault, &kNotFound},
      {d.ns1__OutOfBoundsFault, &kOutOfBounds},
      {d.ns1__PlatformConfigFaultFault, nullptr},
      {d.ns1__RequestCanceledFault, nullptr},
      {d.ns1__ResourceInUseFault, nullptr},
      {d.ns1__RuntimeFaultFault, &kRuntimeFault},
      {d.ns1__SnapshotFaultFault, &kSnapshotFault},
      {d.ns1__TaskInProgressFault, &kTaskInProgress},
      {d.ns1__TimedoutFault, &kTimedout},
      {d.ns1__ToolsUnavailableFault, nullptr},
      {d.ns1__VAppConfigFaultFault, nullptr},
      {d.ns1__VimFaultFault, &kVimFault},
      {d.ns1__VmConfigFaultFault, &kVmConfigFault},
  }};
  for (const DetailEntry& entry : entries) {
    // An element without a row does not end the search: a later one that has a row is still
    // converted, and only if there is none does the fallback below apply.
    if (entry.fault != nullptr && entry.row != nullptr) {
      return entry.row->make(location, text, entry.row->name, *entry.fault);
    }
  }
  // The type is read only when the open part holds an object. A detail with nothing but a
  // ResourceInUse element therefore gives the text and type id 0.
  const int typeId = d.__fault != nullptr ? d.__type : 0;
  return kUnconvertedKind.Make(location, kVimFaultCode, {text, typeId});
}

Common::Error ConvertMethodFault(const ErrorLocation& location, const std::wstring& text,
                                 const ns1__MethodFault& fault) {
  // The first match wins. A NotAuthenticated object stops at the first entry, although the later
  // entries for its base types would match it too; a type without its own entry goes on to the
  // nearest base listed. New entries must therefore go ahead of their bases, and VimFault has to
  // stay behind the types derived from it.
  for (const TypeEntry& entry : kTypeOrder) {
    if (entry.matches(fault)) return entry.row->make(location, text, entry.row->name, fault);
  }
  // An empty error means that no listed type matched, so the caller has to test for it before
  // using the result.
  return {};
}

// Needs no fault object, so it also works where there is none to inspect. The result has the same
// parameters as a fault converted by Plain.
Common::Error MakeGenericMethodFault(const ErrorLocation& location, const std::wstring& text) {
  return kPlainKind.Make(location, kVimFaultCode, {text, kMethodFault.name});
}

}  // namespace VirtualWareRaw::detail
