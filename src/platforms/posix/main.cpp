#include "core/driver.h"
#include "host/argv_tail.h"

int main(int argc, char** argv)
{
    static uint8_t commandTail[quorvane::commandTailSize];
    quorvane::buildCommandTail(argc, argv, commandTail);
    quorvane::runProgram(commandTail);
}
