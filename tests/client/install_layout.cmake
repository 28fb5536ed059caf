# Installs the build into a fresh prefix and checks the layout: the executable in bin/, the data
# in share/longshot/ (found from the executable, run from another folder), the icons at every
# size, the manual page, the licence, and desktop files that pass their validators cleanly.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
set(id org.longshot.Longshot)
set(expected bin/longshot share/longshot/scenes/build.json share/applications/${id}.desktop
  share/metainfo/${id}.metainfo.xml share/icons/hicolor/scalable/apps/${id}.svg
  share/man/man6/longshot.6)
if(EXISTS "${SOURCE_DIR}/LICENSE")
  list(APPEND expected share/doc/longshot/LICENSE)
endif()
foreach(f ${expected})
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# Each PNG icon is a PNG of its folder's size (width and height from the IHDR chunk).
foreach(size 16 24 32 48 64 128 256 512)
  set(png "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${id}.png")
  if(NOT EXISTS "${png}")
    message(FATAL_ERROR "not installed: the ${size} px icon")
  endif()
  file(READ "${png}" header OFFSET 0 LIMIT 24 HEX)
  math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" hex_size "${hex_size}")
  string(LENGTH "${hex_size}" digits)
  math(EXPR pad "8 - ${digits}")
  string(REPEAT "0" ${pad} zeros)
  set(dimension "${zeros}${hex_size}")
  if(NOT header MATCHES "^89504e47" OR NOT header MATCHES "${dimension}${dimension}$")
    message(FATAL_ERROR "${png} is not a ${size} x ${size} PNG (header ${header})")
  endif()
endforeach()

file(READ "${PREFIX}/share/man/man6/longshot.6" page)
foreach(part ".TH LONGSHOT \"6\"" "\\-\\-frames" "\\-\\-data" "Testing and scripted runs")
  string(FIND "${page}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual page lacks ${part}")
  endif()
endforeach()

file(READ "${PREFIX}/share/applications/${id}.desktop" entry)
if(NOT entry MATCHES "\nIcon=${id}\n" OR NOT entry MATCHES "\nStartupWMClass=${id}\n")
  message(FATAL_ERROR "the desktop entry's Icon and StartupWMClass must be ${id}")
endif()
execute_process(COMMAND desktop-file-validate "${PREFIX}/share/applications/${id}.desktop"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${out}")
endif()
execute_process(COMMAND appstreamcli validate --no-net "${PREFIX}/share/metainfo/${id}.metainfo.xml"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR out MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "appstreamcli validate: ${out}")
endif()
file(READ "${PREFIX}/share/metainfo/${id}.metainfo.xml" metainfo)
if(NOT metainfo MATCHES "<release version=\"${VERSION}\"")
  message(FATAL_ERROR "the metainfo's releases lack this version, ${VERSION}")
endif()

# Run from an unrelated folder: the data is found from the executable, not the working folder.
file(MAKE_DIRECTORY "${PREFIX}/elsewhere")
execute_process(COMMAND "${PREFIX}/bin/longshot" --headless --frames 10 --prefs :memory:
    --log /dev/null
  WORKING_DIRECTORY "${PREFIX}/elsewhere"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed executable does not run from another folder: ${out}")
endif()
execute_process(COMMAND "${PREFIX}/bin/longshot" --check-data
  WORKING_DIRECTORY "${PREFIX}/elsewhere"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "in ${PREFIX}/share/longshot")
  message(FATAL_ERROR "the installed executable does not use the installed data: ${out}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
