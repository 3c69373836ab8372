# The random colour generator and the colour model: plain data, no graphics; and the dice sets'
# JSON form (backup and restore).
tumbo_module(tumbo_look_records
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ColorHSL.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RandomColors.cpp
  DEPS tumbo_records tumbo_host glm::glm)
tumbo_module(tumbo_look_json SOURCES ${CMAKE_CURRENT_LIST_DIR}/DiceSetJson.cpp DEPS tumbo_look_records tumbo_json)
