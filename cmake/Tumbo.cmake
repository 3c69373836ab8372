# Project-wide compile settings and the helpers every module's CMakeLists uses.
add_library(tumbo_options INTERFACE)
target_compile_options(tumbo_options INTERFACE -Wall -Wextra -Wpedantic)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 at -O3 reports std::string concatenation inside libstdc++ as overlapping (GCC bug 105651).
  target_compile_options(tumbo_options INTERFACE -Wno-restrict)
endif()
if(TUMBO_WERROR)
  target_compile_options(tumbo_options INTERFACE -Werror)
endif()
if(TUMBO_SANITIZE)
  # float-cast-overflow is not part of "undefined": a float too large for its integer type.
  target_compile_options(tumbo_options INTERFACE -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(tumbo_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
if(TUMBO_TSAN)
  target_compile_options(tumbo_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tumbo_options INTERFACE -fsanitize=thread)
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

# Test executables that open a GL context, directly or through the tumbo processes they start.
set(TUMBO_GL_TESTS render_tests tumbo_look_tests e2e_tests ui_tests cli_tests
  rolling_tests rulescreens_tests customize_tests dialogs_tests randomize_tests onboarding_tests)

# tumbo_test(NAME SOURCES ... DEPS ... [SHARDS N]): one test executable registered with CTest;
# with SHARDS, as N tests NAME_0 .. NAME_{N-1}, each running every N-th of its tests (GoogleTest's
# sharding), so a long suite runs on several cores.
function(tumbo_test name)
  cmake_parse_arguments(T "" "SHARDS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tumbo_options ${T_DEPS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set(_tests ${name})
  if(T_SHARDS)
    set(_tests "")
    math(EXPR _last "${T_SHARDS} - 1")
    foreach(i RANGE ${_last})
      add_test(NAME ${name}_${i} COMMAND ${name})
      set_tests_properties(${name}_${i} PROPERTIES ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${i}")
      list(APPEND _tests ${name}_${i})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set(_asan "")
  if(TUMBO_SANITIZE AND name IN_LIST TUMBO_GL_TESTS)
    # Mesa's GL driver leaves a few allocations behind when it is unloaded at exit, and
    # LeakSanitizer cannot name the unloaded module to suppress them. Tests that open a GL context
    # (and the tumbo processes they start) keep every other sanitizer check.
    set(_asan "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;")
  endif()
  foreach(t ${_tests})
    set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT "${_asan}TUMBO_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-home/data;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-home/cache;SDL_VIDEODRIVER=offscreen;MESA_SHADER_CACHE_DIR=${CMAKE_BINARY_DIR}/mesa-cache;LP_NUM_THREADS=2")
  endforeach()
endfunction()
