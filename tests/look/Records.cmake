tumbo_test(tumbo_look_records_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DiceSetJsonTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RandomColorsTest.cpp
  DEPS tumbo_look_records tumbo_look_json)
