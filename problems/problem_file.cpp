/*
 * Loads a problem file into a map of problems. ReadProblemFile takes the whole text into memory,
 * reads the encoding marker and the default clauses, then parses entry after entry with a
 * TEntryReader and stores each finished problem under CollectionLock. One cursor runs through the
 * text; ParseDefaultClause and ParseGameMove leave it where it was when their part is absent, so
 * the next parser sees the same lexeme. Syntax errors travel up as exceptions that gain the
 * problem number and then the path, while a refused position or game move does not stop the entry
 * from loading.
 */
#include "problems/problem_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "board/setup.h"
#include "platform/text_utils.h"
#include "problems/heuristic_names.h"
#include "problems/piece_list.h"
#include "problems/problem_file_lexer.h"
#include "problems/problem_file_writer.h"
#include "problems/program_options.h"
#include "problems/stored_problem.h"
#include "problems/variant_sections.h"
#include "threads/console_output.h"
#include "threads/thread_analysis_data.h"

std::set<std::string> AllTagsSet;
// ReadProblemFile holds this only while it puts a parsed problem into the map, not while it reads
// or parses.
std::recursive_mutex CollectionLock;

namespace {

// Squares count from a1 = 0 along each rank, eight to a rank, so e1 is 4 and e8 is 7 * 8 + 4 = 60.
constexpr Square kE1 = 4, kC1 = 2, kG1 = 6, kE8 = 60, kC8 = 58, kG8 = 62;

// The leading decimal digits of the text, held at `limit`; 0 when it starts otherwise.
uint64_t LeadingNumber(const std::string& text, uint64_t limit)
{
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        // Clamping at each digit keeps the product far from overflow for the 32-bit limits used
        // here. With limit 127, "300" runs 3, 30, 127, and further digits leave it at 127; "12a"
        // gives 12.
        value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(c - '0'), limit);
    }
    return value;
}

// A file letter A-H and a rank digit 1-8 (upper case); 255 otherwise.
Square SquareOf(char file, char rank)
{
    if (file < 'A' || file > 'H' || rank < '1' || rank > '8')
        return kNoSquare;
    return MakeSquare(file - 'A', rank - '1');
}

// The text as it arrives from a file opened in text mode: CR LF become LF, and it ends at the
// first NUL byte.
void ToTextMode(std::string& text)
{
    const size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    size_t out = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before a LF is dropped; a lone CR stays. The text is compacted in
        // place, which works because `out` never gets ahead of `i`.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        text[out++] = text[i];
    }
    text.resize(out);
}

// Reads the whole file; false when it does not open.
bool ReadFileText(const std::string& path, std::string& text)
{
    if (!IsExistingFile(path))
        return false;
    // Binary mode leaves line ends as they are, for ToTextMode to convert. The deleter closes the
    // file on each way out, the throw below included.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    text.clear();
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;)
        text.append(buffer, n);
    // fread returns 0 both at the end and on an error, so the two are told apart here. A failed
    // read throws instead of answering false, which ReadProblemFile would take for a file that did
    // not open.
    if (std::ferror(file.get()))
        throw std::runtime_error("Error reading file: " + path);
    return true;
}

// "0-0" or "0-0-0" of an answer list, always from e1; answers the lexeme after it.
std::string ReadAnswerCastling(const char*& cursor, const std::string& lexeme, TMove& move)
{
    if (lexeme != "0")
        throw std::runtime_error("Invalid correct answer ('from' element): " + lexeme);
    if (ReadLexem(cursor, true, false) != "-")
        throw std::runtime_error("Hyphen expected to separate correct answer elements");
    std::string next = ReadLexem(cursor, true, false);
    if (next != "0")
        throw std::runtime_error("Invalid correct answer: " + next);
    next = ReadLexem(cursor, true, false);
    // Only the lexeme after the second "0" tells short from long castling. For short castling it
    // already belongs to what follows, so it is handed back to the caller instead of being lost.
    if (next != "-") {
        move = MakeMove(kE1, kG1);
        return next;
    }
    next = ReadIdentifier(cursor);
    if (next != "0")
        throw std::runtime_error("Invalid correct answer: " + next);
    move = MakeMove(kE1, kC1);
    return ReadLexem(cursor, true, false);
}

