// The summary information of a transform: which products and versions it
// turns into which, and the checks Windows Installer makes before applying it.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/linux/msi/msi_handles.h"
#include "platform/linux/msi/transform/compound_writer.h"
#include "platform/linux/msi/transform/summary_stream.h"
#include "platform/linux/trust/compound_file.h"
#include "platform/msi/msi_database.h"

namespace Platform {

using namespace MsiInternal;

namespace {

// The name starts with the control unit 5, as property set streams do. The escape ends before the
// S because that is no hex digit; a letter from A to F there would be drawn into it.
constexpr char16_t kSummaryStreamName[] = u"\x0005SummaryInformation";
constexpr std::uint32_t kDefaultInstallerVersion = 200;

// What one database contributes to the transform's summary. A value it lacks stays empty or zero.
struct ProductFacts {
  std::string productCode, productVersion, upgradeCode, platformAndLanguage;
  std::int32_t installerVersion = 0;
  std::int32_t codepage = 0;
};

// Looks up one row of the Property table, binding the name as a parameter so it needs no quoting.
// A failed query, a missing row and a null value all give an empty text.
std::string PackagePropertyValue(LibmsiDatabase* database, const char* name) {
  GRef<LibmsiQuery> query(libmsi_query_new(database, "SELECT `Value` FROM `Property` WHERE `Property` = ?", nullptr));
  if (!query) return {};
  GRef<LibmsiRecord> parameters(libmsi_record_new(1));
  libmsi_record_set_string(parameters.Get(), 1, name);
  if (!libmsi_query_execute(query.Get(), parameters.Get(), nullptr)) return {};
  GRef<LibmsiRecord> row(libmsi_query_fetch(query.Get(), nullptr));
  if (!row) return {};
  // The record hands out an allocated copy, which must be freed once its text has been taken over.
  gchar* value = libmsi_record_get_string(row.Get(), 1);
  std::string text = value != nullptr ? value : "";
  g_free(value);
  return text;
}

// Fails only when the summary itself cannot be opened. Single values that are missing or of
// another type become empty or zero and do not stop the transform.
bool ReadProductFacts(LibmsiDatabase* database, ProductFacts& facts, GError** error) {
  GRef<LibmsiSummaryInfo> summary(libmsi_summary_info_new(database, 0, error));
  if (!summary) return false;
  auto text = [&](LibmsiProperty id) {
    if (libmsi_summary_info_get_property_type(summary.Get(), id, nullptr) != LIBMSI_PROPERTY_TYPE_STRING) return std::string();
    const gchar* value = libmsi_summary_info_get_string(summary.Get(), id, nullptr);
    return std::string(value != nullptr ? value : "");
  };
  auto integer = [&](LibmsiProperty id) {
    if (libmsi_summary_info_get_property_type(summary.Get(), id, nullptr) != LIBMSI_PROPERTY_TYPE_INT) return 0;
    return libmsi_summary_info_get_int(summary.Get(), id, nullptr);
  };
  facts.platformAndLanguage = text(LIBMSI_PROPERTY_TEMPLATE);
  facts.installerVersion = integer(LIBMSI_PROPERTY_VERSION);
  facts.codepage = integer(LIBMSI_PROPERTY_CODEPAGE);
  facts.productCode = PackagePropertyValue(database, "ProductCode");
  facts.productVersion = PackagePropertyValue(database, "ProductVersion");
  facts.upgradeCode = PackagePropertyValue(database, "UpgradeCode");
  return true;
}

}  // namespace

std::uint32_t MsiCreateTransformSummaryInfo(MSIHANDLE database, MSIHANDLE reference, const wchar_t* transformFile,
                                            int errorConditions, int validation) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    // The reference is the state before the transform and the database the state after it;
    // swapping them would reverse the product codes written below.
    Database* target = Find<Database>(database);
    Database* base = Find<Database>(reference);
    if (target == nullptr || base == nullptr) return Win32::ERROR_INVALID_HANDLE;
    if (transformFile == nullptr) return Win32::ERROR_INVALID_PARAMETER;
    const std::string path = HostPath(transformFile);
    if (std::uint32_t missing = MissingFileCode(path); missing != 0) return Fail(missing);

