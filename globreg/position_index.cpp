#include "globreg/position_index.h"

#include <array>
#include <cstring>
#include <utility>

#include "board/chessboard.h"
#include "globreg/combination_mapping.h"
#include "globreg/custom_type.h"
#include "globreg/global_register.h"

namespace {

// Plain names have at most seven letters (names made from keys).
constexpr size_t kMaxTypeLetters = 8;
constexpr uint64_t kClassesNoPawns = 10;
constexpr uint64_t kClassesWithPawns = 32;
constexpr Square kFirstPawnSquare = 8;
constexpr Square kLastPawnSquare = 55;

// The White king's squares a1, b1, c1, d1, b2, c2, d2, c3, d3, d4 in class order (no pawns).
constexpr Square kKingClassSquares[kClassesNoPawns] = {0, 1, 2, 3, 9, 10, 11, 18, 19, 27};

constexpr std::array<uint8_t, 64> kKingClassOfSquare = [] {
    std::array<uint8_t, 64> classes{};
    classes.fill(255);
    for (uint8_t c = 0; c < kClassesNoPawns; ++c)
        classes[kKingClassSquares[c]] = c;
    return classes;
}();

void SortAscending(Square* squares, unsigned count)
{
    for (unsigned i = 1; i < count; ++i)
        for (unsigned j = i; j > 0 && squares[j - 1] > squares[j]; --j)
            std::swap(squares[j - 1], squares[j]);
}

bool IsPawnSquare(Square s) { return s >= kFirstPawnSquare && s <= kLastPawnSquare; }

}  // namespace

// File mirror, rank mirror, transposition, in that order.
Square SymmetricSquare(Square s, bool mirrorFiles, bool mirrorRanks, bool transpose)
{
    int file = FileOf(s);
    int rank = RankOf(s);
    if (mirrorFiles)
        file = 7 - file;
    if (mirrorRanks)
        rank = 7 - rank;
    if (transpose)
        std::swap(file, rank);
    return MakeSquare(file, rank);
}

template <bool Pawns>
uint64_t PositionIndex(const TGlobalRegister& reg, const TChessboard& board)
{
    if (reg.IsCustom())
        return PositionIndexCustom(reg, board);
    const size_t n = reg.LetterCount();
    const TTypeLetter* letters = reg.Letters();
    if (n > kMaxTypeLetters || board.whiteKingFile > 7 || board.whiteKingRank > 7 || board.blackKingFile > 7 ||
        board.blackKingRank > 7)
        return kNoPositionIndex;

    // Letter i takes the next man of its code in ascending square order, so like men
    // stand in ascending order.
    Square squares[kMaxTypeLetters];
    std::memset(squares, kNoSquare, sizeof squares);
    size_t missing = n;
    for (int s = 0; s < 64 && missing != 0; ++s) {
        const PieceCode code = board.squares[s];
        for (size_t i = 0; i < n; ++i) {
            if (letters[i].code == code && squares[i] == kNoSquare) {
                squares[i] = static_cast<Square>(s);
                --missing;
                break;
            }
        }
    }
    if (missing != 0)
        return kNoPositionIndex;
    Square w = board.WhiteKingSquare();
    Square k = board.BlackKingSquare();

    // Bring the White king into its class squares.
    bool mirrorFiles = FileOf(w) >= 4;
    bool mirrorRanks = false;
    bool transpose = false;
    if constexpr (!Pawns) {
        mirrorRanks = RankOf(w) >= 4;
        const int file = mirrorFiles ? 7 - FileOf(w) : FileOf(w);
        const int rank = mirrorRanks ? 7 - RankOf(w) : RankOf(w);
        transpose = rank > file;
    }
    if (mirrorFiles || mirrorRanks || transpose) {
        w = SymmetricSquare(w, mirrorFiles, mirrorRanks, transpose);
        k = SymmetricSquare(k, mirrorFiles, mirrorRanks, transpose);
        for (size_t i = 0; i < n; ++i)
            squares[i] = SymmetricSquare(squares[i], mirrorFiles, mirrorRanks, transpose);
        // A mapped run is a set and is numbered ascending; a run without a mapping keeps the
        // order its men had.
        for (size_t i = 0; i < n; ++i)
            if (letters[i].runLength >= 2)
                SortAscending(&squares[i], letters[i].runLength);
    }
    const uint64_t kingClass = Pawns ? uint64_t(RankOf(w)) * 4 + FileOf(w) : kKingClassOfSquare[w];

    // The men's components, the first most significant.
    uint64_t h = 0;
    for (size_t i = 0; i < n;) {
        const TTypeLetter& letter = letters[i];
        uint64_t digit;
        if (letter.runLength >= 2) {
            if (letter.pawn)
                for (unsigned j = 0; j < letter.runLength; ++j)
                    if (!IsPawnSquare(squares[i + j]))
                        return kNoPositionIndex;
            digit = letter.mapping->SetToIndex(&squares[i]);
            i += letter.runLength;
        } else {
            digit = squares[i];
            if (Pawns && letter.pawn) {
                if (!IsPawnSquare(squares[i]))
                    return kNoPositionIndex;
                digit -= kFirstPawnSquare;
            }
            ++i;
        }
        h = h * letter.radix + digit;
    }
    return (h * 64 + k) * (Pawns ? kClassesWithPawns : kClassesNoPawns) + kingClass;
}

