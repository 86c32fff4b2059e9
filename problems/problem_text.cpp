/*
 * Writes a position with its problem as text and reads such a text back into a start board.
 * ProblemToText puts out the mate line, tags, variants, sort indications and a bracketed body with
 * description and FEN, in the order in which TProblemTextReader takes them. The reader collects
 * everything in a scratch board and its own containers, sets the position up there, and then
 * commits it to the caller's board and problem. ProblemTextForPosition builds a temporary problem
 * to reuse the writer for a bare set of squares. IsBarePositionReadDifferently tells whether a
 * node's en passant or castling state depends on the moves that led to it.
 */
#include "problems/problem_text.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

#include "board/fen.h"
#include "board/move_text.h"
#include "board/setup.h"
#include "platform/text_utils.h"
#include "problems/piece_list.h"
#include "problems/problem_file.h"
#include "problems/problem_file_lexer.h"
#include "problems/program_options.h"
#include "problems/sort_indications.h"
#include "problems/variant_sections.h"

namespace {

// The decimal number of `digits` (decimal digits only); false when empty or when it overflows.
bool ReadDecimal(std::string_view digits, uint64_t& value)
{
    // A result of false must be tested by the caller: on overflow std::from_chars leaves `value`
    // as it was.
    if (digits.empty())
        return false;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size();
}

// The first `count` code points of the UTF-8 text.
std::string FirstCharacters(const std::string& text, size_t count)
{
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes are not counted, so the cut falls just before a code point and never
        // splits one. With `count` 2, the text is cut where the third code point starts.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == count)
            return text.substr(0, i);
    }
    return text;
}

// The description of a node off its start position, with the played half-moves in
// front.
std::string PrefixedDescription(const std::string& description, uint32_t played)
{
    uint64_t earlier = 0;
    std::string rest = description;
    const size_t after = description.find("After ");
    if (after != std::string::npos) {
        const size_t longMarker = description.find(" move(s): ");
        const size_t shortMarker = description.find(" moves: ");
        // An absent marker counts as lying before "After ".
        const bool longAfter = longMarker != std::string::npos && longMarker >= after;
        const bool shortAfter = shortMarker != std::string::npos && shortMarker >= after;
        if (longAfter || shortAfter) {
            // When both markers occur, the one that stands first in the description is used.
            const bool useShort =
                shortMarker != std::string::npos && (longMarker == std::string::npos || shortMarker < longMarker);
            const size_t marker = useShort ? shortMarker : longMarker;
            const size_t numberStart = after + 6;
            // The blank that ends "After " can itself begin a marker, as in "After moves: ". The
            // marker then lies before numberStart, and the subtraction below would wrap around.
            if (marker >= numberStart) {
                std::string_view number(description.data() + numberStart, marker - numberStart);
                const bool star = !number.empty() && number.back() == '*';
                if (star)
                    number.remove_suffix(1);
                uint64_t t = 0;
                // A number that does not read, or reads as 0, is no prefix.
                if (number.find_first_not_of("0123456789") == std::string_view::npos && ReadDecimal(number, t) &&
                    t != 0 && t < UINT32_MAX) {
                    // A star marks an odd number of half-moves: "2*" stands for 3 and "2" for 4.
                    earlier = star ? 2 * t - 1 : 2 * t;
                    // 8 and 10 are the lengths of " moves: " and " move(s): ", so an old prefix is
                    // dropped and not repeated.
                    rest = description.substr(marker + (useShort ? 8 : 10));
                }
            }
        }
    }
    // Adds the half-moves of the old prefix to those played here. A description "After 1* move(s):
    // X" with 2 half-moves played gives 1 + 2 = 3, written as "After 2* move(s): X".
    const uint64_t c = played + earlier;
    return "After " + std::to_string((c + 1) / 2) + (c % 2 != 0 ? "*" : "") + " move(s): " + rest;
}

