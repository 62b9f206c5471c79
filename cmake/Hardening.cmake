# Builds everything hardened as Debian builds its packages (the flags of
# dpkg-buildflags with hardening=+all, as Debian 13 gives them on amd64):
#   - a stack protector on every function with a local array or an address
#     taken (-fstack-protector-strong);
#   - stack probes, so that a large or variable stack frame cannot jump over
#     the guard page into another mapping (-fstack-clash-protection);
#   - Intel CET: an ENDBR64 at every place an indirect branch may land, and
#     code fit for a shadow stack (-fcf-protection). Debian 12's own start
#     files (Scrt1.o, crti.o) are built without it, so its linker leaves the
#     program unmarked and the processor does not enforce it there yet;
#   - checked string and memory functions where the sizes are known
#     (-D_FORTIFY_SOURCE=2), in optimised builds only (glibc checks nothing
#     at -O0 and warns) and not under the sanitizers (which replace those
#     functions with their own);
#   - no format string that is not a literal (-Wformat -Werror=format-security);
#   - position-independent executables, so that they load at a random address;
#   - relocations read-only once resolved, and all resolved at start-up
#     (-Wl,-z,relro -Wl,-z,now).
#
# VIRGULON_HARDEN=OFF leaves all of it out. FORTIFY alone is also left out when
# CMAKE_CXX_FLAGS asks for a sanitizer (-fsanitize=...).
# tools/package --check reads the result back from the packaged program and
# from the compile commands.

option(VIRGULON_HARDEN "Build with the hardening flags Debian uses for its packages" ON)

if(VIRGULON_HARDEN)
    include(CheckPIESupported)
    check_pie_supported(OUTPUT_VARIABLE pie_message LANGUAGES CXX)
    if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
        message(WARNING "Virgulon: the linker cannot make position-independent executables: ${pie_message}")
    endif()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)

    add_compile_options(-fstack-protector-strong -fstack-clash-protection
                        -Wformat -Werror=format-security)
    # CET is Intel's and AMD's: the compilers refuse -fcf-protection elsewhere.
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
        add_compile_options(-fcf-protection)
    endif()

    if(CMAKE_CXX_FLAGS MATCHES "-fsanitize")
        message(STATUS "Virgulon: sanitizers asked for, _FORTIFY_SOURCE left out")
    else()
        # -U first: a toolchain that already defines it (Ubuntu's gcc does,
        # with 3 on some releases) would otherwise warn of a redefinition.
        add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    endif()

    add_link_options("LINKER:-z,relro" "LINKER:-z,now")
endif()
