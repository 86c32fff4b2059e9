/*
 * Answers two questions for the set-up: whether one white piece has a move that does not lose it,
 * and whether the forced-mate search gets a relaxation count of its own. The first is settled by
 * lifting the piece off the board, comparing who reaches each target square, and weighing one
 * exchange by piece values. The second looks for a black king on the edge with the white king
 * near, or for a pawn race in which White's promotion cannot be shown. The two meet in the last
 * test of the pawn race, where a lone white queen must be attacked and without a safe move. Tests
 * work on the caller's node itself, so each lifted man has to be back before the next test relies
 * on the board.
 */
#include "heuristics/setup/safe_white_moves.h"

#include <cstdlib>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/evasions.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/node_restore.h"
#include "board/position_tests.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/checking_moves.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/position/threat_position_tests.h"
#include "heuristics/setup/forced_safe_mode.h"
#include "threads/thread_analysis_data.h"

namespace {

// Room for the moves of one black man: a queen's 27 or a pawn's promotions.
constexpr int kPieceMovesRoom = 64;

// The value of the cheapest usable entry of a reach list (an entry with a mark is not usable);
// without one, the value of the piece on `fallback`.
int CheapestValue(const TChessboard& node, const uint8_t* list, int count, Square fallback)
{
    // Minus one marks that nothing usable was found yet, which keeps the first usable entry from
    // being compared with a real value.
    int best = -1;
    for (int i = 0; i < count; ++i) {
        // A marked entry is no longer a plain square number, so it must not be used as an index
        // into the board.
        if (list[i] >= 64)
            continue;
        const int value = PieceValue(node.squares[list[i]]);
        if (best < 0 || value < best)
            best = value;
    }
    // Callers pass their king's square as fallback, so a side whose list is empty or fully marked
    // is weighed with the king's value of 10.
    return best >= 0 ? best : PieceValue(node.squares[fallback]);
}

// A black pawn not pinned for the capture guards the target on ranks 1 to 6.
bool IsGuardedByBlackPawn(const TChessboard& node, int file, int rank)
{
    // A guarding pawn stands one rank above its target. For rank index 6 that would be the eighth
    // rank, where no pawn can stand, and for index 7 it would be off the board.
    if (rank > 5 || node.blackPawnCount == 0)
        return false;
    const Square target = MakeSquare(file, rank);
    for (int pf : {file - 1, file + 1}) {
        if (pf < 0 || pf > 7)
            continue;
        const Square pawn = MakeSquare(pf, rank + 1);
        if (IsBlackPawnCode(node.squares[pawn]) && !IsBlackMovePinned(node, pawn, target))
            return true;
    }
    return false;
}

// Black cannot win a white piece of value `moverValue` that goes to (file, rank); the piece is
// already lifted, so it does not count among the defenders.
bool IsSquareSafeFor(const TChessboard& node, int moverValue, int file, int rank)
{
    const Square target = MakeSquare(file, rank);
    uint8_t attackers[kMaxReachEntries];
    const int pieces = CollectBlackPiecesReaching(node, file, rank, attackers);
    // The list of reaching pieces leaves the king out, so his distance to the target is tested
    // separately; the same holds for the white king below.
    const bool kingNext = KingDistance(node.BlackKingSquare(), target) == 1;
    if (pieces == 0 && !kingNext)
        return true;
    uint8_t defenders[kMaxReachEntries];
    const int defended = CollectWhitePiecesReaching(node, file, rank, defenders);
    if (defended == 0 && KingDistance(node.WhiteKingSquare(), target) != 1)
        return false;
    // Only the black king touches the square, and he may not take a man that another white piece
    // defends.
    if (pieces == 0 && defended >= 1)
        return true;
    const int defender = CheapestValue(node, defenders, defended, node.WhiteKingSquare());
    const int attacker = CheapestValue(node, attackers, pieces, node.BlackKingSquare());
    // Black takes the mover, White takes back with the cheapest defender, Black takes that too.
    // White's two losses must stay below his two gains. A knight going to an empty square hit by a
    // rook and covered by a pawn gives 1 + 3 < 5 + 0, so it is safe; hit by a bishop instead, 4 <
    // 3 fails.
    return defender + moverValue < attacker + PieceValue(node.squares[target]);
}

// Tries captures first, then the single step, then en passant, and stops at the first success.
// Captures need no exchange count: a pawn is worth 1, and no black man is worth less.
bool PawnHasSafeMove(TChessboard& node, Square square)
{
    const int f = FileOf(square), r = RankOf(square);
    // Every target lies one rank ahead, so a pawn on the last rank index would lead off the board.
    if (r >= 7)
        return false;
    for (int tf : {f - 1, f + 1}) {
        if (tf < 0 || tf > 7)
            continue;
        const Square target = MakeSquare(tf, r + 1);
        const PieceCode code = node.squares[target];
        if (IsBlackPiece(code) && code != BLACK_KING && !IsWhiteMovePinned(node, square, target))
            return true;
    }
    const Square ahead = MakeSquare(f, r + 1);
    if (node.squares[ahead] == 0 && !IsWhiteMovePinned(node, square, ahead)) {
        // With the pawn gone, a line piece behind it on the file is seen to reach the square
        // ahead, as it will after the step.
        TLiftedPiece lifted;
        LiftPieceScoped(lifted, node, square);
        uint8_t attackers[kMaxReachEntries], defenders[kMaxReachEntries];
        const int attacked = CollectBlackPiecesAndKingReachingWithXRay(node, f, r + 1, attackers);
        bool safe = attacked == 0;
        if (!safe) {
            const int defended = CollectWhitePiecesAndKingReachingWithXRay(node, f, r + 1, defenders);
            // A single attacker is not enough against a defended pawn, because White takes back.
            // With more attackers the values decide: cheapest defender a pawn and cheapest
            // attacker a knight gives 1 + 1 < 3, safe; with only the king defending, 10 + 1 < 3
            // fails.
            safe = defended >= 1 &&
                (attacked == 1 ||
                    CheapestValue(node, defenders, defended, node.WhiteKingSquare()) + 1 <
                        CheapestValue(node, attackers, attacked, node.BlackKingSquare()));
        }
        // Put back here and not left to the caller's restore, since the en-passant tests below
        // need the pawn on its square.
        PutPiece(node, square, lifted.code);
        if (safe)
            return true;
    }
    // Rank index 4 is the fifth rank, the only one from which White takes en passant. For a pawn
    // on e5, the last move d7-d5 makes d6 the target.
    if (r == 4) {
        for (int tf : {f - 1, f + 1}) {
            if (tf < 0 || tf > 7)
                continue;
            const Square beside = MakeSquare(tf, 4), target = MakeSquare(tf, 5);
            // En passant takes two pawns off the fifth rank at once, which can open a line that a
            // pin test of the moving pawn alone does not see; hence the separate king test.
            if (IsBlackPawnCode(node.squares[beside]) && node.lastMove.from == MakeSquare(tf, 6) &&
                node.lastMove.to == beside && !IsWhiteMovePinned(node, square, target) &&
                !DoesWhiteEnPassantExposeKing(node, square, target))
                return true;
        }
    }
    return false;
}

// The black pieces a white piece takes without asking what the exchange costs.
bool TakesAtOnce(PieceCode mover, PieceCode target)
{
    // The mover's cost decides: a queen worth 9 taking a guarded rook worth 5 could lose material,
    // so that capture has to pass the exchange test instead.
    switch (target) {
    case BLACK_QUEEN: return true;
    case BLACK_ROOK:
    case BLACK_KNIGHT: return mover != WHITE_QUEEN;
    case BLACK_BISHOP: return mover == WHITE_BISHOP;
    default: return false;
    }
}

// The piece is lifted before the walk; the caller puts the node back.
bool LinePieceHasSafeMove(TChessboard& node, Square square, PieceCode code)
{
    static constexpr int kSteps[8][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // The first four steps are diagonal and the last four straight: a bishop uses 0 to 3, a rook 4
    // to 7, a queen all eight. Reordering the table breaks this choice.
    const int first = code == WHITE_ROOK ? 4 : 0;
    const int last = code == WHITE_BISHOP ? 4 : 8;
    const int value = PieceValue(code);
    TLiftedPiece lifted;
    LiftPieceScoped(lifted, node, square);
    for (int i = first; i < last; ++i) {
        const int df = kSteps[i][0], dr = kSteps[i][1];
        int f = FileOf(square) + df, r = RankOf(square) + dr;
        // All squares of one ray lie in the same direction from the piece, so a single pin test on
        // the first of them serves for the whole ray.
        if (!IsOnBoard(f, r) || IsWhiteMovePinned(node, square, MakeSquare(f, r)))
            continue;
        for (; IsOnBoard(f, r); f += df, r += dr) {
            const PieceCode onSquare = node.squares[MakeSquare(f, r)];
            if (IsWhitePiece(onSquare) || onSquare == BLACK_KING)
                break;
            // Must come before the guard and exchange tests, because these captures count even
            // when the target is protected.
            if (TakesAtOnce(code, onSquare))
                return true;
            if (IsGuardedByBlackPawn(node, f, r))
                break;
            if (IsSquareSafeFor(node, value, f, r))
                return true;
            // The ray ends at a black man: the piece could take it but not pass it.
            if (onSquare != 0)
                break;
        }
    }
    return false;
}

// Uses the same order of tests as the line pieces, but each target stands alone, so a rejected
// square only moves on to the next jump.
bool KnightHasSafeMove(TChessboard& node, Square square)
{
    const TKnightJumps& jumps = KnightJumpTable[square];
    // A knight's move always leaves the line to its king: one target tells the pin.
    if (IsWhiteMovePinned(node, square, jumps.squares[0]))
        return false;
    TLiftedPiece lifted;
    LiftPieceScoped(lifted, node, square);
    for (int i = 0; i < jumps.count; ++i) {
        const Square target = jumps.squares[i];
        const PieceCode onSquare = node.squares[target];
        if (IsWhitePiece(onSquare) || onSquare == BLACK_KING)
            continue;
        if (TakesAtOnce(WHITE_KNIGHT, onSquare))
            return true;
        if (IsGuardedByBlackPawn(node, FileOf(target), RankOf(target)))
            continue;
        if (IsSquareSafeFor(node, PieceValue(WHITE_KNIGHT), FileOf(target), RankOf(target)))
            return true;
    }
    return false;
}

// Starts the custom count from the ordinary one, so a caller that wants a higher count must raise
// it after this call.
void SetCustom(TThreadAnalysisData& data)
{
    data.m_bFfmCustom = 1;
    data.m_ucFfmCustomRelaxCount = data.m_ucFfmRelaxCount;
}

// With the pawn on `pawn` lifted: the black king does not stand next to (file, 8) or White
// covers it, and no black piece can take there.
bool IsPromotionSquareSafe(TChessboard& node, Square pawn, int file)
{
    // Lifting the pawn opens its file: a black rook on e1 behind a pawn on e7 then reaches e8, and
    // a white rook there covers it. The pawn returns when the scope ends.
    const ScopedEmptySquare lifted(node, pawn);
    if (KingDistance(node.BlackKingSquare(), MakeSquare(file, 7)) == 1 && !IsSquareAttackedByWhite(node, file, 7))
        return false;
    uint8_t found[kMaxReachEntries];
    return !FindBlackPieceReaching(node, file, 7, found);
}

// White to move: a pawn on the seventh rank promotes safely, or takes the checker on the eighth.
bool PromotesFromSeventh(TChessboard& root, bool inCheck)
{
    for (int s = 48; s < 56; ++s) {
        if (root.squares[s] != WHITE_PAWN)
            continue;
        const Square pawn = static_cast<Square>(s);
        const int f = FileOf(pawn);
        if (inCheck) {
            const uint8_t checker = root.whiteKingCheck;
            // A double check is excluded because taking one checker would leave the other giving
            // check.
            if (checker < kDoubleCheck && RankOf(checker) == 7 && std::abs(FileOf(checker) - f) == 1 &&
                !IsWhiteMovePinned(root, pawn, checker) && IsPromotionSquareSafe(root, pawn, FileOf(checker)))
                return true;
            continue;
        }
        const Square push = MakeSquare(f, 7);
        if (root.squares[push] == 0 && !IsWhiteMovePinned(root, pawn, push) && IsPromotionSquareSafe(root, pawn, f))
            return true;
        for (int df : {-1, 1}) {
            const int tf = f + df;
            if (tf < 0 || tf > 7)
                continue;
            const Square target = MakeSquare(tf, 7);
            if (!IsBlackPiece(root.squares[target]) || root.squares[target] == BLACK_KING)
                continue;
            if (IsPromotionSquareSafe(root, pawn, tf)) {
                if (!IsWhiteMovePinned(root, pawn, target))
                    return true;
                // The square is safe but this pawn may not leave its line, so the two-pawn test is
                // skipped for this target.
                continue;
            }
            // A second pawn on the far side of the target may take there as well.
            const int of = tf + df;
            // Covers a target Black can retake on. With pawns on c7 and e7 and a black piece on
            // d8, the first pawn takes, Black takes back, and the second takes again and promotes.
            if (of < 0 || of > 7 || root.squares[MakeSquare(of, 6)] != WHITE_PAWN ||
                !CanWhitePawnCaptureOn(root, tf, 7))
                continue;
            const ScopedEmptySquare second(root, MakeSquare(of, 6));
            uint8_t reach[kMaxReachEntries];
            // The far pawn is lifted so that lines through its square count too. Fewer than two
            // black men, king included, means nobody is left to take the second pawn.
            if (CollectBlackPiecesAndKingReachingWithXRay(root, tf, 7, reach) < 2)
                return true;
        }
    }
    return false;
}

// White to move and not in check: a pawn on the sixth rank walks in.
bool PromotesFromSixth(TChessboard& root)
{
    for (int s = 40; s < 48; ++s) {
        if (root.squares[s] != WHITE_PAWN)
            continue;
        const Square pawn = static_cast<Square>(s);
        const int f = FileOf(pawn);
        // A king on e8 touches both d7 and d8, the two squares a pawn on d6 has to cross. White
        // must therefore cover both, and no other black piece may reach either.
        if (root.blackKingRank == 7 && std::abs(root.blackKingFile - f) == 1 &&
            !IsWhiteMovePinned(root, pawn, MakeSquare(f, 6))) {
            const ScopedEmptySquare lifted(root, pawn);
            uint8_t found[kMaxReachEntries];
            if (IsSquareAttackedByWhite(root, f, 6) && IsSquareAttackedByWhite(root, f, 7) &&
                !FindBlackPieceReachingMarkPinned(root, f, 6, found) &&
                !FindBlackPieceReachingMarkPinned(root, f, 7, found))
                return true;
        }
        // Two captures and one push are the most a pawn can have here, hence room for three. Each
        // candidate also needs an empty promotion square behind it.
        int candidates[3], count = 0;
        for (int cf : {f - 1, f + 1})
            if (cf >= 0 && cf <= 7 && IsBlackPiece(root.squares[MakeSquare(cf, 6)]) &&
                root.squares[MakeSquare(cf, 6)] != BLACK_KING && root.squares[MakeSquare(cf, 7)] == 0)
                candidates[count++] = cf;
        if (root.squares[MakeSquare(f, 6)] == 0 && root.squares[MakeSquare(f, 7)] == 0)
            candidates[count++] = f;
        for (int i = 0; i < count; ++i) {
            const int cf = candidates[i];
            if (IsSquareAttackedByBlack(root, cf, 6))
                continue;
            TChessboard& child = NextNodeSlot(root);
            TMove move = MakeMove(pawn, MakeSquare(cf, 6));
            if (MakeWhiteMove(child, move) == kMoveRefused)
                continue;
            // Black has one move before the promotion. It must neither bring a piece to bear on
            // the promotion square nor win time with a check.
            if (!IsSquareAttackedByBlack(child, cf, 7) && !CanBlackAttackSquareNextMove(child, cf, 7) &&
                !BlackHasCheckingMoveFast(child))
                return true;
        }
    }
    return false;
}

// Black to move: at least one Black move is made and after each White still promotes safely.
bool EveryBlackMoveKeepsPromotion(TChessboard& root)
{
    if (root.whitePawnCount == 0)
        return false;
    bool made = false;
    // One verdict per move; false ends the walk (a refutation or a move that stops the pawns).
    auto keeps = [&](TMove move) {
        TChessboard& child = NextNodeSlot(root);
        const uint8_t result = MakeBlackMove(child, move);
        // A refused move is not a move Black has, so it neither breaks the promise nor counts as
        // made.
        if (result == kMoveRefused)
            return true;
        if (result == kMoveRefuted || !CanWhitePromoteSafely(child))
            return false;
        made = true;
        return true;
    };
    if (IsCheckCode(root.blackKingCheck)) {
        TMove moves[kMaxMoves];
        const int count = GenerateBlackCheckEvasions(root, moves);
        for (int i = 0; i < count; ++i)
            if (!keeps(moves[i]))
                return false;
        // Without one accepted move the result is false, so a position where Black cannot move is
        // not taken as proof of promotion.
        return made;
    }
    // All black men are walked because a single move that stops the pawns is enough to make the
    // promotion unsure.
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(root.squares[s]))
            continue;
        TMove moves[kPieceMovesRoom];
        const int count = GenerateBlackPieceMoves(root, static_cast<Square>(s), moves);
        for (int i = 0; i < count; ++i)
            if (!keeps(moves[i]))
                return false;
    }
    return made;
}

