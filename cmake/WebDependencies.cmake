# The browser build's dependencies: the libraries scripts/web-deps.sh built with emscripten from
# Debian's source packages, and Debian's header-only libraries it linked into the same prefix. The
# targets carry the desktop build's names, so no module's CMakeLists tells the builds apart.
if(DEFINED ENV{TUMBO_WEB_CACHE})
  set(_cache "$ENV{TUMBO_WEB_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(_cache "$ENV{XDG_CACHE_HOME}/tumbo-web")
else()
  set(_cache "$ENV{HOME}/.cache/tumbo-web")
endif()
set(TUMBO_WEB_PREFIX "${_cache}/prefix" CACHE PATH "Where scripts/web-deps.sh installed the browser build's libraries")
if(NOT EXISTS "${TUMBO_WEB_PREFIX}/lib/libBulletDynamics.a" OR NOT EXISTS "${TUMBO_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "The browser build's libraries are not in ${TUMBO_WEB_PREFIX}: run scripts/web-deps.sh first")
endif()
set(_inc "${TUMBO_WEB_PREFIX}/include")
set(_lib "${TUMBO_WEB_PREFIX}/lib")

# The whole program shares one memory with its worker threads.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)

function(_tumbo_web_target name)
  cmake_parse_arguments(T "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${T_INCLUDES}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${T_INCLUDES}" INTERFACE_LINK_LIBRARIES "${T_LIBS}"
    INTERFACE_COMPILE_DEFINITIONS "${T_DEFINES}")
endfunction()

_tumbo_web_target(Threads::Threads)
_tumbo_web_target(SDL2::SDL2 INCLUDES "${_inc};${_inc}/SDL2" LIBS "${_lib}/libSDL2.a")
# The GL and EGL loaders of the desktop: emscripten's own GLES 3 headers and WebGL 2 take their place.
_tumbo_web_target(PkgConfig::EPOXY)
_tumbo_web_target(PkgConfig::EGL)
_tumbo_web_target(PkgConfig::BULLET INCLUDES "${_inc}/bullet"
  LIBS "${_lib}/libBulletDynamics.a;${_lib}/libBulletCollision.a;${_lib}/libLinearMath.a")
_tumbo_web_target(glm::glm INCLUDES "${_inc}")
_tumbo_web_target(Freetype::Freetype INCLUDES "${_inc}/freetype2" LIBS "${_lib}/libfreetype.a")
_tumbo_web_target(SQLite::SQLite3 INCLUDES "${_inc}" LIBS "${_lib}/libsqlite3.a")
# The HTTP GET runs on emscripten's fetch instead of libcurl.
_tumbo_web_target(CURL::libcurl)
_tumbo_web_target(nlohmann_json::nlohmann_json INCLUDES "${_inc}")
_tumbo_web_target(tomlplusplus::tomlplusplus INCLUDES "${_inc}")
_tumbo_web_target(CLI11::CLI11 INCLUDES "${_inc}")
# Debian's spdlog is built against an external fmt; here both are used as headers only.
_tumbo_web_target(spdlog::spdlog INCLUDES "${_inc}" DEFINES "SPDLOG_HEADER_ONLY;SPDLOG_FMT_EXTERNAL;FMT_HEADER_ONLY")
add_library(tumbo_stb INTERFACE)
target_include_directories(tumbo_stb SYSTEM INTERFACE "${_inc}/stb")
