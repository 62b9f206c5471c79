# Runs one replay as two builds made it and fails unless both print the same
# digest.
#   cmake -Dours=PROGRAM -Dours_built=COMPILER -Dtheirs=PROGRAM -P SameDigest.cmake
get_filename_component(name "${ours}" NAME)
foreach(side ours theirs)
    if(NOT EXISTS "${${side}}")
        message(FATAL_ERROR "${name}: no ${${side}}; build that build first")
    endif()
    execute_process(COMMAND "${${side}}" OUTPUT_VARIABLE digest_${side} RESULT_VARIABLE status
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${name}: ${${side}} failed (${status})")
    endif()
endforeach()
if(NOT digest_ours STREQUAL digest_theirs)
    message(FATAL_ERROR "${name} plays otherwise built with ${ours_built} (digest ${digest_ours}) "
                        "than as ${theirs} (digest ${digest_theirs})")
endif()
message(STATUS "${name} plays the same built with ${ours_built} as ${theirs}: digest ${digest_ours}")
