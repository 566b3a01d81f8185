# The texts check/ and cli/ show, a core library of their own: Resources.cpp
# needs Qt Gui, which the core never links.
add_library(velmora_texts STATIC ${CMAKE_CURRENT_LIST_DIR}/Texts.cpp ${CMAKE_CURRENT_LIST_DIR}/Texts.h)
target_include_directories(velmora_texts PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(velmora_texts PUBLIC Qt6::Core PRIVATE velmora_warnings)

# Translations with Qt Linguist. The .ts files under res/translations are the
# sources (velmora.ts the template for a new language); every text lives in
# Texts.cpp or Resources.cpp, so lupdate reads those two. Run
# `cmake --build build --target update_translations` after changing a text.
# The build turns each language's .ts into a .qm (lrelease) and builds the
# .qm files into the program as Qt resources under :/velmora/translations,
# so the window and the command line find them wherever the program lies.
find_package(Qt6 6.4 REQUIRED COMPONENTS LinguistTools)
set(VELMORA_TRANSLATIONS_DIR ${CMAKE_CURRENT_LIST_DIR}/translations)
set(VELMORA_LANGUAGES de fr)
set(VELMORA_TS_FILES)
foreach(language ${VELMORA_LANGUAGES})
  list(APPEND VELMORA_TS_FILES ${VELMORA_TRANSLATIONS_DIR}/velmora_${language}.ts)
endforeach()
qt_add_lupdate(velmora_texts
  TS_FILES ${VELMORA_TS_FILES} ${VELMORA_TRANSLATIONS_DIR}/velmora.ts
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Texts.cpp ${CMAKE_CURRENT_LIST_DIR}/Resources.cpp
  OPTIONS -no-obsolete -locations none -source-language en)
qt_add_lrelease(velmora_texts
  TS_FILES ${VELMORA_TS_FILES}
  QM_FILES_OUTPUT_VARIABLE velmora_qm_files
  OPTIONS -silent)
qt_add_resources(velmora_texts "velmora_translations"
  PREFIX "/velmora/translations"
  BASE ${CMAKE_CURRENT_BINARY_DIR}
  FILES ${velmora_qm_files})
