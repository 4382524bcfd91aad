/* SPDX-License-Identifier: MIT */
/* EXECTAIL.COM FILE: starts QUORVANE.COM with the command tail held in FILE,
   byte for byte, and ends with its return code (255 when it cannot).

   The shells of DOSBox put a blank in front of every command tail and cut
   it at 126 characters, where DOS's own COMMAND.COM hands a program what
   was typed after its name: QUORVANE/d gives the tail "/d". The tests start
   the program through this launcher to give it such tails. Standard input
   and output are passed on as the batch file redirected them. */

    .code16
    .section .text.entry, "ax"
    .globl _start
_start:
    /* The file name: this program's own tail, from its first non-blank
       byte up to the next blank or control byte (the CR at the latest). */
    mov $0x81, %dx
1:  mov %dx, %bx
    cmpb $' ', (%bx)
    jne 2f
    inc %dx
    jmp 1b
2:  cmpb $' ', (%bx)
    jbe 3f
    inc %bx
    jmp 2b
3:  movb $0, (%bx)

    mov $0x3D00, %ax            /* open the file for reading */
    int $0x21
    jc failed
    mov %ax, %bx
    mov $0x3F, %ah              /* read at most a tail's 126 bytes */
    mov $126, %cx
    mov $tail + 1, %dx
    int $0x21
    jc failed
    mov %al, tail
    mov %ax, %si
    movb $0x0D, tail + 1(%si)
    mov $0x3E, %ah              /* close it */
    int $0x21

    /* A .COM program owns all free memory: keep one segment of it, so that
       DOS has room to load the other program. */
    mov $0x4A, %ah
    mov $0x1000, %bx
    int $0x21
    jc failed

    mov %cs, tailSegment
    mov %cs, firstFcbSegment
    mov %cs, secondFcbSegment
    mov %sp, savedStack
    mov $parameters, %bx
    mov $program, %dx
    mov $0x4B00, %ax            /* load and run it */
    int $0x21
    /* DOS 2 leaves SS and SP as the other program left them. */
    mov %cs, %ax
    mov %ax, %ss
    mov savedStack, %sp
    mov %ax, %ds
    mov %ax, %es
    jc failed
    mov $0x4D, %ah              /* its return code, in AL */
    int $0x21
    mov $0x4C, %ah
    int $0x21
failed:
    mov $0x4CFF, %ax
    int $0x21

program:
    .asciz "QUORVANE.COM"
parameters:
    .word 0                     /* the environment: this program's own */
    .word tail
tailSegment:
    .word 0
    .word 0x5C                  /* the two file control blocks of this PSP */
firstFcbSegment:
    .word 0
    .word 0x6C
secondFcbSegment:
    .word 0
savedStack:
    .word 0
tail:
    .space 128
