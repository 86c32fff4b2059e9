#pragma once
// Squares, piece codes, moves and the fixed limits every chess routine shares.

#include <cstdint>

using Square = uint8_t;     // rank * 8 + file; a1 = 0, h8 = 63
using PieceCode = uint8_t;  // colour bit | kind; 0 = empty

constexpr Square kNoSquare = 255;
constexpr uint8_t kNoCoordinate = 255;

constexpr uint8_t FileOf(Square s) { return s & 7; }
constexpr uint8_t RankOf(Square s) { return s >> 3; }
constexpr Square MakeSquare(int file, int rank) { return static_cast<Square>(rank * 8 + file); }
constexpr bool IsOnBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

// King steps between two squares (the Chebyshev distance): the larger of the file and the rank
// distance. The (file, rank) form takes any ints, also coordinates off the board.
constexpr int KingDistance(int file1, int rank1, int file2, int rank2)
{
    const int df = file1 > file2 ? file1 - file2 : file2 - file1;
    const int dr = rank1 > rank2 ? rank1 - rank2 : rank2 - rank1;
    return df > dr ? df : dr;
}
constexpr int KingDistance(Square a, Square b) { return KingDistance(FileOf(a), RankOf(a), FileOf(b), RankOf(b)); }

// A square's colour, the parity of file + rank: 0 dark (a1), 1 light (h1).
constexpr int kDarkSquare = 0;
constexpr int kLightSquare = 1;
constexpr int SquareColour(Square s) { return (FileOf(s) + RankOf(s)) & 1; }

// The sign of v: -1, 0 or +1; the step of a line from a coordinate difference.
constexpr int Sign(int v) { return (v > 0) - (v < 0); }

// Edges and corners of the board, by coordinate or square.
constexpr bool IsEdgeLine(int coordinate) { return coordinate == 0 || coordinate == 7; }
constexpr bool IsEdgeSquare(int file, int rank) { return IsEdgeLine(file) || IsEdgeLine(rank); }
constexpr bool IsEdgeSquare(Square s) { return IsEdgeSquare(FileOf(s), RankOf(s)); }
constexpr bool IsCorner(int file, int rank) { return IsEdgeLine(file) && IsEdgeLine(rank); }
constexpr bool IsCorner(Square s) { return IsCorner(FileOf(s), RankOf(s)); }
// Steps from a coordinate (0..7) to the nearer edge of its line: 0, 1, 2, 3, 3, 2, 1, 0.
constexpr int EdgeDistance(int coordinate) { return coordinate < 4 ? coordinate : 7 - coordinate; }

// The two squares share a diagonal, a file or a rank, or any of these lines (a square shares
// its own lines). The (file, rank) forms take any ints.
constexpr bool IsSameDiagonal(int file1, int rank1, int file2, int rank2)
{
    const int df = file1 > file2 ? file1 - file2 : file2 - file1;
    const int dr = rank1 > rank2 ? rank1 - rank2 : rank2 - rank1;
    return df == dr;
}
constexpr bool IsSameDiagonal(Square a, Square b) { return IsSameDiagonal(FileOf(a), RankOf(a), FileOf(b), RankOf(b)); }
constexpr bool IsSameFileOrRank(Square a, Square b) { return FileOf(a) == FileOf(b) || RankOf(a) == RankOf(b); }
constexpr bool IsSameLine(int file1, int rank1, int file2, int rank2)
{
    return file1 == file2 || rank1 == rank2 || IsSameDiagonal(file1, rank1, file2, rank2);
}
constexpr bool IsSameLine(Square a, Square b) { return IsSameLine(FileOf(a), RankOf(a), FileOf(b), RankOf(b)); }
// The square lies on a1-h8 or h1-a8.
constexpr bool IsOnLongDiagonal(Square s) { return FileOf(s) == RankOf(s) || FileOf(s) + RankOf(s) == 7; }
// Steps from one square to the other along files and ranks only: the file and the rank distance
// added.
constexpr int TaxicabDistance(Square a, Square b)
{
    const int df = FileOf(a) > FileOf(b) ? FileOf(a) - FileOf(b) : FileOf(b) - FileOf(a);
    const int dr = RankOf(a) > RankOf(b) ? RankOf(a) - RankOf(b) : RankOf(b) - RankOf(a);
    return df + dr;
}
// The square is one of the first `count` entries of `list`; a list holds 64 squares at most.
constexpr bool IsSquareListed(const uint8_t* list, int count, Square square)
{
    for (int i = 0; i < count && i < 64; ++i)
        if (list[i] == square)
            return true;
    return false;
}

