# SPDX-License-Identifier: MIT
# Puts the build's version (a hash of the program and the page's files) into
# the page's references: a returning player's browser fetches a new build's
# files by their new names and never mixes them with kept ones. Then writes a
# gzip copy (and a brotli one where brotli is installed) beside every file, for
# servers that send a file's precompressed copy (README: Hosting).
#   cmake -DSRC=src/frontend/web -DOUT=page-folder -P cmake/web_stamp.cmake
set(templates index.html sw.js manifest.webmanifest)
set(all "")
foreach(f capitolium.js capitolium.wasm)
    file(SHA256 ${OUT}/${f} h)
    string(APPEND all ${h})
endforeach()
foreach(f ${templates})
    file(SHA256 ${SRC}/${f} h)
    string(APPEND all ${h})
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 version)
foreach(f ${templates})
    file(READ ${SRC}/${f} text)
    string(REPLACE "@VERSION@" "?v=${version}" text "${text}")
    file(WRITE ${OUT}/${f} "${text}")
endforeach()

find_program(GZIP gzip REQUIRED)
find_program(BROTLI brotli)
file(GLOB old ${OUT}/*.gz ${OUT}/*.br)
if(old)
    file(REMOVE ${old})
endif()
file(GLOB files LIST_DIRECTORIES false ${OUT}/*)
foreach(f ${files})
    # -n: no name or time inside, so that the same build gives the same bytes.
    execute_process(COMMAND ${GZIP} -9 -n -c ${f} OUTPUT_FILE ${f}.gz COMMAND_ERROR_IS_FATAL ANY)
    if(BROTLI)
        execute_process(COMMAND ${BROTLI} -q 11 -c ${f} OUTPUT_FILE ${f}.br COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
