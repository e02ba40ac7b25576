/*
 * Hands each installer call on with its arguments and result unchanged, keeping no state between
 * calls except the pointer to the real object. A test derives from the class, overrides a few
 * methods and calls the base version from them when it still wants the real answer. The real
 * object is created without a reference to this one, so calls it makes on itself do not reach a
 * test's overrides.
 */
#pragma once

// A substitute of the installer seam that passes every call to the real
// installer; tests override the calls they watch or script.

#include <memory>
#include <string>
#include <vector>

#include "msi/install/win_api.h"

namespace MsiTest {

class ForwardingWinApi : public MsiApi::WinApi {
 public:
  using INSTALLSTATE = MsiApi::INSTALLSTATE;
  using MSICONDITION = MsiApi::MSICONDITION;
  using MSIHANDLE = MsiApi::MSIHANDLE;

  // No cursor is kept here: the caller supplies the index, so an override that scripts a list must
  // answer every index, including the one that ends it.
  std::uint32_t EnumProducts(std::uint32_t index, std::wstring& productCode) override {
    return real_->EnumProducts(index, productCode);
  }
  std::uint32_t EnumRelatedProducts(const std::wstring& upgradeCode, std::uint32_t reserved, std::uint32_t index,
                                    std::wstring& productCode) override {
    return real_->EnumRelatedProducts(upgradeCode, reserved, index, productCode);
  }
  std::uint32_t EnumFeatures(const std::wstring& product, std::uint32_t index, std::wstring& feature,
                             std::wstring& parent) override {
    return real_->EnumFeatures(product, index, feature, parent);
  }
  INSTALLSTATE QueryProductState(const std::wstring& product) override { return real_->QueryProductState(product); }
  INSTALLSTATE QueryFeatureState(const std::wstring& product, const std::wstring& feature) override {
    return real_->QueryFeatureState(product, feature);
  }
  // Nothing is cached, so a caller that asks first for the size and then for the text makes two
  // forwarded calls, and an override that counts calls sees both.
  INSTALLSTATE GetComponentPath(const std::wstring& product, const std::wstring& component, wchar_t* buffer,
                                std::uint32_t& length) override {
    return real_->GetComponentPath(product, component, buffer, length);
  }
  std::uint32_t GetProductInfo(const std::wstring& product, const std::wstring& property, wchar_t* buffer,
                               std::uint32_t& length) override {
    return real_->GetProductInfo(product, property, buffer, length);
  }
  MSICONDITION EvaluateCondition(MSIHANDLE install, const std::wstring& condition) override {
    return real_->EvaluateCondition(install, condition);
  }
  // The two states come back through the references; an override that skips the base call must set
  // them itself, or the caller keeps its old values.
  std::uint32_t GetFeatureState(MSIHANDLE install, const std::wstring& feature, INSTALLSTATE& installed,
                                INSTALLSTATE& action) override {
    return real_->GetFeatureState(install, feature, installed, action);
  }
  // The change reaches the real installer; a test that only wants to record the request must not
  // call the base version.
  std::uint32_t SetFeatureState(MSIHANDLE install, const std::wstring& feature, INSTALLSTATE state) override {
    return real_->SetFeatureState(install, feature, state);
  }
  std::uint32_t GetComponentState(MSIHANDLE install, const std::wstring& component, INSTALLSTATE& installed,
                                  INSTALLSTATE& action) override {
    return real_->GetComponentState(install, component, installed, action);
  }
  bool GetMode(MSIHANDLE install, int runMode) override { return real_->GetMode(install, runMode); }
  std::uint32_t GetProperty(MSIHANDLE install, const std::wstring& name, wchar_t* buffer,
                            std::uint32_t& length) override {
    return real_->GetProperty(install, name, buffer, length);
  }
  std::uint32_t SetProperty(MSIHANDLE install, const std::wstring& name, const std::wstring& value) override {
    return real_->SetProperty(install, name, value);
  }
  MSIHANDLE GetActiveDatabase(MSIHANDLE install) override { return real_->GetActiveDatabase(install); }
  std::uint32_t GetSummaryInformation(MSIHANDLE database, const wchar_t* path, MSIHANDLE& summary) override {
    return real_->GetSummaryInformation(database, path, summary);
  }
  // The data type tells which output carries the value, so a scripted answer must set it together
  // with the matching one.
  std::uint32_t SummaryInfoGetProperty(MSIHANDLE summary, std::uint32_t property, std::uint32_t& dataType,
                                       int& integer, Platform::MsiFileTime& fileTime, wchar_t* buffer,
                                       std::uint32_t& length) override {
    return real_->SummaryInfoGetProperty(summary, property, dataType, integer, fileTime, buffer, length);
  }
  // The view handle set here goes on to ViewExecute, ViewFetch and ViewClose. A test that invents
  // one must override those too, because the base versions would pass it to the real installer.
  std::uint32_t DatabaseOpenView(MSIHANDLE database, const std::wstring& query, MSIHANDLE& view) override {
    return real_->DatabaseOpenView(database, query, view);
  }
  std::uint32_t ViewExecute(MSIHANDLE view, MSIHANDLE parameters) override {
    return real_->ViewExecute(view, parameters);
  }
  std::uint32_t ViewFetch(MSIHANDLE view, MSIHANDLE& record) override { return real_->ViewFetch(view, record); }
  std::uint32_t ViewClose(MSIHANDLE view) override { return real_->ViewClose(view); }
  std::uint32_t DatabaseCommit(MSIHANDLE database) override { return real_->DatabaseCommit(database); }
  // A stream read in pieces arrives as one call per piece, each forwarded separately.
  std::uint32_t RecordReadStream(MSIHANDLE record, std::uint32_t field, std::vector<char>& buffer,
                                 std::uint32_t& read) override {
    return real_->RecordReadStream(record, field, buffer, read);
  }
  std::uint32_t RecordSetStream(MSIHANDLE record, std::uint32_t field, const std::wstring& path) override {
    return real_->RecordSetStream(record, field, path);
  }

 private:
  // Made anew for each instance and private, so derived classes reach it only through the base
  // methods, which use it without a null check.
  std::shared_ptr<MsiApi::WinApi> real_ = MsiApi::CreateWinApi();
};

}  // namespace MsiTest
