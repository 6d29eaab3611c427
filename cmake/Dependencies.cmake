# Every library here is a Debian package installed by scripts/setup. The browser build (emscripten,
# scripts/web) takes SDL2, its companions, FreeType and Bullet from the prefix scripts/web builds
# them into, and the header-only libraries from STACKRUN_WEB_HEADERS.
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(GTest CONFIG REQUIRED)
# Bullet's own config file yields a relative include path that breaks the build; module mode works.
find_package(Bullet REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
find_path(TWEENY_INCLUDE_DIR tweeny/easing.h REQUIRED)
if(STACKRUN_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()

add_library(bullet_deps INTERFACE)
target_include_directories(bullet_deps SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(bullet_deps INTERFACE ${BULLET_LIBRARIES})

add_library(gl_deps INTERFACE)
target_link_libraries(gl_deps INTERFACE PkgConfig::EPOXY)
