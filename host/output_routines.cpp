/*
 * Receives the filter's calls through static functions and passes them to the host's observers.
 * installOnly() registers the functions and stores the object's address as user value 1; each
 * function gets the object back from it and goes through add(), which runs the observers and keeps
 * their exceptions in. Break() also counts and works out the answer that the filter gets.
 */
#include "output_routines.h"

#include <cstring>

namespace rorar::host {

// The user values and the answer are left out, so calls from two readings with different objects
// or tags can compare equal.
bool Call::operator==(const Call &o) const {
  return routine == o.routine && code == o.code && size == o.size &&
         zero == o.zero && null == o.null && bytes == o.bytes;
}

// Holds only while user value 1 is what installOnly() stored; the object must stay at that address
// as long as the instance may call.
static OutputRoutines *Self(VwUser user1) {
  return reinterpret_cast<OutputRoutines *>(user1);
}

void OutputRoutines::add(int routine, int32_t code, int32_t size,
                         const void *record, VwUser u1, VwUser u2, int32_t zero,
                         int32_t answer) {
  if (failed) {
    return;
  }
  const uint8_t *p = static_cast<const uint8_t *>(record);
  // A null record or a size of zero or less counts as no bytes, which also keeps a negative size
  // from becoming a huge size_t.
  size_t n = record != nullptr && size > 0 ? static_cast<size_t>(size) : 0;
  try {
    if (observe) {
      observe(routine, code, n != 0 ? p : nullptr, n);
    }
    if (!observeCall) {
      return;
    }
    // The one call being made, in storage reused from call to call.
    Call &call = current_;
    // Each field is set anew, as the storage still holds the previous call; `size` keeps the
    // number as given, even where `bytes` stays empty.
    call.routine = routine;
    call.code = code;
    call.size = size;
    call.zero = zero;
    call.null = record == nullptr;
    call.user1 = u1;
    call.user2 = u2;
    call.answer = answer;
    call.bytes.assign(p, p + n);
    observeCall(call);
  } catch (...) {
    failed = true;
  }
}

// The counters move on even after a failure, since only add() stops then. The count is raised
// before pauseAfter is asked, so the first object is 1.
int32_t OutputRoutines::Break(int32_t code, int32_t zero, VwUser u1,
                              VwUser u2) {
  OutputRoutines *r = Self(u1);
  int32_t answer = 0;
  if (code == SO_BREAK_OBJECT) {
    r->objects++;
    if (r->pauseAfter) {
      answer = r->pauseAfter(r->objects);
    }
  } else if (code == SO_BREAK_EOF) {
    r->ended = true;
    r->endBreaks++;
    answer = r->endAnswer;
  }
  // The answer is settled before this call so that observeCall sees it with the break.
  r->add(SO_BREAK, code, 0, nullptr, u1, u2, zero, answer);
  // Tested after add(), so an observer that throws on this very break already turns its answer
  // into 1, whatever pauseAfter chose.
  if (r->failed) {
    return code == SO_BREAK_OBJECT ? 1 : answer;
  }
  return answer;
}

void OutputRoutines::SectionType(int32_t type, VwUser u1, VwUser u2) {
  Self(u1)->add(SO_SECTIONTYPE, type, 0, nullptr, u1, u2);
}

void OutputRoutines::Header(const VectorHeader *header, VwUser u1, VwUser u2) {
  Self(u1)->add(SO_VECTORHEADER, 0, static_cast<int32_t>(sizeof *header),
                header, u1, u2);
}

void OutputRoutines::Object(int32_t code, int32_t size, const void *record,
                            VwUser u1, VwUser u2) {
  Self(u1)->add(SO_VECTOROBJECT, code, size, record, u1, u2);
}

void OutputRoutines::Attribute(int32_t code, int32_t size, const void *record,
                               VwUser u1, VwUser u2) {
  Self(u1)->add(SO_VECTORATTR, code, size, record, u1, u2);
}

// The five signatures differ, so they are cast to one pointer type for registration; each must be
// called with its own signature, which is why the ID has to match the function.
static SoRtn Routine(int id) {
  switch (id) {
  case SO_BREAK:
    return reinterpret_cast<SoRtn>(&OutputRoutines::Break);
  case SO_SECTIONTYPE:
    return reinterpret_cast<SoRtn>(&OutputRoutines::SectionType);
  case SO_VECTORHEADER:
    return reinterpret_cast<SoRtn>(&OutputRoutines::Header);
  case SO_VECTOROBJECT:
    return reinterpret_cast<SoRtn>(&OutputRoutines::Object);
  case SO_VECTORATTR:
    return reinterpret_cast<SoRtn>(&OutputRoutines::Attribute);
  default:
    return nullptr;
  }
}

void OutputRoutines::installOnly(VwProc *proc, VwSetSoRtnFn setSoRtn,
                                 VwSetUserFn setUser,
                                 const std::vector<int> &ids, VwUser tag) {
  // Routines not listed are not touched; an ID outside the five is registered as null.
  for (int id : ids) {
    setSoRtn(static_cast<int16_t>(id), Routine(id), proc);
  }
  setUser(reinterpret_cast<VwUser>(this), tag, proc);
}

void OutputRoutines::install(VwProc *proc, VwSetSoRtnFn setSoRtn,
                             VwSetUserFn setUser, VwUser tag) {
  installOnly(proc, setSoRtn, setUser,
              {SO_BREAK, SO_SECTIONTYPE, SO_VECTORHEADER, SO_VECTOROBJECT,
               SO_VECTORATTR},
              tag);
}

const char *RoutineName(int routine) {
  switch (routine) {
  case SO_BREAK:
    return "break";
  case SO_SECTIONTYPE:
    return "section";
  case SO_VECTORHEADER:
    return "header";
  case SO_VECTOROBJECT:
    return "object";
  case SO_VECTORATTR:
    return "attribute";
  default:
    return "unknown";
  }
}

} // namespace rorar::host
