# Installs the build folder BUILD_FOLDER into PREFIX, replacing what an
# earlier run left there, so the tests read exactly this build's tree.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_FOLDER}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD_FOLDER} --prefix ${PREFIX} failed (${result})")
endif()
