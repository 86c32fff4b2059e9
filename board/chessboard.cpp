/*
 * Sets up, copies and fills a position record, and keeps the data derived from its squares in step
 * with them. PutPiece stores a code and updates the matching count or king coordinates; for white
 * officers it also notes the square, but only while officerSquaresKept is set. A new board starts
 * with that flag at 0, so pieces are merely counted until RebuildWhitePieceSquares scans the board
 * and sets it. PieceCountKey works from the counts alone.
 */
#include "board/chessboard.h"

#include <cstring>

#include "threads/thread_analysis_data.h"

PieceCode PieceCodeOfLetter[256];
char LetterOfPieceCode[256];

namespace {

// Fills the tables before main() so no caller depends on start-up order.
struct PieceTablesInit {
    PieceTablesInit() { InitPieceTables(); }
} g_pieceTablesInit;

}  // namespace

TChessboard::TChessboard(bool withOwnData)
{
    std::memset(squares, 0, sizeof squares);
    problem = nullptr;
    std::memset(blockedFigures, kNoSquare, sizeof blockedFigures);
    parent = nullptr;
    analysisData = nullptr;
    lastMove = TMove{};
    halfMovesLeft = 0;
    taskHalfMoves = 0;
    heuristics = 0;
    heuristicsKey = 0;
    stateFlags = SF_WHITEMARKEDLINE;
    colourMode = 0;
    relaxationStage = 1;
    whiteKingFile = whiteKingRank = kNoCoordinate;
    blackKingFile = blackKingRank = kNoCoordinate;
    whiteKingCheck = blackKingCheck = kNoCheck;
    whiteQueenCount = blackQueenCount = whiteRookCount = blackRookCount = 0;
    whiteBishopCount = blackBishopCount = whiteKnightCount = blackKnightCount = 0;
    whitePawnCount = blackPawnCount = 0;
    std::memset(whiteRookSquares, kNoSquare, sizeof whiteRookSquares);
    std::memset(whiteBishopSquares, kNoSquare, sizeof whiteBishopSquares);
    std::memset(whiteKnightSquares, kNoSquare, sizeof whiteKnightSquares);
    whiteQueenSquare = kNoSquare;
    officerSquaresKept = 0;
    if (withOwnData)
        analysisData = new TThreadAnalysisData(this);
}

// Analysis data this board already held is not freed here, so release it before the call.
void TChessboard::CopyFrom(const TChessboard& source)
{
    *this = source;
    // The assignment has just copied the source's pointer. Clearing it first means that a throw
    // from Clone does not leave two boards holding, and later deleting, the same object.
    analysisData = nullptr;
    analysisData = source.analysisData->Clone(this);
}

void TChessboard::ReleaseAnalysisData()
{
    delete analysisData;
    analysisData = nullptr;
}

void PutPiece(TChessboard& board, Square square, PieceCode code)
{
    board.squares[square] = code;
    // A piece beyond the kept slots invalidates the kept squares: later tests trust them.
    auto keep = [&](uint8_t& count, uint8_t* slots) {
        // The count before the new piece picks the slot: the first rook goes to slot 0, the second
        // to slot 1. A third finds no slot and clears the flag, which drops the kept squares of
        // all white officers, not just the rooks.
        if (count < 2) {
            if (board.officerSquaresKept)
                slots[count] = square;
        } else {
            board.officerSquaresKept = 0;
        }
        ++count;
    };
    switch (code) {
    case WHITE_QUEEN:
        if (board.whiteQueenCount == 0) {
            if (board.officerSquaresKept)
                board.whiteQueenSquare = square;
        } else {
            // The queen has a single slot, so the second queen already invalidates the set.
            board.officerSquaresKept = 0;
        }
        ++board.whiteQueenCount;
        break;
    case WHITE_ROOK: keep(board.whiteRookCount, board.whiteRookSquares); break;
    case WHITE_BISHOP: keep(board.whiteBishopCount, board.whiteBishopSquares); break;
    case WHITE_KNIGHT: keep(board.whiteKnightCount, board.whiteKnightSquares); break;
    case WHITE_PAWN: ++board.whitePawnCount; break;
    case BLACK_PAWN: ++board.blackPawnCount; break;
    case BLACK_BISHOP: ++board.blackBishopCount; break;
    case BLACK_ROOK: ++board.blackRookCount; break;
    case BLACK_QUEEN: ++board.blackQueenCount; break;
    case BLACK_KNIGHT: ++board.blackKnightCount; break;
    case WHITE_KING:
        board.whiteKingFile = FileOf(square);
        board.whiteKingRank = RankOf(square);
        break;
    case BLACK_KING:
        board.blackKingFile = FileOf(square);
        board.blackKingRank = RankOf(square);
        break;
    // Any other code, 0 included, is stored on the square but changes no count.
    default: break;
    }
}

