# Writes the package's changelog.gz: one entry for the version built, dated
# with the commit built (or now, without Git), as a native package carries
# it. Run as a script (cmake -P) with -DSOURCE=... -DVERSION_FILE=...
# -DMAINTAINER=... -DOUT=....
file(STRINGS "${VERSION_FILE}" version LIMIT_COUNT 1)
find_package(Git QUIET)
set(date "")
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE}" log -1 --format=%cD
                  OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(date STREQUAL "")
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()
file(WRITE "${OUT}.txt"
"varnel (${version}) unstable; urgency=medium

  * Build of Varnel ${version}.

 -- ${MAINTAINER}  ${date}
")
execute_process(COMMAND gzip -9nc "${OUT}.txt" OUTPUT_FILE "${OUT}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip failed")
endif()