// An answer list, one round per move until the "}" of the body. Each move keeps the piece and
// the capture sign it was given with; a move given without a piece (or with a letter that names
// none) gets the piece on `start`, the position the answer was given for.
void ReadAnswerList(const char*& cursor, const TChessboard& start, TMoveVector& list)
{
    auto plain = [&cursor] { return ReadLexem(cursor, true, false); };
    std::string lexeme = plain();
    while (lexeme != "}") {
        if (lexeme == ",")
            lexeme = plain();
        TMove move{};
        const std::string upper = UpperLatin(lexeme);
        // No ordinary move is this short, so a single character must be the "0" of castling.
        // Anything else, an empty lexeme included, is refused in ReadAnswerCastling, so a list
        // that breaks off cannot keep the loop going.
        if (upper.size() <= 1) {
            lexeme = ReadAnswerCastling(cursor, lexeme, move);
            list.moves.push_back(move);
            // `given` runs parallel to `moves`: entry i describes move i, so each push to one
            // needs a push to the other.
            list.given.push_back({KIND_KING, false});
            // Castling has already read the lexeme after the move, so the separator is checked and
            // skipped here; after other moves the head of the loop skips it.
            if (lexeme != "}" && lexeme != ",")
                throw std::runtime_error(
                    "Comma should separate various solutions of the problem, but encountered: " + lexeme);
            if (lexeme == ",")
                lexeme = plain();
            continue;
        }
        // Answer squares index the start board: squares off the board are refused.
        const std::string from = upper.size() > 2 ? upper.substr(1) : upper;
        // With a piece letter in front the first character is cut off: "Kg1" becomes "KG1", then
        // "G1", which is square 6. A longer lexeme leaves more than two characters and is refused.
        move.from = from.size() == 2 ? SquareOf(from[0], from[1]) : kNoSquare;
        if (move.from == kNoSquare)
            throw std::runtime_error("Invalid correct answer ('from' element): " + lexeme);
        const std::string separator = plain();
        if (separator != "-" && separator != ":")
            throw std::runtime_error("Hyphen expected to separate correct answer elements");
        const std::string to = UpperLatin(ReadIdentifier(cursor));
        move.to = to.size() == 2 || to.size() == 3 ? SquareOf(to[0], to[1]) : kNoSquare;
        if (move.to == kNoSquare)
            throw std::runtime_error("Invalid correct answer ('to' element): " + to);
        // A third character, as in "e8q", names the piece a pawn turns into.
        if (to.size() == 3)
            move.flags = PieceFromLetter(to[2]);
        list.moves.push_back(move);
        const uint8_t letter = upper.size() > 2 ? KindOfLetter(upper[0]) : 0;
        // `start` must already hold its pieces here, which is why the position comes before the
        // answer in an entry. An empty from-square gives kind 0.
        const uint8_t piece = letter != 0 ? letter : static_cast<uint8_t>(start.squares[move.from] & KIND_MASK);
        list.given.push_back({piece, separator == ":"});
        lexeme = plain();
    }
}

// One entry of a file; the methods follow the steps of the grammar.
class TEntryReader {
public:
    // The start board is dereferenced here, so the problem must already own one.
    TEntryReader(TChessProblem& problem, const char*& cursor, bool utf8, TDefaultsMap& defaults)
        : m_rProblem(problem), m_rCursor(cursor), m_bUtf8(utf8), m_rDefaults(defaults), m_rStart(*problem.m_pStartBoard)
    {}

    // Whether the body read had a game-move section, its moves played or not.
    bool HadGameMoves() const { return m_bGameMoves; }

