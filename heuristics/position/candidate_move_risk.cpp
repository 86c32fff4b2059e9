/*
 * Weighs the material a White move puts at risk against the play it gives against the black king,
 * and writes the verdict into two flags of the candidate's record. The distance from the target
 * square to the black king picks the kind of test: far away, within two steps, or in between. The
 * tests play Black's captures, and in places White's recaptures, in the node slots after the given
 * one and look for mates, safe checks or a king left boxed in. The two nodes passed in must be the
 * positions before and after the same move, and the probes answer without searching when fewer
 * than two half-moves are left.
 */
#include "heuristics/position/candidate_move_risk.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/mobility.h"
#include "board/movegen.h"
#include "board/moves_onto.h"
#include "board/reach.h"
#include "heuristics/ordering/candidate_evaluation.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/position/material_at_risk.h"
#include "heuristics/setup/ffm_choice_terms.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/safe_checks.h"
#include "threads/thread_analysis_data.h"

namespace {

// Measured in king steps: with the black king on g8, a move to b3 is 5 away and far, a move to c4
// is 4 away and near.
constexpr int kFarFromKing = 5;

// Leans on the numeric order of the piece codes, with the officers above the pawn. Renumbering the
// codes would break it.
bool IsBlackFigure(PieceCode c) { return IsBlackPiece(c) && c > BLACK_PAWN; }

// Black figures (not king or pawns) that can move: 0, 1 or 2 (stops at two).
int CountMobileBlackFigures(TChessboard& node)
{
    // Counting ends at two because the callers only need to tell none, one and more than one
    // apart.
    int mobile = 0;
    for (Square s = 0; s < 64 && mobile < 2; ++s)
        if (IsBlackFigure(node.squares[s]) && CanBlackPieceMove(node, FileOf(s), RankOf(s)))
            ++mobile;
    return mobile;
}

void SetCompensation(TCandidateAnalysis& record)
{
    record.m_bSecondRisk = 1;
    record.m_bLosesMaterial = 0;
}

// AssessCandidateMoveRisk for a move far from the black king.
void AssessFarMove(TChessboard& before, TCandidateAnalysis& record, const TMove& move, TChessboard& after)
{
    // The king's square may be taken from the position before the move, since a White move does
    // not shift the black king.
    const Square t = move.to, king = before.BlackKingSquare();
    uint8_t attackers[kMaxReachEntries];
    // An entry may carry a mark above the square bits. ReachSquareMask strips it where the square
    // is needed, and a value below 64 means an unmarked piece.
    const uint8_t count = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(after, FileOf(t), RankOf(t), attackers);
    if (count == 0)
        return;
    if (count == 1) {
        const Square j = attackers[0] & ReachSquareMask;
        // True when the move itself brought the attack on the capturing piece, for instance by
        // opening a line; an attack that was there before does not count.
        const bool newlyAttacked = !IsSquareAttackedByWhite(before, FileOf(j), RankOf(j)) &&
            IsSquareAttackedByWhite(after, FileOf(j), RankOf(j));
        if (KingDistance(j, king) <= 3 && newlyAttacked && WhiteMaterialOf(before) >= 20 &&
            BlackMaterialOf(before) >= 20 && BlackOfficers(before) > 0) {
            // Counts black figures in the seven by seven block around the king, cut off at the
            // board's edge. Exactly one must stand there for compensation.
            int near = 0;
            for (int f = FileOf(king) - 3; f <= FileOf(king) + 3; ++f)
                for (int r = RankOf(king) - 3; r <= RankOf(king) + 3; ++r)
                    if (IsOnBoard(f, r) && IsBlackFigure(before.squares[MakeSquare(f, r)]))
                        ++near;
            if (near == 1) {
                SetCompensation(record);
                return;
            }
        }
        if (newlyAttacked) {
            // Class 2 clears the loss, since the capture fails or runs into mate. Class 1 raises
            // the second risk and leaves the loss flag as it was.
            const uint8_t c = ClassifyBlackCaptureOfMovedPiece(after, t, j);
            if (c == 2)
                record.m_bLosesMaterial = 0;
            else if (c == 1)
                record.m_bSecondRisk = 1;
        }
        // A single attacker is fully dealt with here; the promotion test below is for two or more.
        return;
    }
    // A queen promotion with one active attacker, not the king, nearer the black king than t.
    if (move.Promotion() != KIND_QUEEN)
        return;
    int active = 0;
    Square attacker = kNoSquare;
    for (int i = 0; i < count; ++i)
        if (attackers[i] < 64) {
            ++active;
            attacker = attackers[i];
        }
    // The count test must come first: with no active attacker, attacker is still kNoSquare and
    // must not index the board. With exactly one, it holds that piece's square.
    if (active == 1 && after.squares[attacker] != BLACK_KING &&
        TaxicabDistance(attacker, king) < TaxicabDistance(t, king))
        SetCompensation(record);
}

// A capture within two king steps of the black king.
void AssessCaptureNextToKing(TChessboard& before, TCandidateAnalysis& record, const TMove& move, TChessboard& after,
    Square s)
{
    const Square t = move.to, king = before.BlackKingSquare();
    // Read from the position before the move, because afterwards the white piece stands on t. An
    // en passant target is empty there and so ends the test.
    const bool captured = IsBlackPiece(before.squares[t]);
    if (!captured)
        return;
    const PieceCode mover = before.squares[move.from];
    // White must have a queen besides the moving piece: if the mover is a queen, a second one is
    // required.
    if (before.whiteQueenCount > 0 && (mover != WHITE_QUEEN || before.whiteQueenCount >= 2) &&
        WhiteOfficers(before) >= 4) {
        bool kingSquareAttacked = false;
        for (int df = -1; df <= 1 && !kingSquareAttacked; ++df)
            for (int dr = -1; dr <= 1 && !kingSquareAttacked; ++dr) {
                const int f = FileOf(king) + df, r = RankOf(king) + dr;
                // Looks for a king neighbour not held by a black piece that White attacked already
                // before the move. The loops end at the first one.
                kingSquareAttacked = (df != 0 || dr != 0) && IsOnBoard(f, r) &&
                    !IsBlackPiece(before.squares[MakeSquare(f, r)]) && IsSquareAttackedByWhite(before, f, r);
            }
        bool safeCheckTest = false;
        if (kingSquareAttacked) {
            safeCheckTest =
                !record.m_bNearKing && KingDistance(t, king) == 1 && CollectWhiteGuardsOfBlackKingZone(after) >= 5;
        } else {
            const int file = FileOf(t);
            // Looks for a black pawn on the left at rank index 2 and otherwise takes the
            // right-hand file. With t on e2 and a pawn on d3, side is file 3. Whether the
            // right-hand file has a pawn is left to CanBlackPawnRunToFirstRank, and side <= 7
            // rejects a step off the board.
            const int side = file > 0 && before.squares[MakeSquare(file - 1, 2)] == BLACK_PAWN ? file - 1 : file + 1;
            if (RankOf(t) == 1 && !CanBlackPawnRunToFirstRank(before, file, 1) && side <= 7 &&
                CanBlackPawnRunToFirstRank(before, side, 2)) {
                SetCompensation(record);
                return;
            }
            safeCheckTest = !record.m_bNearKing;
        }
        if (safeCheckTest && DoBlackCapturesOnSquareAllowSafeCheck(after, s))
            SetCompensation(record);
    }
    // Runs whether or not White met the force conditions above, but is skipped once compensation
    // has cleared the loss flag.
    if (record.m_bLosesMaterial && IsSquarePoisonedForBlack(after, s))
        SetCompensation(record);
}

// A piece offered to a black pawn three or four steps from a king on the eighth rank,
// with a white rook or queen behind the pawn on its file.
void AssessPawnCaptureOpeningFile(TChessboard& before, TCandidateAnalysis& record, const TMove& move,
    TChessboard& after)
{
    const Square t = move.to, king = before.BlackKingSquare();
    if (RankOf(king) != 7 || RankOf(t) >= 6 || before.whiteRookCount == 0 || WhiteOfficers(before) < 3 ||
        before.blackPawnCount == 0)
        return;
    if (!CanBlackPawnTakeOn(after, t))
        return;
    // The pawn to the left is preferred when both can take: for t on e5 (36) it is on d6 (43), the
    // right one on f6 (45). Without the file test, t + 7 from the a-file would wrap round to the
    // h-file.
    const Square p =
        FileOf(t) > 0 && after.squares[t + 7] == BLACK_PAWN ? static_cast<Square>(t + 7) : static_cast<Square>(t + 9);
    const int file = FileOf(p);
    if (file == FileOf(king))
        return;
    PieceCode below = 0;
    // Walks down from the pawn to the first piece, in the position before the move. On an empty
    // file below stays 0 and the test fails.
    for (int r = RankOf(p) - 1; r >= 0 && below == 0; --r)
        below = before.squares[MakeSquare(file, r)];
    if (below != WHITE_ROOK && below != WHITE_QUEEN)
        return;
    const int kingFile = FileOf(king);
    // Squares strictly between the pawn's file and the king's must be empty on rank index 6: for a
    // pawn on the f-file and a king on h8 that is g7. Neighbouring files have none in between and
    // pass.
    const int low = std::min(file, kingFile), high = std::max(file, kingFile);
    for (int f = low + 1; f < high; ++f)
        if (before.squares[MakeSquare(f, 6)] != 0)
            return;
    uint8_t found = 0;
    // The square at rank index 6 on the file the pawn would leave must be free of black attack.
    if (IsSquareAttackedByBlack(after, file, 6) || !FindBlackPieceOrKingReaching(after, FileOf(t), RankOf(t), &found))
        return;
    SetCompensation(record);
}

}  // namespace

