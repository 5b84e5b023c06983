# SPDX-License-Identifier: MIT
# Puts the build's version (a hash of the program and the page's files) into
# the page's references: a returning player's browser fetches a new build's
# files by their new names and never mixes them with kept ones.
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
