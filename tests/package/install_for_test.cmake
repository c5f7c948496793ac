# Makes FOLDER afresh: the build's installation in it, or ZIP unpacked into it.
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
if(ZIP)
  file(ARCHIVE_EXTRACT INPUT ${ZIP} DESTINATION ${FOLDER})
else()
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${FOLDER}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()
