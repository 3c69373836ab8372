# The dice-set records: plain data, no graphics.
tumbo_module(tumbo_look_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/DiceSetRecords.cpp DEPS glm::glm)
