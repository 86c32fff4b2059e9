/*
 * Collects White's moves that bring a line piece to bear on the black king through a square X, and
 * answers attack and defence questions about single squares. For the moves, the white line pieces
 * are gathered first, then the line from the king through X is walked outward, and castling is
 * tried last; the running count n is handed from step to step, so moves append in a fixed order.
 * The square tests stand apart from this: the line scan calls the attack evaluation square by
 * square and passes its list on, so capturers pile up in it.
 */
#include "board/pin_lines.h"

#include <algorithm>
#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/blockade_regions.h"
#include "board/directions.h"
#include "board/movegen.h"
#include "board/reach.h"

namespace {

constexpr Square A1 = 0, C1 = 2, E1 = 4, G1 = 6, H1 = 7;

// Appends a move while the list has room; a board with more men than a game allows could
// otherwise overrun it.
uint8_t Push(TMove* out, uint8_t n, Square from, Square to, uint8_t flags = 0)
{
    // When the list is full the move is dropped and n comes back unchanged, so callers can go on
    // assigning the result without a check of their own.
    return n < kMaxMoves ? EmitMove(out, n, from, to, flags) : n;
}

// The piece on `from` reaches `to` along a line of the given kind with every square between empty.
bool ReachesAlong(const TChessboard& node, Square from, Square to, bool straight, bool diagonal)
{
    // A square shares file and rank with itself and would otherwise pass the straight-line test.
    if (from == to)
        return false;
    const int ff = FileOf(from), fr = RankOf(from), tf = FileOf(to), tr = RankOf(to);
    const bool isStraight = ff == tf || fr == tr;
    const bool isDiagonal = IsSameDiagonal(ff, fr, tf, tr);
    if (!((straight && isStraight) || (diagonal && isDiagonal)))
        return false;
    return IsPathBetweenEmpty(node, ff, fr, tf, tr);
}

// White's rooks, bishops and queens in square order, from the kept officer squares or a scan.
struct TLinePieces {
    // The board scan may add a piece for any square, hence 64 places; the officer list yields five
    // at most.
    Square squares[64];
    int count = 0;
};

template <bool FromOfficerList>
void GatherWhiteLinePieces(const TChessboard& node, TLinePieces& pieces)
{
    if constexpr (FromOfficerList) {
        // At most two rooks, two bishops and one queen are read here, so this form matches the
        // scan just for positions within those counts.
        for (int i = 0; i < node.whiteRookCount && i < 2; ++i)
            pieces.squares[pieces.count++] = node.whiteRookSquares[i];
        for (int i = 0; i < node.whiteBishopCount && i < 2; ++i)
            pieces.squares[pieces.count++] = node.whiteBishopSquares[i];
        if (node.whiteQueenCount > 0)
            pieces.squares[pieces.count++] = node.whiteQueenSquare;
        // The scan's order, so that both forms give the same list.
        std::sort(pieces.squares, pieces.squares + pieces.count);
    } else {
        for (int s = 0; s < 64; ++s) {
            const PieceCode c = node.squares[s];
            if (c == WHITE_ROOK || c == WHITE_BISHOP || c == WHITE_QUEEN)
                pieces.squares[pieces.count++] = static_cast<Square>(s);
        }
    }
}

// A black pawn whose push is blocked and that a white piece could take.
bool IsBlackPawnBlockedWithCapture(const TChessboard& node, int file, int rank)
{
    // A pawn pinned on its own file can still step down it, so the pin takes away just its
    // captures. It therefore matters when the push is blocked and a white piece stands diagonally
    // in front.
    if (rank == 0 || node.squares[MakeSquare(file, rank - 1)] == 0)
        return false;
    for (int f : {file - 1, file + 1})
        if (f >= 0 && f < 8 && IsWhitePiece(node.squares[MakeSquare(f, rank - 1)]))
            return true;
    return false;
}

// The pin moves' walk beyond X away from the black king.
uint8_t WalkPinLine(const TChessboard& node, const TLinePieces& pieces, TMove* out, uint8_t n, int file, int rank,
    bool diagonalCase)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    // The step points from the king through X. With the king on e8 and X on e6 it is (0, -1), and
    // the walk begins on e5.
    const int sf = Sign(file - kf), sr = Sign(rank - kr);
    const uint8_t lineMask = diagonalCase ? WHITE_DIAGONAL_MASK : WHITE_ORTHOGONAL_MASK;
    for (int f = file + sf, r = rank + sr; IsOnBoard(f, r); f += sf, r += sr) {
        const Square s = MakeSquare(f, r);
        const PieceCode code = node.squares[s];
        if (IsWhitePiece(code)) {
            // A white piece on the line: its moves off the line unmask a line piece behind it.
            int bf = f + sf, br = r + sr;
            while (IsOnBoard(bf, br) && node.squares[MakeSquare(bf, br)] == 0) {
                bf += sf;
                br += sr;
            }
            // Every bit of the mask must be set, so a piece that shares just some of them is not
            // taken for one that moves along this line.
            if (IsOnBoard(bf, br) && (node.squares[MakeSquare(bf, br)] & lineMask) == lineMask) {
                TMove moves[kMaxMoves];
                const uint8_t count = GenerateWhitePieceMoves(node, s, moves);
                for (int i = 0; i < count; ++i) {
                    const int tf = FileOf(moves[i].to), tr = RankOf(moves[i].to);
                    bool staysOnLine;
                    // Sharing a diagonal with the king alone is not enough, since the king stands
                    // on two of them. Only squares on the walked line share one with both the king
                    // and this piece.
                    if (diagonalCase)
                        staysOnLine = IsSameDiagonal(tf, tr, kf, kr) && IsSameDiagonal(tf, tr, f, r);
                    else
                        staysOnLine = file == kf ? tf == kf : tr == kr;
                    if (!staysOnLine)
                        n = Push(out, n, moves[i].from, moves[i].to, moves[i].flags);
                }
            }
            // The walk ends at the first white piece, whether or not a line piece stands behind
            // it, because that piece shuts off the squares beyond.
            return n;
        }
        // A pawn can supply the line piece by promoting: with the king on h6 and X on g7 the walk
        // reaches f8, and a pawn on f7 gives f8 as queen or bishop.
        if (r == 7 && code == 0 && node.squares[MakeSquare(f, 6)] == WHITE_PAWN) {
            n = Push(out, n, MakeSquare(f, 6), s, KIND_QUEEN);
            n = Push(out, n, MakeSquare(f, 6), s, diagonalCase ? KIND_BISHOP : KIND_ROOK);
        }
        // A queen may arrive along a straight line or a diagonal, whichever kind of line is
        // walked, so both are allowed for her. Queen moves are listed before those of the rook or
        // bishop.
        for (int i = 0; i < pieces.count; ++i)
            if (node.squares[pieces.squares[i]] == WHITE_QUEEN && ReachesAlong(node, pieces.squares[i], s, true, true))
                n = Push(out, n, pieces.squares[i], s);
        const PieceCode kind = diagonalCase ? WHITE_BISHOP : WHITE_ROOK;
        for (int i = 0; i < pieces.count; ++i)
            if (node.squares[pieces.squares[i]] == kind &&
                ReachesAlong(node, pieces.squares[i], s, !diagonalCase, diagonalCase))
                n = Push(out, n, pieces.squares[i], s);
        // A black piece here has just been offered as a capture target; beyond it the line is
        // closed.
        if (code != 0)
            return n;
    }
    return n;
}

