#include "heuristics/position/piece_lists.h"

#include <utility>

#include "board/chessboard.h"

void ListPinnedWhiteFigures(const TChessboard&, TSquareList&) {}

uint8_t ListTrappedWhiteFigures(const TChessboard&, uint8_t*) { return 0; }

uint8_t CountWhiteDiagonalMoves(const TChessboard& node, Square square)
{
    uint8_t n = 0;
    for (const auto& [df, dr] : {std::pair{1, 1}, std::pair{1, -1}, std::pair{-1, 1}, std::pair{-1, -1}})
        for (int f = FileOf(square) + df, r = RankOf(square) + dr; f >= 0 && f < 8 && r >= 0 && r < 8;
             f += df, r += dr) {
            const PieceCode code = node.squares[MakeSquare(f, r)];
            if (code != 0) {
                n += IsBlackPiece(code) ? 1 : 0;
                break;
            }
            ++n;
        }
    return n;
}

void ListBlackPawnsBlockingFreeWhitePawn(const TChessboard&, TSquareList& list) { list.Clear(); }

uint8_t FindSingleBlockerOfWhitePawns(const TChessboard&) { return 255; }
