#include "heuristics/setup/ffm_parameter_choice.h"

#include "board/chessboard.h"

uint8_t CountMobileWhitePawns(const TChessboard& node)
{
    uint8_t count = 0;
    for (int s = 0; s < 64; ++s) {
        if (node.squares[s] != WHITE_PAWN || RankOf(s) == 7)
            continue;
        const int file = FileOf(s), rank = RankOf(s);
        const PieceCode ahead = node.squares[MakeSquare(file, rank + 1)];
        bool mobile = (ahead & KIND_MASK) != KIND_PAWN;
        for (int f : {file - 1, file + 1})
            if (f >= 0 && f < 8 && IsBlackPiece(node.squares[MakeSquare(f, rank + 1)]))
                mobile = true;
        if (mobile)
            ++count;
    }
    return count;
}

bool SwitchBandToSurrounded(TChessboard& /*node*/)
{
    // stand-in: #42 the switch is not built; the set stays as it is.
    return false;
}