namespace {

// Walks the men of an index's remainder `rest` (the part above the kings), the components from
// the least significant, a mapped run at once; `visit(square, code)` answers false to stop.
// Answers false when a visit did; `rest` keeps what is left over.
template <bool Pawns, class Visit>
bool ForEachDecodedMan(const TTypeLetter* letters, size_t n, uint64_t& rest, Visit&& visit)
{
    for (size_t end = n; end > 0;) {
        size_t start = end - 1;
        while (start > 0 && letters[start].runLength == 0)
            --start;
        const TTypeLetter& letter = letters[start];
        const uint64_t digit = rest % letter.radix;
        rest /= letter.radix;
        if (letter.runLength >= 2) {
            const unsigned char* set = letter.mapping->IndexToSet(digit);
            const unsigned offset = letter.pawn ? kFirstPawnSquare : 0;
            for (unsigned j = 0; j < letter.runLength; ++j)
                if (!visit(set[j] + offset, letter.code))
                    return false;
        } else {
            const auto s = static_cast<unsigned>(Pawns && letter.pawn ? digit + kFirstPawnSquare : digit);
            if (!visit(s, letter.code))
                return false;
        }
        end = start;
    }
    return true;
}

}  // namespace

template <bool Pawns>
bool IndexToPosition(const TGlobalRegister& reg, uint64_t index, TChessboard& board)
{
    if (reg.IsCustom())
        return IndexToPositionCustom(reg, index, board);
    const size_t n = reg.LetterCount();
    const TTypeLetter* letters = reg.Letters();
    std::memset(board.squares, 0, sizeof board.squares);
    if (n > kMaxTypeLetters)
        return false;

    // The kings.
    const uint64_t classes = Pawns ? kClassesWithPawns : kClassesNoPawns;
    const uint64_t kingClass = index % classes;
    const Square w = Pawns ? static_cast<Square>((kingClass / 4) * 8 + kingClass % 4) : kKingClassSquares[kingClass];
    const Square k = static_cast<Square>((index / classes) % 64);
    uint64_t rest = index / classes / 64;
    if (KingDistance(w, k) < 2)
        return false;
    board.squares[w] = WHITE_KING;
    board.squares[k] = BLACK_KING;
    board.whiteKingFile = FileOf(w);
    board.whiteKingRank = RankOf(w);
    board.blackKingFile = FileOf(k);
    board.blackKingRank = RankOf(k);
    uint64_t used = (uint64_t(1) << w) | (uint64_t(1) << k);
    auto place = [&](unsigned s, PieceCode code) {
        if (used & (uint64_t(1) << s))
            return false;
        // X and x stand for no man: nothing is put down and the square stays free.
        if (code != 0)
            used |= uint64_t(1) << s;
        board.squares[s] = code;
        return true;
    };

    // Place the pawns; nothing may be left over.
    if (!ForEachDecodedMan<Pawns>(letters, n, rest, place))
        return false;
    // What is left over lies beyond the type.
    return rest == 0;
}

