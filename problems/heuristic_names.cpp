/*
 * Translates search heuristic bits to text and back, and applies a problem's heuristic settings to
 * a search node. One table of names, indexed by bit number, serves both directions. For printing,
 * a set is split into single bits, and each name is followed by parameters read from the node's
 * analysis data or its problem. For settings, each entry turns one bit on or off, after a check
 * that the parameter it needs is usable, and the heuristics key is computed from the result.
 * Settings can be applied only to a node whose analysis data is attached, because it is
 * dereferenced without a test.
 */
#include "problems/heuristic_names.h"

#include <cctype>
#include <stdexcept>

#include "board/blocked_figure_list.h"
#include "board/chessboard.h"
#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "platform/text_utils.h"
#include "problems/chess_problem.h"
#include "tablebase/tablebase_client.h"
#include "threads/thread_analysis_data.h"

namespace {

// Indexed by bit number; null for the bits without a name.
constexpr const char* kNames[32] = {
    "SH_AREKINGSNEAR",
    "SH_SWEEPINGWHITEROOK",
    "SH_DONTLETKINGOUTOFBAND",
    "SH_ONECOLORPLAYPOSSIBLE",
    "SH_ZUGZWANGTRIANGLES",
    "SH_DONTLEAVEMAINDIAGONAL",
    "SH_DONTLETKINGOUTOFBAND_TWO",
    "SH_DONTLETFIGUREUNBLOCK",
    nullptr,
    "SH_FINDFORCEDMATE",
    "SH_DONTRECEDEBLACKKING",
    "SH_DONTLETPROMOTEDQUEENMOVE",
    "SH_KEYLINE",
    "SH_KEYDIAGONAL",
    "SH_SAVEQUEEN/ROOK",
    "SH_DONTLOSEANYFIGURES",
    "SH_DONTLETBLACKQUEENCHECKTWICE",
    "SH_USEBLOCKBLACKPAWNSLEVEL",
    "SH_KEYFIELD",
    "SH_ASSERTBLACKKINGSURROUNDED",
    "SH_SINGLEQUEENMATE",
    "SH_3MOVESTOMATE",
    "SH_KEYWHITEFIGURE",
    "SH_CAPTUREKNIGHT",
    "SH_SKIPWORSTWHITEMOVES",
    "SH_DONTLETPROMOTEDFIGUREMOVE",
    "SH_KEEPKINGNEARCORNER",
    "SH_SEASNAKE",
    nullptr,
    nullptr,
    "SH_REDUCTIONTOGLOBREGPOS",
    "SH_ZUGZWANG",
};

constexpr const char* kNoName = "...";
constexpr const char* kNotDynamicMarker = " (CannotApplyDLFUDynamically)";
constexpr const char* kParseSetOfFieldsError = "Error in ParseSetOfFields: ";

// FfmType texts by type; types 0, 1 and above 9 print nothing.
constexpr const char* kFfmTypeTexts[10] = {"", "", "CheckOnly", "#1", "#1+", "#2", "#2+", "#3", "#4", "#5"};

// The length test comes first so that one index is valid in both texts. The casts matter because
// std::tolower is undefined for negative values, which a plain char above 127 can have.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The band relaxation text shared by both band heuristics; appends to `text`.
void AppendBandRelaxationText(std::string& text, const TThreadAnalysisData& d)
{
    // Appended piece by piece: GCC 12 at -O2 warns (-Wrestrict) about "C" + std::string.
    if (d.m_ucBandRelaxCaptures != 0) {
        // With 2 captures, the pawn flag, 3 deferred check moves and level 4, the pieces add up to
        // "C2A,D3,M4".
        text += 'C';
        text += std::to_string(d.m_ucBandRelaxCaptures);
    }
    if (d.m_bBandRelaxOnPawn)
        text += "A";
    if (d.m_usDeferCheckMoves != 0) {
        text += ",D";
        text += std::to_string(d.m_usDeferCheckMoves);
        text += ",M";
        text += std::to_string(d.m_usDeferCheckLevel);
    }
    if (d.m_bBandInclCorner)
        text += text.empty() ? "incl.corner" : ",incl.corner";
    if (d.m_bKingBandUnlessOnBand)
        text += text.empty() ? "strict" : ",strict";
}

// `width` tells the caller how many bytes to step over; it is meaningful only when the answer is
// true. `p` must be inside the text.
bool IsSeparator(std::string_view text, size_t p, size_t& width)
{
    const unsigned char c = static_cast<unsigned char>(text[p]);
    width = 1;
    if (c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ',' || c == 0xA0)
        return true;
    // The no-break space arrives UTF-8 encoded from a converted problem file.
    if (c == 0xC2 && p + 1 < text.size() && static_cast<unsigned char>(text[p + 1]) == 0xA0) {
        // Both bytes have to be skipped together, otherwise the scan would stop on the second half
        // of the character.
        width = 2;
        return true;
    }
    return false;
}

// Being marked as not returning, it can end a branch of the parser without a return value there.
// The message quotes the whole settings text, not just the part that failed.
[[noreturn]] void ThrowParseError(std::string_view fields)
{
    throw std::runtime_error(kParseSetOfFieldsError + QuotedInput(fields));
}

// Heuristics that settings may switch on only with a parameter the search can use.
bool HasValidSettingsParameter(uint32_t bit, const TChessProblem& problem, const TThreadAnalysisData& d)
{
    switch (bit) {
    case SH_KEYLINE: return problem.m_byKeyLineFile < 8;
    case SH_KEYDIAGONAL: {
        // Two squares are packed into one word, one per byte. 0x0700 holds 0 and 7 and passes;
        // 0xFFFF holds 255 twice and fails. The unsigned type keeps sign bits out of the shift.
        const uint16_t diagonal = static_cast<uint16_t>(problem.m_shKeyDiagonal);
        return (diagonal & 0xFF) < 64 && (diagonal >> 8) < 64;
    }
    case SH_KEYWHITEFIGURE: return d.m_ucKeyWhiteFigureSquare < 64;
    case SH_DONTLEAVEMAINDIAGONAL: return d.m_ucDiagonalPieceSquare < 64;
    // Pendulum squares and approach square; the turn-back square may be missing.
    case SH_SEASNAKE:
        return d.m_aucSeaSnakeSquares[0] < 64 && d.m_aucSeaSnakeSquares[1] < 64 && d.m_aucSeaSnakeSquares[2] < 64;
    default: return true;
    }
}

void ApplySetting(const TChessProblem& problem, TChessboard& node, uint32_t bit, const std::string& text)
{
    TThreadAnalysisData& d = *node.analysisData;
    // An unusable parameter has the same effect as "OFF": the bit is cleared even if it was set
    // before, so the search never runs the heuristic on a missing square or file.
    if (EqualsIgnoringCase(text, "OFF") || !HasValidSettingsParameter(bit, problem, d)) {
        SetNodeHeuristics(node, node.heuristics & ~bit);
        return;
    }
    // The bit is set before the cases below run, so they only have to remove rivals or load extra
    // data. Each of the three exclusive heuristics clears the other two, which means that the one
    // applied last remains.
    SetNodeHeuristics(node, node.heuristics | bit);
    switch (bit) {
    case SH_DONTLETKINGOUTOFBAND:
        SetNodeHeuristics(node, node.heuristics & ~(SH_DONTLETKINGOUTOFBAND_TWO | SH_ASSERTBLACKKINGSURROUNDED));
        break;
    case SH_DONTLETKINGOUTOFBAND_TWO:
        SetNodeHeuristics(node, node.heuristics & ~(SH_DONTLETKINGOUTOFBAND | SH_ASSERTBLACKKINGSURROUNDED));
        break;
    case SH_ASSERTBLACKKINGSURROUNDED:
        SetNodeHeuristics(node, node.heuristics & ~(SH_DONTLETKINGOUTOFBAND | SH_DONTLETKINGOUTOFBAND_TWO));
        break;
    case SH_DONTLETFIGUREUNBLOCK: {
        // The text is parsed whatever the pass, so a malformed list throws even where its squares
        // would not be used. Even "ON" fails, as its letter O is not followed by a digit. In a
        // mirrored solve the file is reflected and the rank kept: E2 has file 4, 7 - 4 is 3,
        // giving D2.
        TSquareList64 squares = ParseSetOfFields(text);
        if (problem.m_bMirrorRun || problem.m_bRegressionMirror)
            for (int i = 0; i < squares.count; ++i)
                squares.squares[i] = MakeSquare(7 - FileOf(squares.squares[i]), RankOf(squares.squares[i]));
        if (node.relaxationStage < 2) {
            node.heuristics |= SH_DONTLETFIGUREUNBLOCK;
            // The parser refuses more than eight squares, so this count stays within the limit
            // that the printing code also assumes.
            d.m_ucTrackedFigureCount = squares.count;
            for (int i = 0; i < squares.count; ++i)
                d.m_aucTrackedFigureSquares[i] = squares.squares[i];
            // Called last, once the squares and their count are in the analysis data.
            ApplyBlockedFigureList(node);
        }
        break;
    }
    default: break;
    }
}

}  // namespace

