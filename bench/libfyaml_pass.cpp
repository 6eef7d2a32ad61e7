/*
 * Feeds the input to a quiet libfyaml parser event by event, freeing each event after use, and
 * returns the summed text length of all scalar events.
 */
#include "libfyaml_pass.h"

#include <libfyaml.h>

namespace varnel::bench {

std::size_t libfyamlEventPass(std::string_view input) {
  fy_parse_cfg cfg{};
  cfg.flags = FYPCF_QUIET;
  fy_parser* parser = fy_parser_create(&cfg);
  fy_parser_set_string(parser, input.data(), input.size());
  std::size_t bytes = 0;
  while (fy_event* event = fy_parser_parse(parser)) {
    if (event->type == FYET_SCALAR) {
      std::size_t length = 0;
      fy_token_get_text(event->scalar.value, &length);
      bytes += length;
    }
    fy_parser_event_free(parser, event);
  }
  fy_parser_destroy(parser);
  return bytes;
}

}  // namespace varnel::bench
