# The `dist` target: dist/Ostrel-<version>.zip, what Windows users download, unpack anywhere and
# run. cmake/make-dist.cmake builds it; tests/dist runs the same script with the same arguments
# into the build tree and checks the result.
set(OSTREL_DIST_DIR ${CMAKE_SOURCE_DIR}/dist CACHE PATH "Folder the dist target writes the zip to")
set(OSTREL_DIST_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
set(OSTREL_EXAMPLE_LIBRARY ${CMAKE_SOURCE_DIR}/res/example-library/Templates)
set(OSTREL_DIST_ARGS
    -DEXE=$<TARGET_FILE:Ostrel>
    -DTEMPLATES=${OSTREL_EXAMPLE_LIBRARY}
    -DGUIDE=${CMAKE_SOURCE_DIR}/res/ReadMe.txt.in
    -DPROJECT_VERSION=${PROJECT_VERSION}
    -DNAME=${OSTREL_DIST_NAME})
set(OSTREL_DIST_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/make-dist.cmake)

add_custom_target(dist
    COMMAND ${CMAKE_COMMAND} ${OSTREL_DIST_ARGS} -DSTAGE=${CMAKE_BINARY_DIR}/dist
            -DOUT=${OSTREL_DIST_DIR}/${OSTREL_DIST_NAME}.zip -P ${OSTREL_DIST_SCRIPT}
    DEPENDS Ostrel
    VERBATIM)
