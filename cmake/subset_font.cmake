# Subsets Noto Sans CJK SC Bold to the characters the game can show.
# Called by the build with ASSETGEN, FONT_SOURCE, FONT_OUT, SOURCE_DIR, WORK_DIR.
file(MAKE_DIRECTORY ${WORK_DIR})
get_filename_component(out_dir ${FONT_OUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})

execute_process(COMMAND ${ASSETGEN} --face-index ${FONT_SOURCE} "Noto Sans CJK SC"
  OUTPUT_VARIABLE face_index OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "No face named Noto Sans CJK SC in ${FONT_SOURCE}")
endif()

execute_process(COMMAND ${ASSETGEN} --charset ${WORK_DIR}/unicodes.txt ${SOURCE_DIR}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Could not collect the character set")
endif()

execute_process(COMMAND hb-subset --face-index=${face_index}
    --unicodes-file=${WORK_DIR}/unicodes.txt
    --layout-features=kern,liga,palt,ccmp --no-hinting
    --output-file=${FONT_OUT} ${FONT_SOURCE}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "hb-subset failed on ${FONT_SOURCE}")
endif()
