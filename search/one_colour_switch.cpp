/*
 * Moves a long line into a reduced game without the black bishop, with White on one square colour.
 * SwitchToOneColourPlay takes the bishop's square from the material tests, the colour from the
 * white bishop, then runs the position tests, and changes the node only when they have all passed.
 * The order matters: the later steps rely on one bishop a side and on kept officer squares, which
 * the first step checks.
 */
#include "search/one_colour_switch.h"

#include <algorithm>
#include <iterator>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/one_colour_play.h"

bool AreWhiteKnightsOnColour(const TChessboard& node, int colour, TKnightColourRule knights)
{
    switch (knights) {
    case TKnightColourRule::EveryKnightOnBoard:
        for (int s = 0; s < 64; ++s)
            if (node.squares[s] == WHITE_KNIGHT && SquareColour(static_cast<Square>(s)) != colour)
                return false;
        return true;
    case TKnightColourRule::AtMostTwoKnights:
        if (node.whiteKnightCount > 2)
            return false;
        break;
    case TKnightColourRule::KeptKnightSquares: break;
    }
    // The loop reads no more entries than there are knights, and two at most: with one knight the
    // second entry is ignored, with none the answer is true.
    for (int k = 0; k < std::min<int>(node.whiteKnightCount, 2); ++k)
        if (SquareColour(node.whiteKnightSquares[k]) != colour)
            return false;
    return true;
}

Square OneColourBlackBishop(const TChessboard& node)
{
    // The kept squares are required here because whiteBishopSquares is read below. A node with 13
    // half-moves left can pass, one with 12 cannot.
    if ((node.heuristics & SH_ONECOLORPLAYPOSSIBLE) == 0 || !node.officerSquaresKept ||
        (node.colourMode & CM_ONECOLOUR_MASK) != 0 || node.halfMovesLeft == node.taskHalfMoves ||
        node.halfMovesLeft <= 12)
        return kNoSquare;
    if (node.whiteQueenCount || node.blackQueenCount || node.whiteRookCount || node.blackRookCount ||
        node.blackKnightCount || node.whiteBishopCount != 1 || node.blackBishopCount != 1)
        return kNoSquare;
    const Square whiteBishop = node.whiteBishopSquares[0];
    const Square blackBishop = FirstSquareOf(node, BLACK_BISHOP);
    if (whiteBishop >= 64 || blackBishop == kNoSquare || SquareColour(whiteBishop) == SquareColour(blackBishop))
        return kNoSquare;
    if ((node.heuristics & SH_DONTLETFIGUREUNBLOCK) &&
        std::find(std::begin(node.blockedFigures), std::end(node.blockedFigures), blackBishop) !=
            std::end(node.blockedFigures))
        return kNoSquare;
    return blackBishop;
}

bool PassesOneColourTests(const TChessboard& node, Square blackBishop, int colour, TKnightColourRule knights)
{
    if (!HasNoBlackPawnsOrBlackPieceMobile(node, blackBishop) ||
        !IsBishopSquareHarmlessForOneColourPlay(node, blackBishop) || SquareColour(node.WhiteKingSquare()) != colour ||
        !DoesEveryKnightHaveUncoveredTarget(node) || !ArePawnsFixedForOneColourPlay(node, static_cast<uint8_t>(colour)))
        return false;
    if (!AreWhiteKnightsOnColour(node, colour, knights))
        return false;
    return node.whiteKnightCount == 0 || AreWhiteKnightsSoleGuardsNearBlackKing(node);
}

void EnterOneColourPlay(TChessboard& node, Square blackBishop, int colour)
{
    node.colourMode = static_cast<uint8_t>(
        (node.colourMode & ~CM_ONECOLOUR_MASK) | (colour == kLightSquare ? CM_WHITEFIELDSONLY : CM_BLACKFIELDSONLY));
    // The key is computed with the new mode set and the black bishop still on the board, so moving
    // this line changes the position it sees.
    node.heuristicsKey = ComputeHeuristicsKey(node);
    node.squares[blackBishop] = 0;
    // The count falls from 1 to 0, so OneColourBlackBishop refuses this node from now on.
    --node.blackBishopCount;
}

bool SwitchToOneColourPlay(TChessboard& node, TKnightColourRule knights)
{
    const Square blackBishop = OneColourBlackBishop(node);
    if (blackBishop == kNoSquare)
        return false;
    const int colour = SquareColour(node.whiteBishopSquares[0]);
    if (!PassesOneColourTests(node, blackBishop, colour, knights))
        return false;
    EnterOneColourPlay(node, blackBishop, colour);
    return true;
}