    // The number is stored before anything else is parsed, so that the error text built in
    // ParseProblemFileEntry can name the problem.
    void Read()
    {
        // Number.
        m_rProblem.m_nNumber = static_cast<uint32_t>(LeadingNumber(ReadIdentifier(m_rCursor), UINT32_MAX));
        // Stipulation and header options.
        std::string lexeme = ReadStipulation();
        // Any lexeme that opens neither the body nor a section is taken for an option; one that no
        // branch knows ends in the throw of ReadHeuristicSetting.
        while (lexeme != "{" && lexeme != "//#TAGS" && lexeme != "//!VARIANTS" && !HasPrefix(lexeme, "//@")) {
            ReadHeaderOption(UpperLatin(lexeme));
            lexeme = Special();
        }
        // Sections, each at most once and in this order; every tag read counts among all tags at once.
        lexeme = ReadEntrySections(m_rCursor, lexeme, m_bUtf8,
            {m_rProblem.m_setTags, m_rProblem.m_mapLanguageTexts, m_rProblem.m_sortIndications, &AllTagsSet});
        // Body.
        if (lexeme != "{")
            throw std::runtime_error("Opening bracket expected.");
        ReadBody();
        // The position is set up; a position the rules refuse is kept as it is.
        TrySetUpPosition(m_rStart, true);
        // Comes last because the register is loaded from the final squares, whether or not the
        // setup accepted them.
        m_rProblem.m_regSolved.LoadSolvedProblem(m_rStart.squares);
    }

private:
    // Special() is for places where one of the "//" markers may come next, as after the
    // stipulation and between options; Plain() is for arguments and the body.
    std::string Special() { return ReadLexem(m_rCursor, true, true); }
    std::string Plain() { return ReadLexem(m_rCursor, true, false); }

    // The four counts must agree, so they are set together. ReadGameMoves calls this again and
    // thereby replaces the count taken from the stipulation.
    void SetTaskHalfMoves(uint16_t halfMoves)
    {
        m_rProblem.m_shPlies = halfMoves;
        m_rProblem.m_shOriginalPlies = static_cast<int16_t>(halfMoves);
        m_rStart.halfMovesLeft = halfMoves;
        m_rStart.taskHalfMoves = halfMoves;
    }

    // Answers the lexeme after the stipulation, which is the first option, section or bracket.
    // Without a "#" that lexeme has been read already and is returned as it is.
    std::string ReadStipulation()
    {
        std::string lexeme = Special();
        bool selfmate = false;
        if (lexeme == "s") {
            selfmate = true;
            lexeme = Plain();
        }
        if (lexeme != "#") {
            m_rProblem.m_byType = PT_NOSTIPULATION;
            SetTaskHalfMoves(kNoStipulationHalfMoves);
            return lexeme;
        }
        m_rProblem.m_byType = selfmate ? PT_SELFMATE : PT_DIRECTMATE;
        const std::string count = ReadIdentifier(m_rCursor);
        // The node stack holds 599 half-moves: a count beyond it, or a mate in 0, is refused.
        const auto moves = static_cast<int64_t>(LeadingNumber(count, kMaxTaskHalfMoves));
        // White mates on his last move, so "#3" is 5 half-moves; in a selfmate Black has the last
        // word, so "s#3" is 7. A count held at the limit by LeadingNumber still comes out above it
        // here and is refused, so clamping cannot let a huge number through.
        const int64_t halfMoves = selfmate ? 2 * moves + 1 : 2 * moves - 1;
        if (halfMoves < kMinTaskHalfMoves || halfMoves > kMaxTaskHalfMoves)
            throw std::runtime_error("Number of moves out of range: " + count);
        SetTaskHalfMoves(static_cast<uint16_t>(halfMoves));
        // Defaults go by move count alone, so "#3" and "s#3" share them. The lookup adds an empty
        // set for a count without a clause. The words of a clause are checked only here, so an
        // unknown one fails at the first problem with that count.
        for (const std::string& word : m_rDefaults[static_cast<uint32_t>(moves)]) {
            if (UpperLatin(word) != "ALLSOLUTIONS")
                throw std::runtime_error("Unrecognizable option: " + word);
            m_rProblem.m_wFlags |= PF_ALLSOLUTIONS;
        }
        return Special();
    }

    // Numbers of the header are held at the largest value of their field, so that whatever was
    // read is written back as it was read.
    uint64_t NumberArgument(uint64_t limit) { return LeadingNumber(Plain(), limit); }

    void ReadGuiCheckCount()
    {
        // The count is optional. In "GUICHECK THREADS 4" the lexeme THREADS yields 0, so the depth
        // becomes 1 and the cursor goes back, letting the option loop read THREADS as the next
        // option.
        const char* before = m_rCursor;
        const uint64_t count = NumberArgument(INT16_MAX);
        if (count >= 1) {
            m_rProblem.m_shGuiCheckDepth = static_cast<int16_t>(count);
        } else {
            m_rProblem.m_shGuiCheckDepth = 1;
            m_rCursor = before;
        }
    }

