#include "solve/precalc_commands.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <exception>
#include <map>
#include <system_error>
#include <type_traits>

#include "board/make_move.h"
#include "board/move_text.h"
#include "board/position_state.h"
#include "board/setup.h"
#include "globreg/custom_type.h"
#include "globreg/global_register.h"
#include "globreg/max_mate_indexes.h"
#include "globreg/position_index.h"
#include "globreg/register_file_support.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/single_queen_mate.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/text_utils.h"
#include "problems/chess_problem.h"
#include "solve/checkmate.h"
#include "threads/thread_analysis_data.h"

void IBoardView::WriteDisplayedBoard(const TChessboard& position)
{
    if (TChessboard* board = DisplayedBoard())
        *board = position;
}

TGlobalRegisterManager& IBoardView::Registers() { return GlobalRegisterManager(); }

MaxMateBrowseState& IBoardView::BrowseState() { return GetMaxMateBrowseState(); }

namespace {

using globreg::ByLanguage;

constexpr uint64_t kMegabyte = uint64_t(1) << 20;
// Half-moves of a new move-list problem: as many as a line may take.
constexpr uint16_t kMoveListHalfMoves = 255;
// The threat search of a redone White move looks this deep.
constexpr uint16_t kThreatPlies = 7;
// Men besides the kings up to which a position's type is always looked up.
constexpr int kFewMen = 5;
// ShowPrecalculatedDataInfo's value before a look-up answers.
constexpr int32_t kNoValue = -1;

const char* kNoMate = "Brak mata w tej pozycji";

void Inform(IBoardView& view, const char* polish, const char* english, const char* ukrainian)
{
    if (platform::IPrompt* prompt = view.Prompt())
        prompt->Ask(globreg::InformationCaption(), ByLanguage(polish, english, ukrainian),
            platform::PromptIcon::Information, platform::PromptButtons::Ok);
}

void InformNoTypeData(IBoardView& view)
{
    Inform(view, "Brak informacji o pozycjach tego typu", "No information about positions of this type",
        "Інформації про цей вид позиції немає");
}

void InformBlackToMove(IBoardView& view)
{
    Inform(view, "Brak informacji o pozycjach przed ruchem czarnych",
        "No information about positions before Black's move", "Немає інформації про позиції до ходу чорних");
}

void InformNotANumber(IBoardView& view)
{
    Inform(view, "Oczekiwana liczba całkowita", "Expected a integer number", "Очікується ціле число");
}

uint64_t IndexOfBoard(const TGlobalRegister& reg, const TChessboard& board)
{
    if (reg.IsCustom())
        return PositionIndexCustom(reg, board);
    return reg.HasPawns() ? PositionIndexWithPawns(reg, board) : PositionIndexNoPawns(reg, board);
}

// Decodes `index` into a copy of the shown board and shows the copy only when it stands for a
// position that sets up; otherwise the board stays as it was.
bool ShowIndexOnBoard(IBoardView& view, const TGlobalRegister& reg, uint64_t index, const TChessboard& board)
{
    if (index >= reg.GetPositionCount())
        return false;
    TChessboard scratch = board;
    bool decoded = false;
    if (reg.IsCustom())
        decoded = IndexToPositionCustom(reg, index, scratch);
    else if (reg.HasPawns())
        decoded = IndexToPositionWithPawns(reg, index, scratch);
    else
        decoded = IndexToPositionNoPawns(reg, index, scratch);
    if (!decoded || !TrySetUpPosition(scratch, false))
        return false;
    view.WriteDisplayedBoard(scratch);
    return true;
}

// "#n" for a mate in half-moves, the two Polish texts for no mate and no data.
std::string ValueText(uint16_t halfMoves)
{
    if (halfMoves == 0)
        return kNoMate;
    if (halfMoves == kUnknownMate)
        return "Brak danych o tej pozycji";
    return std::string("#").append(std::to_string(halfMoves / 2 + 1));
}

// Whether a position of more than five men besides the kings has a type worth looking up: one
// the single-queen mate set up, or one that suits that mate at the start of the problem or right
// after a capture or a promotion, unless the capture broke the frame of that mate.
bool ManyMenTypeWorthLookingUp(TChessboard& board, bool atStart)
{
    const Square captured = CaptureSquare(board);
    const bool promoted = board.parent && board.lastMove.Promotion() != 0;
    const bool singleQueen = (board.heuristics & SH_SINGLEQUEENMATE) ||
        ((atStart || captured != kNoSquare || promoted) &&
            (IsSingleQueenMatePosition(board, 0) || IsSingleQueenMatePosition(board, 1)));
    if (!singleQueen)
        return false;
    if (atStart)
        return true;
    if (board.whiteQueenCount == 0)
        return false;
    if (captured != kNoSquare && board.analysisData) {
        const TThreadAnalysisData& data = *board.analysisData;
        if (IsSquareListed(data.m_aucSingleQueenMateList1, data.m_ucSingleQueenMateCount1, captured) &&
            !IsSquareListed(data.m_aucSingleQueenMateList2, data.m_ucSingleQueenMateCount2, captured))
            return false;
    }
    return true;
}

bool IsStartBoard(const TChessProblem* problem, const TChessboard* board)
{
    return problem && board == problem->m_pStartBoard;
}

}  // namespace

