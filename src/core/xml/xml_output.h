#pragma once

// The XML writers' output: bytes are gathered and handed to the file in
// blocks with o_file::Write (a short write records "The disk is full.").

#include "core/fileobj/file_object.h"

#include <string>
#include <string_view>

namespace Xml {

class XmlOutput {
 public:
  explicit XmlOutput(o_file& file) : file_(file) {}
  XmlOutput(const XmlOutput&) = delete;
  XmlOutput& operator=(const XmlOutput&) = delete;
  ~XmlOutput() { Flush(); }

  void Put(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= kBlockSize) Flush();
  }
  void Put(char byte) { Put(std::string_view(&byte, 1)); }

  void Flush() {
    if (!buffer_.empty()) file_.Write(buffer_.data(), buffer_.size());
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kBlockSize = 32768;

  o_file& file_;
  std::string buffer_;
};

}  // namespace Xml