    void ReadHeaderOption(const std::string& keyword)
    {
        struct TFlagKeyword {
            const char* keyword;
            uint16_t flag;
        };
        // Options that take no argument and only set a bit. Names are in upper case because the
        // caller converts the lexeme before the comparison.
        static constexpr TFlagKeyword kFlags[] = {
            {"NOMIRROR", PF_NOMIRROR},
            {"ALLSOLUTIONS", PF_ALLSOLUTIONS},
            {"STOPONDUAL", PF_STOPONDUAL},
            {"STOPON3SOL", PF_STOPON3SOL},
            {"MIRRORONLY", PF_MIRRORONLY},
            {"NOGLOBREG", PF_NOGLOBREG},
            {"SAFEMODE", PF_SAFEMODE},
            {"REQUIRESSYZYGY", PF_REQUIRESSYZYGY},
            {"ALLSOLUTIONSREQUIRESSYZYGY", PF_ALLSOLUTIONSREQUIRESSYZYGY},
        };
        for (const TFlagKeyword& entry : kFlags)
            if (keyword == entry.keyword) {
                m_rProblem.m_wFlags |= entry.flag;
                return;
            }

        TChessProblem& p = m_rProblem;
        if (keyword == "THREADS") {
            const std::string argument = Plain();
            // "4^2" sets 4 threads and 2 levels, since LeadingNumber stops at the caret. Without a
            // caret the levels field keeps its value.
            const size_t caret = argument.find('^');
            p.m_chThreadsOption = static_cast<int8_t>(LeadingNumber(argument, INT8_MAX));
            if (caret != std::string::npos)
                p.m_chLevelsOption = static_cast<int8_t>(LeadingNumber(argument.substr(caret + 1), INT8_MAX));
        } else if (keyword == "USEMAINVARIANTASSORTINDICATIONS") {
            p.m_wFlags |= PF_USEMAINVARIANTASSORTINDICATIONS;
            p.m_bUseMainVariantAsSortIndications = 1;
        } else if (keyword == "SCHEDULERLEVELS") {
            p.m_shSchedulerLevels = static_cast<int16_t>(NumberArgument(INT16_MAX));
        } else if (keyword == "GLOBREGMB") {
            p.m_nGlobRegMB = static_cast<int32_t>(NumberArgument(INT32_MAX));
        } else if (keyword == "GUICHECK" || keyword == "GUICHECKBESTDEFENCEANDAUX") {
            p.m_wFlags |= PF_GUICHECK;
            ReadGuiCheckCount();
        } else if (keyword == "GUICHECKBESTDEFENCE") {
            // Has its own flag but shares the depth field with GUICHECK, so when both options are
            // given the later count stands.
            p.m_wFlags |= PF_GUICHECKBESTDEFENCE;
            ReadGuiCheckCount();
        } else if (keyword == "ONLYIFAVAIL" || keyword == "REQUIRES") {
            p.m_listRequires.insert(Plain());
        } else if (keyword == "ALLSOLUTIONSREQUIRES") {
            p.m_listAllSolutionsRequires.insert(Plain());
        } else if (keyword == "STOPRELAXHEURISTICSONFIRSTSOLUTION") {
            p.m_bStopRelaxOnFirstSolution = 1;
        } else if (keyword == "LICHESSLEVELS") {
            p.m_shLichessLevels = static_cast<int16_t>(NumberArgument(INT16_MAX));
        } else {
            ReadHeuristicSetting(keyword);
        }
    }

