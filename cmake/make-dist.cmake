# Builds the zip that Windows users download: one top folder NAME/ holding Ostrel.exe, the
# example Templates\ library and the guide ReadMe.txt, written as UTF-8 with a byte-order mark
# and CRLF line ends so that Notepad shows it as it is meant.
#
#   cmake -DEXE=... -DTEMPLATES=... -DGUIDE=... -DPROJECT_VERSION=... -DNAME=... -DSTAGE=... -DOUT=...
#         -P make-dist.cmake
#
# STAGE is a scratch folder (NAME/ is made afresh in it); OUT is the zip's path.
foreach(arg EXE TEMPLATES GUIDE PROJECT_VERSION NAME STAGE OUT)
    if(NOT DEFINED ${arg})
        message(FATAL_ERROR "make-dist: -D${arg}=... is missing")
    endif()
endforeach()

set(top ${STAGE}/${NAME})
file(REMOVE_RECURSE ${top})
file(MAKE_DIRECTORY ${top})
file(COPY ${EXE} ${TEMPLATES} DESTINATION ${top})

file(READ ${GUIDE} guide)
string(ASCII 239 187 191 bom)
file(CONFIGURE OUTPUT ${top}/ReadMe.txt CONTENT "${bom}${guide}" @ONLY NEWLINE_STYLE CRLF)

# CMake's zip writer marks non-ASCII names as UTF-8, so the Japanese folder names unpack intact.
get_filename_component(out_dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})
file(REMOVE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT} --format=zip ${NAME}
                WORKING_DIRECTORY ${STAGE} COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "dist: ${OUT}")
