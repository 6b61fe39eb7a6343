# Copies the hand-written data folders (shaders, licences) into the build's data/.
# Called with SOURCE_DIR and DATA_DIR; a folder that does not exist yet is skipped.
foreach(folder shaders licenses)
  if(IS_DIRECTORY ${SOURCE_DIR}/${folder})
    file(COPY ${SOURCE_DIR}/${folder} DESTINATION ${DATA_DIR})
  endif()
endforeach()
