// Files dropped on the web view, reported as their full local paths. WebKit's
// own drop handling is taken off the view first, so the engine never opens a
// dropped file or hands it to the page itself. Main-thread only.
#pragma once

#include <webkit/webkit.h>

#include <functional>
#include <string>
#include <vector>

namespace varnel::shell::desktop {

using DropHandler = std::function<void(std::vector<std::string> paths)>;

void acceptFileDrops(WebKitWebView* view, DropHandler handler);

}  // namespace varnel::shell::desktop