    ProductFacts targetFacts;
    ProductFacts baseFacts;
    ErrorHolder error;
    // The second read is skipped once the first has failed, so the error that is reported belongs
    // to the read that set it.
    if (!ReadProductFacts(target->database.Get(), targetFacts, &error.error) ||
        !ReadProductFacts(base->database.Get(), baseFacts, &error.error)) {
      return Fail(ResultFromError(error.error, Win32::ERROR_FUNCTION_FAILED), error.error);
    }

    // Read completely into memory, because the same path is truncated for writing at the end.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const Detail::MemorySource source(bytes);
    Detail::CompoundFile transform;
    // Reading through buffer iterators does not mark the stream at its end, so the test on it
    // catches a file that could not be opened.
    if (!in || !transform.Open(source)) return Fail(Win32::ERROR_OPEN_FAILED);
    // The whole tree is kept, sub-storages included; only the summary is new.
    CompoundStorage root;
    // The root's class tells a transform from an ordinary database, which is also a compound file.
    if (!ReadCompoundStorage(transform, 0, root) || root.clsid != kTransformClass) return Fail(Win32::ERROR_OPEN_FAILED);
    std::vector<CompoundStream>& streams = root.streams;
    // An earlier summary must go before the new one is added, or BuildCompoundFile would refuse
    // the two equal names.
    std::erase_if(streams, [](const CompoundStream& stream) { return stream.name == kSummaryStreamName; });

    const std::string upgradeCode = !targetFacts.upgradeCode.empty() ? targetFacts.upgradeCode : baseFacts.upgradeCode;
    // The revision number joins old product, new product and upgrade code: {A} 1.0.0 turning into
    // {B} 1.1.0 with upgrade code {U} gives {A}1.0.0;{B}1.1.0;{U}. Template is the platform and
    // language before, last author the same after. The page count is the higher installer version,
    // at least 200. The character count packs validation into the upper 16 bits and the error
    // conditions into the lower: 2 and 1 give 0x00020001.
    std::map<std::uint32_t, SummaryValue> properties{
        {Win32::PID_CODEPAGE, baseFacts.codepage},
        {Win32::PID_TITLE, std::string("Transform")},
        {Win32::PID_TEMPLATE, baseFacts.platformAndLanguage},
        {Win32::PID_LASTAUTHOR, targetFacts.platformAndLanguage},
        {Win32::PID_REVNUMBER, baseFacts.productCode + baseFacts.productVersion + ';' + targetFacts.productCode +
                                   targetFacts.productVersion + ';' + upgradeCode},
        {Win32::PID_PAGECOUNT, std::max<std::int32_t>({baseFacts.installerVersion, targetFacts.installerVersion,
                                                       static_cast<std::int32_t>(kDefaultInstallerVersion)})},
        {Win32::PID_CHARCOUNT, static_cast<std::int32_t>((static_cast<std::uint32_t>(validation) << 16) |
                                                         (static_cast<std::uint32_t>(errorConditions) & 0xFFFF))},
    };
    // This adds to root through the reference above. The stream needs no sorted place, since the
    // writer orders directory entries itself.
    streams.push_back({kSummaryStreamName, BuildSummaryStream(properties)});

    // Built in memory before the file is opened for writing, so a tree that cannot be written
    // leaves the transform untouched.
    std::string file;
    if (!BuildCompoundFile(root, file)) return Fail(Win32::ERROR_FUNCTION_FAILED);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    // Closing flushes what is still buffered, so it has to come before the final test for that
    // test to catch a late write error.
    out.close();
    return out ? Win32::ERROR_SUCCESS : Fail(Win32::ERROR_WRITE_FAULT);
  });
}

}  // namespace Platform
