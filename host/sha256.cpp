/*
 * Hashes an input with OpenSSL's EVP digest through a 64 KiB buffer, or, when built without
 * RORAR_HAVE_SHA256, answers false and an empty string.
 */
#include "sha256.h"

#include <vector>

#ifdef RORAR_HAVE_SHA256
#include <openssl/evp.h>
#endif

namespace rorar::host {

#ifdef RORAR_HAVE_SHA256

bool HaveSha256() { return true; }

std::string Sha256Of(const InputFile &f) {
  EVP_MD_CTX *ctx = EVP_MD_CTX_new();
  if (ctx == nullptr || EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1) {
    EVP_MD_CTX_free(ctx);
    return {};
  }
  std::vector<unsigned char> piece(1 << 16);
  bool ok = true;
  for (int64_t at = 0; ok && at < f.size();) {
    int64_t n = f.readAt(at, piece.data(), piece.size());
    // No bytes before size() is reached counts as a failure too, or the loop would never advance.
    // An empty input skips the loop and gets the digest of no bytes.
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
    // High half first: 0xA7 becomes "a7".
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0x0F];
  }
  return hex;
}

#else

bool HaveSha256() { return false; }

std::string Sha256Of(const InputFile &) { return {}; }

#endif

} // namespace rorar::host
