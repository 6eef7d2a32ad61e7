// The operations the page may call, by name: one table from each name to a
// typed call of App. Arguments arrive as one JSON array and are decoded into
// texts, booleans, lists of texts and records; results go back as JSON text
// from the shared writer. Both shells, the desktop window and the loopback
// browser shell, use this one table.
//
// A call with an unknown name, the wrong number of arguments or an argument
// of the wrong JSON type is refused before App is touched. Thread-safe as App
// is: calls may run on any threads at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"

namespace varnel::app {

struct CallResult {
  bool ok = false;
  std::string payload;  // the result as JSON when ok, else the error's text
};

class Bindings {
 public:
  explicit Bindings(App& app) : app_(app) {}

  CallResult call(std::string_view name, std::string_view argumentsJson) const;

  // Every operation name, in alphabetical order.
  static std::vector<std::string> names();

 private:
  App& app_;
};

}  // namespace varnel::app
