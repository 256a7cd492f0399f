// decoder.h - a character set's decoder for a test, the test failed when
// iconv does not know the set.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "text_decoder.h"

namespace rorar::test {

inline std::unique_ptr<host::TextDecoder> Decoder(const char *name) {
  std::string error;
  std::unique_ptr<host::TextDecoder> d = host::TextDecoder::open(name, &error);
  EXPECT_TRUE(d) << name << ": " << error;
  return d;
}

} // namespace rorar::test
