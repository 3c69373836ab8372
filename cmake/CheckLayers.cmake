# The folders of src/, lowest first. A file may include its own folder and the folders listed
# before it; folders listed together (in one quoted group) are peers and include none of each
# other. A folder's detail/ headers are for its own files (and the tests) only.
#
# Run at configure time (include this file, call tumbo_check_layers) and as a test:
#   cmake -DTUMBO_LAYERS_ROOT=<a tree with src/> -P cmake/CheckLayers.cmake
set(TUMBO_LAYERS
  platform
  records
  services
  engagement
  rules
  engine
  look
  sound
  shell
  dialogs
  onboarding
  ads
  randomize
  "rulescreens customize rolling"
  interface
  app)

function(tumbo_check_layers root)
  set(level 0)
  foreach(group IN LISTS TUMBO_LAYERS)
    string(REPLACE " " ";" folders "${group}")
    foreach(folder IN LISTS folders)
      set(_level_${folder} ${level})
    endforeach()
    math(EXPR level "${level} + 1")
  endforeach()

  file(GLOB_RECURSE sources RELATIVE "${root}/src" "${root}/src/*.h" "${root}/src/*.cpp")
  set(problems "")
  foreach(source IN LISTS sources)
    string(REGEX MATCH "^[^/]+" from "${source}")
    if(NOT DEFINED _level_${from})
      list(APPEND problems "src/${from}/ is not in TUMBO_LAYERS (cmake/CheckLayers.cmake): add it where it belongs")
      continue()
    endif()
    file(STRINGS "${root}/src/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
      string(REGEX MATCH "^[^/]+" to "${included}")
      if(to STREQUAL from OR NOT DEFINED _level_${to})
        continue()  # own folder, or a header beside the file / outside src
      endif()
      if(_level_${to} GREATER_EQUAL _level_${from})
        if(_level_${to} EQUAL _level_${from})
          list(APPEND problems "src/${source} includes ${included}: ${from} and ${to} are peers and include none of each other")
        else()
          list(APPEND problems "src/${source} includes ${included}: ${from} sits below ${to}")
        endif()
      elseif(included MATCHES "^[^/]+/detail/")
        list(APPEND problems "src/${source} includes ${included}: another folder's detail/ is private to it")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES problems)
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Folder layering broken (lowest first: ${TUMBO_LAYERS}):\n  ${text}\n"
      "Move the code to the lower folder, or hand the lower folder what it needs through a small interface.")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED TUMBO_LAYERS_ROOT)
  tumbo_check_layers("${TUMBO_LAYERS_ROOT}")
  message(STATUS "Folder layering holds in ${TUMBO_LAYERS_ROOT}/src")
endif()
