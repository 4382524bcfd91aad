# What every Linux machine's toolchain file (machines/<machine>.cmake) shares:
# Debian's cross compiler of the machine's prefix.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${QUORVANE_LINUX_TRIPLE}-g++)
# For some of these machines (ARM, RISC-V, POWER, depending on the core's
# code of the day) GCC 12's link-time optimiser vectorises the copy of a
# piped line into the number's buffer (StreamInput::readLine) and then warns
# of writes past its end on paths that the length check before the copy
# rules out: a false alarm, silenced here; the host's build, of the same
# code, keeps the warning.
set(CMAKE_CXX_FLAGS_INIT -Wno-stringop-overflow)
