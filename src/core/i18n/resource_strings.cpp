/*
 * Serves named strings from a parsed XML entry of the resource archive. A language change only
 * raises a shared counter; each object compares it with the count of its last load on its next
 * GetRoot and parses the entry again there, under its own lock. Older documents are kept because
 * FindString hands out pointers into them. The free functions share one loader made on first use,
 * and GetStringResource turns a missing text into an exception.
 */
#include "core/i18n/resource_strings.h"

#include "core/i18n/catalog.h"
#include "core/fileobj/module_zip_access.h"
#include "core/error/safe_assert.h"
#include "core/strings/text_conversion.h"
#include "core/i18n/ui_language.h"
#include "core/xml/xml_reader.h"

#include <atomic>
#include <cstring>

namespace Common {

namespace {

std::atomic<std::uint32_t> gLanguageGeneration{0};

// The process-wide loader of "resource.xml"; null when it could not be made.
XmlResourceDynamic* ResourceLoader() {
  // A failed Create is remembered as null for the rest of the process, so later lookups return
  // null without trying again.
  static XmlResourceDynamic* const loader = [] {
    std::unique_ptr<XmlResourceDynamic> made =
        XmlResourceDynamic::Create(GetModuleZipArchive(), kStringResourceEntry);
    if (made == nullptr) ReportAssertionFailure("ResourceLoader", __FILE__, __LINE__);
    return made.release();
  }();
  return loader;
}

}  // namespace

// Starting one behind the counter marks the object as not loaded; with the counter at 0 the
// unsigned value wraps to 4294967295.
XmlResourceDynamic::XmlResourceDynamic(ResourceArchive* archive, const char* entryName)
    : entryName_(entryName != nullptr ? entryName : ""),
      archive_(archive),
      generation_(gLanguageGeneration.load() - 1) {}

std::unique_ptr<XmlResourceDynamic> XmlResourceDynamic::Create(ResourceArchive* archive,
                                                               const char* entryName) {
  std::unique_ptr<XmlResourceDynamic> resource(new XmlResourceDynamic(archive, entryName));
  AddUILanguageListener(&XmlResourceDynamic::OnLanguageChanged);
  if (resource->GetRoot() == nullptr) return nullptr;
  return resource;
}

void XmlResourceDynamic::OnLanguageChanged() { gLanguageGeneration.fetch_add(1); }

std::unique_ptr<Xml::Node> XmlResourceDynamic::LoadDocument() {
  std::unique_ptr<Xml::Node> root;
  std::unique_ptr<si_file> entry = OpenResourceEntry(archive_, entryName_.c_str());
  if (entry == nullptr) return root;
  int line = 0;
  int column = 0;
  if (!Xml::ReadDocument(root, *entry, line, column)) root.reset();
  return root;
}

const Xml::Node* XmlResourceDynamic::GetRoot() {
  MutexLock guard(lock_);
  // Read before the load: if the language changes while the entry is parsed, the older number is
  // stored and the next call loads again.
  const std::uint32_t generation = gLanguageGeneration.load();
  if (documents_.empty() || generation != generation_) {
    // A failed load is stored as null too, so it is not retried until the counter moves.
    documents_.push_back(LoadDocument());
    generation_ = generation;
  }
  return documents_.back().get();
}

const wchar_t* XmlResourceDynamic::FindString(const char* key) {
  const Xml::Node* root = GetRoot();
  if (root == nullptr) return nullptr;
  std::wstring wanted;
  for (const char* p = key; p != nullptr && *p != '\0'; ++p) {
    // The cast keeps bytes from 0x80 up positive: 0xE9 becomes unit 0x00E9, where a signed char
    // would be sign-extended.
    wanted.push_back(static_cast<unsigned char>(*p));
  }
  for (const auto& child : root->children) {
    if (child->name != "string") continue;
    SAFE_ASSERT(child->texts.size() == 1);
    const auto name = child->attributes.find("name");
    if (name != child->attributes.end() && name->second == wanted) return child->texts[0].c_str();
  }
  ReportAssertionFailure("false", __FILE__, __LINE__);
  return nullptr;
}

const wchar_t* FindXmlResourceString(XmlResourceDynamic* resource, const char* key) {
  return resource != nullptr ? resource->FindString(key) : nullptr;
}

const wchar_t* FindStringResource(const char* name) {
  return FindXmlResourceString(ResourceLoader(), name);
}

std::wstring GetStringResource(const char* name) {
  const wchar_t* text = FindStringResource(name);
  if (text == nullptr) {
    throw MakeErrorWithToken(COMMON_ERROR_LOCATION, kStringResourceNotFoundCode,
                             GetLocalizedString(Msg::StringResourceNotFound), name);
  }
  return text;
}

}  // namespace Common
