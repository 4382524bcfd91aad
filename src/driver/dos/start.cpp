// The program's first instructions. DOS loads a .COM file at offset 100h of
// one segment that code, data and stack share, and jumps to its first byte,
// which the linker script makes _start.
#include "driver/driver.h"

// Bounds of the zero-initialised data, from the linker script.
extern "C" char bssStart[];
extern "C" char bssEnd[];

// DOS sets SP but promises nothing about the upper half of ESP, which the
// 32-bit addressing of this code uses for every stack address. Nor does it
// clear the memory past the file image: a second run in the same session
// would find the first one's values there.
asm(".section .text.entry, \"ax\"\n"
    ".globl _start\n"
    "_start:\n"
    "    movzwl %sp, %esp\n"
    "    cld\n"
    "    movl $bssStart, %edi\n"
    "    movl $bssEnd, %ecx\n"
    "    subl %edi, %ecx\n"
    "    xorl %eax, %eax\n"
    "    rep stosb\n"
    "    jmp startProgram\n"
    ".previous\n");

// The program segment prefix holds the command tail at offset 80h: its
// length byte, its text, then CR, exactly as the splitter reads it.
extern "C" [[noreturn]] void startProgram()
{
    quorvane::runProgram(reinterpret_cast<const uint8_t*>(0x80));
}
