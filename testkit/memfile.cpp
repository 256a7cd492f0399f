/*
 * Serves a file's bytes from memory through the BlockFile callbacks and records the operations in
 * `log` with their results. Read, seek, tell and open first count the call, then ask their fault
 * whether that 1-based number is hit, so a fault can be aimed at one particular call. Reads and
 * seeks share `position_`, and their log entries keep its value from before the move. Opens create
 * child objects, which belong to the file that was asked.
 */
#include "memfile.h"

#include <cstring>

namespace rorar::test {

// OpenRtn is not given the object it came from. Names asked for by
// OpenByName are looked up in the files of the first MemFile alive on this
// thread (the test's root file); base names of OpenRelated in the files of
// the object that the record carries.
static thread_local MemFile *rootFile = nullptr;

MemFile::MemFile(std::vector<uint8_t> data, int32_t start)
    : data_(std::move(data)), position_(start) {
  // A later object becomes the root only if it is constructed while the slot is empty; objects
  // already alive are not promoted when the root is destroyed.
  if (rootFile == nullptr) {
    rootFile = this;
  }
}

MemFile::~MemFile() {
  if (rootFile == this) {
    rootFile = nullptr;
  }
}

MemFile *MemFile::from(BlockFile *file) {
  return host::BlockFileObject<MemFile>::ownerOf(file);
}

std::vector<FileOp> MemFile::ops(FileOp::Kind kind) const {
  std::vector<FileOp> out;
  for (const FileOp &op : log) {
    if (op.kind == kind) {
      out.push_back(op);
    }
  }
  return out;
}

void MemFile::clearLog() { log.clear(); }

int32_t MemFile::close() {
  closes++;
  closed = true;
  log.push_back(FileOp(FileOp::Close));
  log.back().position = position_;
  return 0;
}

int32_t MemFile::read(void *dst, uint32_t wanted, uint32_t *delivered) {
  reads++;
  FileOp op(FileOp::Read);
  op.wanted = wanted;
  op.position = position_;

  int64_t size = static_cast<int64_t>(data_.size());
  int64_t at = position_;
  uint32_t n = 0;
  // Outside the data nothing is delivered, yet without a fault the read still succeeds. With 100
  // bytes, position 90 and 20 wanted, `n` is 10; a fault with `deliver` 4 cuts it to 4, and the
  // position still advances, to 94.
  if (at >= 0 && at < size) {
    int64_t left = size - at;
    n = left < wanted ? static_cast<uint32_t>(left) : wanted;
  }
  int32_t result = 0;
  if (readFault.hits(reads)) {
    n = n < readFault.deliver ? n : readFault.deliver;
    result = readFault.fail ? -3 : 0;
  }
  if (n > 0) {
    std::memcpy(dst, data_.data() + at, n);
  }
  position_ += static_cast<int32_t>(n);
  *delivered = n;
  op.delivered = n;
  op.result = result;
  log.push_back(op);
  return result;
}

int32_t MemFile::seek(uint32_t origin, int32_t offset) {
  seeks++;
  FileOp op(FileOp::Seek);
  op.origin = origin;
  op.offset = offset;
  op.position = position_;
  int32_t result = 0;
  if (seekFault.hits(seeks)) {
    result = -2;
  } else {
    int64_t base = origin == 2   ? static_cast<int64_t>(data_.size())
                   : origin == 1 ? position_
                                 : 0;
    // The sum is taken in 64 bits so that it cannot overflow before the range check. Targets past
    // the end are accepted; a refused seek leaves the position alone.
    int64_t to = base + offset;
    if (to < 0 || to > INT32_MAX) {
      result = -1;
    } else {
      position_ = static_cast<int32_t>(to);
    }
  }
  op.result = result;
  log.push_back(op);
  return result;
}

int32_t MemFile::tell(int32_t *position) {
  tells++;
  FileOp op(FileOp::Tell);
  op.position = position_;
  int32_t result = 0;
  if (tellFault.hits(tells)) {
    result = -4;
  } else {
    *position = position_;
  }
  op.result = result;
  log.push_back(op);
  return result;
}

int32_t MemFile::Open(BlockFile **result, int32_t kind, const void *what,
                      int32_t one) {
  (void)one;
  MemFile *asked = nullptr;
  std::string name;
  if (kind == OpenRelated) {
    const RelatedFileRecord *record =
        static_cast<const RelatedFileRecord *>(what);
    asked = from(record->file);
    asked->relatedAskedThrough = record->file;
    name = record->baseName;
  } else {
    asked = rootFile;
    name = static_cast<const char *>(what);
  }
  if (asked == nullptr) {
    return -1;
  }
  asked->opens++;
  FileOp op(FileOp::Open);
  op.kind2 = kind;
  op.name = name;
  int32_t status = -5;
  auto found = asked->related.find(name);
  if (!asked->openFault.hits(asked->opens) && found != asked->related.end()) {
    // The child gets a copy of the bytes, so the same name can be opened again. It stays in
    // `children` after its close, which keeps its log readable.
    asked->children.push_back(std::make_unique<MemFile>(found->second));
    *result = asked->children.back()->file();
    status = 0;
  }
  op.result = status;
  asked->log.push_back(op);
  return status;
}

} // namespace rorar::test