void RebuildWhitePieceSquares(TChessboard& board)
{
    if (board.whiteQueenCount != 0)
        board.whiteQueenSquare = FirstSquareOf(board, WHITE_QUEEN);
    auto rebuild = [&](PieceCode code, uint8_t count, uint8_t* slots) {
        // The slots keep their old content when the count is 0, so readers must look at the count
        // first.
        if (count == 0)
            return;
        slots[0] = FirstSquareOf(board, code);
        // The second search starts one past the first hit: with rooks on squares 0 and 7, slot 0
        // gets 0 and the search from 1 finds 7.
        if (count > 1)
            slots[1] = slots[0] == kNoSquare ? kNoSquare : FirstSquareOf(board, code, slots[0] + 1);
    };
    rebuild(WHITE_ROOK, board.whiteRookCount, board.whiteRookSquares);
    rebuild(WHITE_BISHOP, board.whiteBishopCount, board.whiteBishopSquares);
    rebuild(WHITE_KNIGHT, board.whiteKnightCount, board.whiteKnightSquares);
    board.officerSquaresKept = 1;
}

uint64_t PieceCountKey(const TChessboard& board)
{
    // Counts in key order, each with its digit 1..10.
    const uint8_t counts[10] = {board.whiteQueenCount, board.whiteRookCount, board.whiteBishopCount,
        board.whiteKnightCount, board.whitePawnCount, board.blackQueenCount, board.blackRookCount,
        board.blackBishopCount, board.blackKnightCount, board.blackPawnCount};
    uint8_t total = 0;
    for (uint8_t c : counts)
        total = static_cast<uint8_t>(total + c);
    // Bare kings also give 0, so that result alone does not mean too many men.
    if (total > 5)
        return 0;
    uint64_t key = 0;
    // One hex digit per man, in fixed order, so equal material gives equal keys. A white queen (1)
    // and a black rook (7) give 0x17 = 23, returned as 46.
    for (int digit = 1; digit <= 10; ++digit)
        for (uint8_t i = 0; i < counts[digit - 1]; ++i)
            key = (key << 4) + static_cast<uint64_t>(digit);
    return key * 2;
}

void InitPieceTables()
{
    std::memset(PieceCodeOfLetter, 0, sizeof PieceCodeOfLetter);
    const struct {
        char letter;
        PieceCode code;
    } letters[] = {{'K', WHITE_KING}, {'Q', WHITE_QUEEN}, {'R', WHITE_ROOK}, {'B', WHITE_BISHOP}, {'N', WHITE_KNIGHT},
        {'P', WHITE_PAWN}, {'k', BLACK_KING}, {'q', BLACK_QUEEN}, {'r', BLACK_ROOK}, {'b', BLACK_BISHOP},
        {'n', BLACK_KNIGHT}, {'p', BLACK_PAWN}};
    for (const auto& l : letters)
        PieceCodeOfLetter[static_cast<uint8_t>(l.letter)] = l.code;

    // All 256 codes get a letter, so any byte can index the table. The low six bits choose the
    // kind and the colour bit the case; an unknown kind becomes E or e, letters that the other
    // table maps back to 0.
    for (int code = 0; code < 256; ++code) {
        char upper;
        switch (code & 0x3F) {
        case KIND_KING: upper = 'K'; break;
        case KIND_PAWN: upper = 'P'; break;
        case KIND_BISHOP: upper = 'B'; break;
        case KIND_ROOK: upper = 'R'; break;
        case KIND_QUEEN: upper = 'Q'; break;
        case KIND_KNIGHT: upper = 'N'; break;
        default: upper = 'E'; break;
        }
        LetterOfPieceCode[code] = (code & COLOUR_BLACK) ? static_cast<char>(upper - 'A' + 'a') : upper;
    }
}
