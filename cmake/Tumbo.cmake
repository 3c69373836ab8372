# Project-wide compile settings and the helpers every module's CMakeLists uses.
add_library(tumbo_options INTERFACE)
target_compile_options(tumbo_options INTERFACE -Wall -Wextra -Wpedantic)
if(TUMBO_WERROR)
  target_compile_options(tumbo_options INTERFACE -Werror)
endif()
if(TUMBO_SANITIZE)
  target_compile_options(tumbo_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tumbo_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(tumbo_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(tumbo_options INTERFACE TUMBO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  $<$<CONFIG:Debug>:TUMBO_DEBUG=1>)

# tumbo_module(NAME SOURCES ... DEPS ...): a static library for one module.
function(tumbo_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_link_libraries(${name} PUBLIC tumbo_options ${M_DEPS})
endfunction()

# tumbo_test(NAME SOURCES ... DEPS ...): one test executable registered with CTest.
function(tumbo_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tumbo_options ${T_DEPS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "TUMBO_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-home/data;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config;SDL_VIDEODRIVER=offscreen;MESA_SHADER_CACHE_DIR=${CMAKE_BINARY_DIR}/mesa-cache;LP_NUM_THREADS=2")
endfunction()
