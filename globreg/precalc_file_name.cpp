/*
 * Builds a data file's path from the register's type and the requested kind without checking that
 * the file exists. An explicit name takes precedence; otherwise a folder is chosen first and the
 * encoded type name with its suffixes is added. Paths not taken from PrecalcPath start at one
 * shared directory, captured at start-up and replaceable through the setter.
 */
#include "globreg/precalc_file_name.h"

#include <string>
#include <system_error>

#include "globreg/global_register.h"
#include "globreg/position_type.h"
#include "problems/program_options.h"

namespace {

namespace fs = std::filesystem;

fs::path CurrentDirectory()
{
    // The error-code overload does not throw, which before main() would end the program; on
    // failure the path is empty.
    std::error_code ignored;
    return fs::current_path(ignored);
}

// Taken before main() runs, before anything can change the current directory.
fs::path g_startupDirectory = CurrentDirectory();

const char* Extension(PrecalcFileKind kind)
{
    switch (kind) {
    case PrecalcFileKind::Lz4: return ".lz4";
    case PrecalcFileKind::PackedLzw: return ".packed.lzw";
    case PrecalcFileKind::PackedLz4: return ".packed.lz4";
    default: return "";
    }
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size test comes first, since the subtraction would wrap for a shorter text.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

const fs::path& PrecalcStartupDirectory() { return g_startupDirectory; }

void SetPrecalcStartupDirectory(const fs::path& directory) { g_startupDirectory = directory; }

fs::path GetPrecalcFileName(const TGlobalRegister& reg, PrecalcFileKind kind, bool details, bool fromPrecalcPath)
{
    const std::string extension = Extension(kind);
    // An explicit name.
    if (const std::string& explicitName = reg.ExplicitFileName(); !explicitName.empty()) {
        // An absolute explicit name replaces the start-up directory here.
        fs::path name = g_startupDirectory / explicitName;
        // Plain has an empty extension, so it accepts every explicit name.
        if (!EndsWith(explicitName, extension))
            name += "_SKIPTHIS";
        return name;
    }
    // The folder.
    fs::path folder;
    if (reg.IsCustom()) {
        folder = g_startupDirectory / "CustomPrecalc";
    } else {
        if (fromPrecalcPath) {
            if (PrecalcPath.empty())
                return fs::path();
            folder = fs::path(PrecalcPath);
        } else {
            folder = g_startupDirectory / "Precalc";
        }
        const fs::path sub =
            folder / (std::to_string(reg.CountMen()) + "pieces" + (reg.HasPawns() ? "+pawns" : "-pawns"));
        // A failed query counts as no subfolder, and the file is then sought directly in the
        // folder.
        std::error_code ignored;
        if (fs::is_directory(sub, ignored))
            folder = sub;
    }
    // The file name within the folder.
    std::string file = PositionTypeFileName(reg.TypeName()) + ".precalc";
    if (details)
        file += ".details";
    // Type Qr with details and Lz4 gives "Qr_.precalc.details.lz4".
    return folder / (file + extension);
}
