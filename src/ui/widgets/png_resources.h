#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The "PNG_IMAGE" resources compiled into the program (the build draws them
// from resources/images/placeholders.txt).
namespace WTLWidgets {

struct PngResource {
  std::uint32_t id;
  const unsigned char* data;
  std::size_t size;
};

// Every resource, by ascending id.
std::span<const PngResource> GetPngResources();

// The resource reader of the program: the bytes of the "PNG_IMAGE" resource
// of that id; false for another type or an id the program does not carry.
bool ReadProgramResource(std::wstring_view type, std::uint32_t id, std::string& bytes);

}  // namespace WTLWidgets
