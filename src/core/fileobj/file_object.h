#pragma once

// The file-object model: every file of the program is read and written
// through these interfaces. Objects never throw. A failing operation records
// a pending error; while one is pending, file operations do nothing and answer
// their neutral value (0, false), so a failed object stays failed until the
// caller takes the error with TakeLastError(). Objects are used by one thread
// at a time.
//
// Every interface derives virtually from file_object, so an object that
// implements several of them keeps exactly one pending error.

#include "core/error/error.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// An IOCTL request record; each request type begins with this field. The code
// is four ASCII letters in memory order (the first letter in the lowest byte).
struct ioctl_request {
  std::uint32_t code;
};

constexpr std::uint32_t MakeIoctlCode(const char (&letters)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(letters[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(letters[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(letters[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(letters[3])) << 24;
}

// The base of every file object: holds the pending error (an error is
// pending when it is set: not empty and its code not 0). TakeLastError()
// returns it and leaves the object without error.
class file_object : public Common::ErrorHolder {
 public:
  file_object() = default;
  file_object(const file_object&) = delete;
  file_object& operator=(const file_object&) = delete;
  virtual ~file_object() = default;

  // Answers a request by writing into its record; success clears the pending
  // error, failure or an unknown code records one. Objects hand the codes they
  // do not know to their base. Default: records "The operation is not
  // supported." (0x4000E) unless an error is already pending.
  virtual void IOCTL(ioctl_request& request);
};

// Input: Read delivers up to `size` bytes and reports the count, 0 at the end
// of the data; a short count with no pending error means the end was reached.
class i_file : public virtual file_object {
 public:
  virtual void Read(void* buffer, std::size_t size, std::size_t& count) = 0;

  // Reads exactly `size` bytes with one Read: when no error is pending
  // afterwards and fewer bytes came, records "The end of the file has been
  // reached." (0x40002).
  void Read(void* buffer, std::size_t size);
};

// Output: Write reports the count written; Flush pushes buffered data out.
class o_file : public virtual file_object {
 public:
  virtual void Write(const void* buffer, std::size_t size, std::size_t& count) = 0;
  virtual void Flush() {}

  // Writes all `size` bytes with one Write: when no error is pending afterwards
  // and fewer bytes went, records "The disk is full." (0x40004). Returns (a
  // copy of) the pending error.
  Common::Error Write(const void* buffer, std::size_t size);
};

// A file with a size that can be read again from its beginning.
class sized_file : public virtual file_object {
 public:
  virtual void Rewind() = 0;
  virtual std::uint64_t Size() = 0;
};

// Sized input.
class si_file : public virtual i_file, public virtual sized_file {};

// Positioning. Each seek returns the new position, 0 when it fails; SeekRel
// moves from the current position, SeekEnd from the end (delta normally 0 or
// negative).
class raccess_file : public virtual sized_file {
 public:
  virtual std::uint64_t Seek(std::uint64_t position) = 0;
  virtual std::uint64_t SeekRel(std::int64_t delta) = 0;
  virtual std::uint64_t SeekEnd(std::int64_t delta) = 0;
  // Releases a range locked by LockShared or LockExclusive. Default: not
  // supported.
  virtual void Unlock(std::uint64_t offset, std::uint64_t length);

  // Seek(0).
  void Rewind() override;
  // The end position; the current position is kept.
  std::uint64_t Size() override;
};

// Random-access input.
class ri_file : public virtual si_file, public virtual raccess_file {
 public:
  // Locks a byte range for reading; with `wait` blocks until it is free,
  // without it fails at once. Default: not supported.
  virtual void LockShared(std::uint64_t offset, std::uint64_t length, bool wait);
};

// Random-access output.
class ro_file : public virtual o_file, public virtual raccess_file {
 public:
  // Sets the file's length (shorter or longer).
  virtual void Truncate(std::uint64_t size) = 0;
  // Locks a byte range for writing; see LockShared. Default: not supported.
  virtual void LockExclusive(std::uint64_t offset, std::uint64_t length, bool wait);
};

// Random-access input and output.
class rio_file : public virtual ri_file, public virtual ro_file {};

// Names one entry of one directory; meaningful only to that directory (and
// its re-openings) while it lives.
class file_identifier {
 public:
  virtual ~file_identifier() = default;
  virtual std::unique_ptr<file_identifier> Clone() const = 0;
};
