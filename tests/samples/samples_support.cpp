/*
 * Locates the sample files under the build's samples folder, reads them and runs the tools that
 * inspect them. Paths grow from FilesDir through File and end in ReadBytes. ReadUnits parses such
 * a file and turns each record into a map, while ExportTable takes its text from RunTool and cuts
 * it into rows and cells. Wide text from the XML reader and the list splitter becomes UTF-8 before
 * callers see it.
 */
#include "samples/samples_support.h"


#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/strings/text_conversion.h"
#include "core/strings/token_escaped_list.h"
#include "core/xml/xml_reader.h"
#include "support/build_paths.h"
#include "support/fake_files.h"
#include "support/file_text.h"
#include "support/spawn.h"

namespace SamplesTest {
namespace {

std::string Utf8(const std::wstring& text) { return Common::WideToUtf8String(text); }

}  // namespace

std::string FilesDir() { return TestSupport::SamplesDir() + "/files"; }
std::string CaDir() { return TestSupport::SamplesDir() + "/ca"; }
std::string File(const std::string& name) { return FilesDir() + "/" + name; }

std::string ReadBytes(const std::string& path) { return TestSupport::ReadFile(path); }

TestSupport::PeerProblem MissingTool(std::initializer_list<std::string> tools) {
  return TestSupport::RequirePrograms(tools);
}

Output RunTool(const std::vector<std::string>& arguments, const std::string& folder) {
  TestSupport::SpawnOptions options;
  // The default folder is what lets callers name a package without its path.
  options.folder = folder.empty() ? FilesDir() : folder;
  const TestSupport::ProgramResult result = TestSupport::RunProgram(arguments, options);
  // Standard error comes after the whole of standard output, not interleaved as the tool wrote it.
  return {result.exitCode, result.output + result.errors};
}

std::vector<Unit> ReadUnits(const std::string& path) {
  const std::string bytes = ReadBytes(path);
  Testing::PieceInputFile file(bytes, bytes.size() + 1);
  std::unique_ptr<Xml::Node> root;
  int line = 0;
  int column = 0;
  std::vector<Unit> units;
  if (!Xml::ReadDocument(root, file, line, column)) {
    ADD_FAILURE() << path << " cannot be read: line " << line << ", column " << column;
    return units;
  }
  // Each step passes a null on, so a missing element at either level ends in the one failure
  // below.
  const Xml::Node* installer = root != nullptr ? root->FindChild("installer") : nullptr;
  const Xml::Node* db = installer != nullptr ? installer->FindChild("db") : nullptr;
  if (db == nullptr) {
    ADD_FAILURE() << path << " has no root/installer/db";
    return units;
  }
  for (const auto& record : db->children) {
    if (record->IsComment()) continue;
    Unit unit;
    for (const auto& field : record->children) {
      if (field->name != "field") continue;
      const auto name = field->attributes.find("name");
      const auto value = field->attributes.find("value");
      if (name == field->attributes.end() || value == field->attributes.end()) {
        // A bad field fails the test without ending the read, so the record's other fields are
        // still returned.
        ADD_FAILURE() << path << ": a field without name or value";
        continue;
      }
      unit[Utf8(name->second)] = Utf8(value->second);
    }
    units.push_back(unit);
  }
  return units;
}

std::vector<std::string> ListItems(const std::string& text) {
  std::vector<std::string> items;
  for (const std::wstring& item : Core::SplitEscapedList(Common::Utf8ToWString(text))) items.push_back(Utf8(item));
  return items;
}

std::vector<std::vector<std::string>> ExportTable(const std::string& package, const std::string& table) {
  std::vector<std::vector<std::string>> rows;
  const Output output = RunTool({"msiinfo", "export", package, table});
  if (output.status != 0) return rows;
  std::size_t start = 0;
  for (int line = 0; start < output.text.size(); ++line) {
    std::size_t end = output.text.find("\r\n", start);
    // A last line without CRLF runs to the end of the text; start then lands past the size and
    // ends the loop.
    if (end == std::string::npos) end = output.text.size();
    if (line >= 3) {  // names, types, table and keys come first
      std::vector<std::string> cells;
      const std::string text = output.text.substr(start, end - start);
      for (std::size_t from = 0;;) {
        const std::size_t tab = text.find('\t', from);
        // Without a further tab the count is huge and substr stops at the end of the line, giving
        // the last cell. Empty cells are kept: "a", tab, tab, "b" gives three cells, and an empty
        // line gives one.
        cells.push_back(text.substr(from, tab - from));
        if (tab == std::string::npos) break;
        from = tab + 1;
      }
      rows.push_back(cells);
    }
    start = end + 2;
  }
  return rows;
}

std::vector<std::string> ExpectedFiles() {
  return {"AgentCore.msi",   "AgentCore.msi.db", "AgentForWindows.msi", "AgentForWindows.msi.db",
          "AgentForWindows.cab", "TrayMonitor.msi", "TrayMonitor.msi.db", "OrvaRuntimeSetup.exe", "OrvaSetup32.zip",
          "resource.xml",    "ru/resource.xml",  "web-setup.xml"};
}

}  // namespace SamplesTest
