// options.ini: the input is the whole settings file, read with LoadOptions as the program reads
// it at start (values out of range replaced and noted, an unreadable file used as an empty one).
// It throws nothing, and every setting it takes lies in its range.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/ini_file.h"
#include "problems/description_links.h"
#include "problems/program_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::SilentPrompt prompt;
    // The notes of replaced values go to the log in the working folder.
    fuzz::WorkInProcessFolder folder;
    const std::string path = fuzz::WriteInput("options.ini", data, size);
    SetOptionsFilePath(path);
    LoadOptions(&prompt);
    fuzz::Expect(MaxMemRatioForTempReg <= 100 && MaxMemRatioForPrecalculatedData <= 100, "a ratio above 100");
    fuzz::Expect(UseDataPackedForRandomAccess <= 3, "a packing level above 3");
    fuzz::Expect(AskForGlobalRegisterRecompression <= UseDataPackedForRandomAccess,
        "a recompression level above the packing in use");
    fuzz::Expect(SchedulerLevels >= 0 && SchedulerLevels <= 9, "scheduler levels out of range");
    fuzz::Expect(LichessLevels >= -1 && LichessLevels <= 255, "tablebase levels out of range");
    for (const std::string& host : SourceLinkHosts)
        fuzz::Expect(!host.empty(), "an empty link host");

    // The file's own reader, as the dialog and the writer use it.
    platform::IniFile file;
    if (file.Read(path) == platform::IniReadStatus::Read) {
        file.GetString("chess", "LanguageId");
        file.GetInt("chess", "QuickMode", 0);
        file.SetString("chess", "QuickMode", "1");
        fuzz::Expect(file.GetString("chess", "QuickMode") == std::string("1"), "a key set does not read back");
    }
    return 0;
}
