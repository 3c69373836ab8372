# The dice-set records: plain data, no graphics; and their JSON form (backup and restore).
tumbo_module(tumbo_look_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/DiceSetRecords.cpp DEPS tumbo_host glm::glm)
tumbo_module(tumbo_look_json SOURCES ${CMAKE_CURRENT_LIST_DIR}/DiceSetJson.cpp DEPS tumbo_look_records tumbo_json)
