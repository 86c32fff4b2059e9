/*
 * Judges mobility by making moves in the next-ply slot and testing the resulting child. The black
 * tests are chosen by template bits: generation, the make, the material and mate tests, then the
 * push rule, ending at the first move that passes. The confinement probe serves as an overrule for
 * the material tests and itself calls the black move test with the mate bit alone, so the two do
 * not recurse without end. The two counters apply such tests square by square and treat a pass
 * made in check separately. Probes overwrite the slots below their board, so a child must be
 * judged before the next move is made.
 */
#include "search/probes/useful_moves.h"

#include <cassert>

#include "board/attacks.h"
#include "board/evasions.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/reach.h"
#include "board/setup.h"
#include "board/side_moves.h"
#include "heuristics/position/last_moved_piece.h"
#include "heuristics/position/material_at_risk.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/safe_checks.h"

namespace {

constexpr int kPieceMoves = 32;  // a queen has at most 27 moves, a pawn with promotions 12

// Captures-only filter: a move onto an empty square is skipped unless a black pawn changes file.
bool SkippedAsNoCapture(const TChessboard& board, const TMove& move)
{
    // A pawn that changes file onto an empty square is capturing en passant, so an empty target
    // alone does not prove a quiet move.
    return board.squares[move.to] == 0 &&
        !(board.squares[move.from] == BLACK_PAWN && FileOf(move.from) != FileOf(move.to));
}

// Pawn rule: a push that passed the tests still fails when a white pawn can take on its target,
// two white pieces reach it and no other black piece defends it.
bool IsPushUseful(const TChessboard& board, const TChessboard& child, const TMove& move)
{
    // Captures by a pawn and moves of other pieces are outside this rule.
    if (board.squares[move.from] != BLACK_PAWN || FileOf(move.from) != FileOf(move.to))
        return true;
    const int f = FileOf(move.to), r = RankOf(move.to);
    if (!CanWhitePawnCaptureOn(board, f, r))
        return true;
    uint8_t entries[kMaxReachEntries];
    // Counted on the child, with the pawn already on its new square. One white piece reaching it
    // is tolerated; with two, a black defender other than the king is required.
    return CollectWhitePiecesAndKingReachingWithXRay(child, f, r, entries) < 2 ||
        IsSquareAttackedByBlackExceptKing(child, f, r);
}

// The made move on `child` passes the material and mate tests of `Tests`.
template <unsigned Tests>
bool PassesTests(TChessboard& child, bool pawn)
{
    // Without kPawnSkipsMaterial this is true for every piece. With it a pawn skips the piece-won
    // and en-prise tests, but still faces the queen-diagonal and mate tests.
    const bool materialTests = !(Tests & kPawnSkipsMaterial) || !pawn;
    if constexpr ((Tests & kConfinableOverrule) != 0) {
        // Each material objection yields when White cannot confine the king safely afterwards.
        int confinable = -1;
        // The confinement probe tries White's moves one by one and is costly, so it runs only
        // after a first objection. Its answer is kept (-1 means not asked yet) and serves both
        // objections below.
        auto overruled = [&] {
            if (confinable < 0)
                confinable = NoSafeWhiteMoveConfinesBlackKing(child) ? 1 : 0;
            return confinable == 1;
        };
        if ((CanLastMovedPieceBeWon(child) || IsBlackQueenAttackedOnLastMoveDiagonal(child)) && !overruled())
            return false;
        if (IsLastMovedPieceEnPrise(child) && !overruled())
            return false;
    } else {
        if ((Tests & kTestPieceWon) && materialTests && CanLastMovedPieceBeWon(child))
            return false;
        if ((Tests & kTestQueenDiagonal) && IsBlackQueenAttackedOnLastMoveDiagonal(child))
            return false;
        if ((Tests & kTestEnPrise) && materialTests && IsLastMovedPieceEnPrise(child))
            return false;
    }
    // Mate in one is tested last and cannot be overruled: a move excused by the confinement probe
    // still fails here.
    return !(Tests & kTestMateInOne) || !IsMateInOne(child);
}

}  // namespace

