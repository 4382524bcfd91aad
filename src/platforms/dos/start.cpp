// SPDX-License-Identifier: MIT
// The program's first instructions. DOS loads a .COM file at offset 100h of
// one segment that code, data and stack share, and jumps to its first byte,
// which the linker script makes _start.
#include "core/driver.h"

// Bounds of the zero-initialised data, from the linker script.
extern "C" char bssStart[];
extern "C" char bssEnd[];

// Everything the compiler emits uses 32-bit registers and so needs a 386.
// On an older processor the first such instruction would run wild (an
// 8086 takes the operand-size prefix for a jump) or hang (a 286 faults on
// it), so the processor is checked first, in instructions every x86 has,
// assembled as plain 16-bit code without a single 66h or 67h prefix.
//
// The check: an 8086 or 80186 keeps bits 12-15 of FLAGS set whatever is
// written to them, a 286 in real mode keeps them clear, and only a 386 or
// later lets a program change them (IOPL and NT; in virtual-8086 mode at
// least NT). The flags are put back as DOS left them before going on.
//
// Below a 386 the program says so in one line and ends with return code 2,
// which a batch file tells apart from the 1 of an invalid number (IF
// ERRORLEVEL 2), and which IF ERRORLEVEL 1 still sees as a failure.
//
// From a 386 on: DOS sets SP but promises nothing about the upper half of
// ESP, which the 32-bit addressing of the compiled code uses for every
// stack address. Nor does it clear the memory past the file image: a second
// run in the same session would find the first one's values there.
asm(".section .text.entry, \"ax\"\n"
    ".code16\n"
    ".globl _start\n"
    "_start:\n"
    "    pushf\n"
    "    pop %ax\n"
    "    mov %ax, %dx\n"
    "    and $0x0FFF, %ax\n"
    "    push %ax\n"
    "    popf\n"
    "    pushf\n"
    "    pop %cx\n"
    "    or $0xF000, %ax\n"
    "    push %ax\n"
    "    popf\n"
    "    pushf\n"
    "    pop %ax\n"
    "    push %dx\n"
    "    popf\n"
    "    xor %cx, %ax\n"
    "    test $0xF000, %ax\n"
    "    jz .LneedsA386\n"
    "    movzwl %sp, %esp\n"
    "    cld\n"
    "    mov $bssStart, %di\n"
    "    mov $bssEnd, %cx\n"
    "    sub %di, %cx\n"
    "    xor %al, %al\n"
    "    rep stosb\n"
    "    jmp startProgram\n"
    ".LneedsA386:\n"
    "    mov $0x40, %ah\n"
    "    mov $1, %bx\n"
    "    mov $.LneedsA386TextEnd - .LneedsA386Text, %cx\n"
    "    mov $.LneedsA386Text, %dx\n"
    "    int $0x21\n"
    "    mov $0x4C02, %ax\n"
    "    int $0x21\n"
    ".LneedsA386Text:\n"
    "    .ascii \"Quorvane needs an 80386 processor or later.\\r\\n\"\n"
    ".LneedsA386TextEnd:\n"
    ".code16gcc\n"
    ".previous\n");

// The program segment prefix holds the command tail at offset 80h: its
// length byte, its text, then CR, exactly as the splitter reads it. Only the
// start-up above refers to this function, so it is marked used, or the
// link-time optimiser would drop it.
extern "C" [[noreturn, gnu::used]] void startProgram()
{
    quorvane::runProgram(reinterpret_cast<const uint8_t*>(0x80));
}
