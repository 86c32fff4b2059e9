/*
 * Finds the one black piece that can still shuttle between squares while the tests on Black's
 * other men go through, and locates that piece again later. FindSeaSnakeSquares sorts the black
 * men with shared square lists that the helper tests receive and can extend, so the order of the
 * tests matters. For bishops it calls CollectSeaSnakeBishopSquares, which tries each candidate
 * square on the node itself and then copies the old node back. The result goes into the caller's
 * record, and the list of other loose pieces into the thread's analysis data. LocateSeaSnakePiece
 * later reads such a record against a node.
 */
#include "heuristics/position/sea_snake_configuration.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/blocked_black_officers.h"
#include "board/directions.h"
#include "board/held_squares.h"
#include "board/heuristics_key.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/position_tests.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/setup/black_mobility_probes.h"
#include "heuristics/setup/confined_pieces.h"
#include "heuristics/setup/sea_snake_pieces.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/quick_reply_probes.h"
#include "threads/thread_analysis_data.h"

namespace {

// Three half-moves are White, Black, White, so the longest mate that counts as short is a mate in
// two.
constexpr uint16_t kShortMateHalfMoves = 3;

// Takes out every copy of the square and keeps the order of the rest; a square not in the list
// changes nothing. Removing 12 from {12, 30, 12} leaves {30} and a count of 1.
void RemoveSquare(TSquareList& list, uint8_t square)
{
    auto end = std::remove(list.squares, list.squares + list.count, square);
    list.count = static_cast<uint8_t>(end - list.squares);
}

// White mates within three half-moves from the node (White to move).
bool WhiteMatesShortly(TChessboard& node)
{
    // With no half-move left there is no mate to find, so zero gives false without a probe.
    if (node.halfMovesLeft <= 1)
        return node.halfMovesLeft == 1 && IsMateInOne(node);
    if (node.halfMovesLeft <= kShortMateHalfMoves)
        return ProbeTemporaryRegister(node);
    // A deeper node is cut to three half-moves first, so that a longer mate does not count as
    // short; with two or three left the node is probed as it is.
    return ProbeTemporaryRegister(CutNodeDepth(node, kShortMateHalfMoves));
}

// A white pawn under the refuge with a white rook or queen behind it on the file; the
// heavy piece takes the bishop's place (bishop and pawn off the board) on a child node.
bool DoesRookBehindPawnWin(TChessboard& node, int file, int rank)
{
    // Pawn and heavy piece need two ranks below the refuge. For a refuge on e4 (rank index 3) the
    // pawn must stand on e3, and the scan for the heavy piece starts on e2 (index 1).
    if (rank < 2 || node.squares[MakeSquare(file, rank - 1)] != WHITE_PAWN)
        return false;
    int r = rank - 2;
    while (r >= 0 && node.squares[MakeSquare(file, r)] == 0)
        --r;
    // The scan ran off the board at -1: nothing stands behind the pawn.
    if (r < 0)
        return false;
    const Square heavy = MakeSquare(file, r);
    const PieceCode code = node.squares[heavy];
    if (code != WHITE_ROOK && code != WHITE_QUEEN)
        return false;
    TChessboard& child = NextNodeSlot(node);
    TLiftedPiece lifted;
    LiftPieceScoped(lifted, child, MakeSquare(file, rank));
    LiftPieceScoped(lifted, child, MakeSquare(file, rank - 1));
    child.squares[heavy] = 0;
    child.squares[MakeSquare(file, rank)] = code;
    // The heavy piece was moved by writing the squares directly, so the child's white piece
    // squares must be rebuilt before the tests below use them.
    RebuildWhitePieceSquares(child);
    child.lastMove = MakeMove(heavy, MakeSquare(file, rank));
    child.halfMovesLeft = static_cast<uint16_t>(node.halfMovesLeft - 1);
    // The line-up counts only when neither king is attacked after the capture; otherwise the reply
    // test is not asked.
    if (IsSquareAttackedByWhite(child, child.blackKingFile, child.blackKingRank) ||
        IsSquareAttackedByBlack(child, child.whiteKingFile, child.whiteKingRank))
        return false;
    return AreAllBlackRepliesMatedQuickly(child);
}

// The refuge tests on the node, which the caller restores: true when (file, rank) is a
// refuge of the bishop from `from`.
bool IsBishopRefuge(TChessboard& node, const TChessboard& before, Square from, int file, int rank, TSquareList& held)
{
    const Square to = MakeSquare(file, rank);
    // Lift the piece on the target.
    if (node.squares[to] != 0) {
        TLiftedPiece lifted;
        LiftPieceScoped(lifted, node, to);
    }
    node.squares[to] = BLACK_BISHOP;
    node.squares[from] = 0;
    // A bishop listed among the blocked figures has now left its square, so the flag that keeps
    // such a figure blocked no longer fits. The key is recomputed after the flag change to stay in
    // step with it.
    if (std::find(node.blockedFigures, node.blockedFigures + 8, from) != node.blockedFigures + 8) {
        node.heuristics &= ~SH_DONTLETFIGUREUNBLOCK;
        node.heuristicsKey = ComputeHeuristicsKey(node);
    }
    // The black king in check: no refuge.
    if (IsSquareAttackedByWhite(node, node.blackKingFile, node.blackKingRank))
        return false;
    // Black's pieces reaching the white king.
    uint8_t reaching[kMaxReachEntries];
    const uint8_t n =
        CollectBlackPiecesAndKingReachingMarkPinned(node, node.whiteKingFile, node.whiteKingRank, reaching);
    // When the bishop's move leaves the white king attacked and the king cannot step out, the
    // check is recorded by hand: the attacker's square for one piece, the double-check code for
    // two or more. The mate probe below then starts from a node that knows of the check.
    if (n > 0 && !StepWhiteKingOutOfCheck(node, node.whiteKingFile, node.whiteKingRank))
        node.whiteKingCheck = n >= 2 ? kDoubleCheck : static_cast<uint8_t>(reaching[0] & ReachSquareMask);
    if (WhiteMatesShortly(node))
        return false;
    // The position with White to move.
    TChessboard* white = &node;
    if (!node.IsWhiteToMove()) {
        if (IsCheckCode(node.blackKingCheck))
            return true;
        // Black passes: the copy spends one half-move on a king move from its square to the same
        // square, which gives the capture test a position with White to move.
        TChessboard& copy = NextNodeSlot(node);
        copy.halfMovesLeft = static_cast<uint16_t>(node.halfMovesLeft - 1);
        copy.lastMove = MakeMove(node.BlackKingSquare(), node.BlackKingSquare());
        white = &copy;
    }
    if (FindSafeCaptureForcingMate(*white)) {
        const TMove capture = node.analysisData->m_RecordedMove;
        // The refuge fails either way, but a capture of another piece can teach something. If the
        // piece taken guarded the bishop's old square and does not guard the new one, the
        // capturing white piece joins the held list. That entry outlives the caller's restore of
        // the node and affects the squares tested after this one.
        if (capture.to != to && DoesPieceAttackSquare(before, capture.to, from) &&
            !DoesPieceAttackSquare(node, capture.to, to))
            held.Add(capture.from);
        return false;
    }
    // No winning rook behind the pawn.
    return !DoesRookBehindPawnWin(node, file, rank);
}

}  // namespace

