/*
 * Turns a position into a small code through two ladders of tests, in which the first rung that
 * decides returns and later rungs rely on what earlier ones ruled out. One ladder weighs material,
 * queens, rooks and the black king's flights; the other weighs minor pieces, the distance between
 * the kings and the black guards of the king. The second ladder also asks where a lone guard would
 * land near its king and whether White's pawns can stop it there. Nothing is kept between calls,
 * so reordering rungs changes answers even where each test stays the same.
 */
#include "heuristics/setup/ffm_choice_stages.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/king_confinement.h"
#include "board/king_flights.h"
#include "board/moves.h"
#include "board/reach.h"
#include "heuristics/ordering/attacked_piece_tests.h"
#include "heuristics/ordering/king_box_counts.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/black_king_confinement.h"
#include "heuristics/position/blocked_black_figures.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/position/threat_position_tests.h"
#include "heuristics/setup/ffm_choice_terms.h"
#include "heuristics/setup/key_white_figure.h"
#include "heuristics/setup/relaxation_tests.h"
#include "heuristics/setup/square_safety.h"
#include "search/probes/quicker_mate_services.h"

namespace {

// Lets callers add offsets freely and have an overhang become kNoSquare instead of a wrapped
// square number.
Square SquareOrNone(int file, int rank) { return IsOnBoard(file, rank) ? MakeSquare(file, rank) : kNoSquare; }

// Officers of White that their kind's trapped test judges trapped; queens only with `queens`.
int CountTrappedWhiteOfficers(TChessboard& node, bool queens)
{
    int count = 0;
    for (int s = 0; s < 64; ++s) {
        const Square square = static_cast<Square>(s);
        switch (node.squares[s]) {
        case WHITE_BISHOP: count += IsWhiteBishopTrapped(node, square) ? 1 : 0; break;
        case WHITE_ROOK: count += IsWhiteRookTrapped(node, square) ? 1 : 0; break;
        case WHITE_KNIGHT: count += IsWhiteKnightTrapped(node, square) ? 1 : 0; break;
        // The conditional covers the whole "queens && ..." test, so without `queens` the trapped
        // test for a queen is not even run.
        case WHITE_QUEEN: count += queens && IsWhiteQueenTrapped(node, square) ? 1 : 0; break;
        default: break;
        }
    }
    return count;
}

// Rooks are counted apart from the other officers because the heavy piece count of the first stage
// takes off trapped rooks only.
int CountTrappedWhiteRooks(TChessboard& node)
{
    int count = 0;
    for (int s = 0; s < 64; ++s)
        if (node.squares[s] == WHITE_ROOK && IsWhiteRookTrapped(node, static_cast<Square>(s)))
            ++count;
    return count;
}

bool IsDefendedByBlack(const TChessboard& node, int file, int rank)
{
    // Scratch space for the search; only whether a piece was found matters here.
    uint8_t capturer[kMaxReachEntries];
    return FindBlackPieceReaching(node, file, rank, capturer);
}

// The first stage's crowd test: Black's defended pawns and officers crowd its king.
int ChooseByDefendedBlackMen(TChessboard& node)
{
    // The pawn box is not symmetric: two files to each side, but one rank below the king and two
    // above. With the king on e5 it covers c4 to g7.
    int pawns = 0;
    for (int f = node.blackKingFile - 2; f <= node.blackKingFile + 2; ++f)
        for (int r = node.blackKingRank - 1; r <= node.blackKingRank + 2; ++r)
            if (IsOnBoard(f, r) && IsBlackPawnCode(node.squares[MakeSquare(f, r)]) && IsDefendedByBlack(node, f, r))
                ++pawns;
    // At least three defended pawns are needed before the officers are looked at.
    if (pawns <= 2)
        return 0;
    int officers = 0;
    for (int f = node.blackKingFile - 1; f <= node.blackKingFile + 1; ++f)
        for (int r = node.blackKingRank - 1; r <= node.blackKingRank + 1; ++r)
            if (IsOnBoard(f, r) && IsBlackOfficer(node.squares[MakeSquare(f, r)]) && IsDefendedByBlack(node, f, r))
                ++officers;
    if (officers == 0)
        return 0;
    // From here the crowd is established, and the answer is 1 when a white queen can get in beside
    // the king and 2 when none can.
    if (node.whiteQueenCount == 0)
        return 2;
    // With this flag set the recorded queen square is used alone; otherwise the board is scanned
    // and one queen that gets in is enough.
    if (node.officerSquaresKept)
        return CanQueenReachGuardedSquareNextToBlackKing(node, node.whiteQueenSquare) ? 1 : 2;
    for (int s = 0; s < 64; ++s)
        if (node.squares[s] == WHITE_QUEEN && CanQueenReachGuardedSquareNextToBlackKing(node, static_cast<Square>(s)))
            return 1;
    return 2;
}

// The bishop's way to a square next to `t` (the bishop rule of FindApproachSquare).
Square FindBishopApproach(const TChessboard& node, int fs, int rs, int ft, int rt)
{
    const int sf = Sign(ft - fs), sr = Sign(rt - rs);
    if (std::abs(ft - fs) - std::abs(rt - rs) > 2)
        return kNoSquare;
    // On a shared file there is no diagonal towards the target, so the bishop steps to the file on
    // its left, or to the b-file from the a-file: from c3 towards c6 this gives b4.
    if (fs == ft)
        return SquareOrNone(fs == 0 ? fs + 1 : fs - 1, rs + sr);
    // The same for a shared rank: one rank down, or up from the first rank, so c1 towards f1 gives
    // d2.
    if (rs == rt)
        return SquareOrNone(fs + sf, rs == 0 ? rs + 1 : rs - 1);
    for (int f = fs + sf, r = rs + sr; IsOnBoard(f, r); f += sf, r += sr) {
        // Nearness is tested before occupancy, so a man on the arrival square does not spoil the
        // answer. From b2 towards f5 the walk passes c3 and d4 and stops at e5.
        if (KingDistance(f, r, ft, rt) <= 1)
            return MakeSquare(f, r);
        if (node.squares[MakeSquare(f, r)] != 0)
            return kNoSquare;
    }
    return kNoSquare;
}

// The rook's way: along its file to t's rank, or along its rank to t's file; a blocker one step
// short of it is the answer instead.
Square FindRookApproach(const TChessboard& node, int fs, int rs, int ft, int rt)
{
    // More than one file and more than one rank away, a single rook move reaches neither line.
    if (std::abs(ft - fs) > 1 && std::abs(rt - rs) > 1)
        return kNoSquare;
    // The file is preferred when both ways would do; a target beside the rook on its own rank is
    // approached along the rank.
    const bool alongFile = std::abs(ft - fs) <= 1 && (fs == ft || rs != rt);
    const int own = alongFile ? rs : fs, goal = alongFile ? rt : ft, step = Sign(goal - own);
    // Zero only when the two squares coincide; the loop below has no other bound and would not end
    // with a zero step.
    if (step == 0)
        return kNoSquare;
    // The goal lies on the board in the direction of the step, so the walk stays on it. From d1
    // towards e8 the answer is d8; a man on d7 makes it d7, and one on d4 makes it kNoSquare.
    for (int at = own + step;; at += step) {
        const Square s = alongFile ? MakeSquare(fs, at) : MakeSquare(at, rs);
        if (at == goal)
            return s;
        if (node.squares[s] != 0)
            return std::abs(at - goal) == 1 ? s : kNoSquare;
    }
}

Square FindKnightApproach(int fs, int rs, int ft, int rt)
{
    const int df = std::abs(ft - fs), dr = std::abs(rt - rs);
    const int sf = Sign(ft - fs), sr = Sign(rt - rs);
    // One knight move cannot land next to a target more than three files or ranks away, nor to one
    // exactly three away in both.
    if (dr > 3 || df > 3 || dr + df == 6)
        return kNoSquare;
    // Where the target shares the file or the rank there is no direction to follow, so the jump
    // goes to the lower side, or to the higher one from the edge.
    const int h = df != 0 ? sf : (fs == 0 ? 1 : -1);
    const int g = dr != 0 ? sr : (rs == 0 ? 1 : -1);
    // Two ranks towards the target and one file aside: from d4 towards e7 this lands on e6. A
    // target exactly one knight move away is itself the answer.
    if (dr == 3 || (dr == 2 && df <= 1))
        return SquareOrNone(fs + h, rs + 2 * sr);
    // The mirror case, two files and one rank: from d4 towards g5 the answer is f5.
    if (df == 3 || (df == 2 && dr < 3))
        return SquareOrNone(fs + 2 * sf, rs + g);
    if (dr <= 1 && df <= 1 && (dr != 0 || df != 0)) {
        if (IsOnBoard(fs + sf, rs + 2 * sr))
            return MakeSquare(fs + sf, rs + 2 * sr);
        // Used when the two-rank jump leaves the board: from d7 towards e8 it would need a ninth
        // rank, so the answer is f8.
        return SquareOrNone(fs + 2 * sf, rs + sr);
    }
    return kNoSquare;
}

}  // namespace

