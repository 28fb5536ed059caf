# Translations: po/<lang>.po compiled by msgfmt (with --check) into the build tree's
# share/locale/<lang>/LC_MESSAGES/longshot.mo, where the built game finds them as an installed one
# does, and installed under the prefix's locale folder. tools/i18n refreshes po/longshot.pot.
find_package(Gettext REQUIRED)

set(LONGSHOT_TEXT_DOMAIN longshot)
set(LONGSHOT_BUILD_LOCALE_DIR "${PROJECT_BINARY_DIR}/share/locale")
file(GLOB LONGSHOT_PO_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)

set(mo_files)
foreach(po ${LONGSHOT_PO_FILES})
  get_filename_component(lang ${po} NAME_WE)
  set(dir "${LONGSHOT_BUILD_LOCALE_DIR}/${lang}/LC_MESSAGES")
  set(mo "${dir}/${LONGSHOT_TEXT_DOMAIN}.mo")
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${GETTEXT_MSGFMT_EXECUTABLE} --check -o ${mo} ${po}
    DEPENDS ${po}
    COMMENT "Compiling the ${lang} translation"
    VERBATIM)
  list(APPEND mo_files ${mo})
  install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
endforeach()
add_custom_target(longshot_translations ALL DEPENDS ${mo_files})

add_dependencies(longshot longshot_translations)
target_compile_definitions(longshot_client PRIVATE
  LONGSHOT_BUILD_LOCALE_DIR="${LONGSHOT_BUILD_LOCALE_DIR}"
  LONGSHOT_INSTALL_LOCALE_DIR="${CMAKE_INSTALL_FULL_LOCALEDIR}")

if(LONGSHOT_TESTS)
  if(TARGET i18n_tests)
    add_dependencies(i18n_tests longshot_translations)
  endif()
  # The catalogue holds every text the data and the sources show, and both translations cover it.
  find_program(PYTHON3 python3 REQUIRED)
  add_test(NAME i18n_catalog COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/tools/i18n --check)
  # The tool refuses the data files the game refuses.
  add_test(NAME i18n_tool COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/tests/i18n/i18n_tool_test.py)
endif()
