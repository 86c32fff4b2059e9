/*
 * Turns sort indications from text into records and back, and tests them against White's moves.
 * Reading goes list by list: ParseSortIndicationsText splits the text, ParseSortIndications reads
 * each piece by cutting parts off both ends, and the record is filed under its own move number.
 * Matching works on a position and its parent, since the piece moved and the capture are read from
 * the board before the move. Number 0 holds the indications that name no move number, and these
 * may stand in for the entries of any earlier move.
 */
#include "problems/sort_indications.h"

#include <algorithm>
#include <stdexcept>

#include "board/chessboard.h"
#include "board/fen.h"
#include "board/move_text.h"
#include "board/types.h"
#include "platform/text_utils.h"
#include "problems/problem_file_lexer.h"

namespace {

constexpr const char* kInvalid = "Invalid description of SortIndication";
constexpr uint8_t kCastlingFrom = 4;     // e1
constexpr uint8_t kLongCastlingTo = 2;   // c1
constexpr uint8_t kShortCastlingTo = 6;  // g1
// The cap keeps a typed number within the int16_t of moveNumber.
constexpr int16_t kMaxMoveNumber = INT16_MAX;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

[[noreturn]] void Fail(const std::string& text)
{
    throw std::runtime_error(std::string(kInvalid) + ": " + QuotedInput(text));
}

// A file letter a-h (either case) and a rank digit 1-8 at `at`; squares off the board fail.
uint8_t SquareAt(const std::string& rest, size_t at, const std::string& text)
{
    const char file = LowerAscii(rest[at]);
    const char rank = rest[at + 1];
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8')
        Fail(text);
    // Squares count from a1 = 0 along the ranks: h5 gives 4 * 8 + 7 = 39.
    return static_cast<uint8_t>((rank - '1') * 8 + (file - 'a'));
}

// K, B, R, Q, N, and E for any other kind (a pawn included).
char KindLetter(uint8_t kind) { return kind == KIND_PAWN ? 'E' : LetterOfPieceCode[COLOUR_WHITE | (kind & KIND_MASK)]; }

// The inverse of SquareAt: 39 gives 39 % 8 = 7, "h", and 39 / 8 = 4, "5".
void AppendSquare(std::string& out, uint8_t square)
{
    out += static_cast<char>('a' + square % 8);
    out += static_cast<char>('1' + square / 8);
}

}  // namespace

bool SortIndicationsEqual(const TSortIndicationMap& a, const TSortIndicationMap& b)
{
    // With equal sizes, testing ia alone keeps ib in range too. A map filled by
    // ParseSortIndicationsText has each record's moveNumber equal to its key, so there a differing
    // key still shows in the records.
    if (a.size() != b.size())
        return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia->second != ib->second)
            return false;
    return true;
}

