# Dice materials and the look content made by code (die mesh, pips textures, floors), and the
# scene builders of the camera, light and floor.
tumbo_module(tumbo_look
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DiceCustomizationController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DiceSetController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DiceIcons.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DieLook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FloorCustomizationController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Floors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PreviewDice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StoredColor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TableLook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UiCustomizationController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/detail/FloorPatterns.cpp
  DEPS tumbo_render tumbo_records tumbo_look_records tumbo_engine tumbo_services tumbo_host tumbo_log tumbo_prefs)