// The rungs run from material to king surroundings. Once the queenless branch is behind, White
// surely has a queen, and once the corner branch is behind, the king is off the corners.
uint16_t ChooseFfmCodeWithMajorPieces(TChessboard& node, int16_t wm, int16_t bm, uint8_t flights)
{
    const int w = WhiteOfficers(node);
    // Black pawns about to promote count twice against two or more white officers.
    int p = 0;
    // Squares 8 to 15 are the second rank, one step from promotion for Black.
    for (int s = 8; s < 16; ++s)
        if (IsBlackPawnCode(node.squares[s]))
            ++p;
    const int x = w >= 2 ? 2 * p : 0;
    // Goes on only while Black's material with the pawn bonus is at least White's. With wm 20, bm
    // 17 and two white officers, one such pawn gives 19 and the answer 0, two give 21.
    if (x + bm < wm)
        return 0;
    // Much less material.
    if (2 * wm < bm + 3 * p) {
        if (w >= 2 && p > 2)
            return 1;
        if (w == 1 && CanWhitePromoteSafely(node) && p > 2)
            return 1;
    }
    // White without a queen: two rooks or nothing.
    if (node.whiteQueenCount == 0) {
        // Any other number of rooks ends the choice, so both rooks are present in the rest of this
        // branch.
        if (node.whiteRookCount != 2)
            return 0;
        const int minors = node.whiteBishopCount + node.whiteKnightCount;
        if (minors >= 3 && CountWhitePiecesNextToBlackKing(node) < 3)
            return 1;
        // Two rooks and two minor pieces make wm 16 without pawns, so bm up to 29 gives 1 and from
        // 30 on gives 2.
        if (minors >= 2 && IsBlackKingCutOffByRook(node))
            return bm < 2 * wm - 2 ? 1 : 2;
        // The remaining queenless case needs a black king without flights and a black queen with
        // at least one more queen or rook.
        if (flights != 0 || node.blackQueenCount == 0 || node.blackQueenCount + node.blackRookCount < 2)
            return 0;
        if (CountBlackMenNearBlackKing(node, 1) < 5)
            return 0;
        // Three or more minor pieces get this far only when at least three white pieces already
        // stand next to the king.
        return minors > 1 ? 1 : 0;
    }
    // A queen against the king in a corner, alone in its box.
    if (IsBlackKingInCorner(node)) {
        // The box count leaves the king out, so the leading 1 stands for it and a sum of 1 means
        // that no other black piece but pawns is within three squares.
        const int alone = 1 +
            CountInBlackKingBox(node, 3, [](PieceCode c) { return IsBlackPiece(c) && (c & KIND_MASK) != KIND_PAWN; });
        // Both outcomes return, so a king in the corner never reaches the rungs below.
        return alone == 1 && w > 3 ? 1 : 0;
    }
    // A queen, the king off the corners.
    bool stepSix = flights >= 1;
    // Exactly one flight matches neither branch and goes straight to the test of the defended men.
    if (flights == 0) {
        if (wm <= bm && w > 3 && node.blackQueenCount == 0 && MenOnBoard(node) > 21)
            return 1;
    } else if (flights >= 2) {
        // The queen is never taken off, so a value of 1 below means a single queen with no rook
        // left untrapped.
        const int heavy = node.whiteQueenCount + node.whiteRookCount - CountTrappedWhiteRooks(node);
        // The 1 is the white king.
        const int whiteMen = 1 + w + node.whitePawnCount;
        // The scan over trapped officers comes last, after the cheaper counts, and must leave at
        // least two officers that can still move.
        if (heavy == 1 && CountWhitePiecesWithinThreeOfBlackKing(node) < 3 && whiteMen > 3 &&
            w - CountTrappedWhiteOfficers(node, true) > 1)
            return 1;
    }
    // By the defended black men.
    if (stepSix && wm + wm / 3 < bm) {
        // A code of 0 decides nothing and falls through to the edge tests. The guard divides in
        // whole numbers: wm 20 gives 26, so bm must be 27 or more.
        if (const int code = ChooseByDefendedBlackMen(node); code != 0)
            return static_cast<uint16_t>(code);
    }
    // The black king on the edge, two officers.
    if (node.BlackKingEdgeDistance() != 0 || w < 2)
        return 0;
    // The lifted king's own men crowd it.
    if (CountBlackMenNearBlackKing(node, 1) > 2 && CountBlackMenNearBlackKing(node, 2) > 6)
        return 1;
    // Crowded boards.
    const auto blackPawn = [](PieceCode c) { return IsBlackPawnCode(c); };
    const int officers = w + BlackOfficers(node);
    const int heavy = node.whiteQueenCount + node.whiteRookCount + node.blackQueenCount + node.blackRookCount;
    // The two pawn boxes overlap, so one pawn next to the king and one more within two squares
    // satisfy both pawn conditions. The officer and heavy piece minimums count both sides
    // together.
    if (ScoreWhitePressureOnBlackKing(node) >= 5 && CountInBlackKingBox(node, 1, blackPawn) >= 1 &&
        CountInBlackKingBox(node, 2, blackPawn) > 1 && officers >= 9 && heavy >= 5 &&
        CollectWhiteGuardsOfBlackKingZoneNoPawns(node) >= 3) {
        TSquareList reaching;
        if (CollectBlackPiecesReachingKingBox(node, reaching) >= 3 && !HasWhiteMoveToUnattackedSquare(node))
            return 3;
    }
    // The black queen's unanswerable check.
    if (node.whiteKingFile <= 5 && node.whiteKingRank <= 5 && node.blackQueenCount > 0 && BlackOfficers(node) >= 5 &&
        w <= 3 && CountBlackPawnsOnSecondRank(node) >= 2 && HasWhitePawnFromB6(node) &&
        HasBlackUnanswerableCheck(node) && !HasWhiteMoveToUnattackedSquare(node))
        return kFfmCodeDeepMate;
    return 0;
}

