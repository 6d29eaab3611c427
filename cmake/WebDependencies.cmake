# The browser build's libraries (included by Dependencies.cmake under emscripten).
set(STACKRUN_WEB_HEADERS "" CACHE PATH "Folder holding glm/, nlohmann/ and tweeny/ for the browser build")
if(NOT STACKRUN_WEB_HEADERS)
  message(FATAL_ERROR "the browser build needs STACKRUN_WEB_HEADERS (scripts/web sets it)")
endif()

find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
# SDL2_image's config asks for JPEG and PNG even though its built-in decoders serve both.
add_library(JPEG::JPEG INTERFACE IMPORTED)
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(Bullet REQUIRED)
# Static builds name their targets <name>-static; the project links the plain names.
foreach(lib SDL2 SDL2_mixer SDL2_ttf SDL2_image)
  if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
  endif()
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${STACKRUN_WEB_HEADERS})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${STACKRUN_WEB_HEADERS})
set(TWEENY_INCLUDE_DIR ${STACKRUN_WEB_HEADERS})

add_library(bullet_deps INTERFACE)
target_include_directories(bullet_deps SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(bullet_deps INTERFACE ${BULLET_LIBRARIES})

# WebGL2 comes with the browser: nothing to load.
add_library(gl_deps INTERFACE)
# The browser toolchain's library still keeps coroutines under std::experimental
# (platform/core/Coroutine.hpp); say nothing of it on every file.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
