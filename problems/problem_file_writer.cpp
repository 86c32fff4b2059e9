#include "problems/problem_file_writer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "board/fen.h"
#include "board/move_text.h"
#include "platform/atomic_file.h"
#include "platform/backup_copy.h"
#include "platform/text_utils.h"
#include "problems/heuristic_names.h"
#include "problems/problem_file.h"
#include "problems/problem_file_lexer.h"
#include "problems/program_options.h"
#include "problems/sort_indications.h"
#include "problems/stored_problem.h"
#include "problems/variant_sections.h"

namespace {

constexpr Square kE1 = 4, kC1 = 2, kG1 = 6;
// The description of a new file's problem, in the chosen language (LanguageId 0 Polish, 1 English,
// 2 Ukrainian).
const char* TemplateDescription()
{
    switch (LanguageId) {
    case 1: return "Click here to change problem description";
    case 2: return "Натисніть тут, щоб змінити опис проблеми";
    default: return "Kliknij tutaj, aby zmienić opis problemu";
    }
}
// The reader sets these half-moves for a problem without stipulation and for every game line.
constexpr uint16_t kGameHalfMoves = 255;
constexpr uint16_t kKnownFlags = PF_NOMIRROR | PF_ALLSOLUTIONS | PF_ANSWERGIVEN | PF_STOPONDUAL | PF_STOPON3SOL |
    PF_USEMAINVARIANTASSORTINDICATIONS | PF_NOGLOBREG | PF_SAFEMODE | PF_MIRRORONLY | PF_EXPECTEDSORTWHITEMOVES |
    PF_EXPECTEDSORTWHITEMOVESONLY | PF_GUICHECKBESTDEFENCE | PF_GUICHECK | PF_REQUIRESSYZYGY |
    PF_ALLSOLUTIONSREQUIRESSYZYGY;

std::string Format(const char* format, long long value) { return FormatShort(format, value); }

std::string WithCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string HeaderLine(const TChessProblem& p)
{
    std::string line;
    switch (p.m_byType) {
    case PT_DIRECTMATE: line = Format("%lld", p.m_nNumber) + Format(" #%lld", (p.m_shPlies + 1) / 2); break;
    case PT_SELFMATE: line = Format("%lld", p.m_nNumber) + Format(" s#%lld", p.m_shPlies / 2); break;
    default: line = Format("%lld ", p.m_nNumber); break;
    }

    struct TFlagWord {
        uint16_t flag;
        const char* word;
    };
    static constexpr TFlagWord kLeadingFlags[] = {
        {PF_NOMIRROR, " NoMirror"},
        {PF_MIRRORONLY, " MirrorOnly"},
        {PF_ALLSOLUTIONS, " AllSolutions"},
        {PF_STOPONDUAL, " StopOnDual"},
        {PF_STOPON3SOL, " StopOn3Sol"},
        {PF_USEMAINVARIANTASSORTINDICATIONS, " UseMainVariantAsSortIndications"},
    };
    for (const TFlagWord& entry : kLeadingFlags)
        if (p.m_wFlags & entry.flag)
            line += entry.word;
    const std::string depth = p.m_shGuiCheckDepth > 1 ? Format(" %lld", p.m_shGuiCheckDepth) : std::string();
    if (p.m_wFlags & PF_GUICHECK)
        line += " GUICHECK" + depth;
    if (p.m_wFlags & PF_GUICHECKBESTDEFENCE)
        line += " GUICHECKBESTDEFENCE" + depth;
    if (p.m_chThreadsOption >= 0) {
        line += Format(" THREADS %lld", p.m_chThreadsOption);
        if (p.m_chLevelsOption >= 0)
            line += Format("^%lld", p.m_chLevelsOption);
    }
    if (p.m_wFlags & PF_SAFEMODE)
        line += " SAFEMODE";
    if (p.m_wFlags & PF_REQUIRESSYZYGY)
        line += " RequiresSyzygy";
    if (p.m_wFlags & PF_ALLSOLUTIONSREQUIRESSYZYGY)
        line += " AllSolutionsRequiresSyzygy";
    for (const std::string& word : p.m_listRequires)
        line += " Requires " + word;

    // The reader's other settings, in forms it reads back.
    for (const std::string& word : p.m_listAllSolutionsRequires)
        line += " AllSolutionsRequires " + word;
    if (p.m_wFlags & PF_NOGLOBREG)
        line += " NoGlobReg";
    if (p.m_nGlobRegMB >= 0)
        line += Format(" GlobRegMB %lld", p.m_nGlobRegMB);
    if (p.m_shSchedulerLevels >= 0)
        line += Format(" SchedulerLevels %lld", p.m_shSchedulerLevels);
    if (p.m_shLichessLevels >= 0)
        line += Format(" LichessLevels %lld", p.m_shLichessLevels);
    if (p.m_bStopRelaxOnFirstSolution)
        line += " StopRelaxHeuristicsOnFirstSolution";
    for (const auto& [bit, setting] : p.m_mapHeuristicSettings)
        line += std::string(" ") + HeuristicName(bit) + (setting == "OFF" ? " OFF" : " (" + setting + ")");
    return line;
}

// Answer moves name squares of the start board. A move read from a text is written as it was
// given there (`given`: its piece kind and capture sign); another one takes both from the start
// board. The reader takes castling text as e1-g1 or e1-c1 and has no text for a null move or the
// promotion to a pawn (FormatMove writes "-" and a blank), and a move from a square without a
// piece has no letter: such moves are written with their squares and letter.
std::string AnswerMoveText(const TMove& move, const TGivenMove* given, const TChessboard* start)
{
    const PieceCode mover = given ? given->piece : start ? start->squares[move.from] : 0;
    const bool capture = given ? given->capture : start && start->squares[move.to] != 0;
    const std::string text = FormatMove(move, mover, capture);
    const bool castlingText = text[0] == '0';
    const bool fromE1 = move.from == kE1 && (move.to == kC1 || move.to == kG1);
    if ((mover & KIND_MASK) != 0 && move.from != move.to && (!castlingText || fromE1) && move.Promotion() != KIND_PAWN)
        return text;
    char squares[16];
    std::snprintf(squares, sizeof squares, "%c%d%c%c%d", 'a' + FileOf(move.from), RankOf(move.from) + 1,
        capture ? ':' : '-', 'a' + FileOf(move.to), RankOf(move.to) + 1);
    std::string written = squares;
    if (move.Promotion())
        written += LetterOfPieceCode[COLOUR_WHITE | move.Promotion()];
    return written;
}

std::string AnswerLine(const char* keyword, const TMoveVector& moves, const TChessboard* start)
{
    std::string line = std::string("\t") + keyword + ": ";
    for (size_t i = 0; i < moves.moves.size(); ++i) {
        if (i != 0)
            line += ", ";
        const TGivenMove* given = i < moves.given.size() ? &moves.given[i] : nullptr;
        line.append(" ").append(AnswerMoveText(moves.moves[i], given, start));
    }
    return line + "\n";
}

// The refusals: a value the file cannot carry would read back otherwise, so the writer stops
// with the problem's number and the value instead of writing it.
[[noreturn]] void Refuse(const TChessProblem& p, const std::string& why)
{
    throw std::runtime_error("Problem " + std::to_string(p.m_nNumber) + " cannot be written: " + why);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Hex(unsigned long long value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", value);
    return text;
}

// What keeps a text off its line or the reader's decoding; null when nothing. The description
// is read raw up to the line feed, so it may keep carriage returns; a special line ends at one.
const char* LineFault(const std::string& text, bool returnsKept)
{
    if (text.find('\n') != std::string::npos || (!returnsKept && text.find('\r') != std::string::npos))
        return "a line break";
    if (text.find('\0') != std::string::npos)
        return "a NUL byte";
    if (!IsValidUtf8(text))
        return "bytes that are not UTF-8";
    return nullptr;
}

// The text is read back as one lexeme of a header line.
bool IsOneLexeme(const std::string& text)
{
    const char* cursor = text.c_str();
    try {
        return !text.empty() && ReadLexem(cursor, false, false) == text && *cursor == 0;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// A heuristic setting written inside "(" and ")" gives the same text back: the reader joins
// the lexemes up to the matching ")" and drops blanks and comments.
bool ReadsBackAsSetting(const std::string& setting)
{
    const std::string text = setting + ")";
    const char* cursor = text.c_str();
    std::string joined;
    try {
        for (int depth = 1;;) {
            const std::string item = ReadLexem(cursor, true, false);
            depth += item == "(" ? 1 : item == ")" ? -1 : 0;
            if (depth == 0)
                break;
            joined += item;
        }
    } catch (const std::runtime_error&) {
        return false;
    }
    return joined == setting && *cursor == 0;
}

// A variant move written with its comment is read back as the same token, comment and move.
bool ReadsBackAsVariantMove(const TVariantMove& move, bool white)
{
    const std::string written = move.comment.empty() ? move.text : move.text + "[" + move.comment + "]";
    const char* cursor = written.c_str();
    std::string token, comment;
    if (!ReadVariantMoveToken(cursor, token, comment) || token != move.text || comment != move.comment || *cursor)
        return false;
    try {
        return ParseFullMove(token, white).Equals(move.move);
    } catch (const std::exception&) {
        return false;
    }
}

void CheckHeader(const TChessProblem& p)
{
    // The stipulation gives the half-moves back; no stipulation (also a game line) gives 255.
    const int plies = p.m_shPlies;
    if (p.m_byType == PT_DIRECTMATE || p.m_byType == PT_SELFMATE) {
        if (plies % 2 == 0 || plies < kMinTaskHalfMoves || plies > kMaxTaskHalfMoves)
            Refuse(p, "its stipulation cannot give " + std::to_string(plies) + " half-moves");
    } else if (p.m_byType != PT_NOSTIPULATION) {
        Refuse(p, "its type " + std::to_string(p.m_byType) + " has no stipulation");
    }
    if (p.m_byType == PT_NOSTIPULATION && plies != kGameHalfMoves)
        Refuse(p, "a problem without stipulation is read back with 255 half-moves, not " + std::to_string(plies));

    // Option bits and the answer sections: one keyword each, and one answer section.
    if (p.m_wFlags & ~kKnownFlags)
        Refuse(p, "the option bits " + Hex(p.m_wFlags & ~kKnownFlags) + " have no keyword");
    const bool answer = (p.m_wFlags & PF_ANSWERGIVEN) != 0;
    const bool expected = (p.m_wFlags & PF_EXPECTEDSORTWHITEMOVES) != 0;
    if (answer && expected)
        Refuse(p, "an entry holds an answer or an expected order of White's first moves, not both");
    if ((p.m_wFlags & PF_EXPECTEDSORTWHITEMOVESONLY) && !expected)
        Refuse(p, "ExpectedSortWhiteMovesOnly is set without an expected order of White's first moves");
    if (!answer && !p.m_vecAnswer.moves.empty())
        Refuse(p, "its answer moves are not marked as given");
    if (!expected && !p.m_vecExpectedSortWhiteMoves.moves.empty())
        Refuse(p, "its expected order of White's first moves is not marked as given");
    // The switch UseMainVariantAsSortIndications of a problem is the option's or the keyword's, made
    // again by every read and every solve: the file keeps the keyword's bit alone.
    if (p.m_bStopRelaxOnFirstSolution > 1)
        Refuse(p,
            "StopRelaxHeuristicsOnFirstSolution is read back as 1, not " +
                std::to_string(p.m_bStopRelaxOnFirstSolution));

    // Numbers: the reader takes no sign, and -1 stands for an option left out.
    const std::pair<const char*, long long> numbers[] = {{"THREADS", p.m_chThreadsOption},
        {"THREADS levels", p.m_chLevelsOption}, {"GlobRegMB", p.m_nGlobRegMB},
        {"SchedulerLevels", p.m_shSchedulerLevels}, {"LichessLevels", p.m_shLichessLevels}};
    for (const auto& [keyword, value] : numbers)
        if (value < -1)
            Refuse(p, std::string(keyword) + " " + std::to_string(value) + " is negative");
    if (p.m_chLevelsOption >= 0 && p.m_chThreadsOption < 0)
        Refuse(p, "THREADS levels are written only with a thread count");
    const bool guiCheck = (p.m_wFlags & (PF_GUICHECK | PF_GUICHECKBESTDEFENCE)) != 0;
    if (guiCheck ? p.m_shGuiCheckDepth < 1 : p.m_shGuiCheckDepth != 1)
        Refuse(p, "a GUICHECK count of " + std::to_string(p.m_shGuiCheckDepth) + " is read back as 1");

    // Words and settings are read back as lexemes.
    for (const std::set<std::string>* words : {&p.m_listRequires, &p.m_listAllSolutionsRequires})
        for (const std::string& word : *words)
            if (!IsOneLexeme(word))
                Refuse(p, "the Requires word " + Quoted(word) + " is not one word");
    for (const auto& [bit, setting] : p.m_mapHeuristicSettings) {
        const char* name = HeuristicName(bit);
        if (!IsOneLexeme(name) || HeuristicFlagByName(name) != static_cast<int32_t>(bit))
            Refuse(p, "the heuristic " + Hex(bit) + " (" + name + ") has no keyword the reader takes back");
        if (setting != "OFF" && !ReadsBackAsSetting(setting))
            Refuse(p, "the setting " + Quoted(setting) + " of " + name + " does not read back as it is");
    }
}

void CheckSections(const TChessProblem& p)
{
    for (const std::string& tag : p.m_setTags)
        if (const char* fault = LineFault(tag, false))
            Refuse(p, "the tag " + Quoted(tag) + " holds " + fault);

    std::set<std::string> namesReadBack;
    for (const auto& [key, variant] : p.m_mapLanguageTexts) {
        const std::string what = "the variant " + Quoted(variant.name);
        if (key != variant.name)
            Refuse(p, "the variant kept as " + Quoted(key) + " is named " + Quoted(variant.name));
        if (const char* fault = LineFault(VariantToText(variant, true, true), false))
            Refuse(p, what + " holds " + fault);
        if (variant.name.find('}') != std::string::npos)
            Refuse(p, what + " has a '}' in its name");
        // The reader gives every main-variant name the one of the current language.
        const std::string readBack = IsMainVariantName(variant.name) ? MainVariantName(LanguageId) : variant.name;
        if (!namesReadBack.insert(readBack).second)
            Refuse(p, "two variants are read back under the one name " + Quoted(readBack));
        bool white = true;
        for (const TVariantMove& move : variant.moves) {
            if (move.comment.find(']') != std::string::npos)
                Refuse(p, "the comment " + Quoted(move.comment) + " in " + what + " holds a ']'");
            if (!ReadsBackAsVariantMove(move, white))
                Refuse(p, "the move " + Quoted(move.text) + " of " + what + " does not read back as it is");
            white = !white;
        }
    }

    if (!p.m_sortIndications.empty()) {
        const std::string text = SortIndicationsMapToText(p.m_sortIndications);
        TSortIndicationMap back;
        try {
            ParseSortIndicationsText(back, text);
        } catch (const std::exception&) {
            back.clear();
        }
        if (back != p.m_sortIndications)
            Refuse(p, "the sort indications " + Quoted(text) + " do not read back as they are");
    }
}

// The start board's squares come back from its FEN placement.
void CheckPosition(const TChessProblem& p)
{
    if (!p.m_pStartBoard)
        return;
    auto readsBack = [](const TChessboard& board) {
        uint8_t squares[64];
        return ParseFENPlacement(ToFENString(board, true), squares) &&
            std::memcmp(squares, board.squares, sizeof squares) == 0;
    };
    if (readsBack(*p.m_pStartBoard))
        return;
    // Find the square: each man alone on a copy of the board.
    TChessboard single = *p.m_pStartBoard;
    std::memset(single.squares, 0, sizeof single.squares);
    for (int s = 0; s < 64; ++s) {
        single.squares[s] = p.m_pStartBoard->squares[s];
        if (!readsBack(single))
            Refuse(p,
                "the code " + Hex(single.squares[s]) + " on " +
                    std::string{static_cast<char>('a' + s % 8), static_cast<char>('1' + s / 8)} +
                    " has no letter in a FEN placement");
        single.squares[s] = 0;
    }
    Refuse(p, "its position does not read back from its FEN placement");
}

void CheckAnswerMoves(const TChessProblem& p, const char* what, const TMoveVector& moves)
{
    for (size_t i = 0; i < moves.moves.size(); ++i) {
        const TMove& move = moves.moves[i];
        const std::string which = std::string(what) + " move " + std::to_string(i + 1);
        if (move.from > 63 || move.to > 63)
            Refuse(p, which + " has a square off the board");
        // The kinds with a letter of their own.
        switch (move.Promotion()) {
        case 0:
        case KIND_KING:
        case KIND_PAWN:
        case KIND_BISHOP:
        case KIND_ROOK:
        case KIND_QUEEN:
        case KIND_KNIGHT: break;
        default: Refuse(p, which + " promotes to the kind " + Hex(move.Promotion()) + ", which has no letter");
        }
    }
}

// Each game move's text is read back as the same move, after the move before it.
void CheckGameLine(const TChessProblem& p, const std::vector<const TChessboard*>& line)
{
    if (line.size() > kGameHalfMoves)
        Refuse(p, "its " + std::to_string(line.size()) + " game moves are more than the 255 the reader plays");
    bool white = true;
    for (size_t i = 0; i < line.size(); ++i, white = !white) {
        const TChessboard& node = *line[i];
        const std::string text = LastMoveText(node);
        // The list is followed by more text in a file: castling looks one lexeme ahead.
        const std::string written = text + " }";
        const char* cursor = written.c_str();
        TMove read{};
        bool same = false;
        try {
            same = ParseGameMove(*node.parent, cursor, read, white) && ReadLexem(cursor, false, false) == "}" &&
                read.Equals(node.lastMove);
        } catch (const std::exception&) {
            same = false;
        }
        if (!same)
            Refuse(p, "game move " + std::to_string(i + 1) + " " + Quoted(text) + " does not read back as it is");
    }
}

void CheckWritable(const TChessProblem& p, const std::vector<const TChessboard*>& line)
{
    CheckHeader(p);
    CheckSections(p);
    if (const char* fault = LineFault(p.m_wsDescription, true))
        Refuse(p, std::string("the description holds ") + fault);
    if (TrimBlanks(p.m_wsDescription) != p.m_wsDescription)
        Refuse(p, "the description begins or ends with a blank, which the reader drops");
    CheckPosition(p);
    CheckGameLine(p, line);
    CheckAnswerMoves(p, "answer", p.m_vecAnswer);
    CheckAnswerMoves(p, "expected", p.m_vecExpectedSortWhiteMoves);
}

// Writes the text with CR LF to a temporary file beside `path` and puts it in place; with
// `backup` the old file gets its backup name as well (a link or a copy) before the commit, so the
// old or the new file is under `path` at every moment.
void SaveText(const std::string& path, const std::string& text, bool backup)
{
    platform::AtomicFile file(path);
    if (!file.IsOpen())
        throw std::runtime_error("Error opening file: " + path);
    const std::string bytes = WithCrLf(text);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.Get()) != bytes.size() || std::fflush(file.Get()) != 0)
        throw std::runtime_error("Error writing file: " + path);
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!error && std::filesystem::is_regular_file(status))
        std::filesystem::permissions(file.TemporaryPath(), status.permissions(), error);
    if (backup)
        platform::CopyToBackupFile(path);
    if (!file.Commit())
        throw std::runtime_error("Error writing file: " + path);
}

// The files a save writes: the pair in compatibility mode (comments only in the first).
struct TTargetFile {
    std::string path;
    bool withComments;
};

std::vector<TTargetFile> TargetFiles(const std::string& path)
{
    if (!CommentCompatibilityMode)
        return {{path, true}};
    return {{SetCpxSuffix(path, true), true}, {SetCpxSuffix(path, false), false}};
}

}  // namespace