// Works downwards from the weakest white attack; 0 comes only from the rung that compares the
// kings' distance, and 1 is what is left when nothing else decides.
uint8_t ChooseFfmCodeWithMinorPieces(TChessboard& node, int16_t v, int16_t w, bool rooksIneffective)
{
    const bool queen = node.whiteQueenCount > 0;
    const int minors = node.whiteBishopCount + node.whiteKnightCount;
    // No queen or rook and no promotion.
    if (!queen && node.whiteRookCount == 0 && !CanWhitePromoteSafely(node))
        return 2;
    // One rook with at most two minor pieces.
    const bool pawnsAside = node.whitePawnCount == 0 ||
        (node.BlackKingEdgeDistance() == 0 && node.blackKingRank == 0 && node.blackQueenCount > 0 &&
            node.blackQueenCount + node.blackRookCount >= 3 && (3 * v) / 2 < w);
    // The comparison as a whole picks between 2 and 4. With a rook, one bishop and v 8, w up to 19
    // gives 2 and from 20 on gives 4; a second minor piece gives 2 whatever w is.
    if (pawnsAside && (!queen || CanBlackRookDefendCorner(node)) && node.whiteRookCount == 1 && minors <= 2)
        return minors + node.whiteQueenCount >= 2 || w < (5 * v) / 2 ? 2 : 4;
    // Much less material.
    if (2 * v < w && WhiteOfficers(node) < 4)
        return queen ? 2 : 3;
    // The blocked figures attacking the king.
    const Square king = node.BlackKingSquare();
    const int8_t s = SumBlockedFiguresAttackingSquare(node, king);
    // The value of the blocked figures is taken off Black's side before comparing; with none of
    // them the block is entered whatever the values are.
    if (s == 0 || v < w - s) {
        const int d = KingDistance(node.WhiteKingSquare(), king);
        // A white king at distance 2 stands in for one minor piece, so two minor pieces are then
        // enough.
        if (node.whiteRookCount <= 2 && !queen && minors + (d == 2 ? 1 : 0) >= 3) {
            const uint8_t answer = node.whiteRookCount > 1 ? 2 : 3;
            // Off the corner the answer stands at once. In the corner it also needs no black piece
            // near the king, and either no guard of the zone or one that White's pawns can stop.
            if (!IsBlackKingInCorner(node))
                return answer;
            if (CountBlackNonPawnsNearKing(node) == 0) {
                TSquareList guards;
                const uint8_t count = CollectBlackGuardsOfKingZone(node, guards);
                if (count == 0)
                    return answer;
                // The mask keeps the listed entry within 0 to 63. An approach that yields no
                // square is refused by the pawn test before the board is read.
                if (count == 1 &&
                    CanWhitePawnsStopApproach(node, FindApproachSquare(node, guards.squares[0] & 63, king), king))
                    return answer;
            }
        }
        // Also reached when the corner tests above did not settle the answer.
        if (!queen && rooksIneffective)
            return 2;
    }
    // Less material by the kings' distance.
    if (w < 2 * v - 2) {
        const int d = KingDistance(node.WhiteKingSquare(), king);
        // A white king at distance 2 with at most two flights skips this rung and ends with code
        // 1, as does w of 37 or more.
        if ((d != 2 || CountWhiteKingFlights(node) > 2) && w < 37) {
            if (w >= 35) {
                // Adds up the white men reaching each square round the king, so one that reaches
                // three of the squares counts three times. Only w of 35 or 36 asks for this.
                int sum = 0;
                // Scratch space that each call overwrites; only the counts are kept.
                uint8_t reaching[kMaxReachEntries];
                for (int f = node.blackKingFile - 1; f <= node.blackKingFile + 1; ++f)
                    for (int r = node.blackKingRank - 1; r <= node.blackKingRank + 1; ++r)
                        if (IsOnBoard(f, r) && MakeSquare(f, r) != king)
                            sum += CollectWhitePiecesAndKingReaching(node, f, r, reaching);
                if (sum < 4)
                    return 1;
            }
            if (queen || node.whiteRookCount > 0) {
                // Together with the outer condition this is a narrow band: with v 14, w runs from
                // 21 to 25.
                if ((3 * v) / 2 <= w && !queen && node.whiteRookCount == 1) {
                    // The two ones are the white king and the lone rook this branch has already
                    // established.
                    const int whiteMen = 1 + 1 + minors + node.whitePawnCount;
                    if (whiteMen <= 4 || (minors + 1 == 3 && CountWhiteAttackersNearBlackKing(node) < 3))
                        return 1;
                }
                return 0;
            }
        }
    }
    // Otherwise code one.
    return 1;
}