// Fills area with the bishop's own square and its refuges on the diagonals. False means that White
// has a short mate or that there is more than one refuge; the caller then lets
// ClassifyBlackPieceMoves decide. The node is unchanged on return, while held may have grown.
bool CollectSeaSnakeBishopSquares(TChessboard& node, int file, int rank, TSquareList& area, TSquareList& held,
    TSquareList& whiteAttackers, TSquareList& skip, TSquareList& harmless)
{
    // A short mate: no area.
    if (WhiteMatesShortly(node))
        return false;
    // The bishop's square.
    const Square from = MakeSquare(file, rank);
    area.Add(from);
    // Walk the diagonals.
    for (const auto& d : kBishopDirections) {
        for (int f = file + d[0], r = rank + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
            const Square s = MakeSquare(f, r);
            const PieceCode on = node.squares[s];
            if (IsBlackPiece(on))
                break;
            if (skip.Contains(s))
                continue;
            if (IsSquareHeldAgainstWhite(node, f, r, held, whiteAttackers, harmless)) {
                const TChessboard before = node;
                const bool refuge = IsBishopRefuge(node, before, from, f, r, held);
                // The refuge test moves pieces and changes flags and check state, so the whole
                // node is put back before the walk reads the next square.
                node = before;
                if (refuge) {
                    // Add the square; more than two fail.
                    area.Add(s);
                    // The bishop's own square is counted too, so the limit of two allows a single
                    // refuge.
                    if (area.count > 2)
                        return false;
                }
            }
            if (IsWhitePiece(on))
                break;
        }
    }
    return true;
}

