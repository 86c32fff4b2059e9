// Answers of the online tablebase: ParseTablebaseReplyText on the input as a body, as the query
// reads what the service sent. It throws nothing; a refused body gives its reason, and a reply it
// reads holds the moves it counts, each on the board.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tablebase/tablebase_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::string reason;
    const TTablebaseReply reply = ParseTablebaseReplyText(body, &reason);
    if (reply.moveCount < 0) {
        fuzz::Expect(!reason.empty(), "a refused answer gives no reason");
        fuzz::Expect(reply.moves.empty(), "a refused answer keeps moves");
        return 0;
    }
    fuzz::Expect(reason.empty(), "a read answer gives a reason");
    fuzz::Expect(reply.moves.size() == static_cast<size_t>(reply.moveCount), "the move count differs from the moves");
    fuzz::Expect(reply.moveCount <= kMaxTablebaseMoves, "more moves than an answer may hold");
    fuzz::Expect(reply.result >= -2 && reply.result <= 1, "a result out of range");
    for (const TTablebaseMove& move : reply.moves) {
        fuzz::Expect(move.from < 64 && move.to < 64, "a move off the board");
        fuzz::Expect(move.result >= -2 && move.result <= 1, "a move's result out of range");
        fuzz::Expect(move.promotion == 0 || move.promotion == 4 || move.promotion == 8 || move.promotion == 12 ||
                move.promotion == 16,
            "a promotion to another kind");
    }
    return 0;
}
