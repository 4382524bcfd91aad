/* SPDX-License-Identifier: MIT */
/* A .COM image: one flat binary that DOS loads at offset 100h of a single
   64 KiB segment and starts at its first byte. The zero-initialised data
   follows the image in memory but not in the file, and the stack grows
   down from the top of the segment towards it. */

ENTRY(_start)

SECTIONS
{
    . = 0x100;

    .text : {
        KEEP(*(.text.entry))
        *(.text.startup .text.startup.*)
        *(.text .text.*)
    }

    .rodata : {
        *(.rodata .rodata.*)
        *(.data.rel.ro .data.rel.ro.*)
    }

    .data : {
        *(.data .data.*)
    }

    /* The start-up calls no static constructors, so there must be none. */
    .init_array : {
        *(.init_array .init_array.* .ctors .ctors.*)
    }

    imageEnd = .;

    .bss (NOLOAD) : {
        bssStart = .;
        *(.bss .bss.* COMMON)
        bssEnd = .;
    }

    /DISCARD/ : {
        *(.eh_frame .eh_frame.* .note .note.* .comment .fini_array .fini_array.* .dtors .dtors.*)
    }
}

ASSERT(SIZEOF(.init_array) == 0, "static constructors are not run by the DOS start-up")
ASSERT(imageEnd - 0x100 <= 3072, "QUORVANE.COM grew past its budget of 3 KiB")
ASSERT(bssEnd <= 0xF000, "the image and its data leave less than 4 KiB of the segment for the stack")
