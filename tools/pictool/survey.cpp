#include "survey.h"

#include <algorithm>
#include <vector>

#include "pic_format.h"

#ifdef RORAR_HAVE_SHA256
#include <openssl/evp.h>
#endif

namespace pictool {

using namespace rorar::host;

namespace {

// The SHA-256 of the whole input in hex, read in pieces; empty when it
// cannot be had.
std::string Sha256Of(const InputFile &f) {
#ifdef RORAR_HAVE_SHA256
  EVP_MD_CTX *ctx = EVP_MD_CTX_new();
  if (ctx == nullptr || EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1) {
    EVP_MD_CTX_free(ctx);
    return {};
  }
  std::vector<unsigned char> piece(1 << 16);
  bool ok = true;
  for (int64_t at = 0; ok && at < f.size();) {
    int64_t n = f.readAt(at, piece.data(), piece.size());
    ok = n > 0 && EVP_DigestUpdate(ctx, piece.data(), static_cast<size_t>(n));
    at += n;
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  ok = ok && EVP_DigestFinal_ex(ctx, digest, &length) == 1;
  EVP_MD_CTX_free(ctx);
  if (!ok) {
    return {};
  }
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; i++) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0x0F];
  }
  return hex;
#else
  (void)f;
  return {};
#endif
}

} // namespace

int Survey::verdict() const {
  if (outcome.status == kUnreadable) {
    return kUnreadable;
  }
  return complete() && outcome.status == kOk ? kOk : kFailed;
}

Survey SurveyOf(const LoadedFilter &filter, const Options &o,
                const std::string &path) {
  Survey s;
  s.path = path;
  FactsCounter counter(&s);
  Input in;
  auto count = [&counter](int routine, int32_t code, const uint8_t *bytes,
                          size_t size) {
    counter.add(routine, code, bytes, size);
  };
  s.outcome.status = ReadInput(filter, o, path, count, &in, &s.outcome.message);
  bool read = s.outcome.status == kOk;
  if (!in.file || s.outcome.status == kUnreadable) {
    return s;
  }
  s.size = in.file->size();
  s.sha256 = Sha256Of(*in.file);
  uint8_t head[sizeof kPicHeader] = {};
  s.signature = in.file->readAt(0, head, sizeof head) == sizeof head &&
                std::equal(head, head + sizeof head, kPicHeader);
  if (read) {
    s.endAs(in.ending, s.size);
  } else {
    // Refused before reading, or the reading failed.
    s.neverStarted(s.size);
  }
  return s;
}

const char *VerdictName(const Survey &s) {
  if (s.outcome.status == kUnreadable) {
    return "unreadable";
  }
  if (!s.signature) {
    return "not-pic";
  }
  return s.verdict() == kOk ? "complete" : "incomplete";
}

} // namespace pictool
