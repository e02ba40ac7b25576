/*
 * Keeps the process-wide unit name behind a mutex.
 */
#include "agent/transfer/library_settings.h"

#include <mutex>

namespace Tlv {
namespace {

struct UnitName {
  std::mutex lock;
  std::string name;
};

UnitName& Unit() {
  static UnitName unit;
  return unit;
}

}  // namespace

void SetUnitName(const std::string& name) {
  std::lock_guard<std::mutex> guard(Unit().lock);
  Unit().name = name;
}

std::string GetUnitName() {
  std::lock_guard<std::mutex> guard(Unit().lock);
  // The copy is made before the guard releases the lock, so a concurrent SetUnitName cannot change
  // it midway.
  return Unit().name;
}

}  // namespace Tlv
