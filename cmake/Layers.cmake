# varnel_layer(NAME SOURCES ... [LINKS ...]) defines one layer of the core as a
# static library `varnel_NAME` whose headers are included as "NAME/file.h".
#
# Each layer gets an include root of its own in the build tree holding a single
# link, NAME -> its source folder. A target sees a layer's headers only when it
# links that layer, so an include that reaches across or up the layers fails to
# build instead of quietly adding a dependency.
function(varnel_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "SOURCES;LINKS")
  set(root "${CMAKE_BINARY_DIR}/layers/${name}")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${name}" SYMBOLIC)
  add_library(varnel_${name} STATIC ${layer_SOURCES})
  target_include_directories(varnel_${name} PUBLIC "${root}")
  target_link_libraries(varnel_${name} PUBLIC ${layer_LINKS})
endfunction()
