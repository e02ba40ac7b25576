/*
 * Implements the product queries over a WinApi object, turning its result codes into return values
 * or thrown errors that carry the code as cause. Texts of unknown length are read in two steps,
 * first for the size and then for the content, with one unit added for the terminator. Component
 * paths start with a buffer that is usually large enough and are read again only when it is not.
 * States are returned as values, not raised as errors.
 */
#include "msi/install/product_impl.h"

#include <utility>
#include <vector>

#include "core/i18n/catalog.h"
#include "core/error/error.h"
#include "core/strings/format.h"
#include "platform/system/hidden_value.h"
#include "platform/msi/msi_install.h"

namespace MsiApi {
namespace {

using Platform::Win32::ERROR_MORE_DATA;
using Platform::Win32::ERROR_NO_MORE_ITEMS;
using Platform::Win32::ERROR_SUCCESS;
using Platform::Win32::INSTALLSTATE_MOREDATA;
using Platform::Win32::INSTALLSTATE_UNKNOWN;

// MAX_PATH and its terminator.
constexpr std::uint32_t kPathBuffer = 261;
constexpr wchar_t kHiddenPropertiesName[] = L"MsiHiddenProperties";

Common::Error WithCause(Common::Error error, std::uint32_t code) {
  error.AddWindowsError(code);
  return error;
}

// Reads a property of an installation in two calls (length, then text).
std::uint32_t ReadProperty(WinApi& api, MSIHANDLE install, const std::wstring& name, std::wstring& value) {
  // The first call offers a buffer of zero units, so ERROR_MORE_DATA is the expected answer and
  // brings the length.
  wchar_t none[1] = {L'\0'};
  std::uint32_t length = 0;
  std::uint32_t result = api.GetProperty(install, name, none, length);
  // Any other result ends the read with `value` untouched, so callers must pass in an empty
  // string.
  if (result != ERROR_MORE_DATA) return result;
  // The reported length leaves out the terminator: a value of 5 characters needs a buffer of 6.
  ++length;
  std::vector<wchar_t> buffer(length, L'\0');
  result = api.GetProperty(install, name, buffer.data(), length);
  if (result == ERROR_SUCCESS) value.assign(buffer.data());
  return result;
}

// Values of the properties the installation lists as hidden are secrets and
// never shown in errors.
bool IsHiddenProperty(WinApi& api, MSIHANDLE install, const std::wstring& name) {
  std::wstring hidden;
  if (ReadProperty(api, install, kHiddenPropertiesName, hidden) != ERROR_SUCCESS) return false;
  return Platform::IsMsiHiddenProperty(hidden, name);
}

}  // namespace

ProductImpl::ProductImpl(std::shared_ptr<WinApi> api) : api_(std::move(api)) {}

std::shared_ptr<Product> CreateProduct() { return std::make_shared<ProductImpl>(CreateWinApi()); }

std::unique_ptr<FeatureStates> ProductImpl::GetFeatureStates(const std::wstring& product) {
  auto states = std::make_unique<FeatureStates>();
  // The loop has no bound of its own: it ends when the enumeration runs out of items or fails.
  for (std::uint32_t index = 0;; ++index) {
    std::wstring feature;
    std::wstring parent;
    std::uint32_t result = api_->EnumFeatures(product, index, feature, parent);
    if (result == ERROR_NO_MORE_ITEMS) return states;
    if (result != ERROR_SUCCESS) {
      std::wstring text =
          Common::Format(Common::GetLocalizedString(Common::Msg::MsiProductFeatureFailed), product, index);
      throw WithCause(Common::Error(COMMON_ERROR_LOCATION, kProductFeatureFailedCode, text.c_str()), result);
    }
    // The state is stored as reported, without a check. If a name came twice, emplace would keep
    // the first entry.
    states->emplace(feature, api_->QueryFeatureState(product, feature));
  }
}

std::wstring ProductImpl::GetInfo(const std::wstring& product, const std::wstring& property) {
  // Shared by both calls below, so a failed size query and a failed read raise the same error and
  // differ only in the cause.
  auto fail = [&](std::uint32_t result) {
    std::wstring text =
        Common::Format(Common::GetLocalizedString(Common::Msg::MsiProductInfoFailed), product, property);
    return WithCause(Common::Error(COMMON_ERROR_LOCATION, kProductInfoFailedCode, text.c_str()), result);
  };
  std::uint32_t length = 0;
  std::uint32_t result = api_->GetProductInfo(product, property, nullptr, length);
  // The size query passes no buffer, so plain success is as good an answer as ERROR_MORE_DATA;
  // both deliver the length.
  if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) throw fail(result);
  ++length;
  std::vector<wchar_t> buffer(length, L'\0');
  // Here ERROR_MORE_DATA is a failure too: a value that grew since the size query raises an error
  // and is not cut off.
  if ((result = api_->GetProductInfo(product, property, buffer.data(), length)) != ERROR_SUCCESS) throw fail(result);
  return std::wstring(buffer.data());
}

INSTALLSTATE ProductImpl::QueryProductState(const std::wstring& product) { return api_->QueryProductState(product); }

INSTALLSTATE ProductImpl::GetComponentPath(const std::wstring& product, const std::wstring& component,
                                           std::wstring& path) {
  std::vector<wchar_t> buffer(kPathBuffer, L'\0');
  std::uint32_t length = kPathBuffer;
  INSTALLSTATE state = api_->GetComponentPath(product, component, buffer.data(), length);
  if (state == INSTALLSTATE_UNKNOWN) {
    // Clears what the caller's string held before, so no old path is taken for this component's.
    path.clear();
    return state;
  }
  // The length now excludes the terminator. A path of 260 characters needs 261 units and fits; one
  // of 261 needs 262 and is read again. After the second read the first state stands unless it was
  // INSTALLSTATE_MOREDATA.
  if (length + 1 > buffer.size()) {
    buffer.assign(length + 1, L'\0');
    length = static_cast<std::uint32_t>(buffer.size());
    INSTALLSTATE retried = api_->GetComponentPath(product, component, buffer.data(), length);
    // "More data" only described the first buffer, not the component.
    if (state == INSTALLSTATE_MOREDATA) state = retried;
  }
  path.assign(buffer.data());
  return state;
}

std::wstring ProductImpl::GetProperty(MSIHANDLE install, const std::wstring& name) {
  std::wstring value;
  if (std::uint32_t result = ReadProperty(*api_, install, name, value); result != ERROR_SUCCESS) {
    std::wstring text = Common::Format(Common::GetLocalizedString(Common::Msg::MsiPropertyGetFailed), name);
    throw WithCause(Common::Error(COMMON_ERROR_LOCATION, kPropertyGetFailedCode, text.c_str()), result);
  }
  return value;
}

std::uint32_t ProductImpl::SetProperty(MSIHANDLE install, const std::wstring& name, const std::wstring& value) {
  if (std::uint32_t result = api_->SetProperty(install, name, value); result != ERROR_SUCCESS) {
    // The lookup runs only after a failure and affects only the error text; the installer was
    // given the real value. Its own calls do not disturb `result`, which still holds the code of
    // the failed set.
    const std::wstring& shown = IsHiddenProperty(*api_, install, name) ? Platform::kHiddenValueW : value;
    std::wstring text = Common::Format(Common::GetLocalizedString(Common::Msg::MsiPropertySetFailed), name, shown);
    throw WithCause(Common::Error(COMMON_ERROR_LOCATION, kPropertySetFailedCode, text.c_str()), result);
  }
  return ERROR_SUCCESS;
}

}  // namespace MsiApi
