// SPDX-License-Identifier: MIT
// A program that allocates nothing of its own: what valgrind counts for it is
// what the C and C++ run-time libraries allocate for any program.
#include <unistd.h>

int main()
{
    return write(STDOUT_FILENO, "\r\n", 2) == 2 ? 0 : 1;
}
