/*
 * Names, keys and indexes positions in which some men are fixed on given squares and the others
 * roam. CustomTypeKey and CustomPositionTypeName describe a board, ParseCustomTypeName turns a
 * name into letters and fixed men, and PositionIndexCustom and IndexToPositionCustom convert
 * between a board and a mixed-radix number with one digit per letter. Unfixed black pawns are
 * taken file by file from the top rank down, and name, key and index must agree on that order,
 * since it decides which pawn belongs to which letter. The register is only read.
 */
#include "globreg/custom_type.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "board/chessboard.h"
#include "globreg/global_register.h"

namespace {

// Marks a square without a number in a register's numbering; it lies above the 64 possible
// numbers.
constexpr uint8_t kNoNumber = 255;

bool Has(uint64_t mask, unsigned s) { return (mask >> s) & 1; }

// The kinds of the name's first group and of its "+" groups, in name order.
constexpr PieceCode kUnfixedKinds[] = {WHITE_KING, WHITE_QUEEN, WHITE_ROOK, WHITE_BISHOP, WHITE_KNIGHT, WHITE_PAWN,
    BLACK_KING, BLACK_QUEEN, BLACK_ROOK, BLACK_BISHOP, BLACK_KNIGHT};
// Includes the black pawn, which kUnfixedKinds leaves out because unfixed black pawns are written
// in a pass of their own.
constexpr PieceCode kFixedKinds[] = {WHITE_KING, WHITE_QUEEN, WHITE_ROOK, WHITE_BISHOP, WHITE_KNIGHT, WHITE_PAWN,
    BLACK_KING, BLACK_QUEEN, BLACK_ROOK, BLACK_BISHOP, BLACK_KNIGHT, BLACK_PAWN};

// The men the key lists one by one after the White king, each with its digit when unfixed.
struct TKeyKind {
    PieceCode code;
    // Below 16, so that it enters the key as one base-16 digit.
    uint8_t digit;
};
constexpr TKeyKind kKeyKinds[] = {{WHITE_QUEEN, 3}, {WHITE_ROOK, 4}, {WHITE_BISHOP, 5}, {WHITE_KNIGHT, 6},
    {WHITE_PAWN, 7}, {BLACK_QUEEN, 9}, {BLACK_ROOK, 10}, {BLACK_BISHOP, 11}, {BLACK_KNIGHT, 12}};

// v = v * m + a, false when it leaves 64 bits.
bool MulAdd(uint64_t& v, uint64_t m, uint64_t a)
{
    // The builtins store the wrapped value even on overflow, so v is useless after a false return.
    return !__builtin_mul_overflow(v, m, &v) && !__builtin_add_overflow(v, a, &v);
}

// v = ((v << 7) | tag | file) * 9 + rank: a square the key names, false when it overflows.
bool AppendSquare(uint64_t& v, uint64_t tag, unsigned file, uint64_t rank)
{
    // The shift would drop high bits without notice, so they are tested first. With v = 1, tag 8
    // and e4 (file 4, rank 3), the result is (128 + 8 + 4) * 9 + 3 = 1263.
    if (v > (UINT64_MAX >> 7))
        return false;
    v = (v << 7) | tag | file;
    return MulAdd(v, 9, rank);
}

// 1 plus the squares T - 8, T - 16, ... above square 0 that come before the first fixed one.
uint8_t SegmentLength(Square top, uint64_t fixedSquares)
{
    // For top d6 (43) with d3 (19) fixed, the squares 43, 35 and 27 count, so the length is 3.
    uint8_t length = 1;
    for (int s = top - 8; s > 0 && !Has(fixedSquares, static_cast<unsigned>(s)); s -= 8)
        ++length;
    return length;
}

bool IsFileLetter(char c) { return c >= 'a' && c <= 'h'; }
bool IsRankDigit(char c) { return c >= '1' && c <= '8'; }

void AppendSquareName(std::string& out, Square s)
{
    out += static_cast<char>('a' + FileOf(s));
    out += static_cast<char>('1' + RankOf(s));
}

}  // namespace

uint64_t SquareMask(const std::set<uint8_t>& squares)
{
    uint64_t mask = 0;
    // Values from 64 up are skipped, because shifting a 64-bit value that far is undefined.
    for (uint8_t s : squares)
        if (s < 64)
            mask |= uint64_t(1) << s;
    return mask;
}

