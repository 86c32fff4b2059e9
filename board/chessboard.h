#pragma once
// TChessboard: one position together with the state of the line that led to it.
//
// Every search node is a TChessboard. A line of play is a chain of nodes linked by `parent`;
// a child is a plain copy of its parent in the thread's node stack, changed by a make-move
// routine. Nothing is ever undone. The record therefore stays trivially copyable: the
// ownership of `analysisData` lives in explicit operations and in TOwnedChessboard, not in
// the record's copy constructor or destructor.

#include <cstdint>
#include <exception>
#include <string>
#include <type_traits>

#include "board/types.h"

class TChessProblem;
class TThreadAnalysisData;

struct TChessboard {
    uint8_t squares[64];
    TChessProblem* problem;
    uint8_t blockedFigures[8];  // squares of tracked black figures; 255 = empty slot
    TChessboard* parent;
    TThreadAnalysisData* analysisData;
    TMove lastMove;
    uint16_t halfMovesLeft;  // odd: White to move
    uint16_t taskHalfMoves;
    uint32_t heuristics;  // SH_ bits
    int32_t heuristicsKey;
    uint32_t stateFlags;  // SF_ bits
    uint8_t colourMode;   // CM_ bits
    uint8_t relaxationStage;
    uint8_t whiteKingFile;
    uint8_t whiteKingRank;
    uint8_t blackKingFile;
    uint8_t blackKingRank;
    uint8_t whiteKingCheck;  // check code, see IsCheckCode
    uint8_t blackKingCheck;
    uint8_t whiteQueenCount;
    uint8_t blackQueenCount;
    uint8_t whiteRookCount;
    uint8_t blackRookCount;
    uint8_t whiteBishopCount;
    uint8_t blackBishopCount;
    uint8_t whiteKnightCount;
    uint8_t blackKnightCount;
    uint8_t whitePawnCount;
    uint8_t blackPawnCount;
    uint8_t whiteRookSquares[2];
    uint8_t whiteBishopSquares[2];
    uint8_t whiteKnightSquares[2];
    uint8_t whiteQueenSquare;
    uint8_t officerSquaresKept;  // non-zero: the white officer squares above are valid

    // Leaves every field undefined; node slots are filled by copying.
    TChessboard() = default;
    // A fresh board: no kings, empty squares, only SF_WHITEMARKEDLINE set. With `withOwnData`
    // it gets new analysis data, which the caller must free with ReleaseAnalysisData
    // (TOwnedChessboard does both).
    explicit TChessboard(bool withOwnData);

    // Copies every field of `source`, then gives this board a clone of the source's analysis
    // data made for it. The source must hold analysis data. Free it with ReleaseAnalysisData.
    void CopyFrom(const TChessboard& source);
    // Destroys the analysis data this board owns and clears the pointer.
    void ReleaseAnalysisData();

    Square WhiteKingSquare() const { return MakeSquare(whiteKingFile, whiteKingRank); }
    Square BlackKingSquare() const { return MakeSquare(blackKingFile, blackKingRank); }
    bool IsWhiteToMove() const { return (halfMovesLeft & 1) != 0; }
    uint8_t BlackKingEdgeDistance() const
    {
        return static_cast<uint8_t>((stateFlags & SF_BLACKKINGEDGEDISTANCE) >> SF_BLACKKINGEDGEDISTANCE_SHIFT);
    }
};
static_assert(std::is_trivially_copyable_v<TChessboard>);
static_assert(sizeof(TChessboard) == 144, "the node record is 144 bytes");

// The first square from `from` upward (a1 = 0 first) that holds `code`; kNoSquare when none does.
inline Square FirstSquareOf(const TChessboard& b, PieceCode code, int from = 0)
{
    for (int s = from; s < 64; ++s)
        if (b.squares[s] == code)
            return static_cast<Square>(s);
    return kNoSquare;
}
// The white queen's square: the kept square while it still holds the queen, else the first white
// queen from a1; kNoSquare when there is none.
inline Square WhiteQueenSquare(const TChessboard& b)
{
    if (b.officerSquaresKept && b.whiteQueenSquare < 64 && b.squares[b.whiteQueenSquare] == WHITE_QUEEN)
        return b.whiteQueenSquare;
    return FirstSquareOf(b, WHITE_QUEEN);
}

