# Installs the build into a fresh prefix and checks the layout: the executable in bin/, the data
# in share/longshot/ (found from the executable), and desktop files that pass their validators.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
set(id org.longshot.Longshot)
foreach(f bin/longshot share/longshot/scenes/build.json share/applications/${id}.desktop
          share/metainfo/${id}.metainfo.xml share/icons/hicolor/scalable/apps/${id}.svg)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
execute_process(COMMAND desktop-file-validate "${PREFIX}/share/applications/${id}.desktop"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${out}")
endif()
execute_process(COMMAND appstreamcli validate --no-net "${PREFIX}/share/metainfo/${id}.metainfo.xml"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate: ${out}")
endif()
execute_process(COMMAND "${PREFIX}/bin/longshot" --check-data
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "in ${PREFIX}/share/longshot")
  message(FATAL_ERROR "the installed executable does not use the installed data: ${out}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