bool HasWhitePawnFromB6(const TChessboard& node)
{
    // Square 40 is a6, so a pawn there does not count while one on b6 does.
    for (int s = 41; s < 64; ++s)
        if (node.squares[s] == WHITE_PAWN)
            return true;
    return false;
}

uint8_t CountWhiteAttackersNearBlackKing(const TChessboard& node)
{
    const Square king = node.BlackKingSquare();
    int count = 0;
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = node.squares[s];
        // Pieces that move along lines count at any distance and without a look at what blocks
        // them.
        if (c == WHITE_BISHOP || c == WHITE_ROOK || c == WHITE_QUEEN)
            ++count;
        else if (c == WHITE_KNIGHT && KingDistance(static_cast<Square>(s), king) <= 5)
            ++count;
    }
    if (KingDistance(node.WhiteKingSquare(), king) <= 4)
        ++count;
    return static_cast<uint8_t>(count);
}

bool CanRookReachBlackKingLine(const TChessboard& node, Square square)
{
    const int fs = FileOf(square), rs = RankOf(square), kf = node.blackKingFile, kr = node.blackKingRank;
    if (KingDistance(fs, rs, kf, kr) <= 1)
        return true;
    // A rook already on the king's rank or file but not beside it is refused. This also keeps both
    // steps below from being zero.
    if (fs == kf || rs == kr)
        return false;
    bool open = true;
    // The crossing square itself is not tested: for a rook on a1 and a king on e8, a2 to a7 must
    // be empty but a8 may be occupied.
    for (int r = rs + Sign(kr - rs); r != kr && open; r += Sign(kr - rs))
        open = node.squares[MakeSquare(fs, r)] == 0;
    if (open)
        return true;
    open = true;
    // The second way, along the rank: in the same example b1 to d1 must be empty, and e1 is not
    // looked at.
    for (int f = fs + Sign(kf - fs); f != kf && open; f += Sign(kf - fs))
        open = node.squares[MakeSquare(f, rs)] == 0;
    return open;
}

