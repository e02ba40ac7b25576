#include "files/paths/file_utilities.h"

#include "core/fileobj/file_object_errors.h"
#include "core/system/md5.h"
#include "files/paths/file_ioctl.h"

#include <deque>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

bool IsSuccess(const Common::Error& error) {
  return !error.IsSet() || !error.FindByCode(FileError::kAlreadyExists).IsEmpty();
}

std::unique_ptr<char[]> Buffer(std::uint64_t size) {
  return std::unique_ptr<char[]>(new (std::nothrow) char[size == 0 ? 1 : size]);
}

// The piece the system copies between two reports of the count.
constexpr std::uint64_t kSystemCopyPiece = std::uint64_t{4} << 20;

// Copies inside the system (ioctl_copy_from) for as long as the target
// supports it; `copied` grows per piece. What is left, if anything, goes
// through memory: even at its end the source is read once more, so that a
// file the system reports empty by mistake is still copied whole.
void CopyInSystem(i_file& source, o_file& target, std::uint64_t& copied) {
  if (source.HasError() || target.HasError()) return;
  ioctl_copy_from request;
  request.source = &source;
  request.size = kSystemCopyPiece;
  do {
    target.IOCTL(request);
    copied += request.copied;
  } while (request.supported && request.copied == request.size);
  // A target that does not know the request records that it is not supported.
  if (target.HasError()) target.TakeLastError();
}

// CreateDir(".") on the directory; its error taken.
Common::Error CreateSelf(rio_dir& directory) {
  directory.CreateDir(L".", nullptr);
  return directory.TakeLastError();
}

}  // namespace

Common::Error CalcMD5File(i_file* file, std::uint8_t digest[16], std::uint64_t blockSize) {
  if (file == nullptr) return FileError::Make(COMMON_ERROR_LOCATION, FileError::kReadFailed);
  auto buffer = Buffer(blockSize);
  if (!buffer) return FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory);
  Common::Md5 md5;
  for (;;) {
    std::size_t count = 0;
    file->Read(buffer.get(), blockSize, count);
    if (file->HasError()) return file->TakeLastError();
    if (count != 0) md5.Update(buffer.get(), count);
    if (count != blockSize) break;
  }
  md5.Final(digest);
  return {};
}

Common::Error CreateDirRecursive(rio_dir* directory) {
  if (directory->GetSelfIterator()) return {};
  std::unique_ptr<rio_dir> parent(directory->OpenDir(L".."));
  Common::Error error = CreateSelf(*directory);
  if (IsSuccess(error)) return {};

  // The missing directories from the nearest to the parent that exists down
  // to the one asked for (which belongs to the caller).
  std::deque<std::unique_ptr<rio_dir>> missing;
  auto at = [&](std::size_t i) { return i < missing.size() ? missing[i].get() : directory; };
  while (parent != nullptr) {
    if (parent->GetRelation(at(0)) != 1 || parent->GetSystemPath().empty()) break;
    error = CreateSelf(*parent);
    if (IsSuccess(error)) {
      for (std::size_t i = 0; i <= missing.size(); ++i) {
        error = CreateSelf(*at(i));
        if (!IsSuccess(error)) break;
      }
      break;
    }
    std::unique_ptr<rio_dir> next(parent->OpenDir(L".."));
    missing.push_front(std::move(parent));
    parent = std::move(next);
  }
  return IsSuccess(error) ? Common::Error() : error;
}

Common::Error RemoveDirRecursive(rio_dir* top, bool keepTop) {
  struct Entry {
    rio_dir* directory;  // owned, except the top
    bool visited;
  };
  std::vector<Entry> stack{{top, false}};  // the front is the back of the vector
  Common::Error result;
  // Only the first error is taken; later ones stay pending on their objects.
  auto keep = [&result](file_object& object) {
    if (!result.IsSet() && object.HasError()) result = object.TakeLastError();
  };

  while (!stack.empty()) {
    Entry& entry = stack.back();
    rio_dir* directory = entry.directory;
    if (!entry.visited) {
      entry.visited = true;
      std::unique_ptr<i_dir::iterator> listing = directory->GetIterator();
      if (!listing) {
        keep(*directory);
        continue;
      }
      std::vector<std::wstring> files;
      std::vector<Entry> found;
      for (;; listing->Next()) {
        if (listing->HasError()) {
          if (listing->GetLastError().GetCode() != FileError::kEndOfFile) {
            // The walk of this directory cannot go on: this error wins.
            result = FileError::Make(COMMON_ERROR_LOCATION, FileError::kInvalidFileObject);
            result.SetCause(listing->TakeLastError());
          }
          break;
        }
        const std::uint32_t type = listing->GetType();
        if (type == FileType::kDirectory || type == FileType::kJunction || type == FileType::kDirectoryLink) {
          if (rio_dir* child = directory->OpenDir(listing.get())) {
            // Links and junctions are removed as entries, their contents left alone.
            found.push_back({child, type != FileType::kDirectory});
          } else {
            keep(*directory);
          }
        } else if (type < FileType::kDirectory) {
          files.emplace_back(listing->GetName());
        }
      }
      listing.reset();
      stack.insert(stack.end(), found.begin(), found.end());
      for (auto name = files.rbegin(); name != files.rend(); ++name) {
        directory->Remove(name->c_str());
        keep(*directory);
      }
      continue;
    }
    stack.pop_back();
    if (stack.empty() && keepTop) break;
    directory->RemoveDir(L".");
    keep(*directory);
    if (directory != top) delete directory;
  }
  return result;
}

Common::Error SimpleCopyFile(i_file* source, o_file* target, std::uint64_t& copied, std::uint64_t blockSize) {
  copied = 0;
  if (source == nullptr) return FileError::Make(COMMON_ERROR_LOCATION, FileError::kReadFailed);
  if (target == nullptr) return FileError::Make(COMMON_ERROR_LOCATION, FileError::kWriteFailed);
  CopyInSystem(*source, *target, copied);
  auto buffer = Buffer(blockSize);
  if (!buffer) return FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory);
  for (;;) {
    std::size_t count = 0;
    source->Read(buffer.get(), blockSize, count);
    if (source->HasError()) return source->TakeLastError();
    if (count == 0) return {};
    target->Write(buffer.get(), count);
    if (target->HasError()) return target->TakeLastError();
    copied += count;
    if (count != blockSize) return {};
  }
}

namespace FileUtils {

Common::Error CopyWholeFile(i_file* source, o_file* target, std::uint64_t blockSize) {
  std::uint64_t copied = 0;
  return SimpleCopyFile(source, target, copied, blockSize);
}

}  // namespace FileUtils