const char* HeuristicName(uint32_t bit)
{
    // `bit & (bit - 1)` drops the lowest set bit, so anything left means several bits: 0x600
    // leaves 0x400 and has no single name. Zero must be refused as well, because the loop below
    // would never find a 1 to stop on.
    if (bit == 0 || (bit & (bit - 1)) != 0)
        return kNoName;
    int index = 0;
    // For 0x200 the loop stops at index 9, "SH_FINDFORCEDMATE".
    while ((bit >> index) != 1)
        ++index;
    return kNames[index] ? kNames[index] : kNoName;
}

// Bit 31 comes back as the most negative int32_t, so callers must compare with -1 and not test for
// a negative result.
int32_t HeuristicFlagByName(const std::string& text)
{
    for (int i = 0; i < 32; ++i)
        if (EqualsIgnoringCase(text, HeuristicName(1u << i)))
            return static_cast<int32_t>(1u << i);
    return -1;
}

std::string SquareToText(uint8_t square, const char* fallback)
{
    if (square < 64)
        return {static_cast<char>('A' + FileOf(square)), static_cast<char>('1' + RankOf(square))};
    // A std::string must not be built from a null pointer, hence the empty text in its place.
    return fallback ? fallback : "";
}

std::string HeuristicParamsText(uint32_t bit, const TChessboard* node)
{
    if (!node || !node->analysisData)
        return {};
    const TThreadAnalysisData& d = *node->analysisData;
    std::string text;
    switch (bit) {
    case SH_DONTLETKINGOUTOFBAND:
        if (d.m_bKingBandStrict)
            text = d.m_bKingBandExceptions ? "ALMOST_STRICT" : "STRICT";
        // The relaxations are left out when the subband flag is set, even if their counters are
        // not zero.
        if ((d.m_bBandRelaxOnPawn || d.m_ucBandRelaxCaptures || d.m_usDeferCheckMoves) && !d.m_bBandSubbandOnly) {
            if (d.m_bKingBandStrict)
                text += ",";
            AppendBandRelaxationText(text, d);
        }
        break;
    case SH_DONTLETKINGOUTOFBAND_TWO: AppendBandRelaxationText(text, d); break;
    case SH_ONECOLORPLAYPOSSIBLE:
        switch (node->colourMode & CM_ONECOLOUR_MASK) {
        case CM_WHITEFIELDSONLY: text = "WhiteFieldsOnly"; break;
        case CM_BLACKFIELDSONLY: text = "BlackFieldsOnly"; break;
        case CM_SEPARATEDBLACKBISHOP: text = "SeparatedBlackBishop"; break;
        default: break;
        }
        break;
    case SH_DONTLEAVEMAINDIAGONAL: text = SquareToText(d.m_ucDiagonalPieceSquare); break;
    case SH_DONTLETFIGUREUNBLOCK: {
        if (d.m_bFigureUnblockEff)
            text = "EFF";
        // The count is capped at eight before it is used as an index.
        const int count = d.m_ucTrackedFigureCount < 8 ? d.m_ucTrackedFigureCount : 8;
        for (int i = 0; i < count; ++i) {
            // A comma is due before the first square only when "EFF" stands in front, as in
            // "EFF,A1,B2".
            if (i > 0 || d.m_bFigureUnblockEff)
                text += ",";
            text += SquareToText(d.m_aucTrackedFigureSquares[i]);
        }
        break;
    }
    case SH_FINDFORCEDMATE:
        // The table has ten entries, so a larger type must not index it. The suffixes below are
        // independent of the type: type 5 with both flags gives "#2-Preliminary-Custom".
        if (d.FfmType < 10)
            text = kFfmTypeTexts[d.FfmType];
        if (d.m_bFfmPreliminaryPass)
            text += "-Preliminary";
        if (d.m_bFfmCustom)
            text += "-Custom";
        break;
    case SH_DONTLETPROMOTEDQUEENMOVE:
    case SH_DONTLETPROMOTEDFIGUREMOVE:
        if (d.m_bPromotedStrict)
            text = "strict";
        break;
    case SH_KEYLINE:
        // A file of 8 or more (none) prints nothing: settings never set the bit without a file.
        if (node->problem && node->problem->m_byKeyLineFile < 8)
            text = static_cast<char>('A' + node->problem->m_byKeyLineFile);
        break;
    case SH_KEYDIAGONAL:
        if (node->problem) {
            const uint16_t diagonal = static_cast<uint16_t>(node->problem->m_shKeyDiagonal);
            // The low byte is printed first, then the high byte.
            text = SquareToText(static_cast<uint8_t>(diagonal & 0xFF)) + "-" +
                SquareToText(static_cast<uint8_t>(diagonal >> 8));
        }
        break;
    case SH_DONTLOSEANYFIGURES:
        if (d.m_ucLoseNoFiguresMode == 1)
            text = "incl.pawns";
        else if (d.m_ucLoseNoFiguresMode >= 2)
            text = "incl.pawnsBeforePromo";
        break;
    case SH_KEYFIELD: text = SquareToText(d.m_ucKeyFieldSquare); break;
    case SH_KEYWHITEFIGURE: text = SquareToText(d.m_ucKeyWhiteFigureSquare); break;
    case SH_KEEPKINGNEARCORNER: {
        const int n = d.m_cKingNearCorner;
        // The sign selects the suffix and the magnitude is printed: 3 gives "3S", -2 gives "2M"
        // and 0 gives "0M".
        text = n > 0 ? std::to_string(n) + "S" : std::to_string(-n) + "M";
        break;
    }
    case SH_SEASNAKE: {
        text = SquareToText(d.m_aucSeaSnakeSquares[2]) + "," + SquareToText(d.m_aucSeaSnakeSquares[3]);
        // The step count is the low byte of the first per-ply word, read as signed.
        const int steps = static_cast<int8_t>(d.m_ausPlyValue[0] & 0xFF);
        // A low byte of 200 reads as -56, so it adds nothing; only 1 to 127 are printed.
        if (steps > 0)
            text += "," + std::to_string(steps);
        break;
    }
    default: break;
    }
    return text;
}

