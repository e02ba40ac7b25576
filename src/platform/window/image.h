#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A picture in memory: premultiplied ARGB pixels, row by row, as cairo and
// GDI+ keep them. A default image is 0 x 0 and draws nothing.
namespace Platform {

class Image {
 public:
  Image() = default;
  Image(std::int32_t width, std::int32_t height);  // transparent; negative sizes give 0 x 0

  std::int32_t Width() const noexcept { return width_; }
  std::int32_t Height() const noexcept { return height_; }
  bool IsEmpty() const noexcept { return width_ == 0 || height_ == 0; }
  // 0 outside the image.
  std::uint32_t Pixel(std::int32_t x, std::int32_t y) const noexcept;
  std::uint32_t* Data() noexcept { return pixels_.data(); }
  const std::uint32_t* Data() const noexcept { return pixels_.data(); }

 private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// Decodes PNG bytes; false (image untouched) for anything that is not a PNG
// of at most 16384 x 16384 pixels.
bool DecodePng(const void* data, std::size_t size, Image& image);
// False when the file cannot be written; an empty image cannot be saved.
bool SavePng(const Image& image, const std::string& path);

// The colour of a premultiplied pixel turned back into plain ARGB.
std::uint32_t Unpremultiply(std::uint32_t pixel) noexcept;

}  // namespace Platform
