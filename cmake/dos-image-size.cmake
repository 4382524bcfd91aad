# Prints the size of the DOS program image: cmake -DIMAGE=<file> -P dos-image-size.cmake
file(SIZE ${IMAGE} bytes)
get_filename_component(name ${IMAGE} NAME)
message("${name}: ${bytes} bytes")
