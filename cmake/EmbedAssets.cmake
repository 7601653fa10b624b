# The web interface inside the program: its npm build, and the generator that turns a build
# folder into a constant, Brotli-compressed asset table (the blob pulled in with .incbin).
#
#   ORV_UI_DIST  empty (the default): build ui/ with npm into <build>/ui/dist when its sources
#                change; a folder: embed that finished front-end build as it is.
enable_language(ASM)

set(ORV_UI_DIST "" CACHE PATH "Finished front-end build to embed; empty: build ui/ with npm")

# The generator runs before the program is built, so it compiles the few core helpers it uses.
add_executable(orv_embed_assets ${CMAKE_CURRENT_LIST_DIR}/embed_assets.cpp
               ${CMAKE_CURRENT_LIST_DIR}/../src/core/base64.cpp ${CMAKE_CURRENT_LIST_DIR}/../src/core/hex.cpp)
target_include_directories(orv_embed_assets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../src)
target_link_libraries(orv_embed_assets PRIVATE PkgConfig::BROTLI OpenSSL::Crypto)

set(ORV_EMBED_ASSETS_DIR ${CMAKE_CURRENT_LIST_DIR})

# Sets <dist_var> to the folder to embed and <deps_var> to what its contents depend on.
function(orv_ui_dist dist_var deps_var)
  if(ORV_UI_DIST)
    if(NOT IS_DIRECTORY ${ORV_UI_DIST})
      message(FATAL_ERROR "ORV_UI_DIST is not a folder: ${ORV_UI_DIST}")
    endif()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${ORV_UI_DIST}/*)
    set(${dist_var} ${ORV_UI_DIST} PARENT_SCOPE)
    set(${deps_var} ${files} PARENT_SCOPE)
    return()
  endif()

  set(ui ${CMAKE_SOURCE_DIR}/ui)
  if(NOT EXISTS ${ui}/package.json OR NOT EXISTS ${ui}/package-lock.json)
    message(FATAL_ERROR "The web interface's sources (ui/package.json, ui/package-lock.json) are missing")
  endif()
  find_program(ORV_NPM npm)
  if(NOT ORV_NPM)
    message(FATAL_ERROR "npm is needed to build the web interface: run scripts/bootstrap")
  endif()
  # What the interface's build reads: its sources, its public files and the files at its root
  # (entry page, package and lock file, tool configurations).
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ui}/src/* ${ui}/public/*)
  file(GLOB top LIST_DIRECTORIES false CONFIGURE_DEPENDS ${ui}/*)
  list(FILTER top EXCLUDE REGEX "/\\.")
  set(dist ${CMAKE_BINARY_DIR}/ui/dist)
  set(stamp ${CMAKE_BINARY_DIR}/ui/build.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DUI_DIR=${ui} -DOUT_DIR=${dist} -DNPM=${ORV_NPM} -P ${ORV_EMBED_ASSETS_DIR}/UiBuild.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${top} ${ORV_EMBED_ASSETS_DIR}/UiBuild.cmake
    COMMENT "Building the web interface"
    VERBATIM)
  set(${dist_var} ${dist} PARENT_SCOPE)
  set(${deps_var} ${stamp} PARENT_SCOPE)
endfunction()

# orv_embed_assets(<target> DIST <folder> FUNCTION <ns::name> [DEPENDS <files>...])
# A static library whose function <ns::name>() returns the table of every file under <folder>.
function(orv_embed_assets target)
  cmake_parse_arguments(A "" "DIST;FUNCTION" "DEPENDS" ${ARGN})
  set(prefix ${CMAKE_CURRENT_BINARY_DIR}/${target})
  add_custom_command(
    # Outputs are rewritten only when their content changes (ninja's restat keeps the rest).
    OUTPUT ${prefix}.cpp ${prefix}.S ${prefix}.bin
    COMMAND orv_embed_assets --dist ${A_DIST} --out ${prefix} --function ${A_FUNCTION}
            --cache ${CMAKE_BINARY_DIR}/asset-cache
    DEPENDS orv_embed_assets ${A_DEPENDS}
    COMMENT "Embedding the front-end build ${A_DIST}"
    VERBATIM)
  add_library(${target} STATIC ${prefix}.cpp ${prefix}.S)
  # .incbin is invisible to the assembler's dependency scan.
  set_source_files_properties(${prefix}.S PROPERTIES OBJECT_DEPENDS ${prefix}.bin)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
endfunction()
