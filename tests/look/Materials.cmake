tumbo_test(tumbo_look_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DiceCustomizationControllerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DiceSetControllerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DieLookTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FloorsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InterfaceColoursTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TopFacePicturesTest.cpp
  DEPS tumbo_look tumbo_records tumbo_engine tumbo_physics tumbo_render tumbo_render_gl tumbo_prefs tumbo_ui tumbo_platform_services tumbo_settings)