std::string SetCpxSuffix(const std::string& path, bool add)
{
    const bool hasX = !path.empty() && path.back() == 'x';
    if (add)
        return hasX ? path : path + 'x';
    return hasX ? path.substr(0, path.size() - 1) : path;
}

std::string ProblemFileEntryText(const TChessProblem& p, bool withComments)
{
    const std::vector<const TChessboard*> line = GameLineNodes(p);
    CheckWritable(p, line);

    // Header line.
    std::string text = "\n" + HeaderLine(p) + "\n";

    // Data sections.
    if (!p.m_setTags.empty()) {
        text += "//#TAGS\n";
        for (const std::string& tag : p.m_setTags)
            text += "//#" + tag + "\n";
    }
    if (!p.m_mapLanguageTexts.empty()) {
        text += "//!VARIANTS\n";
        for (const auto& [name, variant] : p.m_mapLanguageTexts)
            text += "//!" + VariantToText(variant, withComments, true) + "\n";
        text += "//!ENDVARIANTS\n";
    }
    if (!p.m_sortIndications.empty())
        text += kSortIndicationsPrefix + SortIndicationsMapToText(p.m_sortIndications) + "\n";

    // Body. The game moves come before the answer, as the reader expects them.
    text += "{\n";
    if (!p.m_wsDescription.empty())
        text += "\tDescription: " + p.m_wsDescription + "\n";
    const TChessboard* start = p.m_pStartBoard;
    text += "\tFEN: " + (start ? ToFENString(*start, true) : std::string("8/8/8/8/8/8/8/8")) + "\n";
    if (!line.empty()) {
        text += "   Moves:    ";
        for (const TChessboard* node : line)
            text.append(" ").append(LastMoveText(*node));
        text += "\n";
    }
    if (p.m_wFlags & PF_ANSWERGIVEN)
        text += AnswerLine("Answer", p.m_vecAnswer, start);
    else if (p.m_wFlags & PF_EXPECTEDSORTWHITEMOVESONLY)
        text += AnswerLine("ExpectedSortWhiteMovesOnly", p.m_vecExpectedSortWhiteMoves, start);
    else if (p.m_wFlags & PF_EXPECTEDSORTWHITEMOVES)
        text += AnswerLine("ExpectedSortWhiteMoves", p.m_vecExpectedSortWhiteMoves, start);
    return text + "}\n";
}