void ShowGlobalRegisterStatus(IBoardView& view)
{
    TGlobalRegisterManager& manager = view.Registers();
    // The loaded registers and the reservations of the loads under way.
    char line[160];
    std::snprintf(line, sizeof line,
        ByLanguage("Bieżący rozmiar globalnego rejestru w pamięci: %" PRIu64 " MB",
            "Current size of global register in memory: %" PRIu64 " MB",
            "Поточний розмір глобального реєстру в пам'яті: %" PRIu64 " MB"),
        manager.MeasureMemoryUsed(0) / kMegabyte);
    std::string text = line;
    // Pending loads.
    if (const size_t pending = manager.CountPendingLoads(); pending > 0) {
        const std::string n = std::to_string(pending);
        text += ByLanguage(("\nŁadowanie " + n + " rejestru/ów w toku.").c_str(),
            ("\nLoading " + n + " register(s) pending.").c_str(),
            ("\nЗавантаження " + n + " регістри/ів в очікуванні.").c_str());
    }
    // The loaded registers.
    std::map<std::string, RegisterLoadedInfo> loaded;
    manager.ListLoadedRegistersByName(loaded);
    if (!loaded.empty())
        text += ByLanguage("\n\nSzczegóły:\n", "\n\nDetails:\n", "\n\nДеталі:\n");
    const uint64_t now = platform::TickCount();
    std::string unavailable;
    for (const auto& [name, info] : loaded) {
        if (info.m_ullMemorySize == UINT64_MAX) {
            unavailable += name + " ";
            continue;
        }
        text += name + " " + std::to_string(info.m_ullMemorySize / kMegabyte) + " MB";
        if (info.m_nUseCount != 0)
            text += " AllocCount=" + std::to_string(info.m_nUseCount);
        else
            text += " LastAccess " + std::to_string((now - std::min(now, info.m_ullLastRelease) + 500) / 1000) +
                " sec(s). ago";
        text += "\n";
    }
    if (!unavailable.empty())
        text += unavailable + "-" +
            ByLanguage(" niedostępny/zbędny/za mało pamięci\n", " unavailable/redundant/not enough memory\n",
                " недоступний/надлишковий/недостатньо пам'яті\n");
    // Show the text.
    if (platform::IPrompt* prompt = view.Prompt())
        prompt->Ask(globreg::InformationCaption(), text, platform::PromptIcon::Information,
            platform::PromptButtons::Ok);
}