// True when the black piece can make at least one move. For line pieces the first square of each
// direction is enough, because a piece that cannot enter it cannot pass beyond it either. A queen
// is tested on both kinds of line.
bool HasBlackFigureOpenStep(const TChessboard& node, Square square)
{
    const PieceCode code = node.squares[square];
    const int file = FileOf(square), rank = RankOf(square);
    if (code == BLACK_KNIGHT) {
        for (const auto& step : kKnightSteps)
            if (CanBlackEnter(node, file + step[0], rank + step[1]))
                return true;
        return false;
    }
    if (!IsBlackOfficer(code))
        return false;
    if (code & KIND_BISHOP)
        for (const auto& d : kBishopDirections)
            if (CanBlackEnter(node, file + d[0], rank + d[1]))
                return true;
    if (code & KIND_ROOK)
        for (const auto& d : kRookDirections)
            if (CanBlackEnter(node, file + d[0], rank + d[1]))
                return true;
    return false;
}

// Examines each black man except the king and writes the shuttling piece into the record: its
// square first, then a second square of its area. On a first run, one man that does not fit or a
// second shuttling piece ends the search with no square. In re-check mode nothing fails; such
// pieces are gathered in the others list instead.
void FindSeaSnakeSquares(TChessboard& node, TSeaSnakeRecord& record, TSquareList (&lists)[kSeaSnakeLists],
    uint8_t& counter)
{
    (void)counter;
    TThreadAnalysisData& data = *node.analysisData;
    TSquareList& held = lists[kSnakeHeld];
    TSquareList& harmless = lists[kSnakeHarmless];
    TSquareList& attackers = lists[kSnakeWhiteAttackers];
    TSquareList& skip = lists[kSnakeSkip];
    TSquareList& others = lists[kSnakeOthers];
    TSquareList& further = lists[kSnakeFurther];
    TSquareList& pawnPath = lists[kSnakePawnPath];
    const bool recheck = data.m_bSeaSnakeFound != 0;

    // Start empty, or from the kept squares.
    record = TSeaSnakeRecord{{kNoSquare, kNoSquare, kNoSquare, kNoSquare}, kNoSquare};
    if (recheck) {
        std::copy(data.m_aucSeaSnakeSquares, data.m_aucSeaSnakeSquares + 4, record.squares);
        record.pieceCode = data.m_ucSeaSnakeExtra;
    } else if (BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank)) {
        // A black king with a flight square rules the pattern out; the record stays empty and the
        // thread's list is left as it was.
        return;
    }
    const auto classify = [&](Square s) {
        uint8_t level = 0;
        return ClassifyBlackPieceMoves(node, s, held, skip, further, level);
    };
    // The harmless black officers.
    for (int s = 0; s < 64; ++s)
        if (IsBlackOfficer(node.squares[s]) && classify(static_cast<Square>(s)))
            harmless.Add(static_cast<uint8_t>(s));

    // A piece that does not fit ends the test, or in re-check mode joins the others list.
    bool failed = false;
    const auto reject = [&](Square s) {
        if (recheck)
            others.Add(s);
        else
            failed = true;
    };
    const Square whiteKing = node.WhiteKingSquare();
    // Bishops wait for the second pass, since their refuge test uses the held, attacker and skip
    // lists that the other pieces may still extend in the first.
    for (int pass = 0; pass < 2 && !failed; ++pass) {
        for (int i = 0; i < 64 && !failed; ++i) {
            const Square s = static_cast<Square>(i);
            const PieceCode code = node.squares[s];
            const bool bishop = code == BLACK_BISHOP;
            if (!IsBlackPiece(code) || bishop != (pass == 1) || harmless.Contains(s) || code == BLACK_KING)
                continue;
            const int f = FileOf(s), r = RankOf(s);
            if (IsBlackPawnCode(code)) {
                if (!IsBlackPawnPathHeld(node, f, r, held, pawnPath))
                    reject(s);
                continue;
            }
            if (code == BLACK_KNIGHT) {
                bool decided = true;
                // Only the first jump that is on the board, not blocked by a black man and not
                // open to a white pawn's capture matters: it triggers one classification of the
                // whole knight. A knight without such a jump fits at once.
                for (const auto& step : kKnightSteps) {
                    const int jf = f + step[0], jr = r + step[1];
                    if (!IsOnBoard(jf, jr) || IsBlackPiece(node.squares[MakeSquare(jf, jr)]) ||
                        CanWhitePawnCaptureOn(node, jf, jr))
                        continue;
                    decided = classify(s);
                    break;
                }
                if (!decided) {
                    reject(s);
                    continue;
                }
                if (!IsBlackKnightBlocked(node, f, r, true))
                    others.Add(s);
                continue;
            }
            TSquareList area{};
            bool flooded = false;
            // The area of the figure by its kind; false when ClassifyBlackPieceMoves must decide.
            const auto collect = [&](TSquareList& into) {
                if (bishop)
                    return CollectSeaSnakeBishopSquares(node, f, r, into, held, attackers, skip, harmless) &&
                        into.count <= 2;
                if (code == BLACK_ROOK) {
                    // Only a rook can be flooded, and only then may its area exceed two squares
                    // further down.
                    const uint8_t flood = FloodOrthogonalSquares(node, f, r, into, held, attackers, further);
                    flooded = flood == kFloodPassed;
                    return flood != kFloodFailed && flood + 1 >= into.count;
                }
                into.Add(s);
                for (const auto& step : kKingSteps) {
                    const int nf = f + step[0], nr = r + step[1];
                    if (!IsOnBoard(nf, nr) || IsBlackPiece(node.squares[MakeSquare(nf, nr)]))
                        continue;
                    if (!IsBlackQueenHemmedIn(node, f, r, into, attackers))
                        return false;
                }
                return into.count < 3;
            };
            if (!collect(area)) {
                if (!classify(s))
                    reject(s);
                continue;
            }
            // The white king as a further holder, for one more run.
            if (code != BLACK_QUEEN && area.count == 1 && KingDistance(whiteKing, s) > 1 && !held.Contains(whiteKing)) {
                // The king is added just for this run. The test above made sure it was not in the
                // list, so removing it afterwards cannot drop an earlier entry. The queen is left
                // out because her test is not given the held list.
                held.Add(whiteKing);
                // The collectors add the piece's own square again, so the area must start empty.
                area.count = 0;
                const bool fits = collect(area);
                RemoveSquare(held, whiteKing);
                if (!fits) {
                    if (!classify(s))
                        reject(s);
                    continue;
                }
            }
            // A piece with two squares whose moves are classified as fitting is treated as staying
            // at home, which leaves the shuttling place free for another piece.
            if (area.count == 2 && classify(s))
                area.count = 1;
            if (area.count == 1) {
                // The piece has no second square in its area but can still move, so it is noted as
                // loose.
                if (HasBlackFigureOpenStep(node, s))
                    others.Add(s);
                continue;
            }
            // A large area that is not flooded fails.
            if (area.count >= 3 && !flooded) {
                reject(s);
                continue;
            }
            if (recheck) {
                if (s != record.squares[0] && s != record.squares[1])
                    others.Add(s);
                continue;
            }
            if (record.squares[0] < 64) {
                // A shuttling piece is already recorded, and the pattern allows just one.
                failed = true;
                continue;
            }
            record.squares[0] = s;
            // Takes the area square that is not the piece's own: with the piece on 20, both {20,
            // 29} and {29, 20} give 29. A flooded rook may have more squares, which are not
            // recorded.
            record.squares[1] = area.squares[1] == s ? area.squares[0] : area.squares[1];
        }
    }
    // A failure clears the record.
    if (failed) {
        // Squares[0] is the mark of success, so a reader must test it before using the others.
        record.squares[0] = kNoSquare;
        return;
    }
    // Keep the other squares.
    data.m_SeaSnakeSquareList = others;
}

