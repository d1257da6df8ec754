# Debian's hardening flags, as dpkg-buildflags gives them with hardening=+all: stack protector,
# _FORTIFY_SOURCE, format checks, RELRO and BIND_NOW (Debian's compiler makes PIE by itself).
# The package and the test build both take them, so that the tests run on what ships.
# Optimisation and debug information stay with the build type.

option(QUARROW_DEBIAN_HARDENING "Build with Debian's hardening flags (dpkg-buildflags, hardening=+all)" OFF)
if(NOT QUARROW_DEBIAN_HARDENING)
  return()
endif()

find_program(QUARROW_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT QUARROW_DPKG_BUILDFLAGS)
  message(FATAL_ERROR "dpkg-buildflags gives the hardening flags; scripts/install-deps.sh installs dpkg-dev")
endif()

function(quarrow_debian_flags kind out)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env
            "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all"
            "DEB_CFLAGS_MAINT_STRIP=-g -O2" "DEB_CXXFLAGS_MAINT_STRIP=-g -O2"
            "${QUARROW_DPKG_BUILDFLAGS}" --get ${kind}
    OUTPUT_VARIABLE flags
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

quarrow_debian_flags(CPPFLAGS hardening_cppflags)
quarrow_debian_flags(CXXFLAGS hardening_cxxflags)
quarrow_debian_flags(LDFLAGS hardening_ldflags)
if(NOT "-D_FORTIFY_SOURCE=2" IN_LIST hardening_cppflags AND NOT "-D_FORTIFY_SOURCE=3" IN_LIST hardening_cppflags)
  message(FATAL_ERROR "dpkg-buildflags gave no _FORTIFY_SOURCE: ${hardening_cppflags}")
endif()
message(STATUS "Debian hardening: ${hardening_cppflags} ${hardening_cxxflags} ${hardening_ldflags}")
add_compile_options(${hardening_cppflags} ${hardening_cxxflags})
add_link_options(${hardening_ldflags})
