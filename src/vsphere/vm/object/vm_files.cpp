// The machine object's file list: the host's file layout read live, one
// file object copied out of each entry.

#include <utility>
#include <vector>

#include "vsphere/conversion/machine_config/machine_reads.h"
#include "vsphere/vm/object/vix_virtual_machine_impl.h"

namespace VirtualWareRaw {
namespace {

class VixFileImpl final : public VixFile, public Cloner<VixFileImpl> {
 public:
  explicit VixFileImpl(const MachineFileRecord& entry) : size_(entry.size), name_(entry.name), type_(entry.type) {}

  std::unique_ptr<VixFileImpl> Clone() override { return std::make_unique<VixFileImpl>(*this); }
  const std::string& GetName() override { return name_; }
  const std::string& GetType() override { return type_; }
  std::int64_t GetSize() override { return size_; }

 private:
  std::int64_t size_;
  std::string name_;
  std::string type_;
};

}  // namespace

std::unique_ptr<Iterator<VixFile>> VixVirtualMachineImpl::GetFiles() {
  const std::vector<MachineFileRecord> entries = ReadMachineFiles(*this);
  std::vector<VixFileImpl> files(entries.begin(), entries.end());
  return std::make_unique<ObjectsArrayIterator<VixFile, VixFileImpl>>(std::move(files));
}

}  // namespace VirtualWareRaw
