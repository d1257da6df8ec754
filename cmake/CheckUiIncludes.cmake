# Fails when a window folder includes window code it must not see: another subsystem's ui/, the
# program (app/), or anything not named in ALLOWED. Run by the build before each window library
# compiles, so a forbidden include stops the build whatever the include path would let through.
#   ROOT     the folder includes are written relative to (src/)
#   FOLDER   the window folder checked, relative to ROOT (accounts/ui)
#   ALLOWED  window folders FOLDER may include, separated by "|" (accounts/ui|ui/common|platform/qt)
#   STAMP    touched when the check passes
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" allowed "${ALLOWED}")
file(GLOB files "${ROOT}/${FOLDER}/*.h" "${ROOT}/${FOLDER}/*.cpp")
set(faults "")
foreach(file ${files})
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" path "${line}")
    # Window code: any ui/ folder, the Qt platform adapter and the program.
    if(NOT path MATCHES "(^|/)ui/|^platform/qt/|^app/")
      continue()
    endif()
    get_filename_component(folder "${path}" DIRECTORY)
    if(NOT folder IN_LIST allowed)
      file(RELATIVE_PATH shown "${ROOT}" "${file}")
      string(APPEND faults "\n  ${shown}: ${path}")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "${FOLDER} may include only ${ALLOWED} of the window code; it includes:${faults}\n"
                      "Move a widget that two subsystems use into src/ui/common/.")
endif()
file(TOUCH "${STAMP}")