uint64_t SquareMask(const uint8_t* squares, uint8_t count)
{
    uint64_t mask = 0;
    for (uint8_t i = 0; i < count; ++i)
        if (squares[i] < 64)
            mask |= uint64_t(1) << squares[i];
    return mask;
}

// Climbs from the pawn's square towards rank 7 and claims the square where it stops. One visited
// mask, zero at the start, must serve all pawns of a board, taken top down on each file: with
// nothing fixed, a pawn on e6 claims e7, and one on e4 then stops at e6.
uint8_t UnfixedBlackPawnTopRank(Square square, const TChessboard& board, uint64_t fixedSquares, uint64_t& visited)
{
    unsigned s = square;
    while (RankOf(static_cast<Square>(s)) < 6) {
        const unsigned above = s + 8;
        if (Has(fixedSquares, above))
            break;
        const unsigned file = FileOf(static_cast<Square>(s));
        // A black pawn on above attacks both neighbours of s, so a fixed man there that is not
        // black ends the climb.
        if (file > 0 && Has(fixedSquares, s - 1) && !IsBlackPiece(board.squares[s - 1]))
            break;
        if (file < 7 && Has(fixedSquares, s + 1) && !IsBlackPiece(board.squares[s + 1]))
            break;
        if (Has(visited, above))
            break;
        s = above;
    }
    visited |= uint64_t(1) << s;
    return RankOf(static_cast<Square>(s));
}

uint64_t CustomTypeKey(const TChessboard& board, uint64_t fixedSquares, uint64_t secondSquares)
{
    int men = 0;
    for (const PieceCode code : board.squares)
        men += code != 0 ? 1 : 0;
    const int fixedCount = std::popcount(fixedSquares);
    if (men - fixedCount > kMaxUnfixedMen)
        return 0;
    // Has shifts by the king's square, so the square must be on the board.
    if (board.whiteKingFile > 7 || board.whiteKingRank > 7)
        return 0;

    // Every step checks for overflow: a wrapped key could name another type's register.
    uint64_t v = static_cast<uint64_t>(fixedCount);
    const Square whiteKing = board.WhiteKingSquare();
    // With three fixed squares, a king fixed on e1 (4) gives 3 * 64 + 4 = 196 and an unfixed one 3
    // * 16 + 2 = 50.
    bool fits = Has(fixedSquares, whiteKing) ? MulAdd(v, 64, whiteKing) : MulAdd(v, 16, 2);
    for (const TKeyKind& kind : kKeyKinds) {
        for (unsigned s = 0; s < 64 && fits; ++s) {
            if (board.squares[s] != kind.code)
                continue;
            if (!Has(fixedSquares, s))
                fits = MulAdd(v, 16, kind.digit);
            else if (Has(secondSquares, s))
                fits = AppendSquare(v, 8, FileOf(static_cast<Square>(s)), RankOf(static_cast<Square>(s)));
        }
    }
    uint64_t visited = 0;
    for (int file = 0; file < 8 && fits; ++file) {
        for (int rank = 7; rank >= 0 && fits; --rank) {
            const Square s = MakeSquare(file, rank);
            if (board.squares[s] != BLACK_PAWN)
                continue;
            if (!Has(fixedSquares, s)) {
                const uint8_t top = UnfixedBlackPawnTopRank(s, board, fixedSquares, visited);
                // The key takes the top of the climb, not the pawn's own square, so boards that
                // differ only in how far the pawn has advanced below that top can share a key.
                fits = AppendSquare(v, 0x68, static_cast<unsigned>(file), top);
            } else if (Has(secondSquares, s)) {
                fits = AppendSquare(v, 8, static_cast<unsigned>(file), static_cast<uint64_t>(rank));
            }
        }
    }
    // The last step makes the key odd, so no valid key equals 0, the value for no key.
    if (!fits || !MulAdd(v, 2, 1))
        return 0;
    return v;
}

