# Transition engine and effect table (Qt Core + Gui, no widgets).
add_library(pictura_switchpic STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Switchpic.h
  ${CMAKE_CURRENT_LIST_DIR}/Switchpic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwitchpicEffects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwitchpicKit.h
  ${CMAKE_CURRENT_LIST_DIR}/SwitchpicSlides.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwitchpicBoxes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwitchpicBlinds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwitchpicCombs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwitchpicDiagonals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwitchpicRotating.cpp)
target_include_directories(pictura_switchpic PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pictura_switchpic PUBLIC Qt6::Core Qt6::Gui)
pictura_warnings(pictura_switchpic)
