// The page's own address space: varnel://app/ answered from the built-in
// files (page_files.h), with the content-security policy as a header too.
// The web view may navigate only within it; other navigations and every new
// window are refused.
//
// Main-thread only, except the pure isPageUri.
#pragma once

#include <webkit/webkit.h>

#include <string_view>

namespace varnel::shell::desktop {

inline constexpr const char* pageAddress = "varnel://app/index.html";

// True for addresses under varnel://app/.
bool isPageUri(std::string_view uri);

void servePage(WebKitWebContext* context);
void keepToPage(WebKitWebView* view);

}  // namespace varnel::shell::desktop
