// Which reading a reader follows: the specified one, or the extended one
// that also reads what the files' own tools read (each reader's header says
// what that adds). The specified path through a reader never changes with it.
#pragma once

namespace varnel::config {

enum class Reading { specified, extended };

}  // namespace varnel::config
