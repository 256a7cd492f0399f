// memfile.h - a BlockFile served from memory, which logs every operation
// with its arguments and can inject faults: the n-th read, seek, tell or
// open failing (once or from then on), short reads with or without failure,
// a starting position other than 0, and the position moved behind the
// filter's back.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "blockfile_object.h"
#include "vwfile.h"

namespace rorar::test {

// One operation as the host saw it.
struct FileOp {
  enum Kind { Read, Seek, Tell, Close, Open };
  explicit FileOp(Kind k = Read) : kind(k) {}
  Kind kind;
  uint32_t origin = 0;    // Seek
  int32_t offset = 0;     // Seek
  uint32_t wanted = 0;    // Read
  uint32_t delivered = 0; // Read
  int32_t position = 0;   // the position before the operation
  int32_t kind2 = 0;      // Open: OpenByName or OpenRelated
  std::string name;       // Open: the name or base name asked for
  int32_t result = 0;     // what the operation returned
};

// Makes the n-th call (1-based) of one operation fail; with `persist` every
// later call fails too. nth == 0 never fails.
struct Fault {
  uint32_t nth = 0;
  bool persist = false;
  bool hits(uint32_t call) const {
    return nth != 0 && (call == nth || (persist && call > nth));
  }
};

// A read fault: the n-th read delivers at most `deliver` bytes, and reports
// failure when `fail` is set.
struct ReadFault : Fault {
  uint32_t deliver = 0;
  bool fail = true;
};

class MemFile {
public:
  explicit MemFile(std::vector<uint8_t> data, int32_t start = 0);
  MemFile(const MemFile &) = delete;
  MemFile &operator=(const MemFile &) = delete;
  ~MemFile();

  BlockFile *file() { return &object_.base; }
  static MemFile *from(BlockFile *file);

  const std::vector<uint8_t> &data() const { return data_; }
  int32_t position() const { return position_; }
  // Moves the position as another user of the file would.
  void moveTo(int32_t position) { position_ = position; }

  ReadFault readFault;
  Fault seekFault;
  Fault tellFault;
  Fault openFault;

  // Files that OpenRtn finds: by the name asked for (OpenByName) or by the
  // base name (OpenRelated). Opened files are owned by this object and are
  // closed through their own CloseRtn.
  std::map<std::string, std::vector<uint8_t>> related;

  std::vector<FileOp> log;
  uint32_t reads = 0, seeks = 0, tells = 0, opens = 0, closes = 0;
  // The RelatedFileRecord's file pointer of the last OpenRelated.
  BlockFile *relatedAskedThrough = nullptr;
  // Files made by OpenRtn, in order.
  std::vector<std::unique_ptr<MemFile>> children;
  bool closed = false;

  // Operations of one kind in the log.
  std::vector<FileOp> ops(FileOp::Kind kind) const;
  void clearLog();

private:
  friend struct host::BlockFileObject<MemFile>;
  int32_t close();
  int32_t read(void *dst, uint32_t wanted, uint32_t *delivered);
  int32_t seek(uint32_t origin, int32_t offset);
  int32_t tell(int32_t *position);
  static int32_t Open(BlockFile **result, int32_t kind, const void *what,
                      int32_t one);

  host::BlockFileObject<MemFile> object_{this, &Open};
  std::vector<uint8_t> data_;
  int32_t position_;
};

} // namespace rorar::test
