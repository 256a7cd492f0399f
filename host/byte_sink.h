// byte_sink.h - where a writer's document goes, piece by piece and in
// order, as it is made: a file, a pipe or a string.
#pragma once

#include <string>
#include <string_view>

namespace rorar::host {

class ByteSink {
public:
  virtual ~ByteSink() = default;
  // Takes the next piece. False when it cannot; the writer then stops
  // writing, and the sink tells why in its own way.
  virtual bool write(std::string_view bytes) = 0;
};

// The document kept whole in memory.
class StringSink final : public ByteSink {
public:
  bool write(std::string_view bytes) override {
    text.append(bytes);
    return true;
  }
  std::string text;
};

} // namespace rorar::host