// Tries the recorded square, then the second one, then the neighbours of the second, in case the
// piece has gone one step further. Returns kNoSquare when the recorded piece code is on none of
// them.
Square LocateSeaSnakePiece(const TChessboard& node, const TSeaSnakeRecord& record)
{
    const Square a = record.squares[0], b = record.squares[1];
    const PieceCode code = record.pieceCode;
    if (a < 64 && node.squares[a] == code)
        return a;
    if (b >= 64)
        return kNoSquare;
    if (node.squares[b] == code)
        return b;
    for (int df = -1; df <= 1; ++df) {
        for (int dr = -1; dr <= 1; ++dr) {
            const int file = FileOf(b) + df, rank = RankOf(b) + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(file, rank))
                continue;
            const Square s = MakeSquare(file, rank);
            if (node.squares[s] != code)
                continue;
            const bool sharesLine = a < 64 && (file == FileOf(a) || rank == RankOf(a));
            const bool diagonal = df != 0 && dr != 0;
            // A bishop counts only if it turned off at the second square. From c1 via d2, the
            // squares c3 and e1 share a file or rank with c1 and match, while e3 continues the
            // same diagonal and does not.
            if (diagonal && (code & KIND_BISHOP) && sharesLine)
                return s;
            // A rook must also have turned: from a1 via a2, b2 matches, but a3 still shares the
            // file with a1. The test of a is repeated because sharesLine is also false when a is
            // off the board.
            if (!diagonal && (code & KIND_ROOK) && a < 64 && !sharesLine)
                return s;
        }
    }
    return kNoSquare;
}
