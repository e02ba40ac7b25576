/*
 * Asks the property collector for single values: one property of one object, whether a method is
 * listed as disabled, and the info of a task. ReadDynamicProperty builds its filter, sends it and
 * sorts the answer into a value, null or an exception; ReadMethodDisabled rests on it.
 * ReadTaskInfo sends a filter of its own and passes the first task info it finds to the processor.
 */
#include <algorithm>

#include "core/error/safe_assert.h"
#include "core/strings/text_conversion.h"
#include "soapH.h"
#include "vsphere/connection/calls/collector_calls.h"
#include "vsphere/connection/session_reads.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/task_filter.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_task_status.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

// The cause of a property error: the fault object's SOAP type as the code,
// its localized message as the text.
Common::Error MissingPropertyCause(const ns1__LocalizedMethodFault& fault) {
  // Without a message the cause is an empty error, which ReadDynamicProperty does not attach.
  if (fault.localizedMessage == nullptr) return {};
  const std::wstring text = Common::Utf8ToWString(*fault.localizedMessage);
  return Common::Error(COMMON_ERROR_LOCATION, static_cast<std::uint32_t>(fault.fault->soap_type()), text.c_str());
}

// These reads are sent once, without a fault control: a refused read is
// neither repeated nor decided on.
const std::shared_ptr<SoapFaultControl> kSentOnce = nullptr;

}  // namespace

xsd__anyType* ReadDynamicProperty(VixSupp& session, const ns1__ManagedObjectReference& object,
                                  const std::string& path) {
  ns1__ManagedObjectReference target;
  target.__item = object.__item;
  target.type = object.type;
  // The optional booleans are passed by pointer, so one local serves both all and skip. The filter
  // only points to these locals, which must therefore outlive every send in the loop.
  bool no = false;
  ns1__PropertySpec property;
  property.type = object.type;
  property.all = &no;
  property.pathSet = {path};
  ns1__ObjectSpec spec;
  spec.obj = &target;
  spec.skip = &no;
  ns1__PropertyFilterSpec filter;
  filter.propSet = {&property};
  filter.objectSet = {&spec};
  const CallError refused(COMMON_ERROR_LOCATION, kPropertyErrorCode, Common::Msg::VspherePropertyFailed, path,
                          object.__item);

  // A session that expired shows as the property's fault: the session logs
  // in again once and the read is sent again.
  bool loggedInAgain = false;
  // Sends at most twice: a first NotAuthenticated leads to a new log-in and a second round, while
  // another one falls through to the throw.
  for (;;) {
    const std::vector<ns1__ObjectContent*> contents = Calls::RetrieveProperties(session, filter, refused, kSentOnce);
    if (contents.empty() || contents.front() == nullptr) {
      throw MakePropertyError(COMMON_ERROR_LOCATION, object.__item, path);
    }
    const ns1__ObjectContent& content = *contents.front();
    // The filter names one path on one object, so the first entry is the one asked for. The
    // pointer leads into the response and is not the caller's to delete.
    if (!content.propSet.empty() && content.propSet.front() != nullptr) return content.propSet.front()->val;
    const ns1__MissingProperty* missing = content.missingSet.empty() ? nullptr : content.missingSet.front();
    // Neither a value nor a fault reads as an unset property: the answer is null, not an error.
    if (missing == nullptr || missing->fault == nullptr || missing->fault->fault == nullptr) return nullptr;
    if (dynamic_cast<const ns1__NotAuthenticated*>(missing->fault->fault) != nullptr && !loggedInAgain) {
      session.Relogon();
      loggedInAgain = true;
      continue;
    }
    Common::Error error = MakePropertyError(COMMON_ERROR_LOCATION, object.__item, path);
    if (Common::Error cause = MissingPropertyCause(*missing->fault); !cause.IsEmpty()) error.SetCause(cause);
    throw error;
  }
}

bool ReadMethodDisabled(VixSupp& session, const ns1__ManagedObjectReference& object, const std::string& method) {
  // The cast gives null for an unset property as well as for a value of another type, and both
  // read as not disabled.
  const auto* methods = dynamic_cast<const ns1__ArrayOfString*>(ReadDynamicProperty(session, object, CommonNames::kDisabledMethod));
  return methods != nullptr && std::find(methods->string.begin(), methods->string.end(), method) != methods->string.end();
}

bool ReadTaskInfo(VixSupp& session, const std::string& taskId, TaskInfoProcessor& processor) {
  TaskFilterSpec spec(taskId, {"info"});
  const std::vector<ns1__ObjectContent*> contents = Calls::RetrieveProperties(
      session, spec.filter, CallError(COMMON_ERROR_LOCATION, kGeneralErrorCode, Common::Msg::VsphereEnumerateTasksFailed),
      kSentOnce);
  for (const ns1__ObjectContent* content : contents) {
    if (content == nullptr) continue;
    for (const ns1__DynamicProperty* property : content->propSet) {
      if (property == nullptr || property->name != "info") continue;
      const auto* info = dynamic_cast<const ns1__TaskInfo*>(property->val);
      SAFE_ASSERT(info != nullptr);
      // A null info or one of another type is passed over; if no other entry fits, the answer is
      // false and the processor is not called.
      if (info == nullptr) continue;
      processor.ProcessTaskInfo(*info);
      return true;
    }
  }
  return false;
}

}  // namespace VirtualWareRaw
