# The browser build of the `tumbo` target: a static folder (build/web/site) with tumbo.html (the
# page), tumbo.js, tumbo.wasm, tumbo.worker.js, tumbo.data (shaders and fonts, at the paths the
# desktop build reads them from), the web app manifest, its icons and the service worker.
set(TUMBO_SITE_DIR "${CMAKE_BINARY_DIR}/site")
set_target_properties(tumbo PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${TUMBO_SITE_DIR}")

set(_fonts /usr/share/fonts/opentype/inter/Inter-Regular.otf /usr/share/fonts/opentype/inter/Inter-Medium.otf
  /usr/share/fonts/opentype/inter/Inter-SemiBold.otf /usr/share/fonts/opentype/inter/Inter-Bold.otf
  /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf)
# SHELL: keeps CMake from merging the repeated option.
set(_preload "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets/shaders@${PROJECT_SOURCE_DIR}/assets/shaders")
foreach(f ${_fonts})
  list(APPEND _preload "SHELL:--preload-file ${f}@${f}")
endforeach()

target_link_options(tumbo PRIVATE
  ${_preload}
  "--shell-file=${CMAKE_CURRENT_LIST_DIR}/shell.html"
  "--pre-js=${CMAKE_CURRENT_LIST_DIR}/pre.js"
  "--js-library=${CMAKE_CURRENT_LIST_DIR}/audio_runtime.js"
  -lidbfs.js
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sMAXIMUM_MEMORY=1073741824
  # The service and texture threads start at once as on the desktop: the workers are made before
  # main runs (a thread started with none free would wait for the page's next turn).
  -sPTHREAD_POOL_SIZE=16
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=callMain,ccall,FS,IDBFS
  -sENVIRONMENT=web,worker
  # emscripten 3.1.6's HTML minifier fails on -O1 and above.
  -sMINIFY_HTML=0)
set_property(TARGET tumbo APPEND PROPERTY LINK_DEPENDS
  "${CMAKE_CURRENT_LIST_DIR}/shell.html" "${CMAKE_CURRENT_LIST_DIR}/pre.js"
  "${CMAKE_CURRENT_LIST_DIR}/audio_runtime.js" ${_fonts})

# The manifest, the service worker and the icons beside the page. The icons are the desktop's icon
# code, compiled to JavaScript and run by node at build time (a browser build cannot run a native
# tool of its own).
add_executable(tumbo_make_icons ${PROJECT_SOURCE_DIR}/src/app/desktop/MakeIcons.cpp)
target_link_libraries(tumbo_make_icons PRIVATE tumbo_app_icon tumbo_render_gl tumbo_storage)
target_link_options(tumbo_make_icons PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  # emscripten 3.1.6 would fetch() the .wasm, which node 20 has but cannot give a file path to.
  -sWASM_ASYNC_COMPILATION=0)
find_program(TUMBO_NODE node REQUIRED)
add_custom_command(OUTPUT "${TUMBO_SITE_DIR}/icon-192.png" "${TUMBO_SITE_DIR}/icon-512.png"
  COMMAND ${TUMBO_NODE} $<TARGET_FILE:tumbo_make_icons> --web "${TUMBO_SITE_DIR}"
  DEPENDS tumbo_make_icons COMMENT "Drawing the home-screen icons")
add_custom_target(tumbo_site ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_CURRENT_LIST_DIR}/manifest.webmanifest"
          "${CMAKE_CURRENT_LIST_DIR}/sw.js" "${TUMBO_SITE_DIR}/"
  DEPENDS "${TUMBO_SITE_DIR}/icon-192.png" "${TUMBO_SITE_DIR}/icon-512.png"
          "${CMAKE_CURRENT_LIST_DIR}/manifest.webmanifest" "${CMAKE_CURRENT_LIST_DIR}/sw.js")
add_dependencies(tumbo tumbo_site)