// The loss flag is written on every call, while the second risk is raised here but not cleared, so
// the caller must hand over a record with that flag already set up.
void AssessCandidateMoveRisk(TChessboard& before, TCandidateAnalysis& record, const TMove& move, TChessboard& after)
{
    // The material at risk.
    const uint8_t r = GetWhiteMaterialAtRisk(after, 0);
    record.m_bLosesMaterial = r >= 2 ? 1 : 0;
    const uint8_t mark = after.analysisData ? after.analysisData->m_ucEnPriseMark : kNoSquare;
    // The marked square is used when material is at risk and the mark is a real square; otherwise,
    // as without analysis data, the tests look at the target of the move.
    const Square s = r >= 2 && mark < 64 ? mark : move.to;
    // A far move and a near move.
    const int distance = KingDistance(move.to, before.BlackKingSquare());
    if (distance >= kFarFromKing) {
        // A far move is assessed even when no material is at risk, so its second risk can be
        // raised without a loss. The near tests below need r of 2 or more.
        AssessFarMove(before, record, move, after);
        return;
    }
    if (r < 2)
        return;
    if (distance <= 2)
        AssessCaptureNextToKing(before, record, move, after, s);
    else
        AssessPawnCaptureOpeningFile(before, record, move, after);
}

uint8_t ClassifyBlackCaptureOfMovedPiece(TChessboard& after, Square to, Square from)
{
    // A capture and White's mate need two half-moves.
    if (after.halfMovesLeft < 2)
        return 0;
    TChessboard& child = NextNodeSlot(after);
    // A pawn reaching the first rank has to promote; the queen stands for all choices.
    const uint8_t flags = after.squares[from] == BLACK_PAWN && RankOf(to) == 0 ? KIND_QUEEN : 0;
    TMove capture = MakeMove(from, to, flags);
    // Make the capture.
    const uint8_t made = MakeBlackMove(child, capture);
    if (made == kMoveRefused)
        return 2;
    if (made == kMoveRefuted)
        return 0;
    // White mating at once is tried first. When that fails and White is not in check, nothing
    // hinders the mate that could be removed, and the answer is 0.
    if (IsMateInOne(child))
        return 2;
    // Would White mate but for the check?
    if (!IsCheckCode(child.whiteKingCheck))
        return 0;
    const uint8_t checker = child.whiteKingCheck;
    // The check is blanked so that the mate test runs as if White were free to ignore it. It must
    // be put back before any return, as the child's other data still belongs to the checked
    // position.
    child.whiteKingCheck = kNoCheck;
    const bool mates = IsMateInOne(child);
    child.whiteKingCheck = checker;
    if (!mates)
        return 0;
    // A black line piece behind a white piece on a line from the white king.
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            const uint8_t bit = df != 0 && dr != 0 ? KIND_BISHOP : KIND_ROOK;
            bool passedWhite = false;
            for (int f = child.whiteKingFile + df, r = child.whiteKingRank + dr; IsOnBoard(f, r); f += df, r += dr) {
                const PieceCode c = child.squares[MakeSquare(f, r)];
                if (!passedWhite) {
                    passedWhite = IsWhitePiece(c);
                } else if (IsBlackPiece(c) && (c & bit)) {
                    return 1;
                }
            }
        }
    return 0;
}

