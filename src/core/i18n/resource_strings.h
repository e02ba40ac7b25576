#pragma once

// Named strings of the resource archive's "resource.xml" (root "resource",
// one child "string" per name: attribute "name", the value as its text), in
// the current UI language and reloaded after every language change. Texts
// handed out stay valid until the process ends.

#include "core/threading/mutex.h"
#include "core/fileobj/resource_archive_entries.h"
#include "core/xml/xml_node.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Common {

inline constexpr char kStringResourceEntry[] = "resource.xml";
// The error of GetStringResource for a missing name (parameter "token").
inline constexpr std::uint32_t kStringResourceNotFoundCode = 25;

// One XML entry of an archive, parsed in the preferred language. Every
// document it loaded stays until it is destroyed. Usable from any thread.
class XmlResourceDynamic {
 public:
  // Null when the entry gives no root element now.
  static std::unique_ptr<XmlResourceDynamic> Create(ResourceArchive* archive, const char* entryName);

  XmlResourceDynamic(const XmlResourceDynamic&) = delete;
  XmlResourceDynamic& operator=(const XmlResourceDynamic&) = delete;

  // The root of the newest document, loading the entry again first when the
  // UI language changed since; null when that load failed.
  const Xml::Node* GetRoot();

  // The text of the "string" child whose "name" equals the key (the key's
  // bytes taken as units); null, with a safe assertion, when there is none.
  const wchar_t* FindString(const char* key);

  // The UI-language listener shared by all objects: marks every object's
  // document as old.
  static void OnLanguageChanged();

 private:
  XmlResourceDynamic(ResourceArchive* archive, const char* entryName);
  std::unique_ptr<Xml::Node> LoadDocument();

  std::string entryName_;
  ResourceArchive* archive_;
  std::vector<std::unique_ptr<Xml::Node>> documents_;
  std::uint32_t generation_;
  Mutex lock_;
};

// FindString of the object; null for a null object.
const wchar_t* FindXmlResourceString(XmlResourceDynamic* resource, const char* key);

// The named string of "resource.xml" of the process's resource archive in
// the current language; null when there is none.
const wchar_t* FindStringResource(const char* name);

// A copy of FindStringResource; throws Error 25 "The string resource is not
// found." with the name as "token" when there is none.
std::wstring GetStringResource(const char* name);

}  // namespace Common