// Answers at the first move that passes, so the generation order affects the cost but not the
// result.
template <unsigned Tests>
bool HasBlackPieceMoveWith(TChessboard& board, Square square, bool capturesOnly)
{
    assert(!board.IsWhiteToMove());
    // A black move needs a half-move to be made in.
    if (board.halfMovesLeft < 1)
        return false;
    const bool pawn = board.squares[square] == BLACK_PAWN;
    TMove moves[kPieceMoves];
    const uint8_t count = GenerateBlackPieceMoves(board, square, moves);
    for (uint8_t i = 0; i < count; ++i) {
        if (capturesOnly && SkippedAsNoCapture(board, moves[i]))
            continue;
        TChessboard& child = NextNodeSlot(board);
        const uint8_t made = MakeBlackMove(child, moves[i]);
        if (made == kMoveRefused)
            continue;
        // A refuting move is accepted before the child reaches any test, so neither the material
        // bits nor the push rule can reject it.
        if (made == kMoveRefuted)
            return true;
        if (!PassesTests<Tests>(child, pawn))
            continue;
        if (!(Tests & kPawnPushRule) || IsPushUseful(board, child, moves[i]))
            return true;
    }
    return false;
}

// Out of check the piece needs one good move after the pass. In check the demand is for all
// evasions: a single legal evasion that leaves the piece without a passing move makes the answer
// false.
template <unsigned Tests>
bool HasBlackPieceMoveAfterWhite(TChessboard& board, Square square)
{
    if (!board.IsWhiteToMove())
        return HasBlackPieceMoveWith<Tests>(board, square, false);
    if (!IsCheckCode(board.whiteKingCheck))
        return HasBlackPieceMoveWith<Tests>(MakePassChild(board), square, false);
    TMove evasions[kMaxMoves];
    const uint8_t count = GenerateWhiteCheckEvasions(board, evasions);
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(board);
        if (MakeWhiteMove(child, evasions[i]) == kMoveRefused)
            continue;
        // The capture is checked first, because after it the square holds a white piece and there
        // is no black piece left to ask about.
        if (evasions[i].to == square || !HasBlackPieceMoveWith<Tests>(child, square, false))
            return false;
    }
    return true;
}

// Looks for a counterexample: one legal white move that both confines the king and risks nothing
// ends the search with false. With no legal white move the answer is true.
bool NoSafeWhiteMoveConfinesBlackKing(TChessboard& board)
{
    assert(board.IsWhiteToMove());
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(board, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(board);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        uint8_t flights;
        {
            // Lifting the king opens the lines through its square, so a square behind it on a
            // checking line is not taken for a flight. The inner scope ends here because the move
            // test below needs the king on the board.
            const ScopedEmptySquare lifted(child, child.BlackKingSquare());
            flights = CountBlackKingFlights(child);
        }
        // Zero flights settles confinement without the dearer move test. A confining move with
        // material at risk is passed over and the search goes on.
        if ((flights == 0 || !HasBlackPieceMoveAvoidingMateInOne(child, child.BlackKingSquare())) &&
            GetWhiteMaterialAtRisk(child, 1) == 0)
            return false;
    }
    return true;
}

// With White to move it calls itself once on the pass child, where Black is to move, so the loop
// below runs with Black to move.
uint8_t CountUsefullyMobileBlackPieces(TChessboard& board)
{
    // White passes, in check or not.
    if (board.IsWhiteToMove())
        return CountUsefullyMobileBlackPieces(MakePassChild(board));
    // After a pass out of check, the checker counts untried and a legal move is enough.
    const bool passedInCheck =
        board.parent && board.lastMove.from == board.lastMove.to && IsCheckCode(board.parent->whiteKingCheck);
    uint8_t counted = 0;
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = board.squares[s];
        if (!IsBlackPiece(c))
            continue;
        // Pawns count only through captures in both branches: here pushes are filtered out by
        // hand, below the capturesOnly argument does it.
        if (passedInCheck) {
            if (s == board.parent->whiteKingCheck) {
                ++counted;
                continue;
            }
            TMove moves[kPieceMoves];
            const uint8_t generated = GenerateBlackPieceMoves(board, static_cast<Square>(s), moves);
            // Kept moves are packed to the front of the same array; kept never runs ahead of i, so
            // no unread move is overwritten. A pawn move stays if its target is occupied or its
            // file changes, which covers en passant.
            uint8_t kept = 0;
            for (uint8_t i = 0; i < generated; ++i)
                if (c != BLACK_PAWN || board.squares[moves[i].to] != 0 || FileOf(moves[i].from) != FileOf(moves[i].to))
                    moves[kept++] = moves[i];
            if (FilterLegalBlackMoves(board, moves, kept) > 0)
                ++counted;
        } else if (HasBlackPieceUsefulMoveUnlessConfinable(board, static_cast<Square>(s), c == BLACK_PAWN)) {
            ++counted;
        }
    }
    return counted;
}