// The set orders its members as unsigned numbers, so bit 31 comes last here, whereas the settings
// are applied with that bit first.
void SplitHeuristicBits(uint32_t set, std::set<uint32_t>& bits)
{
    bits.clear();
    for (int i = 0; i < 32; ++i)
        if (set & (1u << i))
            bits.insert(1u << i);
}

std::string HeuristicsText(const TChessboard& node)
{
    std::set<uint32_t> bits;
    SplitHeuristicBits(node.heuristics, bits);
    std::string text;
    for (uint32_t bit : bits) {
        if (!text.empty())
            text += ", ";
        text += HeuristicName(bit);
        const std::string params = HeuristicParamsText(bit, &node);
        if (!params.empty())
            text += "(" + params + ")";
    }
    // The marker carries its own leading blank and follows the last item without a comma. It
    // appears even for an empty set.
    if (node.analysisData && node.analysisData->m_bFigureUnblockDynamic == 0)
        text += kNotDynamicMarker;
    return text;
}

TSquareList64 ParseSetOfFields(std::string_view text)
{
    TSquareList64 set;
    size_t p = 0;
    while (p < text.size()) {
        // Skips separators up to the next file letter. The outer test guarantees that `p` is valid
        // on entry, and each step checks it again, so a text that ends in a separator throws. In
        // "E2, a1" the scan reads E2, steps over the comma and the blank, and reads a1. An empty
        // text never gets here and gives an empty set.
        while (!std::isalpha(static_cast<unsigned char>(text[p]))) {
            size_t width = 1;
            if (!IsSeparator(text, p, width))
                ThrowParseError(text);
            p += width;
            if (p >= text.size())
                ThrowParseError(text);
        }
        if (p + 1 >= text.size() || !std::isdigit(static_cast<unsigned char>(text[p + 1])))
            ThrowParseError(text);
        uint8_t square = 0;
        try {
            // A digit such as 9 passes the test above, so the conversion may still refuse the
            // pair. Its error is replaced to give every parse failure the same message.
            square = String2Field(text.substr(p, 2));
        } catch (const std::runtime_error&) {
            ThrowParseError(text);
        }
        // The blocked-figure list the squares go to holds eight.
        if (!set.Contains(square) && set.count >= kMaxSettingsSquares)
            ThrowParseError(text);
        // A square already held gets this far even when eight are stored, since the limit is
        // tested for new squares only.
        set.Add(square);
        p += 2;
    }
    return set;
}

