/*
 * Packs a piece placement into a bit string, turns that into text for file names, and reads both
 * back. Encode writes the bits, ToAlphanum6 prints six of them per character, and FileStem adds a
 * second code for the letter case. FromAlphanum6 followed by Decode goes the other way. Bits are
 * stored and grouped lowest first throughout, and both directions must agree on that.
 */
#include "board/chessboard_id.h"

#include <cstring>

#include "board/chessboard.h"
#include "board/types.h"

namespace {

// The index in this array is the short code inside every id, so reordering the entries would
// change the meaning of existing ids and file names.
constexpr PieceCode kShortCodes[12] = {WHITE_KING, BLACK_KING, WHITE_PAWN, BLACK_PAWN, WHITE_QUEEN, BLACK_QUEEN,
    WHITE_ROOK, BLACK_ROOK, WHITE_BISHOP, BLACK_BISHOP, WHITE_KNIGHT, BLACK_KNIGHT};

constexpr char kAlphabet6[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ()";
// Has no upper-case letters, so this text survives where file names ignore case.
constexpr char kAlphabet5[] = "0123456789abcdefghijklmnopqrstuv";

int ShortCode(PieceCode code)
{
    for (int i = 0; i < 12; ++i)
        if (kShortCodes[i] == code)
            return i;
    return -1;
}

bool BitAt(const uint8_t* bits, int n) { return (bits[n / 8] >> (n % 8)) & 1; }

std::string Groups(const uint8_t* bits, int count, int width, const char* alphabet, int bytes, const char* error)
{
    std::string out;
    for (int start = 0; start < count; start += width) {
        int value = 0;
        for (int b = 0; b < width; ++b) {
            const int n = start + b;
            // The last group may reach past the data; bits beyond the buffer count as 0. A full
            // board has 320 bits, so its 54th character covers bits 318 to 323, of which only two
            // exist.
            if (n / 8 < bytes && BitAt(bits, n))
                value |= 1 << b;
        }
        if (value >= (1 << width))
            throw MessageException(error);
        out += alphabet[value];
    }
    return out;
}

}  // namespace

void TChessboardId::Clear()
{
    m_shCount = 0;
    std::memset(m_aucBits, 0, sizeof m_aucBits);
}

void TChessboardId::AppendBit(bool bit)
{
    if (m_shCount / 8 >= kBytes)
        throw MessageException("Exception in TChessboardId");
    if (bit)
        m_aucBits[m_shCount / 8] |= static_cast<uint8_t>(1 << (m_shCount % 8));
    else
        m_aucBits[m_shCount / 8] &= static_cast<uint8_t>(~(1 << (m_shCount % 8)));
    ++m_shCount;
}

// A white queen has short code 4 and is written as 1, 0, 0, 1, 0. With 32 men the id takes 32 * 5
// + 32 = 192 bits.
void TChessboardId::Encode(const uint8_t* squares)
{
    Clear();
    for (int s = 0; s < 64; ++s) {
        if (squares[s] == 0) {
            // Clear has zeroed the buffer, so an empty square only needs the count moved on.
            ++m_shCount;
            continue;
        }
        const int code = ShortCode(squares[s]);
        if (code < 0)
            throw MessageException("Unknown figure code");
        if (m_shCount / 8 > kBytes - 1)
            throw MessageException("Exception in TChessboardId");
        AppendBit(true);
        for (int b = 0; b < 4; ++b)
            AppendBit((code >> b) & 1);
    }
}

// `out` needs room for 64 codes, and a throw leaves the squares decoded so far in it. Bits left
// after the last square are ignored, which the text form needs: an empty board has 64 bits but
// comes back from 11 characters as 66.
uint8_t* TChessboardId::Decode(uint8_t* out) const
{
    int i = 0;
    for (int square = 0; square < 64; ++square) {
        if (i >= m_shCount)
            throw MessageException("Wrong chessboard id");
        if (!BitAt(m_aucBits, i)) {
            out[square] = 0;
            ++i;
            continue;
        }
        // All five bits of a man must lie inside the id before any of its code is read.
        if (i + 4 >= m_shCount)
            throw MessageException("Wrong chessboard id");
        int code = 0;
        for (int b = 0; b < 4; ++b)
            code |= BitAt(m_aucBits, i + 1 + b) << b;
        if (code >= 12)
            throw MessageException("Unknown figure short code");
        out[square] = kShortCodes[code];
        i += 5;
    }
    return out;
}

bool TChessboardId::FromAlphanum6(const std::string& text)
{
    Clear();
    // Only whole characters that fit the capacity are read: a 54th would need bits 318 to 323.
    constexpr size_t kMaxCharacters = kBytes * 8 / 6;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // strchr would find the terminating zero of the alphabet for a zero character, hence the
        // separate test.
        const char* p = c ? std::strchr(kAlphabet6, c) : nullptr;
        if (!p || i >= kMaxCharacters)
            return false;
        const int value = static_cast<int>(p - kAlphabet6);
        for (int b = 0; b < 6; ++b)
            AppendBit((value >> b) & 1);
    }
    return true;
}

std::string ToAlphanum6(const TChessboardId& id)
{
    return Groups(id.Bits(), id.BitCount(), 6, kAlphabet6, TChessboardId::kBytes, "Error in ToAlphanum6");
}

std::string ToAlphanum5(const uint8_t* bits, int16_t count)
{
    return Groups(bits, count, 5, kAlphabet5, (count + 7) / 8, "Error in ToAlphanum5");
}

std::string LetterCaseToAlphanum5(const std::string& text)
{
    uint8_t bits[64] = {};
    int16_t count = 0;
    for (char c : text) {
        const bool upper = c >= 'A' && c <= 'Z';
        if (!upper && !(c >= 'a' && c <= 'z'))
            continue;
        if (count / 8 >= static_cast<int>(sizeof bits))
            break;
        // A lower-case letter leaves its bit 0 and only advances the count: "aB3" gives the bits
        // 0, 1 and so the text "2".
        if (upper)
            bits[count / 8] |= static_cast<uint8_t>(1 << (count % 8));
        ++count;
    }
    return count ? ToAlphanum5(bits, count) : std::string();
}

// Two ids whose texts differ only in letter case still get different stems on a file system that
// ignores case, because the part after the dot differs.
std::string TChessboardId::FileStem() const
{
    const std::string a6 = ToAlphanum6(*this);
    return a6 + "." + LetterCaseToAlphanum5(a6);
}

std::string TChessboardId::CspdbPath() const { return "./SolvedProblemsDB/" + FileStem() + ".cspdb"; }
std::string TChessboardId::CpdbPath() const { return "./SolvedProblemsDB/" + FileStem() + ".cpdb"; }
std::string TChessboardId::LichessPath() const { return "./SavedTmpSyzygyData/" + FileStem() + ".lichess"; }
