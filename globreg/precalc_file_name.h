#pragma once
// Names of the precalculated data files of a register's type.
//
// Plain types live in D/Precalc (or the PrecalcPath option's folder), in its subfolder such as
// "5pieces-pawns" or "4pieces+pawns" when that is a directory; custom types in D/CustomPrecalc.
// D is the directory the program started in. The base name is the type's file-name form with
// ".precalc"; the other files append ".details", ".lz4", ".packed.lzw" or ".packed.lz4".

#include <filesystem>

class TGlobalRegister;

enum class PrecalcFileKind : int { Plain = 0, Lz4 = 1, PackedLzw = 2, PackedLz4 = 3 };

// The start-up directory D: the current directory when the program started. Tests may set it.
const std::filesystem::path& PrecalcStartupDirectory();
void SetPrecalcStartupDirectory(const std::filesystem::path& directory);

// The name of the register's data file of the given kind; `details` names the ".details" file,
// `fromPrecalcPath` the file in the PrecalcPath folder (an empty path while that option is empty).
// A register with an explicit file name F gets D/F, with "_SKIPTHIS" appended (naming no file)
// when F does not end with the kind's extension.
std::filesystem::path GetPrecalcFileName(const TGlobalRegister& reg, PrecalcFileKind kind, bool details,
    bool fromPrecalcPath);