// The black king has at most one flight and White's single queen, if any, is attacked by a
// black piece and has no safe move.
bool FlightTestAllowsCustom(TChessboard& root)
{
    uint8_t flights;
    {
        // The king is lifted so that he does not shield the squares behind him: checked along a
        // file, he cannot flee further down that file. The inner scope puts him back before the
        // queen tests, which need the full board.
        const ScopedEmptySquare lifted(root, root.BlackKingSquare());
        flights = CountBlackKingFlights(root);
    }
    if (flights > 1 || root.whiteQueenCount >= 2)
        return false;
    if (root.whiteQueenCount == 1) {
        const Square queen = WhiteQueenSquare(root);
        // The order matters for cost only: the walk over the queen's moves runs last, once she is
        // known to be attacked by something other than the king.
        if (queen == kNoSquare || !IsSquareAttackedByBlackExceptKing(root, FileOf(queen), RankOf(queen)) ||
            HasSafeMoveForWhitePiece(root, queen))
            return false;
    }
    return true;
}

}  // namespace

bool HasSafeMoveForWhitePiece(TChessboard& node, Square square)
{
    if (square >= 64)
        return false;
    const PieceCode code = node.squares[square];
    // Set up before the dispatch because the line-piece and knight tests return with the piece
    // still lifted; the destructor puts the node back on every path.
    const TNodeRestore restore(node);
    switch (code) {
    case WHITE_PAWN: return PawnHasSafeMove(node, square);
    case WHITE_BISHOP:
    case WHITE_ROOK:
    case WHITE_QUEEN: return LinePieceHasSafeMove(node, square, code);
    case WHITE_KNIGHT: return KnightHasSafeMove(node, square);
    default: return false;
    }
}