// The node stands at the root of its line: all of the task's half-moves are left.
inline bool IsTaskRoot(const TChessboard& b) { return b.halfMovesLeft == b.taskHalfMoves; }
// The king of one side is in check.
inline bool IsWhiteInCheck(const TChessboard& b) { return IsCheckCode(b.whiteKingCheck); }
inline bool IsBlackInCheck(const TChessboard& b) { return IsCheckCode(b.blackKingCheck); }
// The node's heuristic set holds any of the SH_ bits of `bits`.
inline bool HasHeuristic(const TChessboard& b, uint32_t bits) { return (b.heuristics & bits) != 0; }

// The code on (file, rank), any ints; 0 off the board.
inline PieceCode CodeAt(const TChessboard& b, int file, int rank)
{
    return IsOnBoard(file, rank) ? b.squares[MakeSquare(file, rank)] : PieceCode{0};
}
// A white pawn, respectively a black pawn (fixed or not), stands on (file, rank), any ints.
inline bool IsWhitePawnOn(const TChessboard& b, int file, int rank) { return CodeAt(b, file, rank) == WHITE_PAWN; }
inline bool IsBlackPawnOn(const TChessboard& b, int file, int rank) { return IsBlackPawnCode(CodeAt(b, file, rank)); }
// A black man may step onto (file, rank): the square is on the board and holds no black piece.
inline bool CanBlackEnter(const TChessboard& b, int file, int rank)
{
    return IsOnBoard(file, rank) && !IsBlackPiece(b.squares[MakeSquare(file, rank)]);
}
// (file, rank) is shut for a black man: off the board, or another black man than the king stands
// there.
inline bool IsShutForBlack(const TChessboard& b, int file, int rank)
{
    return !IsOnBoard(file, rank) || IsBlackMan(b.squares[MakeSquare(file, rank)]);
}

// King steps between the kings, and from the black king to a square.
inline int KingsDistance(const TChessboard& b)
{
    return KingDistance(b.whiteKingFile, b.whiteKingRank, b.blackKingFile, b.blackKingRank);
}
inline int BlackKingDistance(const TChessboard& b, int file, int rank)
{
    return KingDistance(b.blackKingFile, b.blackKingRank, file, rank);
}
inline int BlackKingDistance(const TChessboard& b, Square s) { return BlackKingDistance(b, FileOf(s), RankOf(s)); }
inline bool IsBlackKingInCorner(const TChessboard& b) { return IsCorner(b.blackKingFile, b.blackKingRank); }

// The node `steps` moves up its line (0: the node itself); null when the line is shorter.
inline const TChessboard* AncestorOf(const TChessboard& b, int steps)
{
    const TChessboard* node = &b;
    for (int i = 0; i < steps && node; ++i)
        node = node->parent;
    return node;
}
// A move of the line, the node's own last move included, ended on `square`.
inline bool IsLineMoveTarget(const TChessboard& b, Square square)
{
    for (const TChessboard* node = &b; node->parent; node = node->parent)
        if (node->lastMove.to == square)
            return true;
    return false;
}
// The kept squares of a white rook, bishop or knight code; null for any other code.
inline uint8_t* KeptSquaresOf(TChessboard& b, PieceCode code)
{
    switch (code) {
    case WHITE_ROOK: return b.whiteRookSquares;
    case WHITE_BISHOP: return b.whiteBishopSquares;
    case WHITE_KNIGHT: return b.whiteKnightSquares;
    default: return nullptr;
    }
}