// The reader of one pasted problem text. It writes into a scratch board and into containers of
// its own; the board and the problem take them over only when the whole text was read.
class TProblemTextReader {
public:
    TProblemTextReader(TChessboard& start, const std::string& text)
        : m_rStart(start), m_pProblem(start.problem), m_wsText(text), m_pCursor(m_wsText.c_str()), m_brdScratch(start)
    {
        // The scratch board starts as a copy of the caller's board, but the piece lists and the
        // FEN fill in squares, so old pieces must be gone first.
        std::memset(m_brdScratch.squares, 0, sizeof m_brdScratch.squares);
    }

    // Reads the text from front to back in one pass and returns the description; storing that in
    // the problem is left to the caller. Text behind the end of the body is not looked at.
    std::string Read()
    {
        // Stipulation: "#n" only.
        if (ReadLexem(m_pCursor, true, false) != "#")
            throw std::runtime_error(InvalidChessboardDefinitionText());
        const std::string count = ReadIdentifier(m_pCursor);
        // Only the leading digits count. Without any, `moves` stays 0, and an overflowing number
        // becomes UINT64_MAX; both are then refused by the range test.
        const size_t digits = std::min(count.find_first_not_of("0123456789"), count.size());
        uint64_t moves = 0;
        if (digits > 0 && !ReadDecimal(std::string_view(count).substr(0, digits), moves))
            moves = UINT64_MAX;
        // The node stack holds 599 half-moves: a longer task, or a mate in 0, is refused.
        if (moves < 1 || moves > (kMaxTaskHalfMoves + 1) / 2)
            throw std::runtime_error("Number of moves out of range: " + QuotedInput(count));
        // "#3" gives 5 half-moves. The largest task, 300 moves, gives 599 and fits the 16 bits.
        const auto halfMoves = static_cast<uint16_t>(2 * moves - 1);
        m_brdScratch.taskHalfMoves = halfMoves;
        m_brdScratch.halfMovesLeft = halfMoves;

        // Tags, variants and sort indications, only for a board with a problem.
        std::string lexeme = Special();
        // Without a problem there is nowhere to keep the sections, so the lexeme goes straight to
        // the bracket test.
        if (m_pProblem)
            lexeme = ReadEntrySections(m_pCursor, lexeme, true, {m_setTags, m_mapVariants, m_sortIndications});
        // The opening bracket.
        if (lexeme != "{")
            throw std::runtime_error("Opening bracket expected.");
        // Read the body.
        const std::string description = ReadBody();
        // The position must set up; only then do board and problem change.
        SetUpPosition(m_brdScratch, true);
        Commit();
        return description;
    }

private:
    // Used where tags, variants or sort indications may stand. The last argument is set just for a
    // board with a problem, in step with the call of ReadEntrySections; Plain serves inside the
    // body.
    std::string Special() { return ReadLexem(m_pCursor, true, m_pProblem != nullptr); }
    std::string Plain() { return ReadLexem(m_pCursor, true, false); }