void DecideFfmCustomRelaxation(TChessboard& root)
{
    TThreadAnalysisData& data = *root.analysisData;
    const uint32_t set = root.heuristics;
    const uint32_t promoted = SH_DONTLETPROMOTEDQUEENMOVE | SH_DONTLETPROMOTEDFIGUREMOVE;
    const int officers = root.whiteQueenCount + root.whiteRookCount + root.whiteBishopCount + root.whiteKnightCount;
    // The band case.
    if ((set & SH_DONTLETKINGOUTOFBAND) && root.BlackKingEdgeDistance() == 0 && officers <= 2 &&
        KingDistance(root.WhiteKingSquare(), root.BlackKingSquare()) <= 3) {
        SetCustom(data);
        // Raises but never lowers the count: 1 becomes 3, while 5 stays 5. The material value is
        // read as signed, so a stored negative does not pass as a huge number.
        if (data.m_ucFfmCustomRelaxCount < 3 && (set & promoted) &&
            static_cast<int16_t>(data.m_ausPreparationValues[kBlackMaterialValue]) >= 25 &&
            CountBlackPawnsOnLowRanks(root, 2) >= 3)
            data.m_ucFfmCustomRelaxCount = 3;
        // The band case ends here whether or not the count was raised; the pawn-race tests are not
        // run for such a position.
        return;
    }
    // The pawn case: is White's promotion sure?
    if (!(set & SH_DONTLETBLACKQUEENCHECKTWICE) || !(set & promoted) || CountBlackPawnsOnLowRanks(root, 1) < 3)
        return;
    if (root.IsWhiteToMove()) {
        const bool inCheck = IsCheckCode(root.whiteKingCheck);
        if (PromotesFromSeventh(root, inCheck))
            return;
        // A pawn on the sixth needs a quiet move first, which a check does not allow, so in check
        // only pawns on the seventh are considered.
        if (inCheck) {
            if (HasUnstoppableWhitePawnOnSeventh(root))
                return;
        } else if (root.halfMovesLeft != 1 && PromotesFromSixth(root)) {
            return;
        }
    } else if (EveryBlackMoveKeepsPromotion(root)) {
        return;
    }
    // Reached only when no sure promotion was found; otherwise the analysis data stays as it was.
    if (FlightTestAllowsCustom(root))
        SetCustom(data);
}
