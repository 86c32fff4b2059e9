/*
 * Builds and manipulates the letter strings that name a position type by its men. Names come from
 * a board's piece counts or from a packed key, both read through kTypeLetters; the remaining
 * functions work on finished names and keep no state between calls.
 */
#include "globreg/position_type.h"

#include <cctype>
#include <stdexcept>
#include <string_view>

#include "board/chessboard.h"

std::string PositionTypeName(const TChessboard& board)
{
    // The counts must stand in the order of kTypeLetters, since both share one index.
    const uint8_t counts[10] = {board.whiteQueenCount, board.whiteRookCount, board.whiteBishopCount,
        board.whiteKnightCount, board.whitePawnCount, board.blackQueenCount, board.blackRookCount,
        board.blackBishopCount, board.blackKnightCount, board.blackPawnCount};
    std::string name;
    for (int i = 0; i < 10; ++i)
        name.append(counts[i], kTypeLetters[i]);
    return name;
}

// Drops the lowest bit, then reads four bits per letter from the highest place down: 0x42 becomes
// 0x21 and names the second letter, then the first. Digits 0 and 13 to 15 add nothing, so gaps
// close up.
std::string PositionTypeNameFromKey(uint64_t key)
{
    const uint64_t digits = key >> 1;
    std::string name;
    for (int place = kMaxKeyLetters - 1; place >= 0; --place) {
        const unsigned digit = static_cast<unsigned>(digits >> (4 * place)) & 15;
        if (digit >= 1 && digit <= 12)
            name += kTypeLetters[digit - 1];
    }
    return name;
}

std::string PositionTypeFileName(const std::string& name)
{
    std::string out;
    out.reserve(name.size() * 2);
    bool afterPlus = false;
    int depth = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        out += c;
        if (c == '+')
            afterPlus = true;
        else if (c == '(')
            ++depth;
        else if (c == ')' && depth > 0)
            --depth;
        if (!std::islower(static_cast<unsigned char>(c)))
            continue;
        // Up to the first plus, lower-case letters outside parentheses are marked; after it, just
        // those directly behind a plus: "Q(ab)r+nb" becomes "Q(ab)r_+n_b".
        const bool mark = afterPlus ? i > 0 && name[i - 1] == '+' : depth == 0;
        if (mark)
            out += '_';
    }
    return out;
}

std::string RemoveFromPosType(const std::string& name, char letter)
{
    const size_t at = name.find(letter);
    if (at == std::string::npos)
        throw std::runtime_error("Error in RemoveFromPosType: pos.type " + name + " does not contain " + letter);
    std::string out = name;
    out.erase(at, 1);
    return out;
}

int GetIndexToRemoveToObtainOtherPosType(const std::string& name, const std::string& other)
{
    if (name.size() != other.size() + 1)
        throw std::runtime_error(
            "Error in GetIndexToRemoveToObtainOtherPosType: " + name + " and " + other + " passed to function");
    // The lowest fitting index wins: "RRn" against "Rn" gives 0.
    for (size_t i = 0; i < name.size(); ++i)
        if (name.compare(0, i, other, 0, i) == 0 && name.compare(i + 1, std::string::npos, other, i) == 0)
            return static_cast<int>(i);
    return -1;
}

namespace {

constexpr char kOrderWithPawns[] = "QRBNPqrbnp";
constexpr char kOrderNoPawns[] = "QRBNqrbn";

}  // namespace

bool NextPositionTypeName(std::string& name, bool pawnsAllowed)
{
    const std::string_view order = pawnsAllowed ? kOrderWithPawns : kOrderNoPawns;
    const size_t whiteLetters = pawnsAllowed ? 5 : 4;
    for (size_t i = name.size(); i-- > 0;) {
        const size_t place = order.find(name[i]);
        if (place == std::string_view::npos || place + 1 >= order.size())
            continue;
        // The first letter stays White's: past N (or P) there is no next name.
        if (i == 0 && place + 1 >= whiteLetters)
            return false;
        // Repeating the raised letter to the end keeps the letters in order, so no set of men
        // comes up twice: without pawns "Qn" is followed by "RR", not "RQ".
        for (size_t j = i; j < name.size(); ++j)
            name[j] = order[place + 1];
        return true;
    }
    return false;
}

// The rule for three letters ignores the third, so "Nqp" passes without an entry, while "NNq"
// needs one because its second letter is not among "qrbn".
bool IsPositionTypeExempt(const std::string& name)
{
    static constexpr std::string_view kExempt[] = {"B", "N", "NN", "Nq", "Nr", "Nb", "Nn", "Bq", "Br", "Bb", "Bn", "Bp",
        "NNq", "NNr", "Bqp", "Brp"};
    for (const std::string_view exempt : kExempt)
        if (name == exempt)
            return true;
    // A lone minor piece against any Black piece and one more man.
    return name.size() == 3 && (name[0] == 'N' || name[0] == 'B') &&
        std::string_view("qrbn").find(name[1]) != std::string_view::npos;
}
