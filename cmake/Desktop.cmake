# Desktop integration made at build time: PNG icons rendered from the SVG, the AppStream
# metainfo with the screenshots of docs/screenshots, and the manual page made from --help.
# Everything lands in the build tree's share/ as it will be installed, so the built executable
# finds its window icon the same way the installed one does.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)  # Debian: librsvg2-bin
find_program(HELP2MAN help2man REQUIRED)          # Debian: help2man

set(LONGSHOT_ICON_SIZES 16 24 32 48 64 128 256 512)
# The metainfo's homepage is https://longshot.org/; its screenshots point below this address.
set(LONGSHOT_SCREENSHOT_URL "https://longshot.org/screenshots/" CACHE STRING
  "Where the pictures of docs/screenshots are published (the metainfo points there)")

# The icon at every size of LONGSHOT_ICON_SIZES, built by `target` and installed.
function(longshot_icons target svg app_id)
  set(pngs)
  foreach(size ${LONGSHOT_ICON_SIZES})
    set(folder share/icons/hicolor/${size}x${size}/apps)
    set(png ${PROJECT_BINARY_DIR}/${folder}/${app_id}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/${folder}
      COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${svg}
      DEPENDS ${svg}
      COMMENT "Rendering the ${size} px icon"
      VERBATIM)
    list(APPEND pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${pngs})
endfunction()

# The metainfo of `source` with a <screenshots> list of docs/screenshots/*.png, built by
# `target` and installed.
function(longshot_metainfo target source)
  get_filename_component(name ${source} NAME)
  set(output ${PROJECT_BINARY_DIR}/share/metainfo/${name})
  set(shots_dir ${PROJECT_SOURCE_DIR}/docs/screenshots)
  file(GLOB shots CONFIGURE_DEPENDS ${shots_dir}/*.png)
  list(LENGTH shots count)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DOUTPUT=${output} -DSCREENSHOT_DIR=${shots_dir}
      -DSCREENSHOT_URL=${LONGSHOT_SCREENSHOT_URL}
      -P ${PROJECT_SOURCE_DIR}/cmake/Metainfo.cmake
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/Metainfo.cmake ${shots}
    COMMENT "Writing the metainfo with ${count} screenshots"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endfunction()

# The manual page of `executable` (section 6, games) from its --help and --version, with the
# sections of `include_file` added, built by `target` and installed.
function(longshot_manual_page target executable include_file)
  set(page ${PROJECT_BINARY_DIR}/share/man/man6/${executable}.6)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/share/man/man6
    # A sanitizer build runs the executable too; its leak report would end up in the page.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy
      ${HELP2MAN} --no-info --section=6 "--name=scoped-rifle mission game"
      --include=${include_file} --output=${page} $<TARGET_FILE:${executable}>
    DEPENDS ${executable} ${include_file}
    COMMENT "Writing the manual page from ${executable} --help"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endfunction()
