#pragma once

// The command line of an unattended installation of a sample set, and how
// its report file ends.

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace E2E {

// Distinctive enough that no other text of a log holds it.
inline constexpr char kSampleToken[] = "tok-7Qx2-Zv9w-Lm4K";

inline std::vector<std::string> SampleInstallArguments(const std::string& files, const std::string& report) {
  return {"--quiet", "--installation-files=" + files, std::string("--reg-token=") + kSampleToken,
          "--reg-address=https://cloud.test", "--report-file=" + report};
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

// The products of the sample set in the version (given their codes, in the
// order of the set's packages), every feature local except the one named
// absent; one text per product, sorted, as ProductBlocks gives them.
inline std::vector<std::string> SampleProducts(const std::string& version, const std::string& codes, const char* absent = "") {
  std::vector<std::string> blocks;
  for (const auto& [code, name, features] : std::vector<std::tuple<std::string, std::string, std::vector<std::string>>>{
           {codes.substr(0, 38), "Orva Agent Core", {"AgentCore", "CommandLine"}},
           {codes.substr(38, 38), "Orva Agent for Windows", {"AgentForWindows", "AgentForSql"}},
           {codes.substr(76, 38), "Orva Tray Monitor", {"TrayMonitor"}}}) {
    std::string text = code + "  " + name + "  " + version + "\n";
    for (const std::string& feature : features) text += "    " + feature + (feature == absent ? "  absent\n" : "  local\n");
    blocks.push_back(text);
  }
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