    void ReadHeuristicSetting(const std::string& keyword)
    {
        const int32_t bit = HeuristicFlagByName(keyword);
        if (bit == -1)
            throw std::runtime_error("Opening bracket expected { or unrecognized option encountered: " + keyword);
        const std::string next = Plain();
        // The lookup creates the entry, so even "NAME()" leaves an empty setting that shows the
        // heuristic was mentioned.
        std::string& setting = m_rProblem.m_mapHeuristicSettings[static_cast<uint32_t>(bit)];
        if (next == "(") {
            // The lexemes up to the matching ")", joined without separators.
            for (int depth = 1;;) {
                const std::string item = Plain();
                // Only the bracket that brings the depth to 0 is left out of the text. For
                // "(a(b)c)" the depth goes 1, 2, 1, 0 and the setting becomes "a(b)c".
                depth += item == "(" ? 1 : item == ")" ? -1 : 0;
                if (depth == 0)
                    break;
                setting += item;
            }
        } else if (UpperLatin(next) == "OFF") {
            setting = "OFF";
        } else {
            throw std::runtime_error(
                "Unexpected lexem after " + keyword + ": " + next + " (expected opening bracket or OFF)");
        }
    }

    // Each part reads one lexeme too far to see whether the next part is there, and that lexeme is
    // passed down through `lexeme` or `identifier`. The parts must therefore be tried in this
    // order.
    void ReadBody()
    {
        // Description.
        std::string identifier = UpperLatin(ReadIdentifier(m_rCursor));
        if (identifier == "D" || identifier == "DESC" || identifier == "DESCRIPTION") {
            if (Plain() != ":")
                throw std::runtime_error("Colon ':' expected after description identifier.");
            // The description is cut straight from the text up to the line end, not read as
            // lexemes, so brackets and colons in it do no harm. On a last line without a line feed
            // it ends at the closing NUL.
            const char* lineFeed = std::strchr(m_rCursor, '\n');
            const char* end = lineFeed ? lineFeed : m_rCursor + std::strlen(m_rCursor);
            m_rProblem.m_wsDescription = TrimBlanks(DecodeKeptText(std::string(m_rCursor, end), m_bUtf8));
            m_rCursor = lineFeed ? lineFeed + 1 : end;
            identifier = UpperLatin(ReadIdentifier(m_rCursor));
        }

        // Position.
        std::string lexeme;
        if (identifier == "W" || identifier == "WH" || identifier == "WHITE") {
            if (Plain() != ":")
                throw std::runtime_error("Colon ':' expected after white figures identifier.");
            // The white list ends at the first lexeme that is not part of it, and that lexeme must
            // be Black's identifier.
            lexeme = UpperLatin(ReadPieceList(true));
            if (lexeme != "B" && lexeme != "BL" && lexeme != "BLACK")
                throw std::runtime_error("Black figures identifier expected (B, BL or BLACK).");
            if (Plain() != ":")
                throw std::runtime_error("Colon expected after black figures identifier.");
            lexeme = ReadPieceList(false);
        } else if (identifier == "FEN") {
            if (Plain() != ":")
                throw std::runtime_error("Colon ':' expected after FEN identifier.");
            ReadFenCode();
            lexeme = Plain();
        } else {
            throw std::runtime_error("White figures identifier expected (W, WH or WHITE).");
        }

        // Game moves.
        if (UpperLatin(lexeme) == "MOVES") {
            if (Plain() != ":")
                throw std::runtime_error("Colon expected after Moves section start.");
            // Set before any move is played, so it stays true when the moves are refused.
            m_bGameMoves = true;
            ReadGameMoves();
            lexeme = Plain();
        }

        // Answer or expected order of White's first moves.
        m_rProblem.m_wFlags &= static_cast<uint16_t>(~PF_ANSWERGIVEN);
        // Only the answer is emptied. The expected-order list may already hold moves, and those
        // from this section go behind them.
        m_rProblem.m_vecAnswer.Clear();
        TAnswerSection answer;
        if (ReadAnswerSection(lexeme, m_rCursor, m_rStart, answer)) {
            m_rProblem.m_wFlags |= answer.flags;
            // The flags of a section carry either the answer bit or the expected-order bit, so its
            // moves go to exactly one of the lists.
            TMoveVector& list =
                (answer.flags & PF_ANSWERGIVEN) != 0 ? m_rProblem.m_vecAnswer : m_rProblem.m_vecExpectedSortWhiteMoves;
            // Moves already in the list may lack their `given` entries. Bringing both to the same
            // length first keeps the appended pairs lined up by index.
            list.given.resize(list.moves.size());
            list.moves.insert(list.moves.end(), answer.moves.moves.begin(), answer.moves.moves.end());
            list.given.insert(list.given.end(), answer.moves.given.begin(), answer.moves.given.end());
            // ReadAnswerList has already consumed the closing bracket, so it is put back by hand
            // for the check below.
            lexeme = std::string("}");
        }

        // The closing bracket.
        if (lexeme != "}")
            throw std::runtime_error("Closing bracket expected.");
    }

