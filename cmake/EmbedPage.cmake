# Builds the page files into the program: varnel_embed_page(OUT DIR) adds a
# build step that writes the C++ source OUT holding every file under DIR,
# rerun whenever one of them changes. Run as a script (cmake -P) it does the
# writing itself, from -DDIR=... -DOUT=....

if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB_RECURSE names RELATIVE "${DIR}" "${DIR}/*")
  list(SORT names)
  set(body "")
  set(table "")
  set(index 0)
  foreach(name IN LISTS names)
    file(READ "${DIR}/${name}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    # Lines of 32 bytes, each byte written \xHH, each line one literal.
    string(REGEX REPLACE "(................................................................)" "\\1\n" lines "${hex}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" lines "${lines}")
    string(REGEX REPLACE "([^\n]+)" "    \"\\1\"" lines "${lines}")
    string(APPEND body "constexpr char file${index}[] =\n${lines}\n    \"\";\n")
    string(APPEND table "    {\"${name}\", std::string_view(file${index}, ${size})},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  file(WRITE "${OUT}.tmp"
"// Generated from the page files at build time; do not edit.
#include \"shell/page/page_files.h\"

namespace varnel::shell::page {

namespace {

${body}
constexpr File table[] = {
${table}};

}  // namespace

std::span<const File> files() { return table; }

}  // namespace varnel::shell::page
")
  # Leave the source untouched when nothing changed, so nothing recompiles.
  file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUT}.tmp")
  return()
endif()

set(VARNEL_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(varnel_embed_page out dir)
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS "${dir}/*")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" "-DDIR=${dir}" "-DOUT=${out}" -P "${VARNEL_EMBED_SCRIPT}"
    DEPENDS ${inputs} "${VARNEL_EMBED_SCRIPT}"
    COMMENT "Embedding the page files"
    VERBATIM)
endfunction()
