# The player's code is one static library per folder, each linked only to the folders
# below it. A folder's sources may include only its own headers, those of the folders it
# links (directly or through them) and the header-only folders it names: every build
# checks this, and a tie that runs back up fails it.

# folder_library(NAME SOURCES src... [LINKS folder-or-library...] [HEADERS folder...])
function(folder_library name)
  cmake_parse_arguments(arg "" "" "SOURCES;LINKS;HEADERS" ${ARGN})
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${arg_LINKS})

  # The folders it may use: itself, its header-only folders, and every folder library it
  # links with the folders that one may use.
  set(uses ${name} ${arg_HEADERS})
  foreach(link ${arg_LINKS})
    get_property(below GLOBAL PROPERTY FOLDER_USES_${link})
    if(below)
      list(APPEND uses ${below})
    elseif(link STREQUAL "formats" OR link STREQUAL "platform")
      list(APPEND uses ${link})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES uses)
  set_property(GLOBAL PROPERTY FOLDER_USES_${name} ${uses})

  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(files ${arg_SOURCES} ${headers})
  set(what ${CMAKE_CURRENT_BINARY_DIR}/${name}_includes.cmake)
  file(CONFIGURE OUTPUT ${what} CONTENT "set(FOLDER ${name})\nset(USES \"${uses}\")\nset(FILES \"${files}\")\n")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_includes.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DWHAT=${what} -P ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${what} ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    COMMENT "Checking that ${name}/ includes only the folders below it")
  add_custom_target(${name}_includes DEPENDS ${stamp})
  add_dependencies(${name} ${name}_includes)
endfunction()