    // An empty list is allowed; answers the lexeme after the list.
    std::string ReadPieceList(bool white)
    {
        if (IsClosingBracketNext(m_rCursor))
            return Plain();
        return ::ReadPieceList(m_rCursor, m_rStart.squares, white);
    }

    void ReadFenCode()
    {
        const std::string code = ReadToken(m_rCursor);
        if (code.empty())
            throw std::runtime_error("Improper FEN code");
        // ParseFEN needs places for these two results; neither affects the reading here.
        bool castlingMismatch = false, enPassantGiven = false;
        if (ParseFEN(m_rStart, code, castlingMismatch, enPassantGiven))
            return;
        // The piece lists accept a position the rules refuse, and the writer writes every
        // position as a FEN placement: such a placement is kept as it is.
        if (!ParseFENPlacement(code, m_rStart.squares))
            throw std::runtime_error("Improper FEN code");
    }

    void ReadGameMoves()
    {
        // Must come before the moves are played, because the half-move count of the start board
        // sets how many node slots the line may use.
        SetTaskHalfMoves(kNoStipulationHalfMoves);
        // The moves are played from the position given before them, in the start board's node
        // stack.
        m_rProblem.PrepareAnalysisData();
        // Needed before the first move is played. If the setup fails, the moves are still parsed
        // but none is played.
        const bool settled = TrySetUpPosition(m_rStart, true);
        TChessboard* node = &m_rStart;
        bool refused = !settled;
        if (refused)
            WriteNoteText("Problem " + IntToString(m_rProblem.m_nNumber) +
                ": the position does not set up; its game moves are not played.\n");
        TMove move{};
        // `white` flips with each move read and matters only for castling, where it picks the
        // king's squares. The loop ends at the first lexeme that cannot be a move, such as "}".
        for (bool white = true; ParseGameMove(*node, m_rCursor, move, white); white = !white) {
            // Parsing goes on after a refusal, so that the cursor gets past the remaining moves
            // and the rest of the body can be read.
            if (refused)
                continue;
            // Each move goes to the node slot below its parent, as in a search; the line has a
            // slot for each of the start board's half-moves.
            if (TChessboard* child = PlayGameMove(*node, move)) {
                node = child;
                continue;
            }
            // `node` is still the position before the refused move, so the note can look up the
            // moving piece there.
            refused = true;
            WriteNoteText("Problem " + IntToString(m_rProblem.m_nNumber) + ": game move " +
                FormatMove(move, node->squares[move.from < 64 ? move.from : 0], false) +
                " refused; the moves after it are not played.\n");
        }
        // The last position reached, or the start board itself when no move was played.
        m_rProblem.m_pCurrentBoard = node;
    }

    TChessProblem& m_rProblem;
    const char*& m_rCursor;
    bool m_bUtf8;
    TDefaultsMap& m_rDefaults;
    TChessboard& m_rStart;
    bool m_bGameMoves = false;
};

}  // namespace

// Answers false with cursor and section untouched when the lexeme is no answer keyword. Otherwise
// it reads the colon and the list through the closing bracket, or throws.
bool ReadAnswerSection(const std::string& lexeme, const char*& cursor, const TChessboard& start,
    TAnswerSection& section)
{
    const std::string keyword = UpperLatin(lexeme);
    if (keyword == "SOLUTION" || keyword == "ANSWER" || keyword == "A")
        section.flags = PF_ANSWERGIVEN;
    else if (keyword == "EXPECTEDSORTWHITEMOVES" || keyword == "SWM")
        section.flags = PF_EXPECTEDSORTWHITEMOVES;
    else if (keyword == "EXPECTEDSORTWHITEMOVESONLY")
        section.flags = PF_EXPECTEDSORTWHITEMOVES | PF_EXPECTEDSORTWHITEMOVESONLY;
    else
        return false;
    if (ReadLexem(cursor, true, false) != ":")
        throw std::runtime_error("Colon expected after correct answer identifier.");
    ReadAnswerList(cursor, start, section.moves);
    return true;
}