bool CanBlackRookDefendCorner(TChessboard& node)
{
    if (!IsBlackKingInCorner(node) || KingDistance(node.WhiteKingSquare(), node.BlackKingSquare()) <= 3 ||
        WhiteOfficers(node) >= 4 || BlackOfficers(node) < 2 || node.blackRookCount == 0)
        return false;
    // The tests after the rook is found do not depend on which rook it is, so the first that
    // reaches the line decides.
    for (int s = 0; s < 64; ++s)
        if (node.squares[s] == BLACK_ROOK && CanRookReachBlackKingLine(node, static_cast<Square>(s)))
            return TestBlackCentralPawns(node) && CollectWhiteGuardsOfBlackKingZone(node) < 2;
    return false;
}

bool TestBlackCentralPawns(const TChessboard& node)
{
    // The pair starts at the c-file or the e-file; rank index 5 is the sixth rank.
    const int first = node.blackKingFile <= 3 ? 2 : 4;
    return IsBlackPawnCode(node.squares[MakeSquare(first, 5)]) ||
        IsBlackPawnCode(node.squares[MakeSquare(first + 1, 5)]);
}

Square FindApproachSquare(const TChessboard& node, Square square, Square target)
{
    // Accepts kNoSquare from an earlier search without indexing the board.
    if (square >= 64 || target >= 64)
        return kNoSquare;
    const int fs = FileOf(square), rs = RankOf(square), ft = FileOf(target), rt = RankOf(target);
    const int sf = Sign(ft - fs), sr = Sign(rt - rs);
    const PieceCode piece = node.squares[square];
    switch (piece & KIND_MASK) {
    // The king's single step is not checked for a man or for attacks.
    case KIND_KING: return SquareOrNone(fs + sf, rs + sr);
    case KIND_PAWN: {
        const int up = IsWhitePiece(piece) ? 1 : -1;
        // The target may be level with the pawn or up to two ranks ahead in its own direction of
        // travel.
        const bool inReach = up > 0 ? rs <= rt && rt <= rs + 2 : rt <= rs && rt >= rs - 2;
        if (!inReach || std::abs(ft - fs) > 1)
            return kNoSquare;
        // The answer is a diagonal step, as in a capture: a black pawn on d5 with the target e3
        // gives e4.
        if (sf != 0)
            return SquareOrNone(fs + sf, rs + up);
        // On the target's own file the pawn turns to the left file, or to the b-file from the
        // a-file: d5 towards d4 gives c4.
        return SquareOrNone(fs == 0 ? fs + 1 : fs - 1, rs + up);
    }
    case KIND_BISHOP: return FindBishopApproach(node, fs, rs, ft, rt);
    case KIND_ROOK: return FindRookApproach(node, fs, rs, ft, rt);
    case KIND_QUEEN: {
        const Square straight = FindRookApproach(node, fs, rs, ft, rt);
        // The bishop's way is tried only when the straight one gives nothing.
        return straight != kNoSquare ? straight : FindBishopApproach(node, fs, rs, ft, rt);
    }
    case KIND_KNIGHT: return FindKnightApproach(fs, rs, ft, rt);
    default: return kNoSquare;
    }
}

