# Turns files into byte arrays compiled into the program, so the binary carries
# its own bitmaps and icons and finds them by file name.
function(gyrolith_embed_files output)
  set(files ${ARGN})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} "-DFILES=${files}" -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFilesScript.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/EmbedFilesScript.cmake
    COMMENT "Embedding resource files"
    VERBATIM)
endfunction()
