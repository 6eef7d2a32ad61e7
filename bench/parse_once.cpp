// Parses one file once, for instruction counts that do not depend on the
// machine's load (valgrind --tool=callgrind). With --alone, runs only the
// library underneath the reader instead: libfyaml's event pass for .yaml,
// toml++ for .toml, the JSON tape for .json.
//
// usage: parse_once [--alone] FILE
#include <toml++/toml.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "libfyaml_pass.h"
#include "model/limits.h"
#include "readers/json_tape.h"
#include "readers/parse.h"

namespace {

using namespace varnel;

std::size_t jsonTokens(const std::string& input) {
  config::JsonTape tape;
  config::readJsonTape(input, {config::limits::nodes, config::limits::depth}, tape);
  return tape.tokens.size();
}

std::size_t alone(const std::string& path, const std::string& input) {
  const std::string format = config::Format(path);
  if (format == "yaml") return bench::libfyamlEventPass(input);
  if (format == "toml") return toml::parse(input).size();
  if (format == "json") return jsonTokens(input);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool onlyLibrary = argc == 3 && std::strcmp(argv[1], "--alone") == 0;
  if (argc != 2 && !onlyLibrary) {
    std::fprintf(stderr, "usage: parse_once [--alone] FILE\n");
    return 2;
  }
  const std::string path = argv[argc - 1];
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string input = bytes.str();
  if (onlyLibrary) {
    std::printf("%zu\n", alone(path, input));
    return 0;
  }
  const config::Document doc = config::Parse(path, input);
  std::printf("%zu entries, %s\n", doc.Entries.size(), doc.Valid ? "valid" : "invalid");
  return doc.Valid ? 0 : 1;
}
