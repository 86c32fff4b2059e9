#include "problems/problem_file_writer.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "board/move_text.h"
#include "heuristics/setup/heuristic_names.h"
#include "platform/atomic_file.h"
#include "problems/fen.h"
#include "problems/problem_file_lexer.h"
#include "problems/program_options.h"
#include "problems/sort_indications.h"
#include "problems/text_utils.h"
#include "problems/variant_sections.h"

namespace {

constexpr Square kE1 = 4, kC1 = 2, kG1 = 6;
constexpr const char* kTemplateDescription = "Click here to change problem description";

std::string Format(const char* format, long long value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A text that must stay on its line: line feeds become blanks, and so do carriage returns,
// which end a special line's text, unless `keepReturns` (the description is read raw).
std::string OneLine(std::string text, bool keepReturns = false)
{
    for (char& c : text)
        if (c == '\n' || (c == '\r' && !keepReturns))
            c = ' ';
    return text;
}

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

// A heuristic name the reader takes back as one keyword.
bool IsReadableKeyword(const char* name)
{
    if (!IsLexAlnum(name[0]))
        return false;
    for (const char* p = name; *p; ++p)
        if (!IsLexAlnum(*p) && *p != '_' && *p != '^')
            return false;
    return true;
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
        line += " Requires " + OneLine(word);

    // The reader's other settings, in forms it reads back.
    for (const std::string& word : p.m_listAllSolutionsRequires)
        line += " AllSolutionsRequires " + OneLine(word);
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
    for (const auto& [bit, setting] : p.m_mapHeuristicSettings) {
        const char* name = HeuristicName(bit);
        if (!IsReadableKeyword(name))
            continue;
        line += std::string(" ") + name + (setting == "OFF" ? " OFF" : " (" + OneLine(setting) + ")");
    }
    return line;
}

// Answer moves name squares of the start board. The reader takes castling text as e1-g1 or
// e1-c1 and has no text for a null move or the promotion to a pawn (FormatMove writes "-" and
// a blank): such moves are written with their squares and letter.
std::string AnswerMoveText(const TMove& move, const TChessboard* start)
{
    const PieceCode mover = start ? start->squares[move.from] : 0;
    const bool capture = start && start->squares[move.to] != 0;
    const std::string text = FormatMove(move, mover, capture);
    const bool castlingText = text[0] == '0';
    const bool fromE1 = move.from == kE1 && (move.to == kC1 || move.to == kG1);
    if (move.from != move.to && (!castlingText || fromE1) && move.Promotion() != KIND_PAWN)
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
    bool first = true;
    for (const TMove& move : moves.moves) {
        // A square off the board cannot be written in a form the reader takes back.
        if (move.from > 63 || move.to > 63)
            continue;
        if (!first)
            line += ", ";
        first = false;
        line += " " + AnswerMoveText(move, start);
    }
    return line + "\n";
}

// The game moves from the start board to the current node; empty when the current node is
// not on a line from the start board.
std::vector<const TChessboard*> GameLine(const TChessProblem& p)
{
    std::vector<const TChessboard*> nodes;
    for (const TChessboard* n = p.m_pCurrentBoard; n && n != p.m_pStartBoard; n = n->parent) {
        if (!n->parent)
            return {};
        nodes.push_back(n);
    }
    return {nodes.rbegin(), nodes.rend()};
}

// Writes the text with CR LF to a temporary file beside `path` and puts it in place, after
// moving the old file to its backup when `backup` is set.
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
    const std::string backupPath = backup ? BackupProblemFile(path) : std::string();
    if (!file.Commit()) {
        if (!backupPath.empty() && !std::filesystem::exists(path, error))
            std::filesystem::rename(backupPath, path, error);
        throw std::runtime_error("Error writing file: " + path);
    }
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
    // 1.-4. Header line.
    std::string text = "\n" + HeaderLine(p) + "\n";

    // 5.-7. Data sections.
    if (!p.m_setTags.empty()) {
        text += "//#TAGS\n";
        for (const std::string& tag : p.m_setTags)
            text += "//#" + OneLine(tag) + "\n";
    }
    if (!p.m_mapLanguageTexts.empty()) {
        text += "//!VARIANTS\n";
        for (const auto& [name, variant] : p.m_mapLanguageTexts)
            text += "//!" + OneLine(VariantToText(variant, withComments, true)) + "\n";
        text += "//!ENDVARIANTS\n";
    }
    if (!p.m_sortIndications.empty())
        text += "//@SortIndications: " + SortIndicationsMapToText(p.m_sortIndications) + "\n";

    // 8.-13. Body; game moves come before the answer, as the reader expects them.
    text += "{\n";
    if (!p.m_wsDescription.empty())
        text += "\tDescription: " + OneLine(p.m_wsDescription, true) + "\n";
    const TChessboard* start = p.m_pStartBoard;
    text += "\tFEN: " + (start ? ToFENString(*start, true) : std::string("8/8/8/8/8/8/8/8")) + "\n";
    if (p.m_byType == PT_NOSTIPULATION && p.m_pCurrentBoard != start) {
        const std::vector<const TChessboard*> line = GameLine(p);
        if (!line.empty()) {
            text += "   Moves:    ";
            for (const TChessboard* node : line)
                text += " " + LastMoveText(*node);
            text += "\n";
        }
    }
    if (p.m_wFlags & PF_ANSWERGIVEN)
        text += AnswerLine("Answer", p.m_vecAnswer, start);
    else if (p.m_wFlags & PF_EXPECTEDSORTWHITEMOVESONLY)
        text += AnswerLine("ExpectedSortWhiteMovesOnly", p.m_vecExpectedSortWhiteMoves, start);
    else if (p.m_wFlags & PF_EXPECTEDSORTWHITEMOVES)
        text += AnswerLine("ExpectedSortWhiteMoves", p.m_vecExpectedSortWhiteMoves, start);
    return text + "}\n";
}

std::string ProblemFileText(const TProblemMap& problems, bool withComments)
{
    std::string text = "UTF-8\n\n";
    for (const auto& [number, problem] : problems)
        if (problem)
            text += ProblemFileEntryText(*problem, withComments);
    return text;
}

void WriteProblemFile(const std::string& path, ProblemCollection& collection)
{
    // The watch is closed so that the program's own write is not taken for an outside change,
    // and armed again whatever happens.
    collection.CloseWatch();
    struct TRearm {
        ProblemCollection& collection;
        ~TRearm() { collection.WatchFile(); }
    } rearm{collection};
    for (const TTargetFile& target : TargetFiles(path))
        SaveText(target.path, ProblemFileText(collection.m_mapProblems, target.withComments), true);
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
        std::string("UTF-8\n1 #2\n{\n\tDesc: ") + kTemplateDescription + "\n\tWhite: Ke1\n\tBlack: Ke8\n}\n";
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
