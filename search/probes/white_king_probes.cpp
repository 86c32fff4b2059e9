#include "search/probes/white_king_probes.h"

#include <cassert>

#include "board/heuristics_key.h"
#include "board/reach.h"
#include "board/side_moves.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/sea_snake_configuration.h"
#include "search/probes/bounded_forced_mate.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/quick_reply_probes.h"
#include "threads/thread_analysis_data.h"

namespace {

// The rung below the strongest: the follow-up probe, which takes the same arguments.
constexpr int kFollowUpRung = 5;

template <int Rung>
bool IsReplyAnswered(TChessboard& reply, const TMove& move, TSquareList* kingSquares, const TSeaSnakeRecord& record)
{
    if constexpr (Rung == kFollowUpRung)
        return HasWhiteForcingFollowUp(reply, static_cast<uint16_t>(move.from << 8 | move.to), kingSquares, nullptr);
    else
        return ProbeForcedMateBoundedAs<Rung>(reply, move, kingSquares, record);
}

uint8_t* CountOfKind(TChessboard& node, PieceCode code)
{
    const bool white = IsWhitePiece(code);
    switch (code & KIND_MASK) {
    case KIND_QUEEN: return white ? &node.whiteQueenCount : &node.blackQueenCount;
    case KIND_ROOK: return white ? &node.whiteRookCount : &node.blackRookCount;
    case KIND_BISHOP: return white ? &node.whiteBishopCount : &node.blackBishopCount;
    case KIND_KNIGHT: return white ? &node.whiteKnightCount : &node.blackKnightCount;
    case KIND_PAWN: return white ? &node.whitePawnCount : &node.blackPawnCount;
    default: return nullptr;
    }
}

// The piece on the king's new square is taken off, its count and the kept officer
// squares following it.
void TakeOffPiece(TChessboard& node, Square target)
{
    const PieceCode code = node.squares[target];
    if (code == 0 || code == WHITE_KING)
        return;
    node.squares[target] = 0;
    if (uint8_t* count = CountOfKind(node, code)) {
        uint8_t* kept = KeptSquaresOf(node, code);
        if (kept && *count > 1 && node.officerSquaresKept && kept[0] == target)
            kept[0] = kept[1];
        --*count;
    }
    if (node.heuristics & SH_DONTLETFIGUREUNBLOCK) {
        for (uint8_t blocked : node.blockedFigures) {
            if (blocked == target) {
                node.heuristics &= ~SH_DONTLETFIGUREUNBLOCK;
                node.heuristicsKey = ComputeHeuristicsKey(node);
                break;
            }
        }
    }
}

// The test on the node itself, Black to move; the caller restores it.
template <int Rung>
bool AreRepliesAnsweredWithKingOn(TChessboard& node, Square target, const TSeaSnakeRecord& record,
    TSquareList* kingSquares)
{
    // Put the white king on the target.
    PutWhiteKingOn(node, target);

    // Where the sea-snake piece stands now.
    const Square snake = (record.squares[0] & 0x80) ? kNoSquare : LocateSeaSnakePiece(node, record);

    // Every reply must be answered.
    const TSquareList& others = node.analysisData->m_SeaSnakeSquareList;
    TMove replies[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(node, replies);
    for (int i = 0; i < count; ++i) {
        TMove reply = replies[i];
        const PieceCode mover = node.squares[reply.from];
        if (reply.from == snake || (mover & KIND_MASK) == KIND_PAWN)
            continue;
        if (others.Contains(reply.from))
            return true;
        TChessboard& child = ProbeChildSlot(node);
        const uint8_t made = MakeBlackMove(child, reply);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return false;
        if (IsMateInOne(child))
            continue;
        // Rung 0 asks the strongest bounded probe with and without a snake piece.
        constexpr int plain = Rung == 0 ? 1 : Rung;
        constexpr int withSnake = Rung == 0 ? 1 : Rung + 1;
        const bool answered = snake == kNoSquare ? IsReplyAnswered<plain>(child, reply, kingSquares, record)
                                                 : IsReplyAnswered<withSnake>(child, reply, kingSquares, record);
        if (!answered)
            return false;
    }
    return true;
}

}  // namespace

void PutWhiteKingOn(TChessboard& node, Square target)
{
    TakeOffPiece(node, target);
    node.squares[node.WhiteKingSquare()] = 0;
    node.squares[target] = WHITE_KING;
    node.whiteKingFile = FileOf(target);
    node.whiteKingRank = RankOf(target);

    // A piece that now reaches the Black king gives check; the mark of a pinned one is dropped so
    // that the check code stays a square.
    uint8_t reaching[kMaxReachEntries];
    if (CollectWhitePiecesAndKingReachingMarkPinned(node, node.blackKingFile, node.blackKingRank, reaching) > 0)
        node.blackKingCheck = reaching[0] & ReachSquareMask;
}

template <int Rung>
bool ProbeWithWhiteKingOnAs(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record,
    TSquareList* kingSquares, uint8_t mode, uint8_t* outFlag)
{
    static_assert(Rung >= 0 && Rung <= 4);
    assert(IsOnBoard(file, rank));

    // White to move: White passes, and the probe answers for the position after the pass.
    if (node.IsWhiteToMove()) {
        TChessboard& pass = ProbeChildSlot(node);
        const Square king = node.WhiteKingSquare();
        pass.halfMovesLeft = static_cast<uint16_t>(node.halfMovesLeft - 1);
        pass.lastMove.from = pass.lastMove.to = king;
        pass.lastMove.flags = 0;
        node.analysisData->m_ausPlyValue[node.halfMovesLeft] = 0;
        pass.whiteKingCheck = pass.blackKingCheck = kNoCheck;
        return ProbeWithWhiteKingOnAs<Rung>(pass, file, rank, record, kingSquares, mode, outFlag);
    }

    // A Black reply and White's answer need two half-moves.
    bool answer = false;
    if (node.halfMovesLeft >= 2) {
        const TChessboard saved = node;
        answer = AreRepliesAnsweredWithKingOn<Rung>(node, MakeSquare(file, rank), record, kingSquares);
        node = saved;
    }
    if (mode == 0)
        return answer;
    if (answer && outFlag)
        *outFlag = 1;
    return false;
}

template bool ProbeWithWhiteKingOnAs<0>(TChessboard&, int, int, const TSeaSnakeRecord&, TSquareList*, uint8_t,
    uint8_t*);
template bool ProbeWithWhiteKingOnAs<1>(TChessboard&, int, int, const TSeaSnakeRecord&, TSquareList*, uint8_t,
    uint8_t*);
template bool ProbeWithWhiteKingOnAs<2>(TChessboard&, int, int, const TSeaSnakeRecord&, TSquareList*, uint8_t,
    uint8_t*);
template bool ProbeWithWhiteKingOnAs<3>(TChessboard&, int, int, const TSeaSnakeRecord&, TSquareList*, uint8_t,
    uint8_t*);
template bool ProbeWithWhiteKingOnAs<4>(TChessboard&, int, int, const TSeaSnakeRecord&, TSquareList*, uint8_t,
    uint8_t*);
