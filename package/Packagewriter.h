// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writes a package: a stub file followed by the payload of one album of the
// catalogue, in one forward pass (see Packageformat.h for the layout).

#include <cstdint>
#include <functional>
#include <string>

#include "Packageformat.h"

namespace pictura {

class AlbumDB;

// A source of random numbers; the writer takes the scramble byte from it.
using RandomSource = std::function<std::uint32_t()>;

// The program's random generator: one per process, seeded once from the
// system's entropy when first used. Thread-safe.
std::uint32_t ProgramRandom();
// Reseeds the program's generator (for a reproducible run).
void SeedProgramRandom(std::uint32_t seed);

// Writes one complete package to targetPath (an existing file is replaced):
// the stub's bytes, the 944-byte header for album albumId, the music (only
// with includeMusic, when the album's music file exists and is not empty),
// then record + bytes of every picture of the album whose file exists, in
// catalogue order. The password is always stored scrambled; askPassword sets
// the flag that makes the viewer ask for it. The scramble byte is the next
// number of `random` modulo 64. The package gets the stub's executable bits.
// The catalogue's current album is the same afterwards as before.
//
// Throws CatalogueError with the catalogue's texts: "Create database file
// error: ..." (target; "... File exists" when the target is the stub or the
// catalogue itself, which are never replaced), "Can't find the program file" (stub missing; the empty
// target stays), "Open database file error: ..." (stub, music or picture),
// "Read file error: ..." (a file shorter than measured, or too large for the
// format's 32-bit lengths), "Write database file error: ..." (target),
// "OpenAlbum: can not found the album". A partly written target stays.
void WritePackage(AlbumDB& db, const std::string& targetPath, const std::string& stubPath,
                  std::int32_t albumId, const std::string& hint, const std::string& password,
                  bool askPassword, bool includeMusic, const RandomSource& random = ProgramRandom);

} // namespace pictura