namespace {

// Enters a White officer into the board's kept squares: rooks into the first two slots, bishops
// into the next two, knights into the two after them, the queen into the last; a third man of a
// kind overwrites the second slot of its kind.
void KeepOfficerSquare(TChessboard& board, PieceCode code, unsigned square, uint8_t (&seen)[4])
{
    const auto s = static_cast<uint8_t>(square);
    auto keep = [&](uint8_t* slots, uint8_t& count) { slots[count < 2 ? count++ : 1] = s; };
    switch (code) {
    case WHITE_ROOK: keep(board.whiteRookSquares, seen[0]); break;
    case WHITE_BISHOP: keep(board.whiteBishopSquares, seen[1]); break;
    case WHITE_KNIGHT: keep(board.whiteKnightSquares, seen[2]); break;
    case WHITE_QUEEN:
        board.whiteQueenSquare = s;
        ++seen[3];
        break;
    default: break;
    }
}

}  // namespace

template <bool Pawns>
bool IndexToBoard(const TGlobalRegister& reg, uint64_t index, TChessboard& board)
{
    if (!IndexToPosition<Pawns>(reg, index, board))
        return false;
    uint8_t* counts[] = {&board.whiteQueenCount, &board.blackQueenCount, &board.whiteRookCount, &board.blackRookCount,
        &board.whiteBishopCount, &board.blackBishopCount, &board.whiteKnightCount, &board.blackKnightCount,
        &board.whitePawnCount, &board.blackPawnCount};
    for (uint8_t* count : counts)
        *count = 0;
    for (const uint8_t code : board.squares) {
        switch (code) {
        case WHITE_QUEEN: ++board.whiteQueenCount; break;
        case BLACK_QUEEN: ++board.blackQueenCount; break;
        case WHITE_ROOK: ++board.whiteRookCount; break;
        case BLACK_ROOK: ++board.blackRookCount; break;
        case WHITE_BISHOP: ++board.whiteBishopCount; break;
        case BLACK_BISHOP: ++board.blackBishopCount; break;
        case WHITE_KNIGHT: ++board.whiteKnightCount; break;
        case BLACK_KNIGHT: ++board.blackKnightCount; break;
        case WHITE_PAWN: ++board.whitePawnCount; break;
        case BLACK_PAWN: ++board.blackPawnCount; break;
        default: break;
        }
    }
    uint8_t seen[4] = {};
    if (reg.IsCustom()) {
        for (unsigned s = 0; s < 64; ++s)
            KeepOfficerSquare(board, board.squares[s], s, seen);
    } else {
        // The men's squares once more, in the order the decode put them down: the last letter first.
        uint64_t rest = index / (Pawns ? kClassesWithPawns : kClassesNoPawns) / 64;
        ForEachDecodedMan<Pawns>(reg.Letters(), reg.LetterCount(), rest, [&](unsigned s, PieceCode code) {
            KeepOfficerSquare(board, code, s, seen);
            return true;
        });
    }
    // The kept squares stand for every officer only while no kind has more men than slots.
    board.officerSquaresKept = seen[0] <= 2 && seen[1] <= 2 && seen[2] <= 2 && seen[3] <= 1 &&
            board.whiteRookCount <= 2 && board.whiteBishopCount <= 2 && board.whiteKnightCount <= 2 &&
            board.whiteQueenCount <= 1
        ? 1
        : 0;
    return true;
}

bool TGlobalRegister::IndexToBoardNoPawns(uint64_t index, TChessboard& board) const
{
    return IndexToBoard<false>(*this, index, board);
}

bool TGlobalRegister::IndexToBoardWithPawns(uint64_t index, TChessboard& board) const
{
    return IndexToBoard<true>(*this, index, board);
}

template uint64_t PositionIndex<false>(const TGlobalRegister&, const TChessboard&);
template uint64_t PositionIndex<true>(const TGlobalRegister&, const TChessboard&);
template bool IndexToPosition<false>(const TGlobalRegister&, uint64_t, TChessboard&);
template bool IndexToPosition<true>(const TGlobalRegister&, uint64_t, TChessboard&);
