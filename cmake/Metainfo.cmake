# Writes OUTPUT: the metainfo SOURCE with its screenshots marker replaced by one <screenshot>
# per PNG of SCREENSHOT_DIR (sorted by name; the first is the default), each published under
# SCREENSHOT_URL and captioned from its file name ("main-menu.png" reads "Main menu").
# Run with cmake -P.
set(marker "<!-- screenshots: the build lists docs/screenshots/*.png here -->")
file(READ "${SOURCE}" text)
string(FIND "${text}" "${marker}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${SOURCE}: the line ${marker} is missing")
endif()

file(GLOB shots "${SCREENSHOT_DIR}/*.png")
list(SORT shots)
set(block "")
if(shots)
  set(block "<screenshots>\n")
  set(kind " type=\"default\"")
  foreach(shot ${shots})
    get_filename_component(file "${shot}" NAME)
    get_filename_component(stem "${shot}" NAME_WE)
    string(REGEX REPLACE "[-_]+" " " caption "${stem}")
    string(SUBSTRING "${caption}" 0 1 first)
    string(SUBSTRING "${caption}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    foreach(pair "&;&amp;" "<;&lt;" ">;&gt;")
      list(GET pair 0 from)
      list(GET pair 1 to)
      string(REPLACE "${from}" "${to}" rest "${rest}")
    endforeach()
    string(APPEND block "    <screenshot${kind}>\n"
      "      <caption>${first}${rest}</caption>\n"
      "      <image>${SCREENSHOT_URL}${file}</image>\n"
      "    </screenshot>\n")
    set(kind "")
  endforeach()
  string(APPEND block "  </screenshots>")
endif()
string(REPLACE "${marker}" "${block}" text "${text}")
# No empty line where the marker stood when there are no screenshots yet.
string(REGEX REPLACE "\n[ ]*\n" "\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
