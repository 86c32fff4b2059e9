/*
 * Tries black or white moves on child nodes and asks short mate probes and capture tests what each
 * one leads to. The counting and classifying functions accept either side to move: with White to
 * move they go on from a pass child, so Black is the side examined. The searches for a forcing
 * capture share one scheme: make the capture, then demand a mate after every legal Black reply.
 * Results beyond the return value travel through square lists, reference parameters and the
 * recorded move in the analysis data, which a later probe can overwrite, so it has to be read or
 * saved before the next one runs.
 */
#include "heuristics/setup/black_mobility_probes.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "board/attacks.h"
#include "board/evasions.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/reach.h"
#include "board/side_moves.h"
#include "heuristics/position/last_moved_piece.h"
#include "heuristics/setup/board_patterns.h"
#include "search/probes/compact_mate_searches.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/safe_checks.h"
#include "search/probes/short_mate_probes.h"
#include "search/probes/short_white_mate.h"
#include "search/probes/useful_moves.h"
#include "threads/thread_analysis_data.h"

namespace {

// Room for one piece's moves: a queen has at most 27, and a pawn with three promotion squares has
// 12.
constexpr int kPieceMoves = 32;
constexpr uint16_t kShortProbePlies = 5;
constexpr uint16_t kMateInTwoPlies = 7;

// The test for a black piece comes first because the pawn test is negated: without it, an empty
// square would pass as "not a pawn".
template <BlackPieceKinds Kinds>
bool IsOfKinds(PieceCode c)
{
    if (!IsBlackPiece(c))
        return false;
    if constexpr (Kinds == BlackPieceKinds::AllButPawns)
        return !IsBlackPawnCode(c);
    else if constexpr (Kinds == BlackPieceKinds::Officers)
        return IsBlackOfficer(c);
    else
        return true;
}

// Generated moves may leave the king in check, so the piece counts as mobile only if the legality
// filter keeps at least one.
bool HasLegalMove(TChessboard& node, Square s)
{
    TMove moves[kPieceMoves];
    const uint8_t n = GenerateBlackPieceMoves(node, s, moves);
    return FilterLegalBlackMoves(node, moves, n) > 0;
}

// What trying a piece's moves found.
enum class PieceResult : uint8_t { Counts, Fails, Spoiled };

// Judges one piece by the chosen outcome. One good move is enough for Counts. Spoiled arises only
// in the KeepsPiece and Safe tests, and tells the caller that the piece could move but each judged
// move lost it, or that a move was refuted.
template <BlackMoveOutcome Outcome>
PieceResult TryPiece(TChessboard& node, Square s)
{
    if constexpr (Outcome == BlackMoveOutcome::Legal)
        return HasLegalMove(node, s) ? PieceResult::Counts : PieceResult::Fails;
    else if constexpr (Outcome == BlackMoveOutcome::PieceAvoidsMate)
        return BlackPieceAvoidsMateInOne(node, s, false) ? PieceResult::Counts : PieceResult::Fails;
    else {
        constexpr bool lossTests = Outcome == BlackMoveOutcome::KeepsPiece || Outcome == BlackMoveOutcome::Safe;
        TMove moves[kPieceMoves];
        const uint8_t n = GenerateBlackPieceMoves(node, s, moves);
        uint8_t judged = 0;
        for (uint8_t i = 0; i < n; ++i) {
            TChessboard& child = NextNodeSlot(node);
            const uint8_t made = MakeBlackMove(child, moves[i]);
            if (made == kMoveRefused)
                continue;
            // A refuted move is an escape for the mate tests, so the piece counts at once; for the
            // loss tests it settles the piece the other way.
            if (made == kMoveRefuted) {
                if constexpr (lossTests)
                    return PieceResult::Spoiled;  // its other moves are not tried
                else
                    return PieceResult::Counts;
            }
            if constexpr (Outcome == BlackMoveOutcome::AvoidsMateInOne) {
                if (!IsMateInOne(child))
                    return PieceResult::Counts;
            } else if constexpr (Outcome == BlackMoveOutcome::AvoidsMateInThree) {
                if (!FindMateInThree(child))
                    return PieceResult::Counts;
            } else {
                // A move after which White mates in one is passed over, not judged.
                if (Outcome == BlackMoveOutcome::Safe && IsMateInOne(child))
                    continue;
                // Counts only moves that reach the capture test. Under Safe, a piece whose three
                // moves all allow mate in one ends with 0 here and Fails; had one of them merely
                // lost the piece, it would be Spoiled.
                ++judged;
                if (!CanLastMovedPieceBeWon(child))
                    return PieceResult::Counts;
            }
        }
        return lossTests && judged > 0 ? PieceResult::Spoiled : PieceResult::Fails;
    }
}

// Fills a child slot for a made White capture's Black replies: all moves, or evasions in check.
int GenerateBlackReplies(const TChessboard& node, TMove (&moves)[kMaxSideMoves])
{
    return IsCheckCode(node.blackKingCheck) ? GenerateBlackCheckEvasions(node, moves)
                                            : GenerateAllBlackMoves(node, moves);
}

// A mate probe capped at `cap` half-moves: on the node itself when it has no more, else on a
// copy in the next slot (its parent the node's parent).
template <bool (*Probe)(TChessboard&)>
bool ProbeCapped(TChessboard& node, uint16_t cap)
{
    // With a cap of 7, a node with 5 half-moves left is probed directly, while one with 11 is
    // probed as a copy holding 7. The node's own count stays unchanged for the caller.
    if (node.halfMovesLeft <= cap)
        return Probe(node);
    TChessboard& capped = NextNodeSlot(node);
    capped.parent = node.parent;
    capped.halfMovesLeft = cap;
    return Probe(capped);
}

// Every legal Black reply after the White move made on `child` is mated by `mates`; a refuting
// reply rejects. Without a legal reply: accepted in check, rejected in stalemate.
template <typename Mates>
bool EveryReplyAnswered(TChessboard& child, Mates mates)
{
    TMove replies[kMaxSideMoves];
    const int count = GenerateBlackReplies(child, replies);
    bool legal = false;
    for (int i = 0; i < count; ++i) {
        TChessboard& grandchild = NextNodeSlot(child);
        const uint8_t made = MakeBlackMove(grandchild, replies[i]);
        if (made == kMoveRefused)
            continue;
        // The refutation is tested first, so the mate probe never runs on a refuted node. One
        // unanswered reply settles the result, and the remaining ones are not tried.
        if (made == kMoveRefuted || !mates(grandchild))
            return false;
        legal = true;
    }
    return legal || IsCheckCode(child.blackKingCheck);
}

// ClassifyBlackPieceMoves's capture test: a qualifying White capture on `child` (Black has moved)
// that every reply answers with a short mate; it is stored in the recorded move.
bool FindAnsweringCapture(TChessboard& child)
{
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(child.squares[s]))
            continue;
        TMove captures[kPieceMoves];
        const uint8_t n = GenerateWhitePieceCaptures(child, static_cast<Square>(s), captures);
        for (uint8_t i = 0; i < n; ++i) {
            const Square to = captures[i].to;
            // The taken piece must be read before the capture is made, since the test below
            // depends on what stood there.
            const PieceCode taken = child.squares[to];
            TChessboard& grandchild = NextNodeSlot(child);
            if (MakeWhiteMove(grandchild, captures[i]) == kMoveRefused)
                continue;
            const int f = FileOf(to), r = RankOf(to);
            uint8_t retaker[kMaxReachEntries];
            // A checking capture qualifies whatever it takes. A quiet one must take an officer, be
            // out of reach of Black's pieces, and either stand more than one step from the king or
            // be protected, so that the king cannot retake.
            const bool qualifies = IsCheckCode(grandchild.blackKingCheck) ||
                (IsBlackOfficer(taken) &&
                    (KingDistance(to, grandchild.BlackKingSquare()) > 1 || IsSquareAttackedByWhite(grandchild, f, r)) &&
                    !FindBlackPieceReaching(grandchild, f, r, retaker));
            if (!qualifies)
                continue;
            // With one half-move left only an immediate mate fits; otherwise a mate in two is
            // sought within at most 7 half-moves.
            const bool answered = EveryReplyAnswered(grandchild, [](TChessboard& after) {
                return after.halfMovesLeft == 1 ? IsMateInOne(after)
                                                : ProbeCapped<FindMateInTwoNoLookup>(after, kMateInTwoPlies);
            });
            if (answered) {
                // Stored after the replies have been probed, so that nothing those probes record
                // can replace it. The caller reads it through its own node, which relies on both
                // nodes pointing to the same analysis data.
                child.analysisData->m_RecordedMove = captures[i];
                return true;
            }
        }
    }
    return false;
}

