#include "heuristics/ordering/endgame_patterns.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "board/safe_arrivals.h"
#include "heuristics/ordering/king_box_counts.h"
#include "heuristics/position/black_mobility.h"
#include "heuristics/position/king_zone_counts.h"

namespace {

// No black pawn stands on the white pawn's file or a neighbouring file above it, up to the
// seventh rank.
bool IsWhitePawnPassed(const TChessboard& node, Square pawn)
{
    const int f = FileOf(pawn);
    for (int r = RankOf(pawn) + 1; r <= 6; ++r)
        for (int file = f - 1; file <= f + 1; ++file)
            if (IsOnBoard(file, r) && IsBlackPawnCode(node.squares[MakeSquare(file, r)]))
                return false;
    return true;
}

// The first white piece of the code: the kept officer square when valid, else by scanning.
Square FirstWhiteSquareOf(const TChessboard& node, PieceCode code)
{
    if (node.officerSquaresKept && code == WHITE_ROOK)
        return node.whiteRookCount != 0 ? node.whiteRookSquares[0] : kNoSquare;
    if (node.officerSquaresKept && code == WHITE_QUEEN)
        return node.whiteQueenCount != 0 ? node.whiteQueenSquare : kNoSquare;
    return FirstSquareOf(node, code);
}

// For each file the black pawn nearest the first rank, in square order; answers their number.
int ListLowestBlackPawns(const TChessboard& node, Square* out)
{
    bool seen[8] = {};
    int count = 0;
    for (Square s = 8; s < 56; ++s)
        if (IsBlackPawnCode(node.squares[s]) && !seen[FileOf(s)]) {
            seen[FileOf(s)] = true;
            out[count++] = s;
        }
    return count;
}

}  // namespace

bool AreMobileBlackPawnsCatchableByQueen(TChessboard& node)
{
    // Black's other men must be still.
    if (HasBlackNonPawnLegalMove(node))
        return false;
    const Square queen = FirstWhiteSquareOf(node, WHITE_QUEEN);
    if (queen == kNoSquare)
        return false;
    // The lowest pawn of each file, against the queen's file.
    Square pawns[8];
    const int count = ListLowestBlackPawns(node, pawns);
    const int q = FileOf(queen);
    bool moverFile[8] = {};
    // Each pawn that can move must stand far enough from the queen's and the king's files, and
    // no two movers stand on neighbouring files.
    for (int i = 0; i < count; ++i) {
        const int f = FileOf(pawns[i]), r = RankOf(pawns[i]);
        if ((f > 0 && moverFile[f - 1]) || (f < 7 && moverFile[f + 1]))
            return false;
        const PieceCode below = node.squares[MakeSquare(f, r - 1)];
        if (IsBlackPiece(below) || below == WHITE_KING)
            continue;
        if (std::abs(f - q) <= 1 || std::abs(f - node.whiteKingFile) == 1 || r < 7 - std::abs(f - q))
            return false;
        moverFile[f] = true;
    }
    return true;
}

int8_t HasBlackKingEnoughFlights(const TChessboard& node)
{
    // A pawn ending for Black against at most two white officers, a rook or queen alone.
    if (node.blackPawnCount == 0 || BlackOfficers(node) != 0)
        return 0;
    const int officers = WhiteOfficers(node);
    if (officers > 2 || (officers == 2 && node.whiteRookCount + node.whiteQueenCount != 0))
        return 0;
    // A white runner: a passed pawn that promotes within the half-moves left.
    bool runner = false;
    for (Square s = 8; s < 56 && !runner; ++s)
        runner =
            node.squares[s] == WHITE_PAWN && IsWhitePawnPassed(node, s) && node.halfMovesLeft / 2 + 1 >= 7 - RankOf(s);
    // How many flights the king needs against White's attack.
    bool needTwo = node.whiteQueenCount != 0 || (node.whitePawnCount >= 3 && CountWhitePawnsInKingBox(node) >= 3);
    if (!needTwo && officers == 2 && KingDistance(node.WhiteKingSquare(), node.BlackKingSquare()) == 2) {
        bool pawnBelow = false;
        for (int f = node.blackKingFile - 1; f <= node.blackKingFile + 1; ++f)
            for (int r = 0; r < node.blackKingRank; ++r)
                pawnBelow = pawnBelow || (IsOnBoard(f, r) && node.squares[MakeSquare(f, r)] == WHITE_PAWN);
        needTwo = pawnBelow && CountWhitePieceGuardsOfBlackKingZone(node) > 1;
    }
    bool enough;
    if (needTwo) {
        enough = CountBlackKingFlightsUpToTwo(node) == 2;
    } else {
        enough = false;
        for (int df = -1; df <= 1 && !enough; ++df)
            for (int dr = -1; dr <= 1 && !enough; ++dr) {
                const int f = node.blackKingFile + df, r = node.blackKingRank + dr;
                enough = (df != 0 || dr != 0) && IsOnBoard(f, r) && !IsBlackPiece(node.squares[MakeSquare(f, r)]) &&
                    !IsSquareAttackedByWhite(node, f, r);
            }
    }
    // Enough flights: 1, or -1 with a runner.
    if (!enough)
        return 0;
    return runner ? -1 : 1;
}

