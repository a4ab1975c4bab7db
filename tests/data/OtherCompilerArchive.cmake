# Builds the data generator alone with a second compiler, runs it, and
# compares its archive with the build's own data.zip: the bytes must not
# depend on the compiler. Called by CTest with -D SOURCE, WORK, CC, CXX and
# REFERENCE.
foreach(var SOURCE WORK CC CXX REFERENCE)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

# A build of its own, configured once and kept, so a second run only
# recompiles what changed; tests and benchmarks left out.
if(NOT EXISTS ${WORK}/CMakeCache.txt)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -DCMAKE_BUILD_TYPE=Release
                -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX}
                -DFRIMBLE_TESTS=OFF -DFRIMBLE_BENCH=OFF
        OUTPUT_QUIET
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        file(REMOVE ${WORK}/CMakeCache.txt)
        message(FATAL_ERROR "configuring with ${CXX} failed")
    endif()
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} --build ${WORK} --target datagen --parallel 2
    OUTPUT_QUIET
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "building the generator with ${CXX} failed")
endif()

set(archive ${WORK}/other-compiler-data.zip)
file(REMOVE ${archive})
execute_process(COMMAND ${WORK}/data/datagen ${archive} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the generator built with ${CXX} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${archive} ${REFERENCE}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "data.zip from ${CXX} differs from the build's own")
endif()