// Works on a copy of the cursor and stores it back only on success, so after false the caller
// reads the same lexeme again. False means that no move starts here; a move that starts well and
// then breaks off throws. Only the notation is checked, not whether the move is possible.
bool ParseGameMove([[maybe_unused]] const TChessboard& node, const char*& cursor, TMove& move, bool whiteToMove)
{
    const char* p = cursor;
    const std::string lexeme = ReadLexem(p, true, false);
    if (lexeme != "0" && lexeme.size() != 2 && lexeme.size() != 3)
        return false;

    move = TMove{};
    if (lexeme == "0") {
        if (ReadLexem(p, true, false) != "-")
            throw std::runtime_error("Hyphen expected.");
        std::string next = ReadLexem(p, true, false);
        if (next != "0")
            throw std::runtime_error("Incorrect castling symbol: " + next);
        // Whether a third "0" follows shows only after reading one lexeme more. In "0-0 e7-e5"
        // that lexeme is "e7", so the cursor returns to this place and the next call finds it.
        const char* beforeLong = p;
        if (ReadLexem(p, true, false) == "-") {
            next = ReadLexem(p, true, false);
            if (next != "0")
                throw std::runtime_error("Incorrect castling symbol: " + next);
            move = whiteToMove ? MakeMove(kE1, kC1) : MakeMove(kE8, kC8);
        } else {
            p = beforeLong;
            move = whiteToMove ? MakeMove(kE1, kG1) : MakeMove(kE8, kG8);
        }
        cursor = p;
        return true;
    }

    const std::string upper = UpperLatin(lexeme);
    // The last two characters are the square, so "e2" and "Ke2" both give e2. A leading piece
    // letter is neither checked nor kept.
    move.from = SquareOf(upper[upper.size() - 2], upper[upper.size() - 1]);
    if (move.from == kNoSquare)
        throw std::runtime_error("Invalid 'from' position: " + lexeme);
    const std::string separator = ReadLexem(p, true, false);
    // Both separators are accepted alike; the move does not record which one was given.
    if (separator != "-" && separator != ":")
        throw std::runtime_error("Invalid lexem encountered: " + separator);
    const std::string toLexeme = ReadLexem(p, true, false);
    const std::string to = UpperLatin(toLexeme);
    move.to = to.size() == 2 || to.size() == 3 ? SquareOf(to[0], to[1]) : kNoSquare;
    if (move.to == kNoSquare)
        throw std::runtime_error("Invalid 'to' position: " + toLexeme);
    if (to.size() == 3)
        move.flags = PieceFromLetter(to[2]);
    cursor = p;
    return true;
}

// "//!default #3 ALLSOLUTIONS" adds ALLSOLUTIONS to the words for 3 moves. Several clauses for one
// count add up. False leaves the cursor at the lexeme, which then belongs to the first entry.
bool ParseDefaultClause(const char*& cursor, TDefaultsMap& defaults)
{
    const char* p = cursor;
    const std::string lexeme = ReadLexem(p, true, true);
    if (!HasPrefix(lexeme, "//!default"))
        return false;
    const std::vector<std::string> pieces = SplitAtSpaces(lexeme);
    if (pieces.size() != 3)
        throw std::runtime_error("Incorrect 'default' clause.");
    // A lone "#" and "#0" both come out as 0 and are refused below.
    const uint64_t moves = pieces[1].size() > 1 ? LeadingNumber(pieces[1].substr(1), UINT32_MAX) : 0;
    if (pieces[1][0] != '#' || moves == 0)
        throw std::runtime_error("Error in 'default' clause.");
    defaults[static_cast<uint32_t>(moves)].insert(pieces[2]);
    cursor = p;
    return true;
}

const char* ParseProblemFileEntry(TChessProblem& problem, const char* cursor, bool utf8, TDefaultsMap& defaults)
{
    bool gameMoves = false;
    return ParseProblemFileEntry(problem, cursor, utf8, defaults, gameMoves);
}