// ClassifyBlackPieceMoves's line test: the white line piece beyond a black piece that stands on an
// open line with its king.
Square FindPinningPiece(const TChessboard& node, Square square)
{
    const int df = FileOf(square) - node.blackKingFile, dr = RankOf(square) - node.blackKingRank;
    const bool straight = df == 0 || dr == 0;
    // Rejects the king's own square and squares off its ranks, files and diagonals. The walk below
    // ends only on reaching the square, so it needs this alignment: offsets -2, -2 give steps -1,
    // -1 and arrive, while -2, -1 never would.
    if ((df == 0 && dr == 0) || (!straight && std::abs(df) != std::abs(dr)))
        return kNoSquare;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int f = node.blackKingFile + sf, r = node.blackKingRank + sr; MakeSquare(f, r) != square; f += sf, r += sr)
        if (node.squares[MakeSquare(f, r)] != 0)
            return kNoSquare;
    // Continues outwards past the piece; the first occupied square decides. A rook or queen there
    // pins along a straight line, a bishop or queen along a diagonal, and anything else shields
    // the piece.
    for (int f = FileOf(square) + sf, r = RankOf(square) + sr; IsOnBoard(f, r); f += sf, r += sr) {
        const PieceCode c = node.squares[MakeSquare(f, r)];
        if (c == 0)
            continue;
        const bool pins = straight ? IsWhiteOrthogonalPiece(c) : IsWhiteDiagonalPiece(c);
        return pins ? MakeSquare(f, r) : kNoSquare;
    }
    return kNoSquare;
}

}  // namespace

