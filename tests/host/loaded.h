// loaded.h - the filter of the build loaded with dlopen, as pictool loads
// it, and a picture read through it from memory: shared by the host side's
// suites.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "loader.h"
#include "memfile.h"
#include "picture.h"
#include "reading.h"

namespace rorar::test {

// The bytes of the sample `name` of samples/.
inline std::vector<uint8_t> Sample(const std::string &name) {
  std::string bytes;
  EXPECT_TRUE(FileBytes(std::string(RORAR_SAMPLES) + "/" + name, &bytes))
      << name;
  return {bytes.begin(), bytes.end()};
}

// The routine table of the loaded filter; the suite stops when it cannot be
// loaded.
inline const host::FilterApi &LoadedApi() {
  static std::unique_ptr<host::LoadedFilter> filter = [] {
    std::string error;
    auto f = host::LoadedFilter::open(RORAR_FILTER_PATH, &error);
    if (!f) {
      ADD_FAILURE() << error;
      std::abort();
    }
    return f;
  }();
  return filter->api();
}

// `pic` read as a viewer reads it, pausing every `pauseEvery` objects.
inline test::Reading Read(const std::vector<uint8_t> &pic,
                          uint64_t pauseEvery = 256) {
  MemFile file(pic);
  test::ReadOptions o;
  o.pauseEvery = pauseEvery;
  return test::ReadPicture(LoadedApi(), file.file(), o);
}

// The drawing model of `pic`, which must read to its end.
inline host::Picture PictureFor(const std::vector<uint8_t> &pic) {
  test::Reading r = Read(pic);
  EXPECT_TRUE(r.ok() && r.ended);
  return test::PictureOf(r.calls);
}

} // namespace rorar::test
