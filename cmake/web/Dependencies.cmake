# The browser build: the same backends, built with emcc by scripts/web-deps.sh into VOXBURG_WEB_DEPS, and
# the browser's own OpenGL ES (WebGL 2) and OpenAL (Web Audio) from Emscripten. The find_package calls of
# the source folders find these targets through the small find modules beside this file.
set(VOXBURG_WEB_DEPS "" CACHE PATH "Libraries built for the browser (scripts/web-deps.sh)")
if(NOT EXISTS "${VOXBURG_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "VOXBURG_WEB_DEPS does not hold the browser's libraries: run scripts/web.sh")
endif()
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
# Headers the browser's libraries name differently or lack (web/compat says why for each).
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/web/compat)
# Timed sequences hand control straight to the next one (symmetric transfer), which needs tail calls.
add_compile_options(-Wno-deprecated-experimental-coroutine -fexceptions -mtail-call)
add_link_options(-fexceptions -mtail-call)
set(WEB_INCLUDE ${VOXBURG_WEB_DEPS}/include)
set(WEB_LIB ${VOXBURG_WEB_DEPS}/lib)

function(voxburg_web_target name)
  cmake_parse_arguments(T "" "" "INCLUDE;LINK;DEFINE" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${T_INCLUDE}"
                                           INTERFACE_LINK_LIBRARIES "${T_LINK}"
                                           INTERFACE_COMPILE_DEFINITIONS "${T_DEFINE}")
endfunction()

voxburg_web_target(glm::glm INCLUDE ${WEB_INCLUDE})
voxburg_web_target(nlohmann_json::nlohmann_json INCLUDE ${WEB_INCLUDE})
voxburg_web_target(fmt::fmt INCLUDE ${WEB_INCLUDE} DEFINE FMT_HEADER_ONLY)
voxburg_web_target(CLI11::CLI11 INCLUDE ${WEB_INCLUDE})
voxburg_web_target(SQLite::SQLite3 INCLUDE ${WEB_INCLUDE} LINK ${WEB_LIB}/libsqlite3.a)
voxburg_web_target(ZLIB::ZLIB INCLUDE ${WEB_INCLUDE} LINK ${WEB_LIB}/libz.a)
voxburg_web_target(SDL2::SDL2 INCLUDE ${WEB_INCLUDE}/SDL2 LINK ${WEB_LIB}/libSDL2.a)
voxburg_web_target(OpenAL::OpenAL LINK openal)
voxburg_web_target(PkgConfig::BULLET INCLUDE ${WEB_INCLUDE}/bullet LINK ${WEB_LIB}/libbullet.a)
voxburg_web_target(PkgConfig::GLES)
voxburg_web_target(Threads::Threads)
set(RECAST_INCLUDE_DIR ${WEB_INCLUDE}/recastnavigation CACHE PATH "")
foreach(part RECAST:Recast DETOUR:Detour DETOUR_CROWD:DetourCrowd DETOUR_TILECACHE:DetourTileCache)
  string(REPLACE ":" ";" part ${part})
  list(GET part 0 var)
  list(GET part 1 lib)
  set(${var}_LIB ${WEB_LIB}/lib${lib}.a CACHE FILEPATH "")
endforeach()

# Debian's libstb carries the stb implementations natively; here they are compiled in.
add_library(stb STATIC ${PROJECT_SOURCE_DIR}/web/StbImplementations.c)
target_include_directories(stb SYSTEM PUBLIC ${WEB_INCLUDE})

# The native build asks pkg-config; here every such backend is one of the targets above.
function(pkg_check_modules prefix)
  if(NOT TARGET PkgConfig::${prefix})
    message(FATAL_ERROR "the browser build has no ${prefix}")
  endif()
endfunction()
