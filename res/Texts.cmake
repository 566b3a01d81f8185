# The texts check/ and cli/ show, a core library of their own: Resources.cpp
# needs Qt Gui, which the core never links.
add_library(velmora_texts STATIC ${CMAKE_CURRENT_LIST_DIR}/Texts.cpp ${CMAKE_CURRENT_LIST_DIR}/Texts.h)
target_include_directories(velmora_texts PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(velmora_texts PUBLIC Qt6::Core PRIVATE velmora_warnings)
