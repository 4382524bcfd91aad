// SPDX-License-Identifier: MIT
#include "core/driver.h"
#include "host/argv_tail.h"

// Joins the argument vector into one DOS-style command tail, then runs the program on it.
int main(int argc, char** argv)
{
    static uint8_t commandTail[quorvane::commandTailSize];
    quorvane::runProgram(quorvane::buildCommandTail(argc, argv, commandTail));
}