// The two squares touch or are the same square.
constexpr bool IsNextTo(int file1, int rank1, int file2, int rank2)
{
    return KingDistance(file1, rank1, file2, rank2) <= 1;
}
// A knight jumps from one square to the other.
constexpr bool IsKnightJump(int file1, int rank1, int file2, int rank2)
{
    const int df = file1 > file2 ? file1 - file2 : file2 - file1;
    const int dr = rank1 > rank2 ? rank1 - rank2 : rank2 - rank1;
    return df * dr == 2;
}
constexpr bool IsKnightJump(Square a, Square b) { return IsKnightJump(FileOf(a), RankOf(a), FileOf(b), RankOf(b)); }

// Piece kinds (code & 0x1F) and colours. A queen is the bishop bit and the rook bit together.
constexpr uint8_t KIND_KING = 1;
constexpr uint8_t KIND_PAWN = 2;
constexpr uint8_t KIND_BISHOP = 4;
constexpr uint8_t KIND_ROOK = 8;
constexpr uint8_t KIND_QUEEN = 12;
constexpr uint8_t KIND_KNIGHT = 16;
constexpr uint8_t KIND_MASK = 0x1F;
constexpr uint8_t COLOUR_WHITE = 0x40;
constexpr uint8_t COLOUR_BLACK = 0x80;

constexpr PieceCode WHITE_KING = 0x41;
constexpr PieceCode WHITE_PAWN = 0x42;
constexpr PieceCode WHITE_BISHOP = 0x44;
constexpr PieceCode WHITE_ROOK = 0x48;
constexpr PieceCode WHITE_QUEEN = 0x4C;
constexpr PieceCode WHITE_KNIGHT = 0x50;
constexpr PieceCode BLACK_KING = 0x81;
constexpr PieceCode BLACK_PAWN = 0x82;
constexpr PieceCode BLACK_BISHOP = 0x84;
constexpr PieceCode BLACK_ROOK = 0x88;
constexpr PieceCode BLACK_QUEEN = 0x8C;
constexpr PieceCode BLACK_KNIGHT = 0x90;
// A black pawn that may not advance; drawn as a black pawn, skipped by exact-code tests.
constexpr PieceCode BLACK_PAWN_FIXED = 0xA2;

// Line-piece masks: a queen passes both tests of its colour.
constexpr uint8_t WHITE_DIAGONAL_MASK = 0x44;
constexpr uint8_t WHITE_ORTHOGONAL_MASK = 0x48;
constexpr uint8_t BLACK_DIAGONAL_MASK = 0x84;
constexpr uint8_t BLACK_ORTHOGONAL_MASK = 0x88;

constexpr bool IsWhitePiece(PieceCode c) { return (c & COLOUR_WHITE) != 0; }
constexpr bool IsBlackPiece(PieceCode c) { return (c & COLOUR_BLACK) != 0; }
// A bishop, rook, queen or knight of either colour.
constexpr bool IsOfficer(PieceCode c)
{
    const uint8_t kind = c & KIND_MASK;
    return kind == KIND_BISHOP || kind == KIND_ROOK || kind == KIND_QUEEN || kind == KIND_KNIGHT;
}
// A white, respectively black, bishop, rook, queen or knight.
constexpr bool IsWhiteOfficer(PieceCode c) { return IsWhitePiece(c) && IsOfficer(c); }
constexpr bool IsBlackOfficer(PieceCode c) { return IsBlackPiece(c) && IsOfficer(c); }
// A black man other than the king.
constexpr bool IsBlackMan(PieceCode c) { return IsBlackPiece(c) && c != BLACK_KING; }
// A piece of either colour that moves along diagonals (bishop, queen), respectively along files
// and ranks (rook, queen).
constexpr bool IsDiagonalMover(PieceCode c) { return (c & KIND_BISHOP) != 0; }
constexpr bool IsOrthogonalMover(PieceCode c) { return (c & KIND_ROOK) != 0; }
// A black pawn by mask: BLACK_PAWN and the fixed BLACK_PAWN_FIXED alike. Tests that must skip
// the fixed pawn compare with BLACK_PAWN exactly.
constexpr bool IsBlackPawnCode(PieceCode c) { return IsBlackPiece(c) && (c & KIND_MASK) == KIND_PAWN; }
constexpr bool IsWhiteDiagonalPiece(PieceCode c) { return (c & WHITE_DIAGONAL_MASK) == WHITE_DIAGONAL_MASK; }
constexpr bool IsWhiteOrthogonalPiece(PieceCode c) { return (c & WHITE_ORTHOGONAL_MASK) == WHITE_ORTHOGONAL_MASK; }
constexpr bool IsBlackDiagonalPiece(PieceCode c) { return (c & BLACK_DIAGONAL_MASK) == BLACK_DIAGONAL_MASK; }
constexpr bool IsBlackOrthogonalPiece(PieceCode c) { return (c & BLACK_ORTHOGONAL_MASK) == BLACK_ORTHOGONAL_MASK; }