// With too few half-moves left the answer is true, whereas IsSquarePoisonedForBlack answers false
// in the same case.
bool DoBlackCapturesOnSquareAllowSafeCheck(TChessboard& after, Square square)
{
    if (after.halfMovesLeft < 2)
        return true;
    TMove moves[kMaxMoves];
    const uint8_t count = CollectBlackMovesToSquare(after, square, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(after);
        const uint8_t made = MakeBlackMove(child, moves[i]);
        if (made == kMoveRefused)
            continue;
        // One legal capture that leaves no safe check settles the matter; refused moves are
        // illegal and say nothing.
        if (made == kMoveRefuted || !HasWhiteSafeCheck(child))
            return false;
    }
    return true;
}

bool IsSquarePoisonedForBlack(TChessboard& after, Square square)
{
    // A black capture and White's recapture need two half-moves.
    if (after.halfMovesLeft < 2)
        return false;
    // White's force without the piece on the square; one more on the eighth rank.
    int figures = RankOf(square) == 7 ? 1 : 0, heavy = figures;
    // The piece on the square is left out because Black is about to take it. On the eighth rank
    // both counts start at 1, so three further figures reach the required 4 and no rook or queen
    // is needed among them.
    for (Square q = 0; q < 64; ++q) {
        const PieceCode c = after.squares[q];
        if (q == square || !IsWhitePiece(c))
            continue;
        figures += c >= WHITE_BISHOP ? 1 : 0;
        heavy += c == WHITE_ROOK || c == WHITE_QUEEN ? 1 : 0;
    }
    if (figures < 4 || heavy == 0)
        return false;
    // More than one mobile black figure: no.
    if (CountMobileBlackFigures(after) > 1)
        return false;
    // Every black move onto the square meets a recapture that holds.
    TMove captures[kMaxMoves];
    // When Black has no legal move onto the square the loop does not run and the answer is true.
    const uint8_t count = CollectBlackMovesToSquare(after, square, captures);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(after);
        const uint8_t made = MakeBlackMove(child, captures[i]);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return false;
        TMove recaptures[kMaxMoves];
        const uint8_t replies = CollectWhiteMovesOnto(child, square, recaptures);
        bool answered = false;
        // Stops at the first recapture that holds; a capture without one makes the square not
        // poisoned.
        for (int k = 0; k < replies && !answered; ++k) {
            TChessboard& next = NextNodeSlot(child);
            if (MakeWhiteMove(next, recaptures[k]) == kMoveRefused)
                continue;
            const int f = FileOf(square), r = RankOf(square);
            uint8_t found = 0;
            // After the recapture White must keep a rook or queen and four officers, with at least
            // three guards on the king's zone. No black piece may reach the square again, the king
            // must not be able to take there, and no black figure may be mobile. The costlier
            // mobility scan comes last.
            answered = next.whiteQueenCount + next.whiteRookCount > 0 && WhiteOfficers(next) >= 4 &&
                (KingDistance(square, next.BlackKingSquare()) > 1 || IsSquareAttackedByWhite(next, f, r)) &&
                !FindBlackPieceReaching(next, f, r, &found) && CountWhitePieceGuardsOfBlackKingZone(next) >= 3 &&
                CountMobileBlackFigures(next) == 0;
        }
        if (!answered)
            return false;
    }
    return true;
}