// Officers (queens, rooks, bishops, knights) of one side.
inline int WhiteOfficers(const TChessboard& b)
{
    return b.whiteQueenCount + b.whiteRookCount + b.whiteBishopCount + b.whiteKnightCount;
}
inline int BlackOfficers(const TChessboard& b)
{
    return b.blackQueenCount + b.blackRookCount + b.blackBishopCount + b.blackKnightCount;
}
// Queens and rooks of White; neither side has a queen or a rook.
inline int WhiteHeavyPieces(const TChessboard& b) { return b.whiteQueenCount + b.whiteRookCount; }
inline bool HasNoHeavyPieces(const TChessboard& b)
{
    return WhiteHeavyPieces(b) + b.blackQueenCount + b.blackRookCount == 0;
}
// The men of both sides by their counts, the kings left out.
inline int MenBesideKings(const TChessboard& b)
{
    return b.whiteQueenCount + b.whiteRookCount + b.whiteBishopCount + b.whiteKnightCount + b.whitePawnCount +
        b.blackQueenCount + b.blackRookCount + b.blackBishopCount + b.blackKnightCount + b.blackPawnCount;
}
// All men of both sides by their counts, the two kings counted.
inline int MenOnBoard(const TChessboard& b) { return 2 + MenBesideKings(b); }
// The occupied squares, the kings' included.
inline int CountOccupiedSquares(const TChessboard& b)
{
    int men = 0;
    for (const PieceCode c : b.squares)
        men += c != 0;
    return men;
}
// Material of one side in pawns: queen 9, rook 5, bishop and knight 3, pawn 1.
inline int WhiteMaterial(const TChessboard& b)
{
    return 9 * b.whiteQueenCount + 5 * b.whiteRookCount + 3 * (b.whiteBishopCount + b.whiteKnightCount) +
        b.whitePawnCount;
}
inline int BlackMaterial(const TChessboard& b)
{
    return 9 * b.blackQueenCount + 5 * b.blackRookCount + 3 * (b.blackBishopCount + b.blackKnightCount) +
        b.blackPawnCount;
}

// A board that owns its analysis data: the copy gets a clone of its own, destruction frees it.
// It cannot move, since the analysis data points back at the board as its root node.
class TOwnedChessboard {
public:
    TOwnedChessboard() : m_brdBoard(true) {}
    TOwnedChessboard(const TOwnedChessboard& other) { m_brdBoard.CopyFrom(other.m_brdBoard); }
    explicit TOwnedChessboard(const TChessboard& source) { m_brdBoard.CopyFrom(source); }
    TOwnedChessboard& operator=(const TOwnedChessboard&) = delete;
    ~TOwnedChessboard() { m_brdBoard.ReleaseAnalysisData(); }

    TChessboard& operator*() { return m_brdBoard; }
    const TChessboard& operator*() const { return m_brdBoard; }
    TChessboard* operator->() { return &m_brdBoard; }
    const TChessboard* operator->() const { return &m_brdBoard; }
    TChessboard* get() { return &m_brdBoard; }
    const TChessboard* get() const { return &m_brdBoard; }

private:
    TChessboard m_brdBoard;
};

// Stores the code and updates the counts, king coordinates and kept officer squares for it.
// What stood on the square before is the caller's business.
void PutPiece(TChessboard& board, Square square, PieceCode code);
// Recomputes the white officer squares from `squares`; sets officerSquaresKept.
void RebuildWhitePieceSquares(TChessboard& board);
// Material key of the position for the global registers; 0 with more than five men besides the kings.
uint64_t PieceCountKey(const TChessboard& board);

// Letter tables of the text formats, filled once at start-up.
extern PieceCode PieceCodeOfLetter[256];
extern char LetterOfPieceCode[256];
void InitPieceTables();

// The exception of the chess code. Catch sites read Message().
class ChessException : public std::exception {
public:
    explicit ChessException(const char* text) : m_wsText(text) {}
    explicit ChessException(std::string text) : m_wsText(std::move(text)) {}
    const std::string& Message() const { return m_wsText; }
    const char* what() const noexcept override { return m_wsText.c_str(); }

private:
    std::string m_wsText;
};

// The exception of the position identifier and of the root-move score look-up: a fixed English
// message. It is neither a ChessException nor a std::exception on purpose: the catch sites that
// tell chess errors and standard errors apart see it as a third kind, and every other catch site
// reaches its catch-all handler with it. Catch sites read Message().
class MessageException {
public:
    explicit MessageException(const char* text) : m_wsText(text) {}
    const std::string& Message() const { return m_wsText; }

private:
    std::string m_wsText;
};
