// The .lichess file of saved tablebase answers: the input is a whole file, merged into the store
// with LoadTablebaseData as a problem's file is loaded, duplicates warned about. It throws
// nothing, skips a whole record whose moves are not of its position and stops at a damaged one
// with a message; what it stored must pass the validity rule of a file's records and fit its key.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "fuzz/fuzz_support.h"
#include "problems/program_options.h"
#include "tablebase/saved_tablebase_data.h"
#include "tablebase/tablebase_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::SilentPrompt prompt;
    WarningOnLichessDataRepetition = 1;
    const std::string path = fuzz::WriteInput("input.lichess", data, size);
    ClearSavedTablebaseData();
    const bool read = LoadTablebaseData(path, &prompt);
    fuzz::Expect(read || size > 0, "an empty file was not read");
    std::lock_guard lock(SavedTablebaseDataLock);
    for (const auto& [key, reply] : SavedTablebaseData) {
        fuzz::Expect(!key.empty() && key.size() <= 255, "a key of a length no record holds");
        fuzz::Expect(IsValidTablebaseReply(reply, true), "a stored answer breaks the validity rule");
        fuzz::Expect(reply.moves.size() == static_cast<size_t>(reply.moveCount), "the count differs from the moves");
        fuzz::Expect(IsTablebaseReplyOfPosition(key, reply), "a stored answer is not of its key's position");
        for (const TTablebaseMove& move : reply.moves)
            fuzz::Expect(move.from < 64 && move.to < 64 && move.from != move.to, "a stored move off the board");
    }
    return 0;
}