// The pin moves' castling that brings a rook onto the line.
uint8_t AddCastlingOntoLine(const TChessboard& node, TMove* out, uint8_t n, int file, int rank)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    // Castling out of check is illegal, so any check ends the attempt at once.
    if (node.squares[E1] != WHITE_KING || node.whiteKingCheck != kNoCheck || kr == 1)
        return n;
    const bool rookA1 = node.squares[A1] == WHITE_ROOK;
    const bool rookH1 = node.squares[H1] == WHITE_ROOK;
    if (!rookA1 && !rookH1)
        return n;
    const PieceCode piece = node.squares[MakeSquare(file, rank)];
    const bool firstRank = kr == 0 && rank == 0;
    // Long castling puts the a1 rook on d1. With the king on d8 and a knight on d5, the rook then
    // bears on the knight and the king behind it. Short castling does the same on the f-file from
    // f1.
    const bool dFile = rookA1 && kf == 3 && file == 3 && kr > rank && piece != BLACK_PAWN;
    const bool fFile = rookH1 && kf == 5 && file == 5 && kr > rank && piece != BLACK_PAWN;
    if (!(firstRank || dFile || fFile) || (kf == file && kr == rank) || !IsPathBetweenEmpty(node, kf, kr, file, rank))
        return n;
    // The rook lands on d1 or f1; the file above it up to X must be open.
    auto fileOpenTo = [&](int rookFile) { return rank == 0 || IsPathBetweenEmpty(node, rookFile, 0, file, rank); };
    // The king crosses d1 and lands on c1, so neither may be attacked. An attack on b1 does not
    // matter, since just the rook passes over it. The move is stored as the king's step from e1.
    if ((firstRank || dFile) && rookA1 && HasCastlingRight(node, E1, A1) && fileOpenTo(3) &&
        !IsSquareAttackedByBlack(node, 3, 0) && !IsSquareAttackedByBlack(node, 2, 0))
        n = Push(out, n, E1, C1);
    if ((firstRank || fFile) && rookH1 && HasCastlingRight(node, E1, H1) && fileOpenTo(5) &&
        !IsSquareAttackedByBlack(node, 5, 0) && !IsSquareAttackedByBlack(node, 6, 0))
        n = Push(out, n, E1, G1);
    return n;
}

