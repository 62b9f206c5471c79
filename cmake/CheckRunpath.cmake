# Checks where a program lets the dynamic loader look for its libraries:
#   cmake -DPROGRAM=path [-DNONE=ON] -P cmake/CheckRunpath.cmake
# Fails when its RUNPATH or RPATH has an entry that is not an absolute folder:
# the loader reads an empty or relative entry from the folder the program is
# started from, where anyone may have put a library of the same name as
# Qt's. With NONE, fails on any RUNPATH or RPATH at all (the installed
# program needs none: its libraries are the system's).
execute_process(COMMAND readelf -dW "${PROGRAM}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf -dW ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "\\((RPATH|RUNPATH)\\)[^\n]*\\[[^\n]*\\]" paths "${dynamic}")
foreach(path IN LISTS paths)
    string(REGEX REPLACE "^\\((RPATH|RUNPATH)\\)[^[]*\\[(.*)\\]$" "\\1" kind "${path}")
    string(REGEX REPLACE "^\\((RPATH|RUNPATH)\\)[^[]*\\[(.*)\\]$" "\\2" entries "${path}")
    message(STATUS "${PROGRAM}: ${kind} [${entries}]")
    if(NONE)
        message(FATAL_ERROR "${PROGRAM} has a ${kind}; its libraries are to come from the system's folders only")
    endif()
    string(REPLACE ":" ";" entries "${entries}")
    foreach(entry IN LISTS entries)  # empty ones included
        if(NOT entry MATCHES "^/")
            message(FATAL_ERROR "${PROGRAM}: ${kind} entry \"${entry}\" is not an absolute folder")
        endif()
    endforeach()
endforeach()