// Scans the board in square order and counts the pieces of the given kinds that meet the outcome,
// adding each to the list if there is one. StopAt ends the scan at that count; 0 means no limit.
template <BlackPieceKinds Kinds, BlackMoveOutcome Outcome, uint8_t StopAt>
uint8_t CountBlackPiecesWith(TChessboard& node, TSquareList* list)
{
    if (node.IsWhiteToMove())
        return CountBlackPiecesWith<Kinds, Outcome, StopAt>(MakePassChild(node), list);
    if (node.halfMovesLeft == 0)
        return 0;
    // A last move with equal from and to squares marks a pass. If White passed while in check, its
    // king could simply be taken, so mate tests mean nothing here and the scan falls back on plain
    // mobility.
    const bool passedInCheck =
        node.parent && node.lastMove.from == node.lastMove.to && IsCheckCode(node.parent->whiteKingCheck);
    const uint8_t checker = passedInCheck ? node.parent->whiteKingCheck : kNoSquare;
    // The checking piece is listed even if its kind is not being counted. Codes of 64 and above
    // name no square and are left out.
    if (list && passedInCheck && checker < 64)
        list->Add(checker);
    uint8_t counted = 0;
    bool spoiledOnce = false;
    for (int s = 0; s < 64; ++s) {
        if (!IsOfKinds<Kinds>(node.squares[s]))
            continue;
        const Square sq = static_cast<Square>(s);
        PieceResult result;
        if (passedInCheck)
            result = s == checker || HasLegalMove(node, sq) ? PieceResult::Counts : PieceResult::Fails;
        else
            result = TryPiece<Outcome>(node, sq);
        // One spoiled piece is tolerated and left uncounted; the second ends the scan with the
        // count reached so far, even if later pieces would have qualified.
        if (result == PieceResult::Spoiled) {
            if (spoiledOnce)
                return counted;
            spoiledOnce = true;
            continue;
        }
        if (result != PieceResult::Counts)
            continue;
        ++counted;
        if (list)
            list->Add(sq);
        if (StopAt != 0 && counted >= StopAt)
            return counted;
    }
    return counted;
}