// Three ways to count: after a black pass, on the position as it stands when no pass can be made,
// and the full test with White to move. The first way re-enters this function and ends in the
// third.
uint8_t CountMobileWhiteOfficers(TChessboard& board, TSquareList64* list)
{
    auto record = [&](int s) {
        if (list)
            list->Add(static_cast<uint8_t>(s));
    };
    if (!board.IsWhiteToMove()) {
        TChessboard& copy = NextNodeSlot(board);
        // The pass is tried only out of check and with a half-move left. If any condition fails,
        // including the pass itself, control falls to the simpler legal-move count.
        if (!IsCheckCode(board.blackKingCheck) && board.halfMovesLeft >= 1 && MakeBlackNullMove(copy))
            return CountMobileWhiteOfficers(copy, list);
        // Black in check cannot pass, and the white moves cannot be made on a node where Black
        // is to move: count the officers with a legal move in the position as it stands.
        uint8_t counted = 0;
        for (int s = 0; s < 64; ++s) {
            const PieceCode c = copy.squares[s];
            if (!IsWhitePiece(c) || c == WHITE_PAWN)
                continue;
            TMove moves[kPieceMoves];
            const uint8_t generated = GenerateWhitePieceMoves(copy, static_cast<Square>(s), moves);
            if (FilterLegalWhiteMoves(copy, moves, generated) > 0) {
                ++counted;
                record(s);
            }
        }
        return counted;
    }
    // After a black pass out of check the checker counts untried.
    const bool passedInCheck =
        board.parent && board.lastMove.from == board.lastMove.to && IsCheckCode(board.parent->blackKingCheck);
    // Taken before any white move is tried, as the baseline for the loop: if the king had no
    // flight, a move that gives it one is rejected; if it already had one, the flight test rejects
    // nothing.
    const bool hadFlight = BlackKingHasFlight(board, board.blackKingFile, board.blackKingRank);
    uint8_t counted = 0;
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = board.squares[s];
        if (!IsWhitePiece(c) || c == WHITE_PAWN)
            continue;
        bool mobile = passedInCheck && s == board.parent->blackKingCheck;
        TMove moves[kPieceMoves];
        // The checker is already counted as mobile, so no moves are generated for it and the loop
        // is skipped.
        const uint8_t generated = mobile ? 0 : GenerateWhitePieceMoves(board, static_cast<Square>(s), moves);
        for (uint8_t i = 0; i < generated && !mobile; ++i) {
            TChessboard& child = NextNodeSlot(board);
            if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
                continue;
            if (!hadFlight && BlackKingHasFlight(child, child.blackKingFile, child.blackKingRank))
                continue;
            // The first move that loses no material sets the flag and ends the loop, so a piece is
            // counted and recorded once.
            mobile = !DoesLastMoveLoseMaterial(child);
        }
        if (mobile) {
            ++counted;
            record(s);
        }
    }
    return counted;
}

// The template bodies are defined in this source file, so each test combination that other sources
// use needs an instantiation here; a new wrapper in the header with another set of bits needs its
// own line.
template bool HasBlackPieceMoveWith<kTestPieceWon | kTestQueenDiagonal | kTestEnPrise | kTestMateInOne>(TChessboard&,
    Square, bool);
template bool HasBlackPieceMoveWith<kTestPieceWon | kTestQueenDiagonal | kTestMateInOne>(TChessboard&, Square, bool);
template bool HasBlackPieceMoveWith<kTestPieceWon | kTestQueenDiagonal | kTestEnPrise | kTestMateInOne |
    kPawnPushRule>(TChessboard&, Square, bool);
template bool HasBlackPieceMoveWith<kTestPieceWon | kTestQueenDiagonal | kTestMateInOne | kPawnPushRule>(TChessboard&,
    Square, bool);
template bool HasBlackPieceMoveWith<kTestPieceWon | kTestQueenDiagonal | kTestEnPrise | kTestMateInOne | kPawnPushRule |
    kConfinableOverrule>(TChessboard&, Square, bool);
template bool HasBlackPieceMoveWith<kTestMateInOne>(TChessboard&, Square, bool);
template bool HasBlackPieceMoveAfterWhite<kTestMateInOne>(TChessboard&, Square);
template bool HasBlackPieceMoveWith<kSafeMoveTests>(TChessboard&, Square, bool);
template bool HasBlackPieceMoveAfterWhite<kSafeMoveTests>(TChessboard&, Square);