// Piece values indexed by code & 0x1F: king 10, pawn 1, bishop 3, rook 5, queen 9, knight 3.
constexpr uint8_t PieceValue(PieceCode c)
{
    switch (c & KIND_MASK) {
    case KIND_KING: return 10;
    case KIND_PAWN: return 1;
    case KIND_BISHOP: return 3;
    case KIND_ROOK: return 5;
    case KIND_QUEEN: return 9;
    case KIND_KNIGHT: return 3;
    default: return 0;
    }
}

// Check codes of a king: 255 none, 0-63 the single checker's square, 64 two or more.
// Read as a signed byte, negative means "not in check".
constexpr uint8_t kNoCheck = 255;
constexpr uint8_t kDoubleCheck = 64;
constexpr bool IsCheckCode(uint8_t code) { return static_cast<int8_t>(code) >= 0; }

// Answers of the analysis nodes (AnalyzeWhiteToMove, AnalyzeBlackToMove, their twins, the level
// nodes and the Black-reply loops), passed on from node to node. The Black reply-list builders
// (BuildBlackReplyListVerified and its kin) answer a count of replies, or one of the negative
// codes below as a verdict on the White move.
constexpr int8_t kNodeMate = 1;        // mate within the node's half-moves left
constexpr int8_t kNodeNoMate = 0;      // no mate; also the answer after a stop or a steering request
constexpr int8_t kNodeUndecided = -1;  // no mate found, but the search was incomplete: a doubt
// Builder: the heuristics refute the White move; the Black node then answers kNodeNoMate. A Black
// node passes a child's -2 on, and the White node takes it as a no-mate without a doubt.
constexpr int8_t kNodeRefutedByHeuristics = -2;
// This code and every lower one: no mate found, and the verdict depends on a repetition with a
// position above the node (the thread's repetition-horizon entry tells how far up).
constexpr int8_t kNodeRepetition = -3;
constexpr bool IsRepetitionAnswer(int a) { return a <= kNodeRepetition; }
// A reply-list builder's answer is a verdict on the White move, not a count of replies: one of
// the negative codes above (the other builders may also give a per-reply test's negated code).
constexpr bool IsReplyListVerdict(int answer) { return answer < 0; }

// Make-move results.
constexpr uint8_t kMoveRefused = 0;
constexpr uint8_t kMoveMade = 1;
constexpr uint8_t kMoveRefuted = 255;  // a black move that refutes the white line at once

// Move flags: bits 0-4 the promotion kind; marks set by the search.
constexpr uint8_t MOVE_PROMOTION_MASK = 0x1F;
constexpr uint8_t MOVE_BLACK_MARK = 0x20;
constexpr uint8_t MOVE_WHITE_MARK = 0x80;
constexpr uint8_t kDroppedMoveScore = 127;

constexpr int kMaxMoves = 248;       // entries of every move list
constexpr int kNodeStackSize = 600;  // node slots of a thread, one per half-move count
constexpr int kMaxHalfMoves = 599;

