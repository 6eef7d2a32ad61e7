// How the command line's one short-lived process takes its memory. A run
// reads a file, builds its document and exits, touching tens of megabytes
// once each; at 4 KiB a page, the page faults cost as much as the parse.
//
// Call preferLargePages() first thing in main, before any work.
#pragma once

namespace varnel::cli {

// Lets the main heap grow in 2 MiB pages where the kernel grants them on
// request (transparent huge pages in "madvise" mode). Only address space is
// set aside: a page still counts towards memory once it is touched. Does
// nothing where the kernel refuses.
void preferLargePages();

}  // namespace varnel::cli