// Parses "~3.Qd1:h5++" as checks 2, negation 1, move number 3, piece Q, from 3, capture mark 1 and
// to 39. The suffix and prefixes must go first, because the castling and square steps expect the
// bare move.
void ParseSortIndications(TSortIndication& indication, const std::string& text)
{
    // An empty text is invalid; trim the rest.
    if (text.empty())
        throw std::runtime_error(kInvalid);
    std::string rest = TrimBlanks(text);
    // Built apart and assigned only on success, so a throw leaves the caller's record unchanged.
    // The parsed flag is the caller's and is carried over.
    TSortIndication result;
    result.parsed = indication.parsed;

    // Checks at the very end.
    if (rest.size() >= 2 && rest.compare(rest.size() - 2, 2, "++") == 0) {
        result.checks = 2;
        rest.resize(rest.size() - 2);
    } else if (!rest.empty() && rest.back() == '+') {
        result.checks = 1;
        rest.pop_back();
    }

    // Negation.
    if (!rest.empty() && rest[0] == '~') {
        result.negation = 1;
        rest.erase(0, 1);
    }

    // Move number: the leading digits before the first ".".
    const size_t dot = rest.find('.');
    // "12.e4" gives 12, and "40000.e4" is held at 32767. Capping at each digit also keeps the int
    // from overflowing on a long run of digits.
    if (dot != std::string::npos) {
        int number = 0;
        for (size_t i = 0; i < dot && IsAsciiDigit(rest[i]); ++i)
            number = std::min<int>(number * 10 + (rest[i] - '0'), kMaxMoveNumber);
        result.moveNumber = static_cast<int16_t>(number);
        rest.erase(0, dot + 1);
    }

    // Spaces, then a piece letter unless a digit follows the letter.
    rest = rest.substr(std::min(rest.find_first_not_of(' '), rest.size()));
    // In "b4" the b is a file, as a digit follows it; in "Bb4" the first letter is the piece.
    if (rest.size() >= 1 && IsLetter(rest[0]) && !(rest.size() >= 2 && IsAsciiDigit(rest[1]))) {
        result.piece = static_cast<uint8_t>(PieceFromLetter(rest[0]) | COLOUR_WHITE);
        rest.erase(0, 1);
    }

    // Castling, always from e1.
    if (!rest.empty() && rest[0] == '0') {
        result.from = kCastlingFrom;
        // Castling never captures, so the mark is 0 and not "either".
        result.captureMark = 0;
        if (rest == "0-0-0")
            result.to = kLongCastlingTo;
        else if (rest == "0-0")
            result.to = kShortCastlingTo;
        else
            Fail(text);
        indication = result;
        return;
    }

    // From square, capture mark, to square and promotion.
    size_t at = 0;
    // A from-square is read only when a separator occurs in the rest. Thus "e2-e4" has one, while
    // "e4" and ":e4" name the to-square alone.
    if (rest.size() >= 2 && IsLetter(rest[0]) && rest.find_first_of(":>-") != std::string::npos) {
        result.from = SquareAt(rest, 0, text);
        at = 2;
    }
    if (at < rest.size() && rest[at] == ':') {
        result.captureMark = 1;
        ++at;
    } else if (at < rest.size() && rest[at] == '>') {
        result.captureMark = 0;
        ++at;
    } else {
        result.captureMark = 255;
        if (at < rest.size() && rest[at] == '-')
            ++at;
    }
    // The unsigned subtraction cannot wrap, as at never passes the end of rest. The test also
    // guards the two characters SquareAt reads.
    if (rest.size() - at < 2 || !IsLetter(rest[at]))
        Fail(text);
    result.to = SquareAt(rest, at, text);
    if (rest.size() - at >= 3)
        result.promotion = PieceFromLetter(rest[at + 2]);
    indication = result;
}

// Castling has no form of its own here: "0-0" was stored as from 4, to 6, mark 0 and is written
// "e1>g1", which reads back to the same squares and mark.
std::string SortIndicationsToText(const TSortIndication& indication)
{
    std::string out;
    if (indication.negation)
        out += '~';
    if (indication.moveNumber != 0)
        out += std::to_string(indication.moveNumber) + '.';
    if (indication.piece == WHITE_PAWN)
        out += 'p';
    else if (indication.piece != 0)
        out += KindLetter(indication.piece & KIND_MASK);
    const bool fromSet = indication.from != 255 && indication.from < 64;
    if (fromSet)
        AppendSquare(out, indication.from);
    // The mark also separates the two squares; with mark 255 a "-" does so, because without a
    // separator the parser would take the first square as the to-square.
    if (indication.captureMark == 1)
        out += ':';
    else if (indication.captureMark == 0)
        out += '>';
    else if (indication.from != 255)
        out += '-';
    if (indication.to < 64)
        AppendSquare(out, indication.to);
    if (indication.promotion != 0)
        out += KindLetter(indication.promotion);
    if (indication.checks == 1)
        out += '+';
    else if (indication.checks >= 2)
        out += "++";
    return out;
}

