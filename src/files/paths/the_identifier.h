#pragma once

// The identifier of the Windows directories: an entry's name and optional
// opaque bytes in one immutable reference-counted block that every clone
// shares, so cloning never copies the name. All identifiers with an empty
// name and no bytes share one static block that is never freed.

#include "core/fileobj/file_object.h"

#include <cstdint>
#include <memory>

class the_identifier final : public file_identifier {
 public:
  // Null when the block cannot be allocated. A null name counts as empty.
  static std::unique_ptr<the_identifier> Make(const wchar_t* name, const void* bytes = nullptr,
                                              std::uint32_t count = 0);
  ~the_identifier() override;

  std::unique_ptr<file_identifier> Clone() const override;

  const wchar_t* Name() const noexcept;
  // Null when there are none.
  const std::uint8_t* Bytes() const noexcept;
  std::uint32_t ByteCount() const noexcept;

  // The identifier behind a file_identifier, or null when it is another kind.
  static const the_identifier* From(const file_identifier* identifier) noexcept;

  struct Block;

 private:
  explicit the_identifier(Block* block) noexcept : block_(block) {}

  Block* block_;
};