    // Takes an optional description, then either a FEN or a white and a black piece list, then an
    // optional answer. Each step leaves the first lexeme it did not use for the next one.
    std::string ReadBody()
    {
        std::string description;
        std::string identifier = UpperLatin(ReadIdentifier(m_pCursor));
        if (identifier == "D" || identifier == "DESC" || identifier == "DESCRIPTION") {
            if (Plain() != ":")
                throw std::runtime_error("Colon ':' expected after description identifier.");
            // The description runs to the end of its line and may hold brackets or colons, so it
            // is not read by lexemes. Without a line feed no position could follow, and the text
            // is refused.
            const char* lineFeed = std::strchr(m_pCursor, '\n');
            if (!lineFeed)
                throw std::runtime_error("Invalid data");
            std::string line(m_pCursor, lineFeed);
            const size_t cr = line.find('\r');
            if (cr != std::string::npos)
                line.resize(cr);
            description = TrimBlanks(DecodeKeptText(line, true));
            m_pCursor = lineFeed + 1;
            // The description is optional, so the same variable now takes the word that introduces
            // the position.
            identifier = UpperLatin(ReadIdentifier(m_pCursor));
        }

        std::string lexeme;
        if (identifier == "FEN") {
            if (Plain() != ":")
                throw std::runtime_error("Colon ':' expected after FEN identifier.");
            // An unreadable placement leaves the squares empty, and the set-up refuses them.
            ParseFENPlacement(ReadWord(m_pCursor), m_brdScratch.squares);
            lexeme = Plain();
        } else {
            if (identifier != "W" && identifier != "WH" && identifier != "WHITE")
                throw std::runtime_error("White figures identifier expected (W, WH or WHITE).");
            if (Plain() != ":")
                throw std::runtime_error("Colon ':' expected after white figures identifier.");
            // The list ends at the first lexeme that is not part of it, and that one must already
            // be the black identifier. No further read is needed before the colon.
            lexeme = UpperLatin(ReadPieceList(true));
            if (lexeme != "B" && lexeme != "BL" && lexeme != "BLACK")
                throw std::runtime_error("Black figures identifier expected (B, BL or BLACK).");
            if (Plain() != ":")
                throw std::runtime_error("Colon expected after black figures identifier.");
            lexeme = ReadPieceList(false);
        }
        // An answer, as a problem file's entry carries it, ends the body.
        if (ReadAnswerSection(lexeme, m_pCursor, m_brdScratch, m_answer))
            lexeme = "}";
        if (lexeme != "}")
            throw std::runtime_error("Closing bracket expected.");
        return description;
    }

    // At least one piece; answers the lexeme after the list.
    std::string ReadPieceList(bool white) { return ::ReadPieceList(m_pCursor, m_brdScratch.squares, white); }

    // Runs after the last check of the text, so a refused text leaves board and problem as they
    // were. The board goes first because the steps below read the task and the squares from it.
    void Commit()
    {
        m_rStart = m_brdScratch;
        if (!m_pProblem)
            return;
        // Must come before m_setTags is moved away below, or there would be no tags left to add to
        // the global set.
        for (const std::string& tag : m_setTags)
            AllTagsSet.insert(tag);
        // These three are replaced even when the text held none: a text without variants or tags
        // empties those of the problem.
        m_pProblem->m_setTags = std::move(m_setTags);
        m_pProblem->m_mapLanguageTexts = std::move(m_mapVariants);
        m_pProblem->m_sortIndications = std::move(m_sortIndications);
        // An answer of the text replaces the problem's answer of its kind.
        if (m_answer.flags & PF_ANSWERGIVEN) {
            m_pProblem->m_wFlags |= PF_ANSWERGIVEN;
            m_pProblem->m_vecAnswer.moves = std::move(m_answer.moves.moves);
            m_pProblem->m_vecAnswer.given = std::move(m_answer.moves.given);
        } else if (m_answer.flags != 0) {
            // The old PF_EXPECTEDSORTWHITEMOVESONLY is cleared before the new flags are added, so
            // it stays set only if the new answer carries it. With no flags at all, both kinds of
            // answer stay untouched.
            m_pProblem->m_wFlags =
                static_cast<uint16_t>((m_pProblem->m_wFlags & ~PF_EXPECTEDSORTWHITEMOVESONLY) | m_answer.flags);
            m_pProblem->m_vecExpectedSortWhiteMoves.moves = std::move(m_answer.moves.moves);
            m_pProblem->m_vecExpectedSortWhiteMoves.given = std::move(m_answer.moves.given);
        }
        // The problem keeps its type; its half-moves become those of the text.
        m_pProblem->SetMateMoves(m_rStart.taskHalfMoves / 2 + 1);
        // Takes the squares from the caller's board, which has held the new position since the
        // assignment at the top.
        m_pProblem->m_regSolved.LoadSolvedProblem(m_rStart.squares);
    }

    TChessboard& m_rStart;
    // Null for a board without a problem; then a commit changes the board alone.
    TChessProblem* m_pProblem;
    const std::string m_wsText;  // NUL-terminated for the lexer
    // Must stay declared after m_wsText: members are initialised in this order, and the cursor
    // points into that copy.
    const char* m_pCursor;
    TChessboard m_brdScratch;
    std::set<std::string> m_setTags;
    TVariantMap m_mapVariants;
    TSortIndicationMap m_sortIndications;
    TAnswerSection m_answer;
};

