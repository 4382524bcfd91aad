/*
 * Rebuilds the process's arguments as a command tail and runs the program on it.
 */
#include "cmdline/posix/argv_tail.h"
#include "driver/driver.h"

int main(int argc, char** argv)
{
    static uint8_t commandTail[quorvane::commandTailSize];
    quorvane::buildCommandTail(argc, argv, commandTail);
    quorvane::runProgram(commandTail);
}