void ParseSortIndicationsText(TSortIndicationMap& map, const std::string& text)
{
    // The old content waits here while the map is refilled. An empty list therefore clears the
    // map, and any failure swaps the old content back.
    TSortIndicationMap kept;
    kept.swap(map);
    const std::string trimmed = TrimBlanks(text);
    if (trimmed.empty())
        return;
    // One comma anywhere makes commas the separator for the whole list, and semicolons then no
    // longer split it.
    const char separator = trimmed.find(',') != std::string::npos ? ',' : ';';
    try {
        for (const std::string& piece : SplitAtChar(trimmed, separator)) {
            TSortIndication indication;
            indication.parsed = 1;
            ParseSortIndications(indication, TrimBlanks(piece));
            map[indication.moveNumber].push_back(indication);
        }
    } catch (...) {
        map.swap(kept);
        throw;
    }
}

std::string SortIndicationsMapToText(const TSortIndicationMap& map)
{
    std::string out;
    bool first = true;
    for (const auto& [number, indications] : map)
        for (const TSortIndication& indication : indications) {
            if (!first)
                out += "; ";
            first = false;
            out += SortIndicationsToText(indication);
        }
    return out;
}

uint8_t CheckLevelOf(const TChessboard& child)
{
    if (!IsCheckCode(child.blackKingCheck))
        return 0;
    return child.blackKingCheck == kDoubleCheck ? 2 : 1;
}

bool SortIndicationMatch(const TSortIndication& entry, const TMove& move, const TChessboard& before, uint8_t checkLevel)
{
    if (entry.to != move.to || (entry.from != kNoSquare && entry.from != move.from))
        return false;
    // Judged on the board before the move, because afterwards the moved piece itself stands on the
    // to-square.
    if (entry.captureMark != 255 && entry.captureMark != (before.squares[move.to] != 0 ? 1 : 0))
        return false;
    // The range test comes before the lookup, so a from-square off the board fails a named piece
    // without indexing the array.
    if (entry.piece != 0 && (move.from >= 64 || entry.piece != before.squares[move.from]))
        return false;
    // The check level is a minimum: an entry with "+" also accepts a double check, and one without
    // a mark accepts any move.
    return checkLevel >= entry.checks && (entry.promotion == 0 || entry.promotion == move.Promotion());
}

namespace {

// Some entry of `entries` matches the White move that led to `after`; the sign is not read.
bool AnyEntryMatches(const std::vector<TSortIndication>& entries, const TChessboard& after)
{
    for (const TSortIndication& e : entries)
        if (SortIndicationMatch(e, after.lastMove, *after.parent, CheckLevelOf(after)))
            return true;
    return false;
}

}  // namespace

// For move 4 with keys 1 and 3, the walk goes back two half-moves to test White's move 3, then
// four more to test move 1. Move numbers without entries are not tested, so a map with no key from
// 1 to moveNumber - 1 holds at once.
bool SortIndicationConditionsHold(const TSortIndicationMap& map, int16_t moveNumber, const TChessboard& child)
{
    const auto any = map.find(0);
    const TChessboard* played = &child;
    int16_t at = moveNumber;
    // Numbers below moveNumber, largest first, down to 1.
    for (auto it = map.lower_bound(moveNumber); it != map.begin();) {
        --it;
        const int16_t j = it->first;
        // Keys come in falling order, so nothing after this one can be a numbered move.
        if (j <= 0)
            break;
        // Back one full move per move number: the position after White's move j.
        for (; at > j && played; --at)
            played = played->parent ? played->parent->parent : nullptr;
        // The line is too short to reach move j. The parent is needed as well, because
        // AnyEntryMatches reads the board before the move.
        if (!played || !played->parent)
            return false;
        if (!AnyEntryMatches(it->second, *played) && (any == map.end() || !AnyEntryMatches(any->second, *played)))
            return false;
    }
    return true;
}
