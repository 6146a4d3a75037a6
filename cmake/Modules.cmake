# Helpers that keep the top-level build short: every source folder becomes one
# static part, found by globbing, so a new file needs no edit here.

set(ZEL_EMPTY_SOURCE ${CMAKE_BINARY_DIR}/generated/empty.cpp)
file(WRITE ${ZEL_EMPTY_SOURCE} "// a part with no sources yet\n")

function(zel_sources out)
  set(all)
  foreach(folder IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  get_property(loadable GLOBAL PROPERTY ZEL_LOADABLE_SOURCES)
  if(loadable)
    list(REMOVE_ITEM all ${loadable})
  endif()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# zel_shared_pch(target group header...) - with Clang, the headers parsed once
# for every target of the group: they are compiled with the same flags (but
# for definitions a target adds, which Clang takes beside the header), so the
# rest reuse the first one's. GCC builds each source with only what it
# includes, so a missing include still fails there. Without its time stamp
# the header is the same in every build of one tree, so the compiler cache
# finds the files compiled with it when the tree is built again; the header
# records its own absolute path, so another clone compiles them anew.
function(zel_shared_pch target group)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  get_property(first GLOBAL PROPERTY ZEL_PCH_${group})
  if(first)
    target_precompile_headers(${target} REUSE_FROM ${first})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY ZEL_PCH_${group} ${target})
  endif()
  target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
endfunction()

# The standard headers most of the deliverables' sources include: a third of
# a source's compile time in the sanitizer tree.
set(ZEL_PARTS_PCH_HEADERS <algorithm> <cctype> <cerrno> <chrono> <cmath> <cstdarg> <cstdint> <cstdio> <cstdlib>
    <cstring> <deque> <functional> <iterator> <map> <memory> <string> <utility> <vector>)

# zel_module(target folder...) - one static part of a deliverable
function(zel_module target)
  zel_sources(srcs ${ARGN})
  if(NOT srcs)
    set(srcs ${ZEL_EMPTY_SOURCE})
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC Threads::Threads)
  zel_shared_pch(${target} parts ${ZEL_PARTS_PCH_HEADERS})
endfunction()

function(zel_link_modules target)
  target_link_libraries(${target} PUBLIC ${ARGN})
endfunction()

# zel_external(part lib...) - an outside library a part uses; the shared
# library that joins the parts links it too
function(zel_external target)
  target_link_libraries(${target} PUBLIC ${ARGN})
  set_property(GLOBAL APPEND PROPERTY ZEL_EXTERNAL_LIBS ${ARGN})
endfunction()

# zel_loadable(name SOURCES file... LINK lib...) - a module of the library that
# it loads on first need (platform/dynlib), so that the outside libraries only
# it links are mapped only when wanted. Its sources leave their folder's part;
# call it before the parts are made. Only its entry is exported: what it
# defines under the library's names binds inside it.
function(zel_loadable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
  set_property(GLOBAL APPEND PROPERTY ZEL_LOADABLE_SOURCES ${ARG_SOURCES})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  if(NOT ZEL_RUNTIME_IN_EXECUTABLE)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# zel_library(name part...) - the shared library made of the parts' objects
function(zel_library name)
  set(objects)
  foreach(part IN LISTS ARGN)
    list(APPEND objects $<TARGET_OBJECTS:${part}>)
  endforeach()
  add_library(${name} SHARED ${objects})
  get_property(externals GLOBAL PROPERTY ZEL_EXTERNAL_LIBS)
  target_link_libraries(${name} PUBLIC Threads::Threads ${externals})
  # The library's calls to its own functions bind inside it at link time, not
  # through the loader's lookup at first call (a thousand slots, a few hundred
  # of them taken at every start). Nothing replaces the library's functions
  # from outside it; its data still binds the usual way.
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions)
  if(NOT ZEL_RUNTIME_IN_EXECUTABLE)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# zel_program(name main.cpp folder...) - the program's code as a static part
# (tests link it) plus the executable around its main
function(zel_program name main)
  zel_sources(srcs ${ARGN})
  list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/${main})
  if(NOT srcs)
    set(srcs ${ZEL_EMPTY_SOURCE})
  endif()
  add_library(${name}_core STATIC ${srcs})
  target_include_directories(${name}_core PUBLIC ${CMAKE_SOURCE_DIR})
  zel_shared_pch(${name}_core parts ${ZEL_PARTS_PCH_HEADERS})
  add_executable(${name} ${main})
  target_link_libraries(${name} PRIVATE ${name}_core)
endfunction()