// Without settings the node and its key stay untouched. Otherwise the map is walked twice, first
// for keys with bit 31 and then for the rest, because its unsigned keys would put that bit last.
void ApplyHeuristicSettings(const TChessProblem& problem, TChessboard& node)
{
    const auto& settings = problem.m_mapHeuristicSettings;
    if (settings.empty())
        return;
    // Ascending signed keys: the keys with the top bit come first.
    for (bool negative : {true, false})
        for (const auto& [key, text] : settings)
            if (((key & 0x80000000u) != 0) == negative)
                ApplySetting(problem, node, key, text);
    // Computed once more after the last entry, so that the key also reflects parameters written
    // after a bit was set.
    node.heuristicsKey = ComputeHeuristicsKey(node);
}

std::string NextSpaceSeparatedToken(std::string_view text, size_t& cursor)
{
    // A cursor beyond the end is pulled back to it and yields an empty word. With "ab  cd" the
    // first call returns "ab" and leaves 2; the second skips two blanks, returns "cd" and leaves
    // 6.
    size_t p = cursor < text.size() ? cursor : text.size();
    while (p < text.size() && text[p] == ' ')
        ++p;
    const size_t start = p;
    while (p < text.size() && text[p] != ' ')
        ++p;
    cursor = p;
    return std::string(text.substr(start, p - start));
}
