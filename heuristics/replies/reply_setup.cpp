#include "heuristics/replies/reply_setup.h"

#include <cassert>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/checking_moves.h"
#include "heuristics/position/promotion_tests.h"
#include "heuristics/position/threat_position_tests.h"
#include "heuristics/replies/reply_pawn_tests.h"
#include "threads/thread_analysis_data.h"

namespace {

bool HoldsWhitePiece(const TChessboard& node, Square s) { return IsWhitePiece(node.squares[s]); }

// With the pawn on `from` lifted White cannot get to (file, 0), and the pin rule lets the pawn go
// there with the pawn back.
bool IsPromotionOutOfReach(TChessboard& node, Square from, int file)
{
    bool reached = false;
    {
        const ScopedEmptySquare lifted(node, from);
        reached = CanWhiteReachSquare(node, file, 0);
    }
    return !reached && !IsBlackMovePinned(node, from, MakeSquare(file, 0));
}

// A first-rank pawn promotes out of White's reach: by its push or a capture, or in check only by
// taking the checker.
bool PromotesFromFirstRank(TChessboard& node, Square from)
{
    const int f = FileOf(from);
    const uint8_t checker = node.blackKingCheck;
    if (IsCheckCode(checker)) {
        if (checker > 7 || (FileOf(checker) != f - 1 && FileOf(checker) != f + 1))
            return false;
        return IsPromotionOutOfReach(node, from, FileOf(checker));
    }
    if (node.squares[from - 8] == 0 && IsPromotionOutOfReach(node, from, f))
        return true;
    if (f > 0 && HoldsWhitePiece(node, from - 9) && IsPromotionOutOfReach(node, from, f - 1))
        return true;
    return f < 7 && HoldsWhitePiece(node, from - 7) && IsPromotionOutOfReach(node, from, f + 1);
}

// Beside a white king on the first rank: the push square and the promotion square are Black's
// and no white piece can take on either.
bool PromotesPastWhiteKing(TChessboard& node, Square from)
{
    const int f = FileOf(from);
    uint8_t found = 0;
    bool covered = false;
    {
        const ScopedEmptySquare lifted(node, from);
        covered = IsSquareAttackedByBlack(node, f, 1) && IsSquareAttackedByBlack(node, f, 0);
    }
    return covered && !IsBlackMovePinned(node, from, MakeSquare(f, 1)) &&
        !FindWhitePieceReachingMarkPinned(node, f, 1, &found) && !FindWhitePieceReachingMarkPinned(node, f, 0, &found);
}

// A second-rank pawn's step to (t, 1) after which White cannot cover the promotion square and
// has no check.
bool StepLeavesWhiteHelpless(TChessboard& node, Square from, int t)
{
    if (IsSquareAttackedByWhite(node, t, 1))
        return false;
    assert(node.halfMovesLeft >= 1 && node.halfMovesLeft < kNodeStackSize);
    TChessboard& child = NextNodeSlot(node);
    TMove step = MakeMove(from, MakeSquare(t, 1), 0, 0);
    if (MakeBlackMove(child, step, false) != kMoveMade)
        return false;
    if (IsSquareAttackedByWhite(child, t, 0) || CanWhiteAttackSquareNextMove(child, t, 0))
        return false;
    return !WhiteHasCheckingMoveFast(child);
}

bool PromotesFromSecondRank(TChessboard& node, Square from)
{
    const int f = FileOf(from);
    if (node.whiteKingRank == 0 && (node.whiteKingFile == f - 1 || node.whiteKingFile == f + 1) &&
        PromotesPastWhiteKing(node, from))
        return true;
    int targets[3];
    int n = 0;
    if (f > 0 && HoldsWhitePiece(node, MakeSquare(f - 1, 1)) && node.squares[MakeSquare(f - 1, 0)] == 0)
        targets[n++] = f - 1;
    if (f < 7 && HoldsWhitePiece(node, MakeSquare(f + 1, 1)) && node.squares[MakeSquare(f + 1, 0)] == 0)
        targets[n++] = f + 1;
    if (node.squares[MakeSquare(f, 1)] == 0 && node.squares[MakeSquare(f, 0)] == 0)
        targets[n++] = f;
    for (int i = 0; i < n; ++i)
        if (StepLeavesWhiteHelpless(node, from, targets[i]))
            return true;
    return false;
}

bool IsFewWhite(const TChessboard& node, int whiteOfficers, int blackOfficers)
{
    if (whiteOfficers == 1)
        return true;
    if (node.whiteQueenCount == 0 && node.whiteRookCount == 0 && whiteOfficers == 2)
        return true;
    return (node.heuristics & SH_DONTLETKINGOUTOFBAND) && blackOfficers >= 1 && CountAdvancedBlackPawns(node, 1) >= 3;
}

}  // namespace

