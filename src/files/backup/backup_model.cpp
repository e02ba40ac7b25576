/*
 * Allocates zero-filled buffers for backup data and copies memory into them through the factory,
 * so an overriding factory controls the allocation.
 */
#include "files/backup/backup_model.h"

#include <cstring>

std::unique_ptr<raw_data> file_backup_raw_data_factory::Create(std::uint64_t n) {
  auto buffer = std::make_unique<raw_data>();
  buffer->bytes = std::make_unique<std::uint8_t[]>(n);
  buffer->size = n;
  buffer->capacity = n;
  return buffer;
}

std::unique_ptr<raw_data> MakeRawData(file_backup_raw_data_factory& factory, const void* bytes, std::uint64_t n) {
  std::unique_ptr<raw_data> buffer = factory.Create(n);
  // A null buffer from an overriding factory is passed on to the caller.
  if (buffer && bytes != nullptr && n != 0) std::memcpy(buffer->data(), bytes, n);
  return buffer;
}
