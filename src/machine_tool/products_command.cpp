/*
 * Lists the installed products and, under each, its features, by calling the installer's
 * enumeration functions with rising indexes until one returns non-zero. The product code filled in
 * by the outer loop is the key for the property and feature queries inside it.
 */
#include "machine_tool/products_command.h"

#include <string>

#include "machine_tool/tool_io.h"
#include "platform/msi/msi_install.h"

namespace MachineTool {
namespace {

// length goes in as the capacity, 512, and comes back as the text length without the terminator. A
// property that is missing or does not fit gives an empty string.
std::wstring ProductInfo(const wchar_t* product, const wchar_t* property) {
  wchar_t buffer[512];
  std::uint32_t length = sizeof buffer / sizeof buffer[0];
  return Platform::MsiGetProductInfo(product, property, buffer, &length) == 0 ? std::wstring(buffer, length)
                                                                               : std::wstring();
}

const wchar_t* StateText(Platform::INSTALLSTATE state) {
  switch (state) {
    case Platform::Win32::INSTALLSTATE_LOCAL: return L"local";
    case Platform::Win32::INSTALLSTATE_ABSENT: return L"absent";
    case Platform::Win32::INSTALLSTATE_ADVERTISED: return L"advertised";
    default: return L"unknown";
  }
}

}  // namespace

int RunProductsCommand() {
  // A product code is a braced GUID of 38 characters, plus the terminator.
  wchar_t product[39];
  for (std::uint32_t index = 0; Platform::MsiEnumProducts(index, product) == 0; ++index) {
    Print(std::wstring(product) + L"  " + ProductInfo(product, L"ProductName") + L"  " +
          ProductInfo(product, L"VersionString") + L"\n");
    wchar_t feature[39];
    for (std::uint32_t at = 0; Platform::MsiEnumFeatures(product, at, feature, nullptr) == 0; ++at) {
      Print(std::wstring(L"    ") + feature + L"  " + StateText(Platform::MsiQueryFeatureState(product, feature)) +
            L"\n");
    }
  }
  return 0;
}

}  // namespace MachineTool