std::string ProblemFileText(const TProblemMap& problems, bool withComments, const TProblemMap* storedAside)
{
    std::string text = "UTF-8\n\n";
    for (const auto& [number, entry] : problems) {
        const TChessProblem* problem = entry.get();
        if (storedAside) {
            if (const auto aside = storedAside->find(number); aside != storedAside->end())
                problem = aside->second.get();
        }
        if (!problem)
            continue;
        // The reader keys each problem by its number: another key would be lost or replaced.
        if (problem->m_nNumber != number)
            Refuse(*problem, "it is kept under the number " + std::to_string(number));
        text += ProblemFileEntryText(*problem, withComments);
    }
    return text;
}

void WriteProblemFile(const std::string& path, ProblemCollection& collection)
{
    // Every text is made before a file is touched: a problem the format cannot carry leaves
    // the files as they are.
    std::vector<std::pair<TTargetFile, std::string>> files;
    for (const TTargetFile& target : TargetFiles(path))
        files.emplace_back(target,
            ProblemFileText(collection.m_mapProblems, target.withComments, &collection.m_mapStoredAside));

    // The watch is closed so that the program's own write is not taken for an outside change,
    // and armed again whatever happens.
    collection.CloseWatch();
    struct TRearm {
        ProblemCollection& collection;
        ~TRearm() { collection.WatchFile(); }
    } rearm{collection};
    for (const auto& [target, text] : files)
        SaveText(target.path, text, true);
}

