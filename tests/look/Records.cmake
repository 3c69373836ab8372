tumbo_test(tumbo_look_records_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DiceSetRecordsTest.cpp
  DEPS tumbo_look_records)