bool CanWhiteWinLastBlackOfficer(TChessboard& node)
{
    // Black's last officer against a lone white rook or queen, or against two minor pieces.
    const int heavy = node.whiteRookCount + node.whiteQueenCount;
    const int minor = node.whiteBishopCount + node.whiteKnightCount;
    if (BlackOfficers(node) != 1 || !((heavy == 1 && minor == 0) || (heavy == 0 && minor == 2)) ||
        !node.IsWhiteToMove())
        return false;
    // The officer's square.
    Square target = 0;
    while (target < 64 && !IsBlackOfficer(node.squares[target]))
        ++target;
    if (target == 64)
        return false;
    // Each safe capture, made on the child slot: the black king keeps its room without a runner.
    uint8_t pieces[64];
    const uint8_t count = CollectWhitePiecesReachingSafely(node, FileOf(target), RankOf(target), pieces);
    for (uint8_t i = 0; i < count; ++i) {
        const Square from = static_cast<Square>(pieces[i] % 64);
        uint8_t flags = 0;
        if (node.squares[from] == WHITE_PAWN) {
            if (RankOf(from) == 7)
                continue;
            if (RankOf(target) == 7)
                flags = KIND_QUEEN;
        }
        TChessboard& child = NextNodeSlot(node);
        TMove move = MakeMove(from, target, flags);
        if (MakeWhiteMove(child, move) != kMoveRefused && HasBlackKingEnoughFlights(child) == 1)
            return true;
    }
    return false;
}

bool CanBlackCaptureWhiteOfficer(const TChessboard& node)
{
    for (Square s = 0; s < 64; ++s) {
        if (!IsWhiteOfficer(node.squares[s]))
            continue;
        const int f = FileOf(s), r = RankOf(s);
        uint8_t found[1];
        if ((KingDistance(s, node.BlackKingSquare()) <= 1 && !IsSquareAttackedByWhite(node, f, r)) ||
            FindBlackPieceReaching(node, f, r, found))
            return true;
    }
    return false;
}

uint8_t FindRookFileBetweenSplitPawns(const TChessboard& node, const TSquareList& list)
{
    // A lone white rook on the first rank, the listed pawns, nothing else of note.
    const Square rook = FirstWhiteSquareOf(node, WHITE_ROOK);
    if (node.whiteRookCount != 1 || rook == kNoSquare || rook > 7 || list.count <= 1 || BlackOfficers(node) != 0 ||
        node.whiteQueenCount + node.whiteBishopCount + node.whiteKnightCount != 0)
        return 0;
    // No passed white pawn.
    for (Square s = 8; s < 56; ++s)
        if (node.squares[s] == WHITE_PAWN && IsWhitePawnPassed(node, s))
            return 0;
    // The files of the last two listed pawns on the lower two ranks.
    int earlier = -1, later = -1;
    for (int i = 0; i < list.count; ++i)
        if (list.squares[i] <= 15) {
            earlier = later;
            later = FileOf(list.squares[i]);
        }
    // Four files apart.
    if (earlier < 0 || std::abs(earlier - later) != 4)
        return 0;
    // No listed pawn beside either of them on the first, third or fourth rank.
    for (int i = 0; i < list.count; ++i) {
        const int f = FileOf(list.squares[i]), r = RankOf(list.squares[i]);
        if ((r == 0 || r == 2 || r == 3) && (std::abs(f - earlier) == 1 || std::abs(f - later) == 1))
            return 0;
    }
    // The file halfway between, which is also its first-rank square.
    return static_cast<uint8_t>((earlier + later) / 2);
}

bool IsRookAgainstSplitPawnsPosition(const TChessboard& node)
{
    // Rook and one pawn against pawns only.
    if (node.whitePawnCount != 1 || node.whiteRookCount != 1 ||
        node.whiteQueenCount + node.whiteBishopCount + node.whiteKnightCount != 0 || BlackOfficers(node) != 0)
        return false;
    // The rook on its first rank.
    const Square rook = FirstWhiteSquareOf(node, WHITE_ROOK);
    if (rook >= 8)
        return false;
    // No black pawn guards the rook's square.
    for (const int side : {FileOf(rook) - 1, FileOf(rook) + 1}) {
        const Square guard = MakeSquare(side, 1);
        if (side >= 0 && side <= 7 && IsBlackPawnCode(node.squares[guard]) && !IsBlackMovePinned(node, guard, rook))
            return false;
    }
    // The black king away from the rook.
    if (KingDistance(rook, node.BlackKingSquare()) <= 1)
        return false;
    // At least two black pawns, two of them low (a3 counts).
    int pawns = 0, low = 0;
    bool onFile[8] = {};
    for (Square s = 8; s < 56; ++s)
        if (IsBlackPawnCode(node.squares[s])) {
            ++pawns;
            low += s <= 16 ? 1 : 0;
            onFile[FileOf(s)] = true;
        }
    if (pawns < 2 || low < 2)
        return false;
    // No two black pawns on neighbouring files.
    for (int f = 0; f < 7; ++f)
        if (onFile[f] && onFile[f + 1])
            return false;
    return true;
}