Square FindPromotingBlackPawn(TChessboard& node)
{
    // First-rank pawns, a2 to h2 of Black's way.
    for (Square s = 8; s < 16; ++s)
        if (node.squares[s] == BLACK_PAWN && PromotesFromFirstRank(node, s))
            return s;
    // In check, the second rank has its own test.
    if (IsCheckCode(node.blackKingCheck))
        return FindUnstoppableBlackPawnOnSecond(node);
    // A pawn promoting from the second rank.
    for (Square s = 16; s < 24; ++s)
        if (node.squares[s] == BLACK_PAWN && PromotesFromSecondRank(node, s))
            return s;
    return kNoSquare;
}

uint8_t ClassifySoleBlackOfficer(const TChessboard& node, Square square)
{
    const int f = FileOf(square), r = RankOf(square);
    uint8_t found = 0;
    const bool w = FindWhitePieceReaching(node, f, r, &found);
    const bool b = FindBlackPieceReaching(node, f, r, &found);
    const int dW = KingDistance(square, node.WhiteKingSquare());
    const int dB = KingDistance(square, node.BlackKingSquare());
    if (!w)
        return dW == 1 && !b && dB > 1 ? 2 : 0;
    if (b)
        return 1;
    if (dB > 1)
        return 2;
    // Only the black king defends it: loose against two white attackers.
    uint8_t attackers[kMaxReachEntries];
    return CollectWhitePiecesAndKingReachingWithXRay(node, f, r, attackers) <= 1 ? 1 : 2;
}

void AnalyseReplySetup(TChessboard& node, bool minimal, bool reduced, int whiteOfficers, int blackOfficers,
    TReplySetup& out)
{
    out = TReplySetup{};
    // The promoting pawn.
    if (!minimal)
        out.promotingPawn = FindPromotingBlackPawn(node);
    // Black's sole officer.
    if (blackOfficers == 1 && !reduced && out.promotingPawn == kNoSquare) {
        for (Square s = 0; s < 64 && out.soleOfficer == kNoSquare; ++s)
            if (IsBlackOfficer(node.squares[s]))
                out.soleOfficer = s;
        if (out.soleOfficer != kNoSquare)
            out.soleOfficerClass = ClassifySoleBlackOfficer(node, out.soleOfficer);
    }
    // Few white pieces.
    out.fewWhite = IsFewWhite(node, whiteOfficers, blackOfficers);
    // Split the black pawns by promotion.
    if (!minimal && !(node.heuristics & SH_FINDFORCEDMATE)) {
        if (reduced || whiteOfficers > 2) {
            SplitBlackPawnsByPromotion(node, out.listA, out.listB);
        } else {
            out.codesValid = true;
            CollectPromotingBlackPawns(node, out.listA, out.codes, out.listB);
            if (out.fewWhite)
                for (int i = 0; i < out.listA.count; ++i)
                    if (out.codes[i] == 1)
                        out.codes[i] = 0;
        }
    }
    // The pawn-list flag.
    out.pawnListFlag = (out.listA.count > 0 || out.listB.count > 0) && out.fewWhite;
}
