# The program's version: the project version, followed by what Git says of
# the commit built when it is not the release tag itself. A tag v1.1.0 on
# the commit built gives "1.1.0"; otherwise the commits since that tag (or
# since the first commit, when there is no tag) and the short commit ID are
# added, "1.1.0+git96.g97121ec", so a newer snapshot always sorts higher as a
# Debian version. Without Git the project version stands alone.
#
# varnel_version(TARGET) adds an interface target whose users include
# "varnel_version.h" (VARNEL_VERSION); a build step refreshes it on every
# build and touches it only when the version changed, and writes the same
# text to version.txt beside it for the package. Run as a script (cmake -P)
# it does the writing itself, from -DSOURCE=... -DOUT=... -DPROJECT_VERSION=....

if(CMAKE_SCRIPT_MODE_FILE)
  set(version "${PROJECT_VERSION}")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE}" rev-parse --short=7 HEAD
                    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed)
      execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE}" describe --tags --long --match "v[0-9]*"
                      OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE untagged ERROR_QUIET)
      if(NOT untagged AND described MATCHES "^v(.+)-([0-9]+)-g[0-9a-f]+$")
        set(tag "${CMAKE_MATCH_1}")
        set(since "${CMAKE_MATCH_2}")
      else()
        set(tag "")
        execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE}" rev-list --count HEAD
                        OUTPUT_VARIABLE since OUTPUT_STRIP_TRAILING_WHITESPACE)
      endif()
      if(NOT (tag STREQUAL PROJECT_VERSION AND since EQUAL 0))
        set(version "${PROJECT_VERSION}+git${since}.g${commit}")
      endif()
    endif()
  endif()
  file(WRITE "${OUT}/varnel_version.h.tmp"
    "// Generated at build time from the project version and Git; do not edit.\n"
    "#pragma once\n\n#define VARNEL_VERSION \"${version}\"\n")
  file(WRITE "${OUT}/version.txt.tmp" "${version}\n")
  foreach(name varnel_version.h version.txt)
    file(COPY_FILE "${OUT}/${name}.tmp" "${OUT}/${name}" ONLY_IF_DIFFERENT)
    file(REMOVE "${OUT}/${name}.tmp")
  endforeach()
  return()
endif()

set(VARNEL_VERSION_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(varnel_version target)
  set(out "${PROJECT_BINARY_DIR}/generated/version")
  add_custom_target(${target}_refresh ALL
    COMMAND "${CMAKE_COMMAND}" -DSOURCE=${PROJECT_SOURCE_DIR} -DOUT=${out}
            -DPROJECT_VERSION=${PROJECT_VERSION} -P "${VARNEL_VERSION_SCRIPT}"
    BYPRODUCTS "${out}/varnel_version.h" "${out}/version.txt"
    COMMENT "Version from Git"
    VERBATIM)
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE "${out}")
  add_dependencies(${target} ${target}_refresh)
endfunction()
