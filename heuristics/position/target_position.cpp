#include "heuristics/position/target_position.h"

namespace {

// The officers of one colour the target holds beyond the node.
uint8_t MissingOfficers(const TChessboard& node, const TChessboard& target, bool white)
{
    const int pairs[4][2] = {
        {white ? target.whiteQueenCount : target.blackQueenCount, white ? node.whiteQueenCount : node.blackQueenCount},
        {white ? target.whiteRookCount : target.blackRookCount, white ? node.whiteRookCount : node.blackRookCount},
        {white ? target.whiteBishopCount : target.blackBishopCount,
            white ? node.whiteBishopCount : node.blackBishopCount},
        {white ? target.whiteKnightCount : target.blackKnightCount,
            white ? node.whiteKnightCount : node.blackKnightCount},
    };
    int missing = 0;
    for (const auto& pair : pairs)
        missing += pair[0] > pair[1] ? pair[0] - pair[1] : 0;
    return static_cast<uint8_t>(missing);
}

// Squares file by file where the node's man of the colour differs from the target's square.
uint8_t CollectDifferences(const TChessboard& node, const TChessboard& target, bool white, TSquareList& out)
{
    const uint8_t missing = MissingOfficers(node, target, white);
    if (missing != 0)
        return missing;
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank) {
            const Square s = MakeSquare(file, rank);
            const PieceCode code = node.squares[s];
            if (code != 0 && (white ? IsWhitePiece(code) : IsBlackPiece(code)) && code != target.squares[s])
                out.Add(s);
        }
    return 0;
}

}  // namespace

// stand-in: #73 the pawn excuse is not built yet: every differing white pawn is listed.
uint8_t CollectWhiteDifferencesToTarget(const TChessboard& node, const TChessboard& target,
    const TSquareList& /*pawnSources*/, TSquareList& out)
{
    return CollectDifferences(node, target, true, out);
}

// stand-in: #73 the pawn excuse through the pawn sources is not built yet: every differing black
// pawn is listed.
uint8_t CollectBlackDifferencesToTarget(const TChessboard& node, const TChessboard& target,
    const TSquareList& /*pawnSources*/, TSquareList& out)
{
    return CollectDifferences(node, target, false, out);
}

// stand-in: #73 the pawn rules are not built yet: only an equal board matches.
bool MatchesTargetPosition(const TChessboard& node, const TChessboard& target, const TSquareList& /*pawnSources*/)
{
    for (int s = 0; s < 64; ++s)
        if (node.squares[s] != target.squares[s])
            return false;
    return true;
}

// stand-in: #73 not built yet: the list keeps its order.
void OrderMovesTowardPosition(TChessboard& /*node*/, TMove* /*moves*/, uint8_t /*count*/, const TChessboard& /*target*/,
    const TSquareList& /*pawnSources*/)
{}

// stand-in: #73 not built yet: it is never found forced.
bool CanWhiteForcePosition(TChessboard& /*node*/, uint8_t /*depth*/, const TChessboard& /*target*/,
    const TSquareList& /*pawnSources*/, bool /*checksOnly*/, bool /*quickMate*/)
{
    return false;
}