// `stateFlags` bits. The make-move routines treat bits 0-15 and 16-31 as two halves.
// The low half holds the word the heuristic set-up answers for the root: each bit is named after
// what the set-up found.
// Root moves under low preliminary scores, or Black's material well ahead.
constexpr uint32_t SF_EARLYROOTMOVES = 0x1;
constexpr uint32_t SF_LONGTASKMARGIN = 0x2;
// Little material: the black king is loose (few defenders, a flight, or a knight-free net).
constexpr uint32_t SF_LOOSEBLACKKING = 0x4;
constexpr uint32_t SF_FEWBLACKNEIGHBOURS = 0x8;
// A lone black bishop against a white bishop of the other colour.
constexpr uint32_t SF_OPPOSITEBISHOPS = 0x10;
// Switches off the mate-in-one test's quick no-mate exits; set when at least 12 pieces, kings
// included, stand at the root.
constexpr uint32_t SF_MANYPIECES = 0x20;
// Two black pawns side by side that no white man stops.
constexpr uint32_t SF_BLACKPAWNPAIR = 0x40;
// White's only man besides the king is one bishop.
constexpr uint32_t SF_LONEWHITEBISHOP = 0x80;
// White's attacking force is small for the material on the board.
constexpr uint32_t SF_SMALLATTACKFORCE = 0x100;
// Set with the problem's safe-mode flag at the root; the pawn replies read it.
constexpr uint32_t SF_SAFEMODE = 0x200;
constexpr uint32_t SF_BAREBLACKKING = 0x400;
constexpr uint32_t SF_GLOBALREGISTER = 0x800;
// No black man can move, White has two officers and a rook or queen.
constexpr uint32_t SF_BLACKMENIMMOBILE = 0x4000;
constexpr uint32_t SF_BLACKPROMOTIONS = 0x30000;
constexpr uint32_t SF_BLACKPROMOTIONS_ONE = 0x10000;
constexpr uint32_t SF_WHITEMARKEDLINE = 0x40000;
constexpr uint32_t SF_BLACKKINGEDGEDISTANCE = 0x180000;
constexpr int SF_BLACKKINGEDGEDISTANCE_SHIFT = 19;
constexpr uint32_t SF_BLACKSAVEDPIECE_A = 0x200000;
constexpr uint32_t SF_BLACKSAVEDPIECE_B = 0x400000;
constexpr uint32_t SF_WHITEQUEENPROMOTED = 0x800000;
constexpr uint32_t SF_BLACKKINGOUTOFBAND = 0x1000000;
// Two white rooks net the black king against a minor piece (set by the white move ordering).
constexpr uint32_t SF_ROOKCORNERNET = 0x2000000;
constexpr uint32_t SF_BAREKINGENDING = 0x4000000;
constexpr uint32_t SF_WRONGROOKPAWN = 0x8000000;
constexpr uint32_t SF_SINGLEQUEENDROPPED = 0x10000000;
// Black took a White officer while SH_DONTLOSEANYFIGURES holds (set by the White-move filters).
constexpr uint32_t SF_OFFICERLOST = 0x20000000;
// Cleared together with SH_KEYFIELD; the white move ordering also uses it to mark a king march.
constexpr uint32_t SF_KEYFIELDPIECE = 0x40000000;
// The band-reset bit, set with a forced answer under SH_DONTLETKINGOUTOFBAND and cleared by the
// next White node's region stage; the heuristics key and the band verdict read it.
constexpr uint32_t SF_BANDRESET = 0x80000000;
constexpr uint32_t SF_LOWER_HALF = 0xFFFF;

// `colourMode` bits.
constexpr uint8_t CM_ONECOLOUR_MASK = 0x03;  // 0 off, 1 WhiteFieldsOnly, 2 BlackFieldsOnly, 3 SeparatedBlackBishop
constexpr uint8_t CM_BLACKCAPTURES_MASK = 0x0C;
constexpr int CM_BLACKCAPTURES_SHIFT = 2;
constexpr uint8_t CM_WHITECAPTURES_MASK = 0x30;
constexpr int CM_WHITECAPTURES_SHIFT = 4;
constexpr uint8_t CM_WHITEFIELDSONLY = 1;
constexpr uint8_t CM_BLACKFIELDSONLY = 2;
constexpr uint8_t CM_SEPARATEDBLACKBISHOP = 3;

// A move: from, to, flags (promotion kind and marks), score.
// The score is the sort key while the move sits in a list; after a make-move it is 1 for an
// en-passant capture and 0 otherwise. Moves are copied and stored as one 32-bit unit.
struct TMove {
    uint8_t from;
    uint8_t to;
    uint8_t flags;
    uint8_t score;

    uint8_t Promotion() const { return flags & MOVE_PROMOTION_MASK; }
    // The score read as a signed byte, as the orderings that keep negative keys use it.
    int8_t SignedScore() const { return static_cast<int8_t>(score); }
    // Same move: from, to and promotion kind agree; marks and score do not count.
    bool Equals(const TMove& other) const
    {
        return from == other.from && to == other.to && Promotion() == other.Promotion();
    }
    bool Differs(const TMove& other) const { return !Equals(other); }
};
static_assert(sizeof(TMove) == 4);

// Some of the first `count` moves of `list` is `move` (TMove::Equals: squares and promotion kind).
inline bool IsMoveListed(const TMove* list, int count, const TMove& move)
{
    for (int i = 0; i < count; ++i)
        if (list[i].Equals(move))
            return true;
    return false;
}

// A square as a (file, rank) byte pair, as the attacker, entering and interposer lists give them.
struct TFileRank {
    uint8_t file;
    uint8_t rank;
};

constexpr TMove MakeMove(Square from, Square to, uint8_t flags = 0, uint8_t score = 0)
{
    return TMove{from, to, flags, score};
}
