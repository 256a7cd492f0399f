// partial_host.cpp - a host that registers only some of the output routines,
// built for WebAssembly and run under Node. WebAssembly checks the type of
// every call through a function pointer, so this traps unless the filter
// leaves the unregistered routines alone. For every choice of one routine
// (and of none), the calls that reach it must be those that reach it when
// all five are registered.
//
//   node partial_host.js FILE.pic...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "memfile.h"
#include "reading.h"
#include "session.h"

using namespace rorar::host;
using rorar::test::MemFile;

namespace {

const std::vector<int> kAll = {SO_BREAK, SO_SECTIONTYPE, SO_VECTORHEADER,
                               SO_VECTOROBJECT, SO_VECTORATTR};

std::vector<Call> Read(const std::vector<uint8_t> &bytes,
                       const std::vector<int> &ids) {
  FilterApi api = FilterApi::fromGetRtns(&VwGetRtns);
  MemFile file(bytes);
  rorar::test::RecordingRoutines routines;
  Session session(api, file.file(), routines);
  if (!session.ok()) {
    return {};
  }
  // The session registered all five: back to SODummy, then the chosen.
  for (int id : kAll) {
    api.setSoRtn(static_cast<int16_t>(id), nullptr, session.proc());
  }
  routines.installOnly(session.proc(), api.setSoRtn, api.setUser, ids);
  if (session.open() != VW_OK) {
    return {};
  }
  session.section();
  // SODummy in place of the break routine answers 0: one read call reads
  // the whole picture (and the end goes unseen).
  session.readOnce();
  return routines.calls;
}

} // namespace

int main(int argc, char **argv) {
  int failures = 0;
  size_t calls = 0;
  for (int i = 1; i < argc; i++) {
    std::ifstream in(argv[i], std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<Call> full = Read(bytes, kAll);
    std::vector<std::vector<int>> choices = {{}};
    for (int id : kAll) {
      choices.push_back({id});
    }
    for (const std::vector<int> &ids : choices) {
      std::vector<Call> want;
      for (const Call &c : full) {
        if (!ids.empty() && c.routine == ids[0]) {
          want.push_back(c);
        }
      }
      if (Read(bytes, ids) != want) {
        std::printf("%s: routine %d alone: other calls than with all five\n",
                    argv[i], ids.empty() ? 0 : ids[0]);
        failures++;
      }
    }
    calls += full.size();
  }
  std::printf("%d files, %zu calls: %d differences\n", argc - 1, calls,
              failures);
  return failures == 0 && argc > 1 ? 0 : 1;
}
