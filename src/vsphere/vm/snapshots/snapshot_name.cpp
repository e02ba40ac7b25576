#include "vsphere/vm/snapshots/snapshot_name.h"

#include <cstdio>

namespace VirtualWareRaw {

std::string GeneratedSnapshotName(std::time_t now) {
  static constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm utc{};
  // A time whose year does not fit the structure makes gmtime_r fail. The cleared fields then
  // still give a printable name, "Quorbel_Sun Jan  0 00:00:00 1900" and the line feed.
  if (gmtime_r(&now, &utc) == nullptr) utc = std::tm{};
  // asctime's layout, written here because asctime overruns its buffer on
  // years past 9999.
  char text[64];
  // The width in %3d supplies the space before the day, so 5 prints as two spaces and a 5. The
  // year is widened before 1900 is added, which keeps a huge tm_year from overflowing int.
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %lld\n", kWeekdays[utc.tm_wday % 7],
                kMonths[utc.tm_mon % 12], utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<long long>(utc.tm_year) + 1900);
  return std::string("Quorbel_") + text;
}

}  // namespace VirtualWareRaw
