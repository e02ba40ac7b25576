#pragma once

// The web-setup document of the download server: which build of the
// installer is current. <web-setup build="41198" url="..."/>, in text or in
// the compact encoded form of the XML library.

#include <cstdint>
#include <memory>
#include <string>

#include "installer/domain/retry/query_retry.h"

namespace EnterpriseInstaller {

class WebSetup {
 public:
  // Downloads and reads the document from the debug value "WebSetupUrl64" or
  // else the resource string of that name, with the first "{version}" filled
  // in. Raises 0x01760009 when it cannot be fetched, 0x01760008 when it is not
  // a web-setup document.
  WebSetup(const std::string& caPath, std::shared_ptr<QueryRetry> retry);

  std::uint32_t GetBuild() const { return build_; }
  const std::wstring& GetUrl() const { return url_; }

 private:
  std::uint32_t build_ = 0;
  std::wstring url_;
};

}  // namespace EnterpriseInstaller
