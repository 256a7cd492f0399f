// output_routines.h - the host's output routines, the five that the filter
// calls: each call is counted and handed to the observers as it is made,
// whole when asked (for the trace), with the routine's ID, its code, the size
// and a copy of the record's bytes taken at call time (the filter's pointer
// is valid only during the call), and the user values. The break routine
// answers by a script.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rorar_udi.h"

namespace rorar::host {

struct Call {
  int routine = 0;   // SO_BREAK, SO_SECTIONTYPE, SO_VECTORHEADER, ...
  int32_t code = 0;  // object/attribute/break code or section type
  int32_t size = 0;  // byte size handed over (20 for the header)
  int32_t zero = 0;  // the second argument of the break routine
  bool null = false; // the record pointer was null
  std::vector<uint8_t> bytes;
  VwUser user1 = 0, user2 = 0;
  int32_t answer = 0; // what the break routine answered

  template <typename T> T as() const; // the record's bytes as T
  bool operator==(const Call &other) const;
};

// A call as the filter makes it: the routine's ID, its code, and the bytes
// of its record (null and 0 when it has none), valid only during the call.
using CallObserver = std::function<void(int routine, int32_t code,
                                        const uint8_t *bytes, size_t size)>;

class OutputRoutines {
public:
  // Decides the answer to a break of code 10, given the number of drawing
  // objects seen so far (1 for the first). Default: never pause.
  std::function<int32_t(uint64_t objects)> pauseAfter;
  // The answer to a break of code 2 (the filter ignores it). Default: 0.
  int32_t endAnswer = 0;

  // Registers the five routines with the instance and stores `this` as user
  // value 1 and `tag` as user value 2.
  void install(VwProc *proc, VwSetSoRtnFn setSoRtn, VwSetUserFn setUser,
               VwUser tag = 0x5EC0);
  // Registers only the routines of the IDs listed.
  void installOnly(VwProc *proc, VwSetSoRtnFn setSoRtn, VwSetUserFn setUser,
                   const std::vector<int> &ids, VwUser tag = 0x5EC0);

  CallObserver observe; // sees every call
  // Sees every call whole (a break with its answer), after observe; valid
  // only during the call.
  std::function<void(const Call &)> observeCall;
  // A call could not be observed: memory ran out, or an observer threw. The
  // routines are called from the filter's C code, which nothing may be
  // thrown through; instead nothing more is observed, and every later break
  // of code 10 asks to pause so that the read call returns at once.
  bool failed = false;
  uint64_t objects = 0; // breaks of code 10 seen
  bool ended = false;   // a break of code 2 was seen
  uint64_t endBreaks = 0;

  static int32_t Break(int32_t code, int32_t zero, VwUser u1, VwUser u2);
  static void SectionType(int32_t type, VwUser u1, VwUser u2);
  static void Header(const VectorHeader *header, VwUser u1, VwUser u2);
  static void Object(int32_t code, int32_t size, const void *record, VwUser u1,
                     VwUser u2);
  static void Attribute(int32_t code, int32_t size, const void *record,
                        VwUser u1, VwUser u2);

private:
  void add(int routine, int32_t code, int32_t size, const void *record,
           VwUser u1, VwUser u2, int32_t zero = 0, int32_t answer = 0);
  Call current_; // the call observed whole, its storage reused
};

// What a record of `size` bytes holds of T; the rest of a short record
// reads as 0.
template <typename T> T RecordAs(const uint8_t *bytes, size_t size) {
  T value{};
  if (size != 0) {
    __builtin_memcpy(&value, bytes, size < sizeof(T) ? size : sizeof(T));
  }
  return value;
}

template <typename T> T Call::as() const {
  return RecordAs<T>(bytes.data(), bytes.size());
}

// The name of an output routine, by its ID: "break", "section", "header",
// "object", "attribute", else "unknown". The JSON trace names routines by
// it.
const char *RoutineName(int routine);

} // namespace rorar::host