// Squares count from a1 = 0 along the ranks, eight to a rank, up to h8 = 63.
constexpr Square kA1 = 0, kE1 = 4, kH1 = 7, kA8 = 56, kE8 = 60, kH8 = 63;

// Compares the castling rights that the mere placement of king and rooks suggests with those that
// the line from the root has kept. True when the two sets differ for this colour.
bool CastlingRightsDiffer(const TChessboard& node, const TChessboard& root, bool white)
{
    const PieceCode king = white ? WHITE_KING : BLACK_KING;
    const PieceCode rook = white ? WHITE_ROOK : BLACK_ROOK;
    const Square kingSquare = white ? kE1 : kE8;
    const Square rookSquares[2] = {white ? kA1 : kA8, white ? kH1 : kH8};
    // With the king off its home square the placement suggests no right and none can be kept, so
    // there is no difference.
    if (node.squares[kingSquare] != king)
        return false;
    uint8_t suggested = 0, kept = 0;
    for (int side = 0; side < 2; ++side) {
        const Square rookSquare = rookSquares[side];
        if (node.squares[rookSquare] != rook)
            continue;
        // The a-file rook is worth 2, the h-file rook 1.
        const uint8_t value = side == 0 ? 2 : 1;
        suggested |= value;
        // A right is kept when king and rook also stood there at the root and neither square is
        // reported by IsLineMoveTarget. Example: rooks on a1 and h1 suggest 2 + 1 = 3; if h1 is
        // reported, 2 is kept and the answer is true.
        if (root.squares[kingSquare] == king && root.squares[rookSquare] == rook &&
            !IsLineMoveTarget(node, kingSquare) && !IsLineMoveTarget(node, rookSquare))
            kept |= value;
    }
    return suggested != kept;
}

// Tells whether the last move was a double pawn step with an enemy pawn beside its target square.
// Example with White to move: Black's e7-e5 goes from 52 to 36, and a white pawn on 35 or 37 makes
// it true.
bool EnPassantPossible(const TChessboard& node)
{
    const bool white = node.IsWhiteToMove();
    const TMove& last = node.lastMove;
    const Square s = last.to;
    // Squares beyond 63 mean there is no usable last move, and they must not index the board.
    if (s > 63 || last.from > 63)
        return false;
    // The double step of the side that just moved, onto its fourth rank.
    const bool doubleStep = white ? (s >= 32 && s <= 39 && last.from == s + 16 && node.squares[s] == BLACK_PAWN)
                                  : (s >= 24 && s <= 31 && last.from == s - 16 && node.squares[s] == WHITE_PAWN);
    if (!doubleStep)
        return false;
    const uint8_t check = white ? node.whiteKingCheck : node.blackKingCheck;
    // In a check from another square than the pawn's own, taking that pawn is not counted as
    // possible.
    if (IsCheckCode(check) && check != s)
        return false;
    const PieceCode capturer = white ? WHITE_PAWN : BLACK_PAWN;
    // The file tests stop a wrap to another rank: for a pawn on a5 = 32, the square 31 is h4 and
    // not a neighbour.
    return (FileOf(s) > 0 && node.squares[s - 1] == capturer) || (FileOf(s) < 7 && node.squares[s + 1] == capturer);
}

}  // namespace

