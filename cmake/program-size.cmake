# SPDX-License-Identifier: MIT
# Prints the size of a program file: cmake -DIMAGE=<file> -P program-size.cmake
file(SIZE ${IMAGE} bytes)
get_filename_component(name ${IMAGE} NAME)
message("${name}: ${bytes} bytes")
