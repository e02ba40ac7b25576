#pragma once

// The client class behind the client interfaces, as far as its making: a
// vCenter client, or a host client (standalone, or a host of a vCenter).

#include <memory>
#include <string>

#include "vsphere/connection/vix_client.h"
#include "vsphere/connection/vix_connection.h"

class ns1__AboutInfo;

namespace VirtualWareRaw {

class VixClientImpl final : public VixClient, public VixCentralizedClient {
 public:
  // A vCenter client; asserts that the session is one.
  explicit VixClientImpl(std::shared_ptr<VixSuppProvider> provider);
  // A host client; through a vCenter it reads the host's "config.product".
  VixClientImpl(std::shared_ptr<VixSuppProvider> provider, std::string hostId);

  bool IsVirtualCenter() override;
  std::string GetServerThumbprint() override;
  const std::string& GetFullName() override { return FullName; }
  const std::string& GetName() override { return Name; }
  const std::string& GetVendor() override { return Vendor; }
  const std::string& GetVersion() override { return version_; }
  const VixApiVersion& GetApiVersion() override { return ApiVersion; }
  const std::string& GetHostId() override { return HostId; }
  // The server names its licensed product (about.licenseProductName), so
  // that it can answer for its licensed features.
  bool HasLicenseProductName() const { return hasLicenseProductName_; }

 private:
  void SetServerInfo(const ns1__AboutInfo& about);

  std::shared_ptr<VixSuppProvider> provider_;
  std::string HostId;
  std::string FullName;
  std::string Name;
  std::string Vendor;
  std::string version_;
  VixApiVersion ApiVersion;
  bool hasLicenseProductName_ = false;
};

// Major, minor and patch of about.apiVersion: a number, a separator, a
// number, a separator, a number; a separator other than "." zeroes the rest.
VixApiVersion ParseApiVersion(const std::string& text);

}  // namespace VirtualWareRaw
