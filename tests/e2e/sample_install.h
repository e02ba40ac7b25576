#pragma once

// The command line of an unattended installation of a sample set, how its
// report file ends, and the products it installs with their files.

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/build_paths.h"
#include "support/file_text.h"

namespace E2E {

// Distinctive enough that no other text of a log holds it.
inline constexpr char kSampleToken[] = "tok-7Qx2-Zv9w-Lm4K";

// The report file is left out when none is named.
inline std::vector<std::string> SampleInstallArguments(const std::string& files, const std::string& report = "") {
  std::vector<std::string> arguments = {"--quiet", "--installation-files=" + files,
                                        std::string("--reg-token=") + kSampleToken, "--reg-address=https://cloud.test"};
  if (!report.empty()) arguments.push_back("--report-file=" + report);
  return arguments;
}

// The last line of a text whose lines end in CR LF or LF.
inline std::string LastLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text.substr(text.find_last_of('\n') + 1);
}

inline constexpr char kSuccessLine[] = "[Result] Success [Code] 0 [Description] ";

// The product codes of the first set's packages, AgentCore, AgentForWindows
// and TrayMonitor, one after the other.
inline constexpr char kSampleProductCodes[] =
    "{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4A01}{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4B01}{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4C01}";

// A product of the sample set: its package, its name, its features, and the
// files it installs (Windows path, and the source under samples/payload).
struct SampleProduct {
  const char* package;
  const char* name;
  std::vector<std::string> features;
  std::vector<std::pair<std::wstring, std::string>> files;
};

// The set's products in the order of its packages: AgentCore,
// AgentForWindows, TrayMonitor.
inline const std::vector<SampleProduct>& SampleSetProducts() {
  static const std::vector<SampleProduct> products = {
      {"AgentCore.msi",
       "Orva Agent Core",
       {"AgentCore", "CommandLine"},
       {{L"C:\\Program Files\\Quorbel\\AgentCore\\agent_core.cfg", "AgentCore/agent_core.cfg"},
        {L"C:\\Program Files\\Quorbel\\AgentCore\\README.txt", "AgentCore/README.txt"},
        {L"C:\\Program Files\\Quorbel\\AgentCore\\cli\\orva-cli.txt", "AgentCore/cli/orva-cli.txt"},
        {L"C:\\Windows\\System32\\orva_core_helper.dll", "AgentCore/orva_core_helper.dll"}}},
      {"AgentForWindows.msi",
       "Orva Agent for Windows",
       {"AgentForWindows", "AgentForSql"},
       {{L"C:\\Program Files\\Quorbel\\AgentForWindows\\agent_windows.cfg", "AgentForWindows/agent_windows.cfg"},
        {L"C:\\Program Files\\Quorbel\\AgentForWindows\\backup_plan.xml", "AgentForWindows/backup_plan.xml"},
        {L"C:\\Program Files\\Quorbel\\AgentForWindows\\README.txt", "AgentForWindows/README.txt"},
        {L"C:\\Program Files\\Quorbel\\AgentForWindows\\Sql\\agent_sql.cfg", "AgentForWindows/sql/agent_sql.cfg"}}},
      {"TrayMonitor.msi",
       "Orva Tray Monitor",
       {"TrayMonitor"},
       {{L"C:\\Program Files\\Quorbel\\TrayMonitor\\tray_monitor.cfg", "TrayMonitor/tray_monitor.cfg"},
        {L"C:\\Program Files\\Quorbel\\TrayMonitor\\icons.txt", "TrayMonitor/icons.txt"}}}};
  return products;
}

// The sources of the product's files that are not on the machine with
// their bytes, and of those that are there at all; hostPath gives a Windows
// path's host path on the machine.
using HostPathOf = std::function<std::string(const std::wstring&)>;
inline std::vector<std::string> FilesNotWhole(const SampleProduct& product, const HostPathOf& hostPath) {
  std::vector<std::string> sources;
  for (const auto& [path, source] : product.files) {
    const std::string host = hostPath(path);
    if (!TestSupport::PathExists(host) ||
        TestSupport::ReadFile(host) != TestSupport::ReadFile(TestSupport::SourceDir() + "/samples/payload/" + source))
      sources.push_back(source);
  }
  return sources;
}
inline std::vector<std::string> FilesPresent(const SampleProduct& product, const HostPathOf& hostPath) {
  std::vector<std::string> sources;
  for (const auto& [path, source] : product.files) {
    if (TestSupport::PathExists(hostPath(path))) sources.push_back(source);
  }
  return sources;
}

// How `orva-machine products` lists the set's product (given its code) in
// the version, every feature local except the one named absent.
inline std::string SampleProductBlock(const std::string& code, const SampleProduct& product,
                                      const std::string& version, const char* absent = "") {
  std::string text = code + "  " + product.name + "  " + version + "\n";
  for (const std::string& feature : product.features)
    text += "    " + feature + (feature == absent ? "  absent\n" : "  local\n");
  return text;
}

// The products of the sample set in the version (given their codes, in the
// order of the set's packages), every feature local except the one named
// absent; one text per product, sorted, as ProductBlocks gives them.
inline std::vector<std::string> SampleProducts(const std::string& version, const std::string& codes, const char* absent = "") {
  std::vector<std::string> blocks;
  for (std::size_t i = 0; i < SampleSetProducts().size(); ++i)
    blocks.push_back(SampleProductBlock(codes.substr(i * 38, 38), SampleSetProducts()[i], version, absent));
  std::sort(blocks.begin(), blocks.end());
  return blocks;
}

// The products that `orva-machine products` lists, one text each, sorted.
inline std::vector<std::string> ProductBlocks(const std::string& listing) {
  std::vector<std::string> blocks;
  std::size_t start = 0;
  while (start < listing.size()) {
    std::size_t end = listing.find('\n', start);
    end = end == std::string::npos ? listing.size() : end + 1;
    if (listing[start] != ' ' || blocks.empty()) blocks.emplace_back();
    blocks.back() += listing.substr(start, end - start);
    start = end;
  }
  std::sort(blocks.begin(), blocks.end());
  return blocks;
}

}  // namespace E2E