// The template's body is visible only in this source file, so a combination used elsewhere must be
// instantiated here or it will not link.
template uint8_t CountBlackPiecesWith<BlackPieceKinds::AllButPawns, BlackMoveOutcome::AvoidsMateInOne, 0>(TChessboard&,
    TSquareList*);
template uint8_t CountBlackPiecesWith<BlackPieceKinds::AllButPawns, BlackMoveOutcome::AvoidsMateInOne, 2>(TChessboard&,
    TSquareList*);
template uint8_t CountBlackPiecesWith<BlackPieceKinds::Officers, BlackMoveOutcome::Legal, 2>(TChessboard&,
    TSquareList*);
template uint8_t CountBlackPiecesWith<BlackPieceKinds::All, BlackMoveOutcome::PieceAvoidsMate, 0>(TChessboard&,
    TSquareList*);
template uint8_t CountBlackPiecesWith<BlackPieceKinds::Officers, BlackMoveOutcome::AvoidsMateInThree, 1>(TChessboard&,
    TSquareList*);
template uint8_t CountBlackPiecesWith<BlackPieceKinds::Officers, BlackMoveOutcome::KeepsPiece, 1>(TChessboard&,
    TSquareList*);
template uint8_t CountBlackPiecesWith<BlackPieceKinds::AllButPawns, BlackMoveOutcome::Safe, 3>(TChessboard&,
    TSquareList*);

// Leaves the search for the single reply to the helper and supplies the test of when White has an
// answer: a short mate, or the moved piece being open to capture.
bool FindSingleSafeBlackReply(TChessboard& node, TMove& reply)
{
    assert(!node.IsWhiteToMove());
    const bool inCheck = IsCheckCode(node.blackKingCheck);
    TMove replies[kMaxSideMoves];
    const int count = GenerateBlackReplies(node, replies);
    return FindSingleUnansweredBlackReply(node, replies, count, reply, [&](const TMove& move, TChessboard& child) {
        // In check, a move that neither takes the checker nor moves the king must be an
        // interposition; for those, mate in one is tried before the wider tests.
        const bool interposes = inCheck && move.to != node.blackKingCheck && move.from != node.BlackKingSquare();
        return (interposes && IsMateInOne(child)) || IsShortMateAfterBlackMove(node, child) ||
            IsLastMovedPieceEnPrise(child);
    });
}

