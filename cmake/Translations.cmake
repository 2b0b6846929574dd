# The program's catalogues. Each po/LL.po that po/LINGUAS lists becomes
# locale/LL/LC_MESSAGES/gyrolith.mo in the build, beside the program, where
# it looks for them first (installed: share/locale beside its bin/). The desktop
# entry and the metainfo in packaging/ are the templates of the ones installed:
# msgfmt adds every language's texts from the same catalogues. A
# pseudo-translation (en@pseudo, built from the template, never installed)
# lets the tests see a layout hold texts half as long again.
find_program(GYROLITH_MSGFMT msgfmt REQUIRED)
set(GYROLITH_PO ${CMAKE_SOURCE_DIR}/po)
file(STRINGS ${GYROLITH_PO}/LINGUAS GYROLITH_LANGUAGES REGEX "^[^#]")
file(GLOB GYROLITH_PO_FILES CONFIGURE_DEPENDS ${GYROLITH_PO}/*.po)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GYROLITH_PO}/LINGUAS)

set(GYROLITH_TRANSLATED)
foreach(language ${GYROLITH_LANGUAGES})
  set(folder ${CMAKE_BINARY_DIR}/locale/${language}/LC_MESSAGES)
  add_custom_command(OUTPUT ${folder}/gyrolith.mo
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${GYROLITH_MSGFMT} --check -o ${folder}/gyrolith.mo ${GYROLITH_PO}/${language}.po
    DEPENDS ${GYROLITH_PO}/${language}.po
    VERBATIM)
  list(APPEND GYROLITH_TRANSLATED ${folder}/gyrolith.mo)
  install(FILES ${folder}/gyrolith.mo DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES)
endforeach()

set(pseudo ${CMAKE_BINARY_DIR}/locale/en@pseudo/LC_MESSAGES)
add_custom_command(OUTPUT ${pseudo}/gyrolith.mo
  COMMAND ${CMAKE_COMMAND} -E make_directory ${pseudo} ${CMAKE_BINARY_DIR}/po
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/pseudo-translate ${GYROLITH_PO}/gyrolith.pot
    ${CMAKE_BINARY_DIR}/po/en@pseudo.po
  COMMAND ${GYROLITH_MSGFMT} --check -o ${pseudo}/gyrolith.mo ${CMAKE_BINARY_DIR}/po/en@pseudo.po
  DEPENDS ${GYROLITH_PO}/gyrolith.pot ${CMAKE_SOURCE_DIR}/tools/pseudo-translate
  VERBATIM)
list(APPEND GYROLITH_TRANSLATED ${pseudo}/gyrolith.mo)

foreach(kind desktop xml)
  if(kind STREQUAL desktop)
    set(file gyrolith.desktop)
  else()
    set(file org.example.gyrolith.metainfo.xml)
  endif()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${file}
    COMMAND ${GYROLITH_MSGFMT} --${kind} --template=${CMAKE_SOURCE_DIR}/packaging/${file} -d ${GYROLITH_PO}
      -o ${CMAKE_BINARY_DIR}/packaging/${file}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${file} ${GYROLITH_PO_FILES} ${GYROLITH_PO}/LINGUAS
    VERBATIM)
  list(APPEND GYROLITH_TRANSLATED ${CMAKE_BINARY_DIR}/packaging/${file})
endforeach()
add_custom_target(gyrolith_translations ALL DEPENDS ${GYROLITH_TRANSLATED})