// X on the king's diagonal and X on its rank or file exclude each other, so at most one walk runs.
// Castling has its own conditions: a black rook on the d-file skips the walk, yet castling may
// still be added.
template <bool FromOfficerList>
uint8_t CollectPinMoves(const TChessboard& node, TMove* out, int file, int rank)
{
    TLinePieces pieces;
    GatherWhiteLinePieces<FromOfficerList>(node, pieces);
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const PieceCode piece = node.squares[MakeSquare(file, rank)];
    uint8_t n = 0;
    // A black bishop or queen on X could move along the diagonal itself and would not be held
    // there, so such pieces are left out.
    if (file != kf && rank != kr && IsSameDiagonal(file, rank, kf, kr) && !IsBlackDiagonalPiece(piece) &&
        node.whiteBishopCount + node.whiteQueenCount > 0 && IsPathBetweenEmpty(node, file, rank, kf, kr))
        n = WalkPinLine(node, pieces, out, n, file, rank, true);
    // Comparing the two tests with != demands that exactly one holds, which also rules out X being
    // the king's own square.
    if ((file == kf) != (rank == kr) && !IsBlackOrthogonalPiece(piece) &&
        node.whiteRookCount + node.whiteQueenCount > 0 && IsPathBetweenEmpty(node, file, rank, kf, kr) &&
        !(piece == BLACK_PAWN && file == kf && !IsBlackPawnBlockedWithCapture(node, file, rank)))
        n = WalkPinLine(node, pieces, out, n, file, rank, false);
    return AddCastlingOntoLine(node, out, n, file, rank);
}

// Appends the white line pieces of `mask` met in a row from (file, rank) in one direction,
// those after the first with the battery mark, unless `firstMarked`; stops at any other piece.

}  // namespace

// Relies on the node's kept rook, bishop and queen squares being up to date; the scanning form
// finds its pieces on the board instead.
uint8_t CollectWhitePinMovesFromOfficerList(const TChessboard& node, TMove* out, int file, int rank)
{
    return CollectPinMoves<true>(node, out, file, rank);
}

uint8_t CollectWhitePinMoves(const TChessboard& node, TMove* out, int file, int rank)
{
    return CollectPinMoves<false>(node, out, file, rank);
}

bool IsSquareCoveredByWhiteKnight(const TChessboard& node, int file, int rank)
{
    if (node.whiteKnightCount == 0)
        return false;
    // Knight jumps are symmetric, so the jumps from the target are the squares from which a knight
    // covers it.
    const TKnightJumps& jumps = KnightJumpTable[MakeSquare(file, rank)];
    for (int i = 0; i < jumps.count; ++i) {
        const Square k = jumps.squares[i];
        if (node.squares[k] != WHITE_KNIGHT)
            continue;
        // A knight's jump always leaves the line it shares with its king, so the line test needs
        // to look at the knight's square and not at the target.
        if (!IsSameLine(FileOf(k), RankOf(k), node.whiteKingFile, node.whiteKingRank) ||
            !IsLineOpenToWhiteKing(node, FileOf(k), RankOf(k)))
            return true;
    }
    return false;
}

