#pragma once

// Reply bodies of a host's block-list service for the stand-in: an acquired
// lease and one region of a disk file's block map.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace VsphereTest {

struct BlockMapExtent {
  std::int64_t logicalStart = 0;
  std::int64_t physicalStart = 0;
  std::int64_t length = 0;
  bool readOnly = false;
  bool lazyZero = false;
};

// One map entry: the storage element and its extents.
using BlockMapEntry = std::pair<std::string, std::vector<BlockMapExtent>>;

// A lease reply; no leaseTimeout element when timeoutSeconds is negative.
inline std::string AcquireLeaseReply(const std::string& leaseId, int timeoutSeconds = -1) {
  std::string body = "<AcquireLeaseResponse xmlns=\"urn:vim25\"><returnval><lease type=\"HostDiskManagerLease\">" +
                     leaseId + "</lease>";
  if (timeoutSeconds >= 0) body += "<leaseTimeout>" + std::to_string(timeoutSeconds) + "</leaseTimeout>";
  return body + "</returnval></AcquireLeaseResponse>";
}

// The map of the region [mapStart, mapStart + mapLength) of a disk of `size` bytes.
inline std::string MapRegionReply(const std::vector<BlockMapEntry>& map, std::int64_t size, std::int64_t mapStart,
                                  std::int64_t mapLength) {
  const auto flag = [](bool value) { return value ? std::string("true") : std::string("false"); };
  std::string body = "<LeaseMapDiskRegionResponse xmlns=\"urn:vim25\"><returnval>";
  for (const auto& [element, extents] : map) {
    // The element is text: escape what XML would read as markup.
    std::string escaped;
    for (const char c : element) escaped += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    body += "<map><element>" + escaped + "</element>";
    for (const BlockMapExtent& e : extents) {
      body += "<extent><logicalStart>" + std::to_string(e.logicalStart) + "</logicalStart><physicalStart>" +
              std::to_string(e.physicalStart) + "</physicalStart><length>" + std::to_string(e.length) +
              "</length><readOnly>" + flag(e.readOnly) + "</readOnly><lazyZero>" + flag(e.lazyZero) +
              "</lazyZero></extent>";
    }
    body += "</map>";
  }
  return body + "<size>" + std::to_string(size) + "</size><granularity>512</granularity><minBlockSize>512" +
         "</minBlockSize><provisionBlockSize>1048576</provisionBlockSize><mapStart>" + std::to_string(mapStart) +
         "</mapStart><mapLength>" + std::to_string(mapLength) + "</mapLength></returnval></LeaseMapDiskRegionResponse>";
}

}  // namespace VsphereTest
