// Hands work to the GTK main thread, which alone may touch widgets and the
// web view. Jobs run later, one at a time, in the order they were posted.
// Callable from any thread; jobs posted after the main loop has ended never
// run.
#pragma once

#include <functional>

namespace varnel::shell::desktop {

void onMainThread(std::function<void()> job);

}  // namespace varnel::shell::desktop
