#pragma once

// What a configuration spec looks like on the wire: the spec is sent as the
// config of CreateVM_Task to a stand-in server, and the request the server
// recorded is read back with the binding, so tests see the sent XML types,
// keys and backings. Also counts failed safe assertions of a scope.

#include <cstdint>
#include <string>

#include "core/error/assertion.h"
#include "core/error/assertion_config.h"
#include "soapH.h"

namespace VsphereTest {

class SentConfig {
 public:
  explicit SentConfig(ns1__VirtualMachineConfigSpec& spec);
  ~SentConfig();
  SentConfig(const SentConfig&) = delete;
  SentConfig& operator=(const SentConfig&) = delete;

  // Null when the request could not be read back (the test has failed then).
  const ns1__VirtualMachineConfigSpec* Spec() const;
  // The request body as sent.
  const std::string& Xml() const { return xml_; }
  // The sent device with this key, null when there is none.
  const ns1__VirtualDevice* Device(std::int32_t key) const;
  // The device change of the device with this key, null when there is none.
  const ns1__VirtualDeviceConfigSpec* Change(std::int32_t key) const;

 private:
  std::string xml_;
  soap* context_ = nullptr;
  ns1__CreateVMRequestType* request_ = nullptr;
};

// Counts the failed safe assertions of its scope instead of reporting them.
class ConfigAssertCounter {
 public:
  ConfigAssertCounter();
  ~ConfigAssertCounter();
  int Reports() const;

 private:
  Common::SafeAssertConfig saved_;
  Common::AssertionEventHook previous_ = nullptr;
};

}  // namespace VsphereTest
