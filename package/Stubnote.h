// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// PICTURA_STUB_NOTE(marker): puts the stub's marker into an ELF note of the
// stub program. The linker places notes in the first page of the file, the
// only part that file managers read when they sniff a file's type (GIO reads
// 4 KiB, Qt 16 KiB); the copy at the end of the padding is too far for them.
// Use it once per stub, at file scope. The marker must be 16 bytes.
#define PICTURA_STUB_NOTE(marker)                                                   \
    static_assert(sizeof(marker) == 17, "a stub marker is 16 bytes");                \
    asm(".pushsection .note.pictura,\"a\",@note\n"                                  \
        ".balign 4\n"                                                               \
        ".long 8\n"  /* name size: "Pictura" and its zero */                        \
        ".long 16\n" /* descriptor size: the marker */                              \
        ".long 1\n"  /* type */                                                     \
        ".asciz \"Pictura\"\n"                                                      \
        ".ascii \"" marker "\"\n"                                                   \
        ".popsection\n")
