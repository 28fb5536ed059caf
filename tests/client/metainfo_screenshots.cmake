# The metainfo lists every picture of the screenshots folder, captioned from its name, the first
# as the default, and still validates with no warnings; with no pictures it has no list at all.
set(id org.longshot.Longshot)
set(source "${SOURCE_DIR}/dist/${id}.metainfo.xml")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/shots" "${WORK_DIR}/none")
file(WRITE "${WORK_DIR}/shots/main-menu.png" "")
file(WRITE "${WORK_DIR}/shots/2_level_selection.png" "")
file(WRITE "${WORK_DIR}/shots/notes.txt" "")

function(write_metainfo shots output)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE=${source} -DOUTPUT=${output}
      -DSCREENSHOT_DIR=${shots} -DSCREENSHOT_URL=https://example.org/shots/
      -P "${SOURCE_DIR}/cmake/Metainfo.cmake"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake/Metainfo.cmake failed: ${out}")
  endif()
  execute_process(COMMAND appstreamcli validate --no-net "${output}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR out MATCHES "(^|\n)[EW]: ")
    message(FATAL_ERROR "appstreamcli validate ${output}: ${out}")
  endif()
endfunction()

write_metainfo("${WORK_DIR}/shots" "${WORK_DIR}/with.xml")
file(READ "${WORK_DIR}/with.xml" with)
string(REGEX MATCHALL "<screenshot[ >]" entries "${with}")
list(LENGTH entries count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "expected 2 screenshots (the PNG files only), got ${count}:\n${with}")
endif()
string(CONCAT first "<screenshot type=\"default\">[ \n]*<caption>2 level selection</caption>"
  "[ \n]*<image>https://example.org/shots/2_level_selection.png</image>")
if(NOT with MATCHES "${first}" OR NOT with MATCHES "<caption>Main menu</caption>")
  message(FATAL_ERROR "screenshots not listed in name order with their captions:\n${with}")
endif()

write_metainfo("${WORK_DIR}/none" "${WORK_DIR}/without.xml")
file(READ "${WORK_DIR}/without.xml" without)
if(without MATCHES "screenshot")
  message(FATAL_ERROR "no pictures, yet a screenshots entry:\n${without}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