bool StepPositionOfType(IBoardView& view, int step)
{
    TChessboard* board = view.DisplayedBoard();
    if (!board)
        return false;
    // Only with White to move.
    if (!board->IsWhiteToMove()) {
        Inform(view, "Brak informacji o pozycjach przed ruchem czarnych", "No info about positions before Black's move",
            "Немає інформації про позиції до ходу чорних");
        return false;
    }
    // The register of the position.
    TGlobalRegisterManager& manager = view.Registers();
    TGlobalRegisterUse use(manager, GetGlobalSubregister(manager, *board));
    if (!use.Get()) {
        Inform(view, "Brak informacji o pozycjach tego typu", "No info on positions of this type",
            "Інформації про цей вид позиції немає");
        return false;
    }
    // Unsigned steps: below index 0 wraps beyond the count and ends the walk too.
    const TGlobalRegister& reg = *use.Get();
    uint64_t index = IndexOfBoard(reg, *board);
    if (index == kNoPositionIndex)
        return true;
    for (;;) {
        index += static_cast<uint64_t>(static_cast<int64_t>(step));
        if (index >= reg.GetPositionCount() || ShowIndexOnBoard(view, reg, index, *board))
            return true;
    }
}

void PastePositionByIndex(IBoardView& view, const std::string& text)
{
    TChessboard* board = view.DisplayedBoard();
    if (!board)
        return;
    // Digits only, and a value that fits 64 bits.
    const std::string digits = TrimBlanks(text);
    uint64_t index = 0;
    const char* first = digits.data();
    const char* last = first + digits.size();
    const std::from_chars_result parsed = std::from_chars(first, last, index);
    if (digits.empty() || parsed.ec != std::errc() || parsed.ptr != last) {
        InformNotANumber(view);
        return;
    }
    if (!board->IsWhiteToMove()) {
        InformBlackToMove(view);
        return;
    }
    // The register of the position.
    TGlobalRegisterManager& manager = view.Registers();
    TGlobalRegisterUse use(manager, GetGlobalSubregister(manager, *board));
    if (!use.Get()) {
        InformNoTypeData(view);
        return;
    }
    if (index >= use.Get()->GetPositionCount()) {
        InformNotANumber(view);
        return;
    }
    // An index that stands for no position leaves the board as it was.
    if (ShowIndexOnBoard(view, *use.Get(), index, *board))
        view.Repaint();
}

void ShowPositionIndexInfo(IBoardView& view)
{
    TChessboard* board = view.DisplayedBoard();
    if (!board)
        return;
    // Only with White to move.
    if (!board->IsWhiteToMove()) {
        InformBlackToMove(view);
        return;
    }
    // The register of the position.
    TGlobalRegisterManager& manager = view.Registers();
    TGlobalRegisterUse use(manager, GetGlobalSubregister(manager, *board));
    if (!use.Get()) {
        InformNoTypeData(view);
        return;
    }
    // The value and index of the position.
    const uint16_t value = use.Get()->IsMateByIndex(*board);
    char index[24];
    std::snprintf(index, sizeof index, "%" PRIu64, IndexOfBoard(*use.Get(), *board));
    view.SetStatusText(ValueText(value) + " (indeks tej pozycji: " + index + ")");
    view.Repaint();
}

void BrowseMaxMatePositions(IBoardView& view, bool backward)
{
    TChessboard* board = view.DisplayedBoard();
    const TChessProblem* problem = view.CurrentProblem();
    // The browse rewrites the start position only.
    if (!board || !IsStartBoard(problem, board))
        return;
    // The register of the position.
    TGlobalRegisterManager& manager = view.Registers();
    TGlobalRegisterUse use(manager, GetGlobalSubregister(manager, *board));
    if (!use.Get()) {
        InformNoTypeData(view);
        return;
    }
    TGlobalRegister& reg = *use.Get();
    MaxMateBrowseState& state = view.BrowseState();
    // Step through the longest mates found before.
    if (state.m_pRegister == &reg && !state.m_setIndexes.empty()) {
        if (!backward && state.m_itCurrent == state.m_setIndexes.end()) {
            platform::IPrompt* prompt = view.Prompt();
            if (!prompt ||
                prompt->Ask(globreg::QuestionCaption(),
                    "Nie ma więcej takich pozycji. Czy zacząć poszukiwanie od początku?",
                    platform::PromptIcon::Question, platform::PromptButtons::YesNo) != platform::PromptAnswer::Yes)
                return;
            state.Reset();
        }
    } else if (backward) {
        return;
    }
    // The step writes a copy, which the board takes only when it sets up.
    TChessboard scratch = *board;
    const int64_t ordinal = state.m_llOrdinal;
    const int16_t value = StepMaxMatePosition(state, reg, scratch, !backward);
    if (value < 0 || state.m_llOrdinal == ordinal)
        return;
    if (!TrySetUpPosition(scratch, false))
        return;
    view.WriteDisplayedBoard(scratch);
    // Show the position reached.
    view.ClearRedoMoves();
    char status[80];
    using TSignedSize = std::make_signed_t<size_t>;
    std::snprintf(status, sizeof status, "#%d (%zd/%zd)", static_cast<int>(value),
        static_cast<TSignedSize>(state.m_llOrdinal), static_cast<TSignedSize>(state.m_setIndexes.size()));
    view.SetStatusText(status);
    view.Repaint();
}

