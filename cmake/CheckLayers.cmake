# Fails when a file includes a header of a layer above its own:
#   game may use kit and platform; kit may use platform; platform uses neither;
#   a platform module may use only the modules it links (PLATFORM_MODULES, from platform/CMakeLists.txt);
#   a kit folder may use only the folders listed before it in KIT_LAYERS (and the kit's root files).
# Every folder of platform/ and kit/ must be declared, so a new one cannot slip past the check.
#
#   cmake -DROOT=<tree> "-DPLATFORM_MODULES=core:;physics:core;..." "-DKIT_LAYERS=a;b;..." -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var ROOT PLATFORM_MODULES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckLayers.cmake needs -D${var}=...")
  endif()
endforeach()

set(errors "")

# ---- Platform modules: what each may include (itself and everything it links, transitively) ----
set(modules "")
foreach(entry ${PLATFORM_MODULES})
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 name)
  set(deps "")
  list(LENGTH parts n)
  if(n GREATER 1)
    list(GET parts 1 deps)
    string(REPLACE "," ";" deps "${deps}")
  endif()
  set(reach_${name} ${name})
  foreach(dep ${deps})
    if(NOT DEFINED reach_${dep})
      list(APPEND errors "platform/${name} depends on ${dep}, which is not declared beneath it")
      continue()
    endif()
    list(APPEND reach_${name} ${reach_${dep}})
  endforeach()
  list(REMOVE_DUPLICATES reach_${name})
  list(APPEND modules ${name})
endforeach()

# ---- Kit folders: rank by declaration order ----
set(rank 0)
foreach(folder ${KIT_LAYERS})
  set(kitrank_${folder} ${rank})
  math(EXPR rank "${rank} + 1")
endforeach()

foreach(layer platform kit)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${ROOT}/${layer} ${ROOT}/${layer}/*)
  foreach(child ${children})
    if(NOT IS_DIRECTORY ${ROOT}/${layer}/${child})
      continue()
    endif()
    if(layer STREQUAL "platform" AND NOT child IN_LIST modules)
      list(APPEND errors "platform/${child} is not a declared module (platform/CMakeLists.txt)")
    elseif(layer STREQUAL "kit" AND NOT DEFINED kitrank_${child})
      list(APPEND errors "kit/${child} is not a declared kit folder (KIT_LAYERS in kit/CMakeLists.txt)")
    endif()
  endforeach()
endforeach()

# ---- Every #include of a project header ----
file(GLOB_RECURSE files RELATIVE ${ROOT}
  ${ROOT}/platform/*.hpp ${ROOT}/platform/*.cpp
  ${ROOT}/kit/*.hpp ${ROOT}/kit/*.cpp
  ${ROOT}/game/*.hpp ${ROOT}/game/*.cpp)
list(SORT files)
foreach(file ${files})
  string(REPLACE "/" ";" path "${file}")
  list(GET path 0 layer)
  list(LENGTH path depth)
  set(folder "")
  if(depth GREATER 2)
    list(GET path 1 folder)
  endif()

  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](platform|kit|game)/")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" target "${line}")
    string(REPLACE "/" ";" tpath "${target}")
    list(GET tpath 0 tlayer)
    list(LENGTH tpath tdepth)
    set(tfolder "")
    if(tdepth GREATER 2)
      list(GET tpath 1 tfolder)
    endif()
    set(where "${file} includes ${target}")

    if(layer STREQUAL "platform")
      if(NOT tlayer STREQUAL "platform")
        list(APPEND errors "${where}: the engine layer may not use ${tlayer}/")
      elseif(folder AND tfolder AND DEFINED reach_${folder} AND NOT tfolder IN_LIST reach_${folder})
        list(APPEND errors "${where}: platform/${folder} does not depend on platform/${tfolder}")
      endif()
    elseif(layer STREQUAL "kit")
      if(tlayer STREQUAL "game")
        list(APPEND errors "${where}: the kit may not use game/")
      elseif(tlayer STREQUAL "kit" AND folder AND tfolder
             AND DEFINED kitrank_${folder} AND DEFINED kitrank_${tfolder})
        if(kitrank_${tfolder} GREATER kitrank_${folder})
          list(APPEND errors "${where}: kit/${folder} sits below kit/${tfolder}")
        endif()
      endif()
    endif()
  endforeach()
endforeach()

list(LENGTH errors count)
if(count GREATER 0)
  list(JOIN errors "\n  " text)
  message(FATAL_ERROR "layers: ${count} wrong-way dependencies:\n  ${text}")
endif()
list(LENGTH files checked)
message(STATUS "layers: ${checked} files keep to the layers")
