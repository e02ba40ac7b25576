/*
 * Captures a spec by running it through a complete call and parsing the recorded body, then
 * answers lookups on the parsed copy. The pointers it hands out belong to the soap context and end
 * with the SentConfig. The assertion counter works apart from that: it swaps in a hook for its
 * scope and counts in one shared variable.
 */
#include "vsphere/vm/sent_config.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sstream>

#include "vsphere/connection/vim_binding.h"
#include "vsphere/soap_stand_in.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

// Global because the hook is a plain function without a context argument.
std::atomic<int> configAssertReports{0};

void CountConfigAssertReport(int, std::uint32_t, std::uint32_t, const char*) noexcept { ++configAssertReports; }

std::string SendAsCreateVM(ns1__VirtualMachineConfigSpec& spec) {
  SoapStandIn server(SessionReplies(
      {{"CreateVM_Task", {200, "<CreateVM_TaskResponse xmlns=\"urn:vim25\"><returnval type=\"Task\">task-1"
                               "</returnval></CreateVM_TaskResponse>"}}}));
  auto session = OpenSession(server, std::make_shared<RecordingWaitClock>());
  ns1__ManagedObjectReference folder, pool;
  folder.type = "Folder";
  folder.__item = "group-v3";
  pool.type = "ResourcePool";
  pool.__item = "resgroup-1";
  ns1__CreateVMRequestType request;
  request._USCOREthis = &folder;
  request.config = &spec;
  request.pool = &pool;
  _ns1__CreateVM_USCORETaskResponse response;
  const Common::Error error = session->Call(&VimBindingProxy::CreateVM_USCORETask, &request, response,
                                            VirtualWareRaw::CreateSoapFaultControl(0, 0));
  EXPECT_FALSE(error.IsSet());
  return SoapStandIn::BodyOf(server.LastRequest());
}

}  // namespace

SentConfig::SentConfig(ns1__VirtualMachineConfigSpec& spec) : xml_(SendAsCreateVM(spec)), context_(soap_new1(SOAP_C_UTFSTRING)) {
  std::istringstream in(xml_);
  context_->is = &in;
  // The parts must be read in document order; a failure at one step stops the rest and leaves
  // request_ null.
  if (soap_begin_recv(context_) == SOAP_OK && soap_envelope_begin_in(context_) == SOAP_OK &&
      soap_recv_header(context_) == SOAP_OK && soap_body_begin_in(context_) == SOAP_OK)
    request_ = soap_get_ns1__CreateVMRequestType(context_, nullptr, "ns1:CreateVM_Task", nullptr);
  // The stream is local to the constructor, so the context must not keep its address.
  context_->is = nullptr;
  EXPECT_NE(request_, nullptr) << "the sent request does not read back: " << xml_;
}

SentConfig::~SentConfig() {
  // gSOAP's order of release: the deserialized objects, then the remaining data, then the context
  // itself.
  soap_destroy(context_);
  soap_end(context_);
  soap_free(context_);
}

const ns1__VirtualMachineConfigSpec* SentConfig::Spec() const { return request_ ? request_->config : nullptr; }

const ns1__VirtualDeviceConfigSpec* SentConfig::Change(std::int32_t key) const {
  if (Spec() == nullptr) return nullptr;
  // Entries without a device are skipped, and with a repeated key the first one wins.
  for (const ns1__VirtualDeviceConfigSpec* change : Spec()->deviceChange)
    if (change != nullptr && change->device != nullptr && change->device->key == key) return change;
  return nullptr;
}

const ns1__VirtualDevice* SentConfig::Device(std::int32_t key) const {
  const ns1__VirtualDeviceConfigSpec* change = Change(key);
  return change ? change->device : nullptr;
}

ConfigAssertCounter::ConfigAssertCounter() : saved_(Common::ReadSafeAssertConfig()) {
  Common::SetSafeAssertConfigForTesting({Common::SAFE_ASSERT_EVENT, nullptr});
  previous_ = Common::SetAssertionEventHook(&CountConfigAssertReport);
  // The count starts anew with each counter, so two scopes must not overlap.
  configAssertReports = 0;
}

ConfigAssertCounter::~ConfigAssertCounter() {
  Common::SetAssertionEventHook(previous_);
  Common::SetSafeAssertConfigForTesting(saved_);
}

int ConfigAssertCounter::Reports() const { return configAssertReports; }

}  // namespace VsphereTest