bool CanWhitePawnsStopApproach(TChessboard& node, Square square, Square target)
{
    if (square >= 64 || target >= 64)
        return false;
    const int fs = FileOf(square), rs = RankOf(square);
    // Taking on the arrival square or occupying it first settles the matter before any line is
    // walked.
    if (CanWhitePawnCaptureOn(node, fs, rs) || CanWhiteOccupySquareSafely(node, fs, rs))
        return true;
    const uint8_t kind = node.squares[square] & KIND_MASK;
    if (kind != KIND_BISHOP && kind != KIND_ROOK && kind != KIND_QUEEN)
        return false;
    const int sf = Sign(FileOf(target) - fs), sr = Sign(RankOf(target) - rs);
    // Looks at the squares strictly between the two. When both are the same the loop ends at once,
    // so a zero step does no harm.
    for (int f = fs + sf, r = rs + sr; IsOnBoard(f, r) && MakeSquare(f, r) != target; f += sf, r += sr) {
        // A blocking pawn must stand directly below and another pawn must be able to take on the
        // square. From h6 towards d2, pawns on f3 and g3 stop the piece at f4. The rank test comes
        // first because r - 1 would leave the board.
        if (r == 0 || !CanWhitePawnCaptureOn(node, f, r) || node.squares[MakeSquare(f, r - 1)] != WHITE_PAWN)
            continue;
        // The pawn below may not leave a line to its own king.
        const int pf = f, pr = r - 1;
        const int kf = node.whiteKingFile, kr = node.whiteKingRank;
        // A shared file counts as well, so in that example a king on f1 with an open line to f3
        // rules the pawn out, while a king on g1 does not.
        const bool onLine = pf == kf || pr == kr || std::abs(pf - kf) == std::abs(pr - kr);
        if (!(onLine && IsLineOpenToWhiteKing(node, pf, pr)))
            return true;
    }
    return false;
}
