# The binary package's fields as debian/control has them, for the package
# CPack makes of a build tree: one place says what the package is called,
# who maintains it, what it recommends and how it is described.
#
# gyrolith_debian_control_field(<variable> <field>) sets <variable> to the
# field of the binary package stanza, or of the source stanza where the
# binary one has none; a multi-line field keeps its lines, unfolded as
# dpkg-deb would fold them again (" ." is an empty line).
function(gyrolith_debian_control_field variable field)
  file(STRINGS ${CMAKE_SOURCE_DIR}/debian/control lines)
  set(value)
  set(in_field FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^${field}: *(.*)$")
      set(value "${CMAKE_MATCH_1}")
      set(in_field TRUE)
    elseif(in_field AND line MATCHES "^ (.*)$")
      set(continued "${CMAKE_MATCH_1}")
      if(continued STREQUAL ".")
        set(continued "")
      endif()
      string(APPEND value "\n${continued}")
    else()
      set(in_field FALSE)
    endif()
  endforeach()
  if(value STREQUAL "")
    message(FATAL_ERROR "debian/control has no ${field} field")
  endif()
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()
