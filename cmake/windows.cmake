# Settings shared by every Windows target: the cached third-party libraries, code page
# 932 literals, warnings, and where shipped files go.
set(DEPS_PREFIX ${CMAKE_SOURCE_DIR}/build/deps/i686 CACHE PATH "cross-built third-party libraries")
if(NOT EXISTS ${DEPS_PREFIX}/lib)
  message(FATAL_ERROR "no cross-built libraries in ${DEPS_PREFIX}: run scripts/build-deps.sh")
endif()

# The shipped folder, laid out as the user copies it.
set(DIST_DIR ${CMAKE_BINARY_DIR}/dist)

add_compile_options(-Wall -Wextra
  $<$<COMPILE_LANGUAGE:C,CXX>:-finput-charset=UTF-8>
  $<$<COMPILE_LANGUAGE:C,CXX>:-fexec-charset=CP932>)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)

# Wine reads an image into private memory, rather than mapping it from its file, when its
# sections are not page-aligned in the file or it is moved from its base: the player's
# program and libraries took 12 MB so. Sections are aligned to pages in the file, and the
# libraries' bases are picked from a range that Wine's own libraries leave free.
string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--file-alignment=4096")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,--file-alignment=4096 -Wl,--enable-auto-image-base=0x10000000")

# ship_target(target [subfolder]): the target's file goes into the shipped folder.
function(ship_target target)
  set(dir ${DIST_DIR})
  if(ARGC GREATER 1)
    set(dir ${DIST_DIR}/${ARGV1})
  endif()
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${dir}
    LIBRARY_OUTPUT_DIRECTORY ${dir})
endfunction()

# A cross-built third-party library from the cache, as an imported target.
function(deps_library name file)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    IMPORTED_LOCATION ${DEPS_PREFIX}/lib/${file}
    INTERFACE_INCLUDE_DIRECTORIES ${DEPS_PREFIX}/include)
endfunction()

deps_library(dep_mpg123 libmpg123.a)
set_property(TARGET dep_mpg123 PROPERTY INTERFACE_LINK_LIBRARIES shlwapi)
deps_library(dep_ogg libogg.a)
deps_library(dep_vorbis libvorbis.a)
set_property(TARGET dep_vorbis PROPERTY INTERFACE_LINK_LIBRARIES dep_ogg)
deps_library(dep_vorbisfile libvorbisfile.a)
set_property(TARGET dep_vorbisfile PROPERTY INTERFACE_LINK_LIBRARIES dep_vorbis)
deps_library(dep_flac libFLAC.a)
set_property(TARGET dep_flac PROPERTY INTERFACE_COMPILE_DEFINITIONS FLAC__NO_DLL)
set_property(TARGET dep_flac PROPERTY INTERFACE_LINK_LIBRARIES dep_ogg)
deps_library(dep_zlib libz.a)
deps_library(dep_openmpt libopenmpt.a)
set_property(TARGET dep_openmpt PROPERTY INTERFACE_LINK_LIBRARIES
  dep_mpg123 dep_vorbisfile dep_zlib)

set(GTest_DIR ${DEPS_PREFIX}/lib/cmake/GTest)
find_package(GTest CONFIG REQUIRED)
include(GoogleTest)
include(wine_tests)