std::string ProblemToText(const TChessboard& node, bool withVariants, bool withComments, bool withTags)
{
    const TChessProblem* problem = node.problem;
    // A node counts as the start as long as none of the task's half-moves is played; there the
    // description gets no prefix.
    const bool atStart = node.halfMovesLeft == node.taskHalfMoves;
    const std::string description = problem ? problem->m_wsDescription : std::string();
    // The description, prefixed away from the start.
    std::string d = atStart
        ? description
        : PrefixedDescription(description,
              static_cast<uint32_t>(node.taskHalfMoves) - static_cast<uint32_t>(node.halfMovesLeft));
    // Cut after the prefix is added, so the prefix counts towards the limit and the end of the
    // description is what gets lost.
    d = FirstCharacters(d, kMaxProblemTextDescription);

    // The mate line, tags and variants.
    std::string text = std::string("#").append(std::to_string(node.halfMovesLeft / 2 + 1)).append("\n");
    if (problem && withTags)
        text += TagsSectionText(*problem);
    // Variants and sort indications are written at the start position alone, while tags go out for
    // every node when asked for. An empty map leaves out its markers too.
    if (problem && withVariants && atStart) {
        if (!problem->m_mapLanguageTexts.empty()) {
            text += "//!VARIANTS\n";
            for (const auto& [name, variant] : problem->m_mapLanguageTexts)
                text += "//!" + VariantToText(variant, withComments, true) + "\n";
            text += "//!ENDVARIANTS\n";
        }
        if (!problem->m_sortIndications.empty())
            text += kSortIndicationsPrefix + SortIndicationsMapToText(problem->m_sortIndications) + "\n";
    }
    // The line feed is needed: the reader takes the description up to the end of its line.
    // "Description" and "FEN" are names that ReadBody accepts.
    text += "{  Description: " + d + "\n";
    text += "  FEN: " + ToFENString(node, true) + "\n";
    text += "}";
    return text;
}

std::string ProblemTextForPosition(uint16_t played, uint16_t remaining, const TBoardSquares& squares,
    const std::string& description)
{
    try {
        auto problem = std::make_unique<TChessProblem>();
        // Adds the prefix itself, with the star taken from `remaining`: in a task of 5 half-moves,
        // 3 played leave 2, which is even, so the text says "After 2* move(s): ".
        problem->m_wsDescription =
            "After " + std::to_string((played + 1) / 2) + (remaining % 2 == 0 ? "*" : "") + " move(s): " + description;
        // Rounds an even count up to the odd one of a full task: 2 half-moves left become 3, which
        // is a mate in 2.
        problem->m_shPlies = static_cast<uint16_t>(remaining | 1);
        problem->m_shOriginalPlies = static_cast<int16_t>(problem->m_shPlies);
        TChessboard& start = *problem->m_pStartBoard;
        // Both counts are equal, so ProblemToText sees a start position and does not put a second
        // prefix in front.
        start.taskHalfMoves = remaining;
        start.halfMovesLeft = remaining;
        std::memcpy(start.squares, squares.data(), squares.size());
        return ProblemToText(start, true, false, true);
    } catch (...) {
        // An empty string is a clear sign of failure, since a text from ProblemToText begins with
        // "#".
        return std::string();
    }
}

std::string ParseProblemText(TChessboard& start, const std::string& text)
{
    TProblemTextReader reader(start, text);
    try {
        return reader.Read();
    } catch (const std::length_error& e) {
        // A variant whose "}" stands before its "{" is refused with a length error: a paste
        // refuses with std::runtime_error or ChessException only.
        throw std::runtime_error(std::string("Invalid variant: ") + e.what());
    }
}

const char* InvalidChessboardDefinitionText()
{
    // The results are string literals, so the pointer stays valid. Any LanguageId besides 0 and 2
    // gets the English text.
    switch (LanguageId) {
    case 0: return "Niepoprawny opis szachownicy";
    case 2: return "Недійсне визначення шахової дошки";
    default: return "Invalid chessboard definition";
    }
}

bool IsBarePositionReadDifferently(const TChessboard& node)
{
    // The root was not reached by moves, so there is no history that a bare placement could lose.
    if (!node.parent)
        return false;
    if (EnPassantPossible(node))
        return true;
    const TChessboard* root = &node;
    // Climbs to the first board of the line, whose pieces show which castling rights could exist
    // at all.
    while (root->parent)
        root = root->parent;
    return CastlingRightsDiffer(node, *root, true) || CastlingRightsDiffer(node, *root, false);
}
