# SPDX-License-Identifier: MIT
# The app's maskable icon: the game's picture at seven tenths of its size on
# its blue, so that a round or squircle mask of the system cuts only blue.
#   cmake -DIN=capitolium.svg -DOUT=maskable.svg -P cmake/web_maskable.cmake
file(READ ${IN} text)
string(REGEX REPLACE ".*<svg[^>]*>" "" inner "${text}")
string(REGEX REPLACE "</svg>.*" "" inner "${inner}")
file(WRITE ${OUT} "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" viewBox=\"0 0 128 128\">
<rect width=\"128\" height=\"128\" fill=\"#0000aa\"/>
<g transform=\"translate(19.2 19.2) scale(0.7)\">${inner}</g>
</svg>
")