// A pawn counts as a defender just when it is defended in turn, down to a piece other than the
// king. With pawns on d6 and c7 guarding e5, the answer is yes if a queen covers c7 and no if just
// the king does.
bool IsSquareDefendedByBlackChain(const TChessboard& node, int file, int rank)
{
    uint8_t defenders[kMaxReachEntries];
    const uint8_t count = CollectBlackPiecesAndKingReaching(node, file, rank, defenders);
    for (int i = 0; i < count; ++i) {
        const Square s = defenders[i] & ReachSquareMask;
        const PieceCode c = node.squares[s];
        if (c == BLACK_KING)
            continue;
        if ((c & KIND_MASK) != KIND_PAWN)
            return true;
        // A black pawn defends squares on lower ranks, so each call climbs the board and the
        // recursion ends.
        if (IsSquareDefendedByBlackChain(node, FileOf(s), RankOf(s)))
            return true;
    }
    return false;
}

// Returns 0 when White can take on the square by the rules below and 1 when not. `single` is
// written only once a capturer is found, so the caller must set it beforehand.
uint8_t EvaluateWhiteAttackOnSquare(const TChessboard& node, int file, int rank, int refFile, int refRank,
    uint8_t& single, TSquareList& list)
{
    uint8_t attackers[kMaxReachEntries];
    const uint8_t count = ListWhiteAttackers(node, file, rank, attackers);
    if (count == 0)
        return 1;
    const uint8_t capturer = FindCheapestCapturer(node, count, attackers, MakeSquare(refFile, refRank));
    if (capturer == 255)
        return 1;
    const Square capturerSquare = capturer & ReachSquareMask;
    // A pawn capture is accepted whatever defends the square, and `single` becomes 0 even if the
    // pawn is the lone attacker.
    if (node.squares[capturerSquare] == WHITE_PAWN) {
        list.Add(capturerSquare);
        single = 0;
        return 0;
    }
    // Counts every listed attacker and not just the chosen capturer.
    single = count == 1 ? 1 : 0;
    uint8_t defenders[kMaxReachEntries];
    const uint8_t defenderCount = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, file, rank, defenders);
    // With no defender the capturer goes into the list. The case below, where the one defender
    // stands on the reference square, also gives 0 but adds nothing.
    if (defenderCount == 0) {
        list.Add(capturerSquare);
        return 0;
    }
    // A pinned defender on R carries its mark and so does not count as standing there.
    if (defenderCount == 1)
        return defenders[0] == MakeSquare(refFile, refRank) ? 0 : 1;
    return 1;
}

// Walks the four straight directions and returns true at the first square that qualifies. The list
// may already hold capturers from squares passed before that, also when the result is true.
bool ScanLinesForWhiteSupport(const TChessboard& node, int file, int rank, int refFile, int refRank, bool anyOfficer,
    TSquareList& list)
{
    static constexpr int kWalks[4][2] = {{-1, 0}, {+1, 0}, {0, -1}, {0, +1}};
    for (const auto& w : kWalks) {
        for (int f = file + w[0], r = rank + w[1]; IsOnBoard(f, r); f += w[0], r += w[1]) {
            const PieceCode c = node.squares[MakeSquare(f, r)];
            if (IsBlackPiece(c))
                break;
            // Empty squares on or next to the reference square are passed over without a verdict,
            // and the walk goes on behind them.
            if (c == 0 && KingDistance(f, r, refFile, refRank) <= 1)
                continue;
            if (IsWhitePiece(c)) {
                // Without anyOfficer just a rook or queen qualifies, since these move along the
                // lines walked here. Other white pieces go on to the attack evaluation below.
                const uint8_t kind = c & KIND_MASK;
                const bool officer = kind != KIND_KING && kind != KIND_PAWN;
                if (anyOfficer ? officer : IsWhiteOrthogonalPiece(c))
                    return true;
            }
            uint8_t single = 0;
            // A result of 1 means White has no capture on this square that the evaluation accepts,
            // and that alone ends the whole scan with true.
            if (EvaluateWhiteAttackOnSquare(node, f, r, refFile, refRank, single, list) == 1)
                return true;
            // A white piece that did not qualify still blocks its line, so the scan turns to the
            // next direction.
            if (c != 0)
                break;
        }
    }
    return false;
}