uint8_t CollectBlackMovesToSquare(TChessboard& node, Square square, TMove* out)
{
    uint8_t count = 0;
    TMove moves[kMaxMoves];
    for (Square s = 0; s < 64; ++s) {
        if (!IsBlackPiece(node.squares[s]))
            continue;
        const uint8_t n = GenerateBlackPieceMoves(node, s, moves);
        for (int i = 0; i < n; ++i)
            if (moves[i].to == square)
                out[count++] = moves[i];
    }
    // The moves are gathered unfiltered in out and then thinned out in place, so out needs room
    // for the illegal ones too.
    return FilterLegalBlackMoves(node, out, count);
}

// A pawn on d3 needs d2 and d1 empty and no white piece but the king on c2, e2, c1 or e1.
bool CanBlackPawnRunToFirstRank(const TChessboard& node, int file, int rank)
{
    if (!IsOnBoard(file, rank) || rank == 0)
        return false;
    const Square s = MakeSquare(file, rank);
    // The rank test above keeps s - 8 on the board.
    if (node.squares[s] != BLACK_PAWN || IsBlackMovePinned(node, s, static_cast<Square>(s - 8)))
        return false;
    for (int r = rank - 1; r >= 0; --r) {
        if (node.squares[MakeSquare(file, r)] != 0)
            return false;
        for (const int f : {file - 1, file + 1})
            if (IsOnBoard(f, r) && IsWhitePiece(node.squares[MakeSquare(f, r)]) &&
                node.squares[MakeSquare(f, r)] != WHITE_KING)
                return false;
    }
    // The king is exempt beside the path and judged here alone: for a pawn on d7, a white king on
    // e5 is 4 steps from d1 and does not stop it, while one on e2 does.
    return KingDistance(MakeSquare(file, 0), node.WhiteKingSquare()) > 1;
}
