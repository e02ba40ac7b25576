#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "installer/domain/inspection/inspector.h"

// Inspectors kept by id, so that each named check is made once per run.
namespace EnterpriseInstaller {

inline constexpr std::uint32_t kInspectorNotFoundCode = 0x624E83;

class InspectorRepository {
 public:
  InspectorRepository() = default;
  InspectorRepository(const InspectorRepository&) = delete;
  InspectorRepository& operator=(const InspectorRepository&) = delete;
  virtual ~InspectorRepository() = default;
  virtual bool Contains(const std::wstring& id) const = 0;
  // An id that is not stored raises 0x624E83.
  virtual std::shared_ptr<Inspector> GetById(const std::wstring& id) const = 0;
  // The first inspector stored under an id stays; an empty one raises 0x624E20.
  virtual void Add(const std::wstring& id, std::shared_ptr<Inspector> inspector) = 0;
};

class MemoryInspectorRepository : public InspectorRepository {
 public:
  bool Contains(const std::wstring& id) const override;
  std::shared_ptr<Inspector> GetById(const std::wstring& id) const override;
  void Add(const std::wstring& id, std::shared_ptr<Inspector> inspector) override;

 private:
  std::map<std::wstring, std::shared_ptr<Inspector>> inspectors_;
};

}  // namespace EnterpriseInstaller