std::string CustomPositionTypeName(const TChessboard& board, const std::set<uint8_t>& fixedSquares,
    bool withoutBrackets)
{
    const uint64_t fixed = SquareMask(fixedSquares);
    std::string name;
    for (const PieceCode code : kUnfixedKinds)
        for (unsigned s = 0; s < 64; ++s)
            if (board.squares[s] == code && !Has(fixed, s))
                name += LetterOfPieceCode[code];
    uint64_t visited = 0;
    for (int file = 0; file < 8; ++file) {
        for (int rank = 7; rank >= 0; --rank) {
            const Square s = MakeSquare(file, rank);
            if (board.squares[s] != BLACK_PAWN || Has(fixed, s))
                continue;
            name += 'p';
            // Without brackets the tops are lost: the parser then gives such a pawn all free
            // squares as its range.
            if (withoutBrackets)
                continue;
            // A lone unfixed pawn on e5 with nothing fixed is written p(e7).
            const uint8_t top = UnfixedBlackPawnTopRank(s, board, fixed, visited);
            name += '(';
            AppendSquareName(name, MakeSquare(file, top));
            name += ')';
        }
    }
    for (const PieceCode code : kFixedKinds) {
        bool first = true;
        for (unsigned s = 0; s < 64; ++s) {
            if (board.squares[s] != code || !Has(fixed, s))
                continue;
            if (first) {
                name += '+';
                name += LetterOfPieceCode[code];
                first = false;
            }
            AppendSquareName(name, static_cast<Square>(s));
        }
    }
    return name;
}

// On false the two vectors may hold part of the result, so they are valid only after true.
bool ParseCustomTypeName(const std::string& name, uint64_t fixedSquares, std::vector<TCustomLetter>& letters,
    std::vector<TFixedMan>& fixedMen)
{
    letters.clear();
    fixedMen.clear();
    const uint8_t freeSquares = static_cast<uint8_t>(64 - std::popcount(fixedSquares));
    // Without a '+' find returns npos; the minimum makes the first group the whole name and leaves
    // the second loop empty.
    const size_t plus = std::min(name.find('+'), name.size());
    for (size_t i = 0; i < plus; ++i) {
        const PieceCode code = PieceCodeOfLetter[static_cast<uint8_t>(name[i])];
        if (code == 0)
            return false;
        TCustomLetter letter{code, kNoSquare, 0, freeSquares};
        // Counts the earlier letters of the same kind: the second of two like letters gets ordinal
        // 1, which CustomTypeSquare uses to pick its man.
        for (const TCustomLetter& before : letters)
            letter.ordinal = static_cast<uint8_t>(letter.ordinal + (before.code == code ? 1 : 0));
        if (i + 1 < plus && name[i + 1] == '(') {
            // The length test comes first, so the characters read after it all lie inside the
            // first group.
            if (i + 4 >= plus || code != BLACK_PAWN || !IsFileLetter(name[i + 2]) || !IsRankDigit(name[i + 3]) ||
                name[i + 4] != ')')
                return false;
            letter.top = MakeSquare(name[i + 2] - 'a', name[i + 3] - '1');
            letter.radix = SegmentLength(letter.top, fixedSquares);
            i += 4;
        }
        letters.push_back(letter);
    }
    for (size_t i = plus; i < name.size();) {
        // "+", a letter, then its squares.
        if (name[i] != '+' || i + 1 >= name.size())
            return false;
        const PieceCode code = PieceCodeOfLetter[static_cast<uint8_t>(name[i + 1])];
        if (code == 0)
            return false;
        i += 2;
        bool any = false;
        while (i + 1 < name.size() && IsFileLetter(name[i]) && IsRankDigit(name[i + 1])) {
            fixedMen.push_back({code, MakeSquare(name[i] - 'a', name[i + 1] - '1')});
            i += 2;
            any = true;
        }
        // A kind after '+' needs at least one square.
        if (!any)
            return false;
    }
    return true;
}

Square CustomTypeSquare(const TGlobalRegister& reg, const TChessboard& board, size_t letter)
{
    const TCustomLetter& l = reg.CustomLetters()[letter];
    // Kings are looked up through the board's king fields, not its squares; their square number is
    // left to the caller to check.
    if (l.code == WHITE_KING || l.code == BLACK_KING) {
        const bool white = l.code == WHITE_KING;
        const uint8_t file = white ? board.whiteKingFile : board.blackKingFile;
        const uint8_t rank = white ? board.whiteKingRank : board.blackKingRank;
        return file < 8 && rank < 8 ? MakeSquare(file, rank) : kNoSquare;
    }
    const std::array<uint8_t, 64>& numbers = reg.SquareNumbers();
    unsigned seen = 0;
    if (l.code == BLACK_PAWN) {
        // The same order as in the name, so that ordinal n meets the pawn whose top was written
        // n-th from zero.
        for (int file = 0; file < 8; ++file) {
            for (int rank = 7; rank >= 0; --rank) {
                const Square s = MakeSquare(file, rank);
                // seen rises only when the tests before it hold, so men on unnumbered squares use
                // up no ordinal.
                if (board.squares[s] == BLACK_PAWN && numbers[s] != kNoNumber && seen++ == l.ordinal)
                    return s;
            }
        }
        return kNoSquare;
    }
    for (unsigned s = 0; s < 64; ++s)
        if (board.squares[s] == l.code && numbers[s] != kNoNumber && seen++ == l.ordinal)
            return static_cast<Square>(s);
    return kNoSquare;
}

