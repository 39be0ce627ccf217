#pragma once

#include <string>

namespace testsupport {

// The SHA-256 digest of the bytes in lower-case hex, as the simulator's
// report gives it; computed by OpenSSL, not by the code under test.
std::string Sha256(const std::string& bytes);

} // namespace testsupport