bool CreateNewProblemFile(const std::string& path, platform::IPrompt* owner, int mode)
{
    if (IsExistingFile(path)) {
        if (mode == 0)
            return false;
        if (mode == 1) {
            const std::string question =
                "File " + path + " already exists.\nDo you want to replace it with a new file?";
            if (!owner ||
                owner->Ask("Question", question, platform::PromptIcon::Question, platform::PromptButtons::YesNo) !=
                    platform::PromptAnswer::Yes)
                return false;
        }
    }
    const std::string text =
        std::string("UTF-8\n1 #2\n{\n\tDesc: ") + TemplateDescription() + "\n\tWhite: Ke1\n\tBlack: Ke8\n}\n";
    bool written = true;
    for (const TTargetFile& target : TargetFiles(path)) {
        try {
            SaveText(target.path, text, false);
        } catch (const std::runtime_error&) {
            written = false;
        }
    }
    return written;
}

bool AppendProblemToTmpFile(std::string& prefixAndPath, const std::string& text, bool cpxSuffix)
{
    const std::string folder = "./tmp";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        std::filesystem::create_directory(folder, error);
    std::string path;
    for (unsigned n = 1;; ++n) {
        path = folder + "/" + prefixAndPath + std::to_string(n) + (cpxSuffix ? ".cpx" : ".cp");
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
            break;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "ab"), &std::fclose);
    if (!file)
        return false;
    if (!text.empty()) {
        const std::string bytes = WithCrLf("UTF-8\n\n" + text);
        if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
            return false;
    }
    if (std::fclose(file.release()) != 0)
        return false;
    prefixAndPath = path;
    return true;
}