uint64_t PositionIndexCustom(const TGlobalRegister& reg, const TChessboard& board)
{
    const std::vector<TCustomLetter>& letters = reg.CustomLetters();
    const std::array<uint8_t, 64>& numbers = reg.SquareNumbers();
    uint64_t index = 0;
    for (size_t i = 0; i < letters.size(); ++i) {
        const TCustomLetter& l = letters[i];
        const Square s = CustomTypeSquare(reg, board, i);
        if (s == kNoSquare || numbers[s] == kNoNumber)
            return kNoPositionIndex;
        uint64_t digit = numbers[s];
        if (l.top != kNoSquare) {
            // A pawn of the segment: how far it stands below the segment's top.
            if (FileOf(s) != FileOf(l.top) || s > l.top || (l.top - s) / 8 >= l.radix)
                return kNoPositionIndex;
            // From top e7 (52) a pawn on e5 (36) gives digit 2. The test above keeps the digit
            // below the radix, as a larger one would spill into the letter before.
            digit = static_cast<uint64_t>((l.top - s) / 8);
        }
        // The first letter is the most significant digit: with radix 62 twice, the digits 5 and 7
        // give 5 * 62 + 7 = 317.
        index = index * l.radix + digit;
    }
    return index;
}

bool PlaceFixedPieces(const TGlobalRegister& reg, TChessboard& board, uint64_t& usedSquares)
{
    for (const TFixedMan& man : reg.FixedMen()) {
        // Fails when a roaming man, or another fixed man, already holds the square.
        if (Has(usedSquares, man.square))
            return false;
        usedSquares |= uint64_t(1) << man.square;
        board.squares[man.square] = man.code;
        // The king fields must follow the squares, because CustomTypeSquare finds kings through
        // them.
        if (man.code == WHITE_KING) {
            board.whiteKingFile = FileOf(man.square);
            board.whiteKingRank = RankOf(man.square);
        } else if (man.code == BLACK_KING) {
            board.blackKingFile = FileOf(man.square);
            board.blackKingRank = RankOf(man.square);
        }
    }
    return true;
}

// Undoes PositionIndexCustom, and leaves the board partly filled on false. Two like letters with
// their digits swapped give the same board, for which PositionIndexCustom returns just one index.
bool IndexToPositionCustom(const TGlobalRegister& reg, uint64_t index, TChessboard& board)
{
    std::memset(board.squares, 0, sizeof board.squares);
    const std::vector<TCustomLetter>& letters = reg.CustomLetters();
    const std::array<uint8_t, 64>& squares = reg.NumberedSquares();
    uint64_t used = 0;
    uint64_t rest = index;
    // The last letter is the lowest digit, so the digits come off from the back: 317 with radix 62
    // yields 7, then 5.
    for (size_t i = letters.size(); i-- > 0;) {
        const TCustomLetter& l = letters[i];
        const uint64_t digit = rest % l.radix;
        rest /= l.radix;
        const Square s = l.top != kNoSquare ? static_cast<Square>(l.top - 8 * digit) : squares[digit];
        // The range test comes first because Has shifts by s. Two men on one square are no
        // position.
        if (s >= 64 || Has(used, s))
            return false;
        used |= uint64_t(1) << s;
        board.squares[s] = l.code;
        if (l.code == WHITE_KING) {
            board.whiteKingFile = FileOf(s);
            board.whiteKingRank = RankOf(s);
        } else if (l.code == BLACK_KING) {
            board.blackKingFile = FileOf(s);
            board.blackKingRank = RankOf(s);
        }
    }
    // A remainder means the index is not below the product of the radices. The fixed men go on
    // last, so used reveals a roaming man on one of their squares.
    return rest == 0 && PlaceFixedPieces(reg, board, used);
}