// Returns true if White has an answer to every legal move of the piece, and also if it has none.
// On false the lists may already hold entries from earlier moves, while the level is untouched.
bool ClassifyBlackPieceMoves(TChessboard& node, Square square, TSquareList& listA, TSquareList& listB,
    TSquareList& listC, uint8_t& level)
{
    if (node.IsWhiteToMove()) {
        // White in check cannot pass; the piece is taken to have an escaping move.
        if (IsCheckCode(node.whiteKingCheck))
            return false;
        return ClassifyBlackPieceMoves(MakePassChild(node), square, listA, listB, listC, level);
    }
    TThreadAnalysisData& data = *node.analysisData;
    uint64_t answering = 0;  // the answering moves' from-squares, in ascending order
    int highest = -1;
    TMove moves[kPieceMoves];
    const uint8_t n = GenerateBlackPieceMoves(node, square, moves);
    for (uint8_t i = 0; i < n; ++i) {
        TChessboard& child = NextNodeSlot(node);
        const uint8_t made = MakeBlackMove(child, moves[i]);
        // Not made: nothing recorded. A refuting move escapes.
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return false;
        int moveLevel;
        // The tests run from the shortest answer to the longest, and the first success fixes this
        // move's level.
        if (IsMateInOneRecordingMove(child)) {
            // Mate in one.
            const TMove mate = data.m_RecordedMove;
            CollectGuardsAfterMatingMove(child, listA, mate);
            // Put back because the answer check below reads the recorded move, whatever collecting
            // the guards has left there.
            data.m_RecordedMove = mate;
            const Square to = moves[i].to;
            // The mating move captures the moved piece on its arrival square.
            if (mate.to == to)
                listB.Add(to);
            // Looks one and two ranks below the arrival square: for 34, squares 26 and 18. The
            // rank test keeps the second index from going negative and loses nothing, as no pawn
            // stands on the lowest rank.
            const bool pawnBelow =
                RankOf(to) >= 2 && (child.squares[to - 8] == WHITE_PAWN || child.squares[to - 16] == WHITE_PAWN);
            if (pawnBelow)
                listC.Add(to);
            moveLevel = 0;
        } else if (child.halfMovesLeft > 1 && ProbeCapped<ProbeShortWhiteMate>(child, kShortProbePlies)) {
            moveLevel = 1;  // 3. a short mate, its first move recorded
        } else if (FindAnsweringCapture(child)) {
            moveLevel = 2;  // 4. a capture forcing mate
        } else {
            return false;
        }
        // The king retaking the moved piece does not count as an answer.
        const TMove answer = data.m_RecordedMove;
        if (answer.from == child.WhiteKingSquare() && answer.to == moves[i].to)
            return false;
        // A bit set merges repeats: if the piece on square 12 answers three moves, it is listed
        // once. The mask keeps the shift below 64.
        answering |= uint64_t{1} << (answer.from & 63);
        highest = std::max(highest, moveLevel);
    }
    // The answering pieces, or the piece pinning one that cannot move.
    if (answering != 0) {
        for (int s = 0; s < 64; ++s)
            if (answering & (uint64_t{1} << s))
                listA.Add(static_cast<uint8_t>(s));
    } else if (const Square pinner = FindPinningPiece(node, square); pinner != kNoSquare) {
        listA.Add(pinner);
    }
    // Raise the level.
    if (highest > level)
        level = static_cast<uint8_t>(highest);
    return true;
}

// Finds a capture that Black cannot retake and whose every legal reply allows a mate in three, and
// records it. A capture that mates at once also passes; one that stalemates does not.
bool FindSafeCaptureForcingMate(TChessboard& node)
{
    assert(node.IsWhiteToMove());
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(node.squares[s]))
            continue;
        TMove captures[kPieceMoves];
        const uint8_t n = GenerateWhitePieceCaptures(node, static_cast<Square>(s), captures);
        for (uint8_t i = 0; i < n; ++i) {
            TChessboard& child = NextNodeSlot(node);
            if (MakeWhiteMove(child, captures[i]) == kMoveRefused)
                continue;
            const int f = FileOf(captures[i].to), r = RankOf(captures[i].to);
            uint8_t taker[kMaxReachEntries];
            // The king's own retake is ruled out here: it needs the capturing piece to be adjacent
            // and unprotected.
            const bool exposed =
                KingDistance(captures[i].to, child.BlackKingSquare()) == 1 && !IsSquareAttackedByWhite(child, f, r);
            if (exposed || FindBlackPieceReaching(child, f, r, taker))
                continue;
            if (EveryReplyAnswered(child, [](TChessboard& after) { return FindMateInThree(after); })) {
                node.analysisData->m_RecordedMove = captures[i];
                return true;
            }
        }
    }
    return false;
}

// Looks for a white move that gives no check, leaves the black king no flight and puts the moved
// piece on an unattacked square, and that would mate next if Black could pass.
bool HasQuietWhiteMateThreatTakingFlights(TChessboard& node)
{
    assert(node.IsWhiteToMove());
    TMove moves[kMaxSideMoves];
    const int count =
        IsCheckCode(node.whiteKingCheck) ? GenerateWhiteCheckEvasions(node, moves) : GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        // Checking moves are dropped because the threat is tested by letting Black pass, which is
        // meaningless while Black is in check.
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused || IsCheckCode(child.blackKingCheck))
            continue;
        // The half-move test must precede the pass child below, since at 0 no depth is left for a
        // threat.
        if (BlackKingHasFlight(child, child.blackKingFile, child.blackKingRank) ||
            IsSquareAttackedByBlack(child, FileOf(moves[i].to), RankOf(moves[i].to)) || child.halfMovesLeft == 0)
            continue;
        if (IsMateInOne(MakePassChild(child)))
            return true;
    }
    return false;
}
