/*
 * Converts between PNG data and images of 32-bit premultiplied pixels by way of cairo. Decoding
 * reads the size from the header, lets cairo decode from memory, then copies the pixels row by
 * row. Saving hands cairo the image's own pixels.
 */
#include "platform/window/image.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace Platform {

namespace {

// At this limit one copy of the pixels takes 16384 * 16384 * 4 bytes, or 1 GiB.
constexpr std::int32_t kMaxSide = 16384;

// The bytes are borrowed from the caller of DecodePng; offset never exceeds size.
struct ReadState {
  const unsigned char* data;
  std::size_t size;
  std::size_t offset;
};

cairo_status_t ReadBytes(void* closure, unsigned char* out, unsigned int length) {
  auto* state = static_cast<ReadState*>(closure);
  // Cairo wants all the bytes asked for or an error. Comparing with what is left cannot wrap, as
  // offset stays within size.
  if (state->size - state->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, state->data + state->offset, length);
  state->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

// Width and height are big-endian at bytes 16 and 20, so 24 bytes are enough: 00 00 01 00 reads as
// 256.
bool ReadSize(const unsigned char* data, std::size_t size, std::uint32_t& width, std::uint32_t& height) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 24 || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  auto be = [&](std::size_t at) {
    return (std::uint32_t(data[at]) << 24) | (std::uint32_t(data[at + 1]) << 16) | (std::uint32_t(data[at + 2]) << 8) | data[at + 3];
  };
  width = be(16);
  height = be(20);
  return true;
}

}  // namespace

// A side of zero or less leaves the image empty; otherwise the pixels start fully transparent.
Image::Image(std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

std::uint32_t Image::Pixel(std::int32_t x, std::int32_t y) const noexcept {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

bool DecodePng(const void* data, std::size_t size, Image& image) {
  auto* bytes = static_cast<const unsigned char*>(data);
  std::uint32_t width = 0, height = 0;
  // The header is checked first, so a hostile size never reaches the decoder.
  if (!bytes || !ReadSize(bytes, size, width, height)) return false;
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
  ReadState state{bytes, size, 0};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadBytes, &state);
  bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    // Cairo may decode to another pixel format, so the picture is redrawn as ARGB32. The SOURCE
    // operator replaces the target instead of blending, which keeps alpha as it is.
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(argb);
    Image decoded(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    const unsigned char* src = cairo_image_surface_get_data(argb);
    int stride = cairo_image_surface_get_stride(argb);
    for (std::uint32_t y = 0; y < height; ++y) {
      // Copied by rows, as cairo's stride may be wider than the pixels of a row.
      std::memcpy(decoded.Data() + y * width, src + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride), width * 4);
    }
    cairo_surface_destroy(argb);
    // Assigned only after decoding succeeded, so a failure leaves the caller's image unchanged.
    image = std::move(decoded);
  }
  cairo_surface_destroy(surface);
  return ok;
}

bool SavePng(const Image& image, const std::string& path) {
  if (image.IsEmpty()) return false;
  // The surface uses the image's pixels without a copy, so the image has to outlive it. The cast
  // is there because cairo takes a mutable pointer; writing the PNG only reads.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.Data())), CAIRO_FORMAT_ARGB32,
      image.Width(), image.Height(), image.Width() * 4);
  bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

// Adding a / 2 rounds to nearest, and the minimum catches channels larger than alpha. For
// 0x80400000, red is (64 * 255 + 64) / 128 = 128, giving 0x80800000.
std::uint32_t Unpremultiply(std::uint32_t pixel) noexcept {
  std::uint32_t a = pixel >> 24;
  if (a == 0) return 0;
  if (a == 255) return pixel;
  auto channel = [&](int shift) { return std::min<std::uint32_t>(255, (((pixel >> shift) & 0xFF) * 255 + a / 2) / a); };
  return (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

}  // namespace Platform
