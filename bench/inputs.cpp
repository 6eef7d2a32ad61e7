/*
 * Builds reproducible JSON and TOML benchmark texts from generated records. jsonInput and
 * tomlInput each start a fresh Random at the same seed and call record for every index in order.
 * Both formats therefore carry identical values for the same InputShape. record draws from the
 * generator in a fixed sequence: ratio, description words, token, callback query, then the owner
 * token every 50th record. Reordering those draws changes every later value.
 */
#include "inputs.h"

#include <cstdint>
#include <cstdio>

namespace varnel::bench {

namespace {

// Xorshift generator with shifts 13, 7 and 17; starting from the nonzero seed 42, the state never
// becomes zero.
struct Random {
  std::uint64_t state = 42;
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  // alphabetSize is passed separately and must equal the alphabet's length; both callers pass 36
  // for 36-character alphabets.
  std::string chars(const char* alphabet, std::size_t alphabetSize, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out.push_back(alphabet[next() % alphabetSize]);
    return out;
  }
};

constexpr const char* words[] = {"alpha", "beta", "gamma", "delta", "omega", "sigma", "kappa", "zeta"};

struct Record {
  std::string name, host, description, token, callback, owner;
  int port;
  double ratio;
  bool enabled;
};

// Port stays in 1024..61023, e.g. i = 10 gives 1034 + 60 = 1094; ratio lies in [0, 100), e.g. a
// draw of 12345678 gives 12.345678.
Record record(int i, Random& rnd, const InputShape& shape) {
  const char* w = words[i % 8];
  Record r;
  char name[32];
  std::snprintf(name, sizeof name, "service_%06d", i);
  r.name = name;
  r.host = std::string(w) + "-" + std::to_string(i) + ".internal.example";
  r.port = 1024 + (i * 7) % 60000;
  r.ratio = double(rnd.next() % 100000000) / 1000000.0;
  r.enabled = i % 3 == 0;
  // Words are joined by single spaces with none at either end, so descriptionWords sets the text's
  // length.
  for (int k = 0; k < shape.descriptionWords; ++k) {
    if (k) r.description.push_back(' ');
    r.description += words[rnd.next() % 8];
  }
  r.token = rnd.chars("abcdefghijklmnopqrstuvwxyz0123456789", 36, 32);
  r.callback = "https://" + std::string(w) + ".example/hooks/" + std::to_string(i) + "?q=" +
               std::to_string(rnd.next() % 1000000000);
  // Indices 0, 50, 100, ... get the ghp_ value of 36 characters; every other record gets owner-i.
  r.owner = i % 50 == 0 ? "ghp_" + rnd.chars("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 36, 36)
                        : "owner-" + std::to_string(i);
  return r;
}

// Always six decimals, e.g. 12.5 becomes 12.500000, so JSON and TOML show the same digits.
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  return buf;
}

}  // namespace

std::string jsonInput(const InputShape& shape) {
  Random rnd;
  std::string out = "{\n";
  for (int i = 0; i < shape.records; ++i) {
    const Record r = record(i, rnd, shape);
    out += "  \"" + r.name + "\": {\n";
    out += "    \"host\": \"" + r.host + "\",\n";
    out += "    \"port\": " + std::to_string(r.port) + ",\n";
    out += "    \"ratio\": " + number(r.ratio) + ",\n";
    out += std::string("    \"enabled\": ") + (r.enabled ? "true" : "false") + ",\n";
    out += "    \"description\": \"" + r.description + "\",\n";
    out += "    \"api_token\": \"" + r.token + "\",\n";
    out += "    \"callback\": \"" + r.callback + "\",\n";
    out += "    \"owner_key\": \"" + r.owner + "\"\n";
    // The last record gets no trailing comma, keeping the object valid JSON.
    out += i + 1 < shape.records ? "  },\n" : "  }\n";
  }
  return out + "}\n";
}

std::string tomlInput(const InputShape& shape) {
  Random rnd;
  std::string out;
  for (int i = 0; i < shape.records; ++i) {
    const Record r = record(i, rnd, shape);
    out += "[" + r.name + "]\n";
    out += "host = \"" + r.host + "\"\n";
    out += "port = " + std::to_string(r.port) + "\n";
    out += "ratio = " + number(r.ratio) + "\n";
    out += std::string("enabled = ") + (r.enabled ? "true" : "false") + "\n";
    out += "description = \"" + r.description + "\"\n";
    out += "api_token = \"" + r.token + "\"\n";
    out += "callback = \"" + r.callback + "\"\n";
    // The extra newline leaves a blank line before the next table header.
    out += "owner_key = \"" + r.owner + "\"\n\n";
  }
  return out;
}

}  // namespace varnel::bench
