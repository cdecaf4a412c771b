# Areas and the layers between them.
#
# Every area is a static library that names the areas it uses. A target sees the headers of
# exactly those areas (and its own): its include path is a folder of symbolic links made for that
# target alone, one link per named area, so `#include "bank/..."` in a target that does not name
# bank fails to compile. Headers that include another area make their users name it too.

set(ORBELIN_AREA_INCLUDE_ROOT "${CMAKE_BINARY_DIR}/area-include")

# Our own code is held to these; third-party headers come in as SYSTEM and are not.
# GCC 12 at -O3 reports overlapping copies inside std::string assignments that cannot happen
# (its bug 105329); that one warning stays a warning there.
function(orbelin_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-error=restrict)
  endif()
endfunction()

# A folder of headers that is no library of its own (the command line's, for instance). PATH is
# where its headers are included from, the area's name unless given ("bank/dialogs").
function(orbelin_register_folder area folder)
  cmake_parse_arguments(ARG "" "PATH" "" ${ARGN})
  if(NOT ARG_PATH)
    set(ARG_PATH ${area})
  endif()
  set_property(GLOBAL PROPERTY ORBELIN_AREA_FOLDER_${area} "${folder}")
  set_property(GLOBAL PROPERTY ORBELIN_AREA_PATH_${area} "${ARG_PATH}")
endfunction()

# Unlinks what an earlier configure left in an include folder: links are unlinked without following
# them into the sources; a folder made of links is emptied that way before it goes.
function(orbelin_clear_links folder)
  file(GLOB entries LIST_DIRECTORIES true "${folder}/*")
  foreach(entry IN LISTS entries)
    if(IS_SYMLINK "${entry}" OR NOT IS_DIRECTORY "${entry}")
      file(REMOVE "${entry}")
    else()
      orbelin_clear_links("${entry}")
      file(REMOVE_RECURSE "${entry}")
    endif()
  endforeach()
endfunction()

# Links the headers of an area at LINK. The windows of an area (its subfolder dialogs) are an area
# of their own: an area with such a folder is linked file by file, without it, so that using bank
# does not give bank/dialogs.
function(orbelin_link_folder folder link)
  if(IS_DIRECTORY "${folder}/dialogs")
    file(MAKE_DIRECTORY "${link}")
    file(GLOB files LIST_DIRECTORIES false "${folder}/*")
    foreach(file IN LISTS files)
      get_filename_component(name "${file}" NAME)
      file(CREATE_LINK "${file}" "${link}/${name}" SYMBOLIC)
    endforeach()
  else()
    get_filename_component(parent "${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${folder}" "${link}" SYMBOLIC)
  endif()
endfunction()

# orbelin_uses(TARGET area...): TARGET links and sees the headers of these areas and no others.
# Called once per target; links left from an earlier configure are cleared first.
function(orbelin_uses target)
  set(root "${ORBELIN_AREA_INCLUDE_ROOT}/${target}")
  file(MAKE_DIRECTORY "${root}")
  orbelin_clear_links("${root}")
  foreach(area IN LISTS ARGN)
    get_property(folder GLOBAL PROPERTY ORBELIN_AREA_FOLDER_${area})
    if(NOT folder)
      message(FATAL_ERROR "${target} uses '${area}', which is no area or not one declared before it")
    endif()
    get_property(path GLOBAL PROPERTY ORBELIN_AREA_PATH_${area})
    orbelin_link_folder("${folder}" "${root}/${path}")
    get_property(library GLOBAL PROPERTY ORBELIN_AREA_TARGET_${area})
    if(library AND NOT library STREQUAL target)
      target_link_libraries(${target} PRIVATE ${library})
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE "${root}")
endfunction()

# orbelin_area(NAME FOLDER folder [TARGET library] [PATH path] [EXCLUDE file...] USES area...): the
# library (orbelin_NAME unless named) from every .cpp and .h of the folder but the EXCLUDEd names;
# files added later are picked up on the next build. An area can only use areas declared before
# it, so the layers cannot form a cycle.
function(orbelin_area area)
  cmake_parse_arguments(ARG "" "FOLDER;TARGET;PATH" "USES;EXCLUDE" ${ARGN})
  if(NOT ARG_TARGET)
    set(ARG_TARGET orbelin_${area})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${ARG_FOLDER}/*.cpp" "${ARG_FOLDER}/*.h")
  foreach(name IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources "${ARG_FOLDER}/${name}")
  endforeach()
  if(ARG_PATH)
    orbelin_register_folder(${area} "${ARG_FOLDER}" PATH ${ARG_PATH})
  else()
    orbelin_register_folder(${area} "${ARG_FOLDER}")
  endif()
  set_property(GLOBAL PROPERTY ORBELIN_AREA_TARGET_${area} ${ARG_TARGET})
  set_property(GLOBAL PROPERTY ORBELIN_AREA_USES_${area} ${ARG_USES})
  add_library(${ARG_TARGET} STATIC ${sources})
  orbelin_uses(${ARG_TARGET} ${area} ${ARG_USES})
  orbelin_strict_warnings(${ARG_TARGET})
endfunction()

# orbelin_dialogs(AREA): the windows of an area, the Qt library orbelin_AREA_dialogs from the folder
# AREA/dialogs, included as "AREA/dialogs/...". They see their own area, the areas that area uses
# and widgets, nothing else: no other area's windows and not the application.
function(orbelin_dialogs area)
  get_property(folder GLOBAL PROPERTY ORBELIN_AREA_FOLDER_${area})
  get_property(uses GLOBAL PROPERTY ORBELIN_AREA_USES_${area})
  if(NOT folder OR NOT IS_DIRECTORY "${folder}/dialogs")
    message(FATAL_ERROR "'${area}' is no area with a folder dialogs")
  endif()
  orbelin_area(${area}_dialogs FOLDER "${folder}/dialogs" PATH ${area}/dialogs
               USES ${area} ${uses} widgets)
  orbelin_qt_library(orbelin_${area}_dialogs)
endfunction()

# A library of the desktop side: Qt's meta-object code made for it, Qt's widgets for its users.
function(orbelin_qt_library target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
  target_link_libraries(${target} PUBLIC Qt6::Widgets Qt6::Svg)
endfunction()
