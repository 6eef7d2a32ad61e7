/*
 * Makes the access token from OpenSSL's random source and compares tokens. Also checks a Host
 * header against the server's own loopback address and port.
 */
#include "shell/web/access.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace varnel::shell::web {

std::string newToken() {
  std::array<unsigned char, 32> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw std::runtime_error("the system's random source failed");
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    // The high half of each byte comes first, so the byte 167 becomes "a7".
    token += digits[b >> 4];
    token += digits[b & 0xf];
  }
  return token;
}

bool sameToken(std::string_view given, std::string_view expected) {
  if (expected.empty() || given.size() != expected.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
  }
  return difference == 0;
}

bool loopbackHost(std::string_view host, int port) { return host == "127.0.0.1:" + std::to_string(port); }

}  // namespace varnel::shell::web