void ShowPrecalculatedDataInfo(IBoardView& view, TChessboard& board)
{
    // Count the men.
    int white = 0;
    int black = 0;
    for (const uint8_t code : board.squares) {
        if (IsWhitePiece(code))
            ++white;
        else if (IsBlackPiece(code))
            ++black;
    }
    // The register's value of the position.
    int32_t value = kNoValue;
    bool setUp = false;
    try {
        setUp = SetUpPosition(board, false);
    } catch (const std::exception&) {
        setUp = false;
    }
    if (setUp && board.blackKingCheck == kNoCheck) {
        view.SetStatusText("Odczyt danych prekalkulowanych dla tego typu pozycji...");
        view.Repaint();
        const bool atStart = IsStartBoard(board.problem, &board) || !board.parent;
        const bool lookUp = MenBesideKings(board) <= kFewMen || ManyMenTypeWorthLookingUp(board, atStart);
        TGlobalRegisterManager& manager = view.Registers();
        TGlobalRegisterUse use(manager, lookUp ? GetGlobalSubregister(manager, board) : nullptr);
        if (use.Get()) {
            board.stateFlags |= SF_GLOBALREGISTER;
            if (AreCastlingAndEnPassantImpossible(board)) {
                const uint16_t halfMoves = use.Get()->IsMateByIndex(board);
                // An unknown entry tells nothing.
                if (halfMoves != kUnknownMate)
                    value = halfMoves;
            }
        } else {
            board.stateFlags &= ~SF_GLOBALREGISTER;
        }
        view.SetStatusText("");
        view.Repaint();
    }
    // The status text.
    std::string status = std::to_string(white) + "+" + std::to_string(black);
    if (value != kNoValue)
        status += "  DB: " + ValueText(static_cast<uint16_t>(value));
    view.SetStatusText(status);
}

std::string FormatThreatText(const TThreatMap& threats)
{
    std::string text = ByLanguage("grozi ", "threat: ", "загроза: ");
    for (const auto& [halfMoves, list] : threats) {
        for (size_t i = 0; i < list.m_vecMoves.size(); ++i) {
            if (i > 0)
                text += ", ";
            text += list.m_vecMoves[i].text;
        }
        text += " (#" + std::to_string(halfMoves / 2 + 1) + ")";
    }
    return text;
}

