#include "search/probes/single_escape.h"

#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "registers/register_probes.h"
#include "search/probes/black_reply_walk.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/single_reply_checks.h"

namespace {

constexpr uint16_t kDeepProbeHalfMoves = 5;
constexpr uint16_t kCheckChainHalfMoves = 7;

enum class EscapeTest : uint8_t {
    MateInOne,    // FindSingleBlackEscape
    Probed,       // the screen, then the deep probe
    ProbedTwice,  // as Probed, then the chain of single-reply checks
};

// White mates quickly after the reply: a mate in one with one half-move left, else the deep
// probe on the reply node cut to 5 half-moves.
bool IsMatedQuickly(TChessboard& reply)
{
    if (reply.halfMovesLeft <= 1)
        return reply.halfMovesLeft == 1 && IsMateInOne(reply);
    if (reply.halfMovesLeft > kDeepProbeHalfMoves)
        return ProbeTemporaryRegisterDeep(CutNodeDepth(reply, kDeepProbeHalfMoves));
    return ProbeTemporaryRegisterDeep(reply);
}

struct TEscapeCount {
    int escapes;   // 2 stands for two or more
    bool refuted;  // a reply refuted at once
};

template <EscapeTest Test>
TEscapeCount CountEscapes(TChessboard& node, TMove& escape)
{
    if (node.halfMovesLeft < 1)
        return {0, false};
    const uint8_t checker = node.blackKingCheck;
    const bool inCheck = IsCheckCode(checker);
    int escapes = 0;
    bool replied = false;
    // The walk stops at the second escape.
    const ReplyWalk walk = WalkBlackReplies(node, replied, [&](TChessboard& reply, const TMove& move) {
        const bool kingOrCapture = move.to == checker || reply.squares[move.to] == BLACK_KING;
        bool isEscape;
        if constexpr (Test == EscapeTest::MateInOne) {
            isEscape = !inCheck || kingOrCapture || !IsMateInOne(reply);
        } else {
            // An interposition that allows a mate in one is no escape.
            if (inCheck && !kingOrCapture && IsMateInOne(reply))
                return true;
            isEscape = !IsMatedQuickly(reply);
            if (Test == EscapeTest::ProbedTwice && isEscape)
                isEscape = !ForcesMateBySingleReplyChecks(reply, kCheckChainHalfMoves);
        }
        if (!isEscape)
            return true;
        escape = move;
        return ++escapes < 2;
    });
    return {escapes, walk == ReplyWalk::Refuted};
}

template <EscapeTest Test>
uint8_t FindSingleEscapeProbed(TChessboard& node, TMove& escape)
{
    const TEscapeCount c = CountEscapes<Test>(node, escape);
    if (c.refuted || c.escapes > 1)
        return kSeveralOrNoEscapes;
    if (c.escapes == 1)
        return kSingleEscape;
    return IsCheckCode(node.blackKingCheck) ? kNoEscapeInCheck : kSeveralOrNoEscapes;
}

}  // namespace

bool FindSingleBlackEscape(TChessboard& node, TMove& escape)
{
    const Square king = node.BlackKingSquare();
    node.squares[king] = 0;
    const uint8_t flights = CountBlackKingFlights(node);
    node.squares[king] = BLACK_KING;
    if (flights > 1)
        return false;
    const TEscapeCount c = CountEscapes<EscapeTest::MateInOne>(node, escape);
    return !c.refuted && c.escapes == 1;
}

bool HasSingleBlackEscapeProbed(TChessboard& node, TMove& escape)
{
    const TEscapeCount c = CountEscapes<EscapeTest::Probed>(node, escape);
    return !c.refuted && c.escapes == 1;
}

uint8_t FindSingleBlackEscapeProbed(TChessboard& node, TMove& escape)
{
    return FindSingleEscapeProbed<EscapeTest::Probed>(node, escape);
}

uint8_t FindSingleBlackEscapeProbedTwice(TChessboard& node, TMove& escape)
{
    return FindSingleEscapeProbed<EscapeTest::ProbedTwice>(node, escape);
}
