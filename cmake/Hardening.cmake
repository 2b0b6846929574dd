# Hardening, for the package and for every other build alike: the flags
# Debian builds its packages with, from dpkg-buildflags with all of its
# hardening features (strong stack protector, fortified C library calls at
# level 2, format checks, read-only relocations, bound at start-up), plus
# stack clash and control-flow protection, which it leaves out on this
# release. Where dpkg-buildflags is missing, the same flags are set here.
#
# The build type keeps its say over optimisation and debug information: the
# -O and -g that dpkg-buildflags also prints are left out. The sanitized
# build leaves out _FORTIFY_SOURCE: the sanitizers do not know the checked
# variants of the calls it substitutes, so it would hide from them what they
# are there to find.
include(CheckCCompilerFlag)
include(CheckCXXCompilerFlag)
include(CheckPIESupported)
check_pie_supported()

find_program(GYROLITH_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(GYROLITH_DPKG_BUILDFLAGS)
if(GYROLITH_DPKG_BUILDFLAGS)
  foreach(kind CFLAGS CXXFLAGS CPPFLAGS LDFLAGS)
    # Run where a package build runs it, in the source tree: its file prefix
    # map then names source files relative to the tree.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all $ENV{DEB_BUILD_MAINT_OPTIONS}"
        ${GYROLITH_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(GYROLITH_HARDENING_${kind} ${flags})
  endforeach()
else()
  set(GYROLITH_HARDENING_CFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
  set(GYROLITH_HARDENING_CXXFLAGS ${GYROLITH_HARDENING_CFLAGS})
  set(GYROLITH_HARDENING_CPPFLAGS -D_FORTIFY_SOURCE=2)
  set(GYROLITH_HARDENING_LDFLAGS -Wl,-z,relro -Wl,-z,now)
endif()
foreach(kind CFLAGS CXXFLAGS)
  list(FILTER GYROLITH_HARDENING_${kind} EXCLUDE REGEX "^-(O|g)")
endforeach()
if(GYROLITH_SANITIZE)
  list(FILTER GYROLITH_HARDENING_CPPFLAGS EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
  list(APPEND GYROLITH_HARDENING_CPPFLAGS -U_FORTIFY_SOURCE)
endif()

foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "${flag}" name)
  check_c_compiler_flag(${flag} GYROLITH_C_HAS${name})
  check_cxx_compiler_flag(${flag} GYROLITH_CXX_HAS${name})
  if(GYROLITH_C_HAS${name})
    list(APPEND GYROLITH_HARDENING_CFLAGS ${flag})
  endif()
  if(GYROLITH_CXX_HAS${name})
    list(APPEND GYROLITH_HARDENING_CXXFLAGS ${flag})
  endif()
endforeach()

add_compile_options(
  "$<$<COMPILE_LANGUAGE:C>:${GYROLITH_HARDENING_CFLAGS};${GYROLITH_HARDENING_CPPFLAGS}>"
  "$<$<COMPILE_LANGUAGE:CXX>:${GYROLITH_HARDENING_CXXFLAGS};${GYROLITH_HARDENING_CPPFLAGS}>")
add_link_options(${GYROLITH_HARDENING_LDFLAGS})