void RedoMove(IBoardView& view)
{
    // Not under a run of the shown problem: its key would land on another line.
    if (view.DeferLineChange([&view] { RedoMove(view); }))
        return;
    TChessboard* board = view.DisplayedBoard();
    const TChessProblem* problem = view.CurrentProblem();
    // Only with a move to redo.
    if (!board || !problem || !board->analysisData || view.RedoCount() == 0 || board->halfMovesLeft == 0)
        return;
    // The next redo move.
    TMove move = view.NextRedoMove().move;
    TChessboard& child = NextNodeSlot(*board);
    std::string text;
    if (board->IsWhiteToMove()) {
        // Make it.
        if (MakeWhiteMoveNoKnightsCut(child, move) != kMoveMade)
            return;
        if (problem->m_byType == PT_DIRECTMATE) {
            TThreatMap threats;
            if (ThreatensMateWithinPlies(child, kThreatPlies, threats))
                text = FormatThreatText(threats);
        }
        if (text.empty()) {
            // Pattern answers are 1 + the kind: a pure mate is what the window calls a model
            // mate, a model mate its ideal mate.
            const uint8_t mate = IsCheckmate(child, true);
            if (mate == kCheckmate + kModelMate)
                text = ByLanguage(" mat idealny", " ideal mate", " ідеальний мат");
            else if (mate == kCheckmate + kPureMate)
                text = ByLanguage(" mat wzorowy", " model mate", " зразковий мат");
        }
    } else if (MakeBlackMoveNoMinorPieceCuts(child, move) != kMoveMade) {
        // A move not made changes nothing.
        return;
    }
    // Show the position.
    view.ShowBoardNode(&child);
    view.PopRedoMove();
    view.SetStatusText(text);
    view.Repaint();
    view.RefreshMenus();
}

void TakeBackMove(IBoardView& view, bool clearStatus)
{
    // Not under a run of the shown problem: its key would land on another line.
    if (view.DeferLineChange([&view, clearStatus] { TakeBackMove(view, clearStatus); }))
        return;
    TChessboard* board = view.DisplayedBoard();
    TChessProblem* problem = view.CurrentProblem();
    // Never before the start.
    if (!board || !problem || IsStartBoard(problem, board))
        return;
    const int distance = int(board->taskHalfMoves) - int(board->halfMovesLeft);
    if (distance < 1)
        return;
    // A move already next on the list is not put there twice.
    const TMoveText entry{board->lastMove, LastMoveText(*board)};
    if (view.RedoCount() == 0 || !view.NextRedoMove().move.Equals(entry.move))
        view.PushRedoMove(entry);
    // Back to the start.
    if (distance == 1 || !board->parent) {
        view.ShowBoardNode(problem->m_pStartBoard);
        view.SetStartBoardShownInLine(true);
    } else {
        view.ShowBoardNode(board->parent);
    }
    // Clear the status and repaint.
    if (clearStatus)
        view.SetStatusText("");
    view.Repaint();
    view.RefreshMenus();
}

void TakeBackAllMoves(IBoardView& view, bool clearStatus, bool emptyRedoList)
{
    for (;;) {
        TChessboard* board = view.DisplayedBoard();
        if (!board || IsStartBoard(view.CurrentProblem(), board) || board->halfMovesLeft == board->taskHalfMoves)
            break;
        TakeBackMove(view, clearStatus);
        // A board the take-back cannot leave ends the walk.
        if (view.DisplayedBoard() == board)
            break;
    }
    if (emptyRedoList)
        view.ClearRedoMoves();
}

void AppendInitialPositionProblem(IBoardView& view)
{
    // Close the editors; save first.
    view.CloseInPlaceEditors();
    if (!view.AskToSaveChanges())
        return;
    // A problem of the initial position.
    auto problem = std::make_unique<TChessProblem>();
    TChessboard& start = *problem->m_pStartBoard;
    SetUpInitialPosition(start);
    start.halfMovesLeft = kMoveListHalfMoves;
    start.taskHalfMoves = kMoveListHalfMoves;
    TrySetUpPosition(start, true);
    problem->m_byType = PT_NOSTIPULATION;
    const uint32_t highest = view.HighestProblemNumber();
    problem->m_nNumber = highest == UINT32_MAX ? 1 : highest + 1;
    problem->m_shPlies = kMoveListHalfMoves;
    problem->m_shOriginalPlies = kMoveListHalfMoves;
    // Insert and show it.
    TChessboard* shown = problem->m_pStartBoard;
    if (!view.InsertProblem(std::move(problem)))
        return;
    view.ShowBoardNode(shown);
    view.SetStartBoardShownInLine(false);
    view.ResetProblemView();
    view.Repaint();
}