const char* ParseProblemFileEntry(TChessProblem& problem, const char* cursor, bool utf8, TDefaultsMap& defaults,
    bool& gameMoves)
{
    // The problem is captured by reference, so the number is looked up when the error is reported,
    // not when the lambda is made.
    auto context = [&problem] { return "Error parsing problem " + IntToString(problem.m_nNumber) + ": "; };
    try {
        // The reader moves this function's own copy of the cursor, which is returned only if the
        // whole entry was read.
        TEntryReader reader(problem, cursor, utf8, defaults);
        reader.Read();
        gameMoves = reader.HadGameMoves();
    } catch (const ChessException& e) {
        // Both handlers turn an error into a runtime_error with the number in front. Other
        // exceptions, such as bad_alloc, pass through unchanged for ReadProblemFile to handle.
        throw std::runtime_error(context() + e.Message());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(context() + e.what());
    }
    return cursor;
}

// Problems enter the map one at a time, so when a later entry throws, those before it stay there.
void ReadProblemFile(const std::string& givenPath, TProblemMap& problems, bool createIfMissing)
{
    // Open and read the whole file.
    std::string path = givenPath;
    // In this mode "a.cp" is read as "a.cpx", while a path already ending in x is kept. Creation
    // and error texts use the changed path too.
    if (CommentCompatibilityMode && (path.empty() || path.back() != 'x'))
        path += 'x';
    std::string text;
    bool opened = ReadFileText(path, text);
    if (!opened && createIfMissing) {
        std::error_code error;
        // A file that exists but did not open is not replaced by a new one; the load fails below
        // instead.
        if (!std::filesystem::exists(path, error) || std::filesystem::is_directory(path, error)) {
            CreateNewProblemFile(path, nullptr, 0);
            // The new file is read back and goes through the same parsing as any other.
            opened = ReadFileText(path, text);
        }
    }
    if (!opened)
        throw std::runtime_error("Error opening file: " + path);

    try {
        ToTextMode(text);
        // The cursor points into `text`, so the text must not change from here on; that is why
        // ToTextMode runs first.
        const char* cursor = text.c_str();

        // The encoding marker.
        const char* marker = cursor;
        while (*marker == ' ' || *marker == '\t')
            ++marker;
        // The comparison stops at the closing NUL, so a shorter text is no problem. Without the
        // marker the cursor stays at the start and the skipped blanks are left to the lexer.
        const bool utf8 = std::strncmp(marker, "UTF-8", 5) == 0;
        if (utf8)
            cursor = marker + 5;

        // Default clauses.
        TDefaultsMap defaults;
        // Clauses are taken only ahead of the first entry, and the one map then serves all entries
        // of the file.
        while (ParseDefaultClause(cursor, defaults)) {
        }

        // Entries up to the end of the text.
        for (;;) {
            auto problem = std::make_unique<TChessProblem>();
            cursor = ParseProblemFileEntry(*problem, cursor, utf8, defaults);
            {
                // Taken after the parse, so that others wait for the lock only while the map
                // changes.
                std::lock_guard<std::recursive_mutex> lock(CollectionLock);
                const uint32_t number = problem->m_nNumber;
                // A repeated number keeps the later problem. The assignment below frees the
                // earlier one, so pointers to it become invalid.
                if (problems.count(number))
                    WriteNoteText("WARINING: Problem id=" + IntToString(number) + " redefinition - overwriting.\n");
                // Has to happen before the move into the map, which leaves `problem` null;
                // `number` was copied for the same reason.
                RenameMainVariantForLanguage(problem->m_mapLanguageTexts, LanguageId);
                problems[number] = std::move(problem);
                WriteNoteText("Problem " + IntToString(number) + " read from file.\n");
            }
            // Looks ahead on a copy, because a lexeme found here is the next entry's number and
            // must be read again. An empty one means the end of the text.
            const char* lookAhead = cursor;
            if (ReadLexem(lookAhead, false, false).empty())
                break;
        }
    } catch (const std::bad_alloc&) {
        // bad_alloc is itself a std::exception, so its handler has to stand before the general one
        // to give its own message.
        throw std::runtime_error("Cannot allocate memory\nwhen loading file " + path);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string(e.what()) + "\nwhen loading file " + path);
    }
}
