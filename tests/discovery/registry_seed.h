#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/registry/registry_functions.h"

// Writes one value under HKEY_LOCAL_MACHINE (64-bit view; the 32-bit view is
// below SOFTWARE\WOW6432Node).
inline void Seed(const std::wstring& key, const std::wstring& name, const Common::RegValueData& value) {
  ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, key, name, value).IsSet()) << key.size();
}
