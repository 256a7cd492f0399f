// drive.h - one PIC file driven through the whole host sequence (allocate,
// bind, open, section, read with pauses, checkpoints and restores, close,
// unbind, free) under a chosen pattern of pauses, checkpoints and file
// faults, with the properties that must hold checked on the way. Shared by
// the fuzz target, the fault suite and the replay of the regression files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing.h"

namespace rorar::fuzz {

// What the host does at the breaks and between read calls.
enum class Policy : uint8_t {
  Plain,          // just reads on
  RestoreHere,    // at every pause: checkpoint, then restore it at once
  RestoreEarlier, // at pauses: checkpoint, and go back to an earlier one
  MoveFile,       // moves the host file's position before read calls
};

// The fault that the memory file injects.
enum class FaultKind : uint8_t {
  None,
  Read,  // the n-th read delivers at most `deliver` bytes
  Seek,  // the n-th seek fails
  Tell,  // the n-th tell fails
  Start, // the host file starts at position `where`, not 0
};

struct DriveConfig {
  // Pause after the n-th drawing object when bit (n % 8) is set.
  uint8_t pauses = 0;
  Policy policy = Policy::Plain;
  // RestoreEarlier: how many times the host goes back.
  uint8_t rewinds = 0;
  FaultKind fault = FaultKind::None;
  uint32_t nth = 0;      // the faulting call, 1-based
  bool persist = false;  // every later call fails too
  uint32_t deliver = 0;  // Read: bytes delivered at most
  bool failRead = true;  // Read: the host reports failure as well
  int32_t where = 0;     // Start and MoveFile: the position
  uint32_t moveCall = 0; // MoveFile: only before this read call (0: all)
  // Not 0: at the first pause the host restores a save record whose
  // position it has changed to TamperedPosition(tamper, file size).
  uint8_t tamper = 0;
};

// The position that a host with a damaged save record asks for: before the
// file, past its end, and around the largest positions a file may have.
int32_t TamperedPosition(uint8_t tamper, size_t fileSize);

// The leading bytes of a fuzz input that choose the configuration.
constexpr size_t kControlBytes = 5;
DriveConfig ConfigFromBytes(const uint8_t *data, size_t size);

struct DriveResult {
  // Empty when every property held; otherwise what went wrong.
  std::string problem;
  uint64_t readCalls = 0;
  // Host operations that the filter called.
  uint32_t fileReads = 0, fileSeeks = 0, fileTells = 0;
  std::vector<test::DrawnObject> drawing;
};

// Drives `file` under `config`. Checks that every read call begins with the
// attribute preamble and ends with break code 2 or with a pause that the
// host asked for, that the picture ends within a bounded number of calls,
// that no record handed over is larger than its area, and, where the
// configuration cannot change what the filter sees, that the drawing is the
// one of an uninterrupted, fault-free reading; under a read fault without
// rewinds, that it is the drawing of the file cut where the fault cut it.
DriveResult Drive(const std::vector<uint8_t> &file, const DriveConfig &config);

// Reads `file` through a character handle (VwTakeChar, VwCharTell,
// VwCharSeek from all three origins), with seeks and moves of the host file
// drawn from `seed`, and checks every byte taken and every position told
// against the file. Empty when all held.
std::string DriveCharacters(const std::vector<uint8_t> &file, uint32_t seed);

// Everything the fuzz target checks for one input: Drive with the
// configuration of the leading bytes, then DriveCharacters with them as the
// seed. Empty when all held.
std::string CheckInput(const uint8_t *data, size_t size);

} // namespace rorar::fuzz
