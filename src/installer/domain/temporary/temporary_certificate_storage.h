#pragma once

// The CA certificates of the program's resource archive, extracted for TLS
// into a temporary folder that lives as long as the object: the one bundle
// "cert_bundle.pem", or (individual) the certificates the archive lists one
// by one in its string resources "number_of_certificates" and
// "certificate_{i}_name".

#include <memory>
#include <string>

#include "installer/domain/temporary/temporary_resources.h"

namespace EnterpriseInstaller {

class TemporaryCertificateStorage {
 public:
  // Raises the file layer's error, or 0x624E20 for an entry the archive lacks.
  explicit TemporaryCertificateStorage(bool individual);
  TemporaryCertificateStorage(const TemporaryCertificateStorage&) = delete;
  TemporaryCertificateStorage& operator=(const TemporaryCertificateStorage&) = delete;

  // UTF-8: the folder with its trailing separator (individual), else the
  // bundle file in it.
  std::string GetPath() const;

 private:
  bool individual_;
  std::unique_ptr<TemporaryResources> resources_;
};

// The root of the system drive ("C:\"), taken from the system folder; "C:\"
// when that cannot be read.
std::wstring SystemDriveRoot();

}  // namespace EnterpriseInstaller
