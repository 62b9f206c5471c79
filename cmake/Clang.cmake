# A toolchain file: the release's clang, the first of VIRGULON_CLANG_VERSIONS
# that is installed (the "portable" preset asks for 13 or 19, the release's
# oldest libc++: Debian 12 has 13, Debian 13 has 19; the "fuzz" preset for 14
# or 19, the clang whose libFuzzer each release ships). tools/packages.txt
# names them for each release.
if(NOT VIRGULON_CLANG_VERSIONS)
    set(VIRGULON_CLANG_VERSIONS 13 14 19)
endif()
set(names)
foreach(version IN LISTS VIRGULON_CLANG_VERSIONS)
    list(APPEND names clang++-${version})
endforeach()
find_program(VIRGULON_CLANGXX NAMES ${names} NAMES_PER_DIR)
if(NOT VIRGULON_CLANGXX)
    message(FATAL_ERROR "None of ${names} is installed (tools/setup installs the release's)")
endif()
set(CMAKE_CXX_COMPILER ${VIRGULON_CLANGXX})
