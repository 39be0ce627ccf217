/*
 * Hashes a byte string with OpenSSL's one-shot digest and writes each digest byte as two
 * lower-case hex digits, so 32 bytes give 64 characters.
 */
#include "tests/support/sha256.h"

#include <openssl/evp.h>

#include <cstdio>

namespace testsupport {

std::string Sha256(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

} // namespace testsupport
