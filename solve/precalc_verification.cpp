/*
 * Recomputes the stored mate length of each position of one piece type from the values of its
 * successors and logs, counts and, when allowed, corrects the entries that disagree.
 * VerifyPrecalculatedData settles options and questions first, then loads the register, then lets
 * worker threads draw chunks of indexes from one atomic counter, with one slot board per worker.
 * The workers share a context of atomic counters and locks, and they stop together through the
 * problem's control state. VerifyAllPrecalculatedData walks the type names, notes those whose data
 * are absent or too short, and can run the same check on the others in quiet mode.
 */
#include "solve/precalc_verification.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "board/fen.h"
#include "board/position_state.h"
#include "board/setup.h"
#include "globreg/global_register.h"
#include "globreg/max_mate_indexes.h"
#include "globreg/position_type.h"
#include "globreg/precalc_file_name.h"
#include "globreg/register_file_support.h"
#include "platform/gui_log.h"
#include "platform/gui_notify.h"
#include "platform/memory.h"
#include "platform/prompt.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "registers/chessboard_register.h"
#include "solve/successor_mates.h"
#include "threads/processor_count.h"
#include "threads/thread_analysis_data.h"

using globreg::ByLanguage;
using globreg::ErrorCaption;
using globreg::InformationCaption;
using globreg::QuestionCaption;

namespace {

// Squares count from a1 = 0 along each rank, so a square is file + 8 * rank, both from 0: h7 is 7
// + 48 = 55 and f8 is 5 + 56 = 61.
constexpr Square kA2 = 8, kH7 = 55, kF8 = 61, kH8 = 63;

// The half-moves every slot board is given, and the node-stack entry it lives in (its moves
// are made into the entries below it).
constexpr uint16_t kSlotHalfMoves = 13;
constexpr uint16_t kSlotEntry = kSlotHalfMoves + 1;
// The temporary register's slot count during a run.
constexpr uint32_t kVerifyHashSlots = 0x4000;
// A percentage of physical memory; a smaller configured ratio is kept.
constexpr uint8_t kMostTempRegRatio = 3;
constexpr uint64_t kProgressStep = 500000;
constexpr uint64_t kChunkIndexes = 256;
constexpr size_t kLogLineLength = 1023;
// The longest mate one-byte data can hold: 255 is the unknown entry.
constexpr uint32_t kLongestOneByteMate = 254;
// This text is also the signal for a stop: VerifyPrecalculatedData compares the exception's text
// with it to tell a cancelled run from a real failure.
constexpr const char* kBreakLoop = "Break loop";
constexpr const char* kTooManyThreads = "Too many threads spawned by concurrency::parallel_for...";

void Tell(bool quiet, const char* caption, const std::string& text, platform::PromptIcon icon)
{
    if (!quiet)
        platform::TellProgram(caption, text, icon);
}

void SetStatus(const std::string& text)
{
    // With no main window, as in a run without the GUI, the text is simply dropped.
    if (platform::IMainWindowNotify* window = platform::MainWindowNotify())
        window->SetStatusText(text);
}

void Repaint()
{
    if (platform::IMainWindowNotify* window = platform::MainWindowNotify())
        window->RequestRepaint();
}

// The options and memory limits a run changes, put back on every way out.
class TRunSettings {
public:
    // Only saves the current values. It has to be constructed before the first option is touched,
    // because AcceptSlowOption may already switch options off before Apply is called.
    explicit TRunSettings(TChessProblem& problem, TGlobalRegisterManager& manager)
        : m_rProblem(problem), m_rManager(manager), m_ullQuota(manager.GetMemoryQuota()),
          m_ullPrecalcQuota(PrecalcMemoryQuota), m_ucTempRatio(MaxMemRatioForTempReg),
          m_uiTempLimitMB(GetTempRegisterLimitMB()), m_ucUsePacked(UseDataPackedForRandomAccess),
          m_ucForceDisk(GlobalRegisterForceDiskAccess)
    {}
    ~TRunSettings()
    {
        m_rManager.SetMemoryQuota(m_ullQuota);
        PrecalcMemoryQuota = m_ullPrecalcQuota;
        MaxMemRatioForTempReg = m_ucTempRatio;
        UseDataPackedForRandomAccess = m_ucUsePacked;
        GlobalRegisterForceDiskAccess = m_ucForceDisk;
        // A run that ends at one of the questions never reached Apply, so the temporary register's
        // limits are left untouched then.
        if (m_bLimitsChanged) {
            SetTempRegisterLimitMB(m_uiTempLimitMB);
            m_rProblem.m_regTemporary.ComputeMemoryLimits();
        }
    }
    TRunSettings(const TRunSettings&) = delete;
    TRunSettings& operator=(const TRunSettings&) = delete;

    // Nearly all physical memory for the verified type, little for the temporary register.
    void Apply()
    {
        const uint64_t total = platform::TotalPhysicalMemory();
        // Nine tenths of the memory, dividing before multiplying so that the product cannot
        // overflow. The second term recovers what the first division drops: for 17 it is 1 * 9 + 7
        // * 9 / 10 = 9 + 6 = 15.
        const uint64_t quota = total / 10 * 9 + total % 10 * 9 / 10;
        m_rManager.SetMemoryQuota(quota);
        PrecalcMemoryQuota = quota;
        MaxMemRatioForTempReg = std::min(MaxMemRatioForTempReg.load(), kMostTempRegRatio);
        // Works in megabytes and reads the ratio just lowered above. With 16384 MB and a ratio of
        // 3 this gives 49152 / 100 = 491 MB.
        const uint64_t megabytes = (total >> 20) * MaxMemRatioForTempReg / 100;
        SetTempRegisterLimitMB(static_cast<uint32_t>(std::min<uint64_t>(megabytes, UINT32_MAX)));
        // Set as soon as the limit is changed, so that the destructor knows it has to restore it.
        m_bLimitsChanged = true;
        m_rProblem.m_regTemporary.ComputeMemoryLimits();
    }

private:
    TChessProblem& m_rProblem;
    TGlobalRegisterManager& m_rManager;
    uint64_t m_ullQuota;
    uint64_t m_ullPrecalcQuota;
    uint8_t m_ucTempRatio;
    uint32_t m_uiTempLimitMB;
    uint8_t m_ucUsePacked;
    uint8_t m_ucForceDisk;
    bool m_bLimitsChanged = false;
};

// An option that slows the run down. False ends the command.
bool AcceptSlowOption(std::atomic<uint8_t>& option, bool quiet, const char* polish, const char* english,
    const char* ukrainian)
{
    // An option that is off needs no question. Otherwise Yes keeps it on and goes on, No ends the
    // command, and Cancel goes on with the option switched off. A quiet run asks nothing and takes
    // the Cancel way. TRunSettings restores the option when the run ends.
    if (option == 0)
        return true;
    if (!quiet) {
        const platform::PromptAnswer answer =
            platform::AskProgram(QuestionCaption(), ByLanguage(polish, english, ukrainian),
                platform::PromptIcon::Question, platform::PromptButtons::YesNoCancel);
        if (answer == platform::PromptAnswer::Yes)
            return true;
        if (answer != platform::PromptAnswer::Cancel)
            return false;
    }
    option = 0;
    return true;
}

std::optional<uint8_t> ReadFlagsByte(const std::filesystem::path& path)
{
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    if (!file)
        return std::nullopt;
    // Kept as an int until after the EOF test, so that a flags byte of 255 is not taken for the
    // end of the file. An empty file gives no value, just as one that cannot be opened.
    const int c = std::fgetc(file);
    std::fclose(file);
    if (c == EOF)
        return std::nullopt;
    return static_cast<uint8_t>(c);
}

bool HasBytes(const std::filesystem::path& path)
{
    // The error_code overloads report a missing file through `error` instead of throwing. The
    // final test of `error` is needed because file_size returns the largest value on failure,
    // which would pass as a size above zero.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > 0 && !error;
}

// Writes m as the data file's entry of `index`; false when the seek or the write fails.
bool WriteEntry(std::FILE* file, uint64_t index, bool wide, uint32_t m, bool& seekFailed)
{
    // Entries are one or two bytes wide, and index 0 begins with the flags byte, so no header has
    // to be added: index 5 lies at offset 5, or at offset 10 in wide data.
    const uint64_t offset = index * (wide ? 2 : 1);
    seekFailed = std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0;
    if (seekFailed)
        return false;
    // Low byte first: a mate in 300 is stored as 0x2C, 0x01. In one-byte data only the low byte is
    // written, so the caller must have checked that m fits.
    const uint8_t bytes[2] = {static_cast<uint8_t>(m & 0xFF), static_cast<uint8_t>(m >> 8)};
    return std::fwrite(bytes, 1, wide ? 2 : 1, file) == (wide ? 2u : 1u);
}

std::string FormatCounts(const char* format, double percent, uint64_t faults, uint64_t fixable, uint64_t fixed,
    bool withPercent)
{
    // The format must match withPercent: with it the first conversion takes a double, without it
    // the three counts come first. Text beyond the buffer is cut off by snprintf.
    char text[160];
    if (withPercent)
        std::snprintf(text, sizeof text, format, percent, static_cast<size_t>(faults), static_cast<size_t>(fixable),
            static_cast<size_t>(fixed));
    else
        std::snprintf(text, sizeof text, format, static_cast<size_t>(faults), static_cast<size_t>(fixable),
            static_cast<size_t>(fixed));
    return text;
}

}  // namespace

bool ReadSecondPassIndexes(std::FILE* log, uint64_t positions, std::vector<bool>& bits)
{
    // Reads the lines that VerifyPrecalculatedPosition logs and uses only the number before the
    // first comma: "1234,<placement>,0,5" marks index 1234. The caller must have sized `bits` to
    // `positions`.
    char line[kLogLineLength + 1];
    while (std::fgets(line, sizeof line, log)) {
        const char* comma = std::strchr(line, ',');
        if (!comma)
            continue;
        uint64_t index = 0;
        const auto [end, error] = std::from_chars(line, comma, index);
        // The number must fill the whole field up to the comma, so "12x," is skipped. The range
        // test keeps a log from other data from writing past the end of `bits`. An index logged
        // twice just sets the same bit again.
        if (error != std::errc() || end != comma || index >= positions)
            continue;
        bits[index] = true;
    }
    return true;
}

TSlotBoards::TSlotBoards(size_t count, const TChessboard& displayed, TChessProblem& problem)
{
    // Each worker gets a root board with analysis data of its own, so that moves made during a
    // check never touch another worker's node stack. The roots are held by pointer, which keeps
    // the slot references valid when the vector's elements move.
    m_vecRoots.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        auto root = std::make_unique<TOwnedChessboard>();
        (*root)->problem = &problem;
        TChessboard& slot = (*root)->analysisData->m_pNodeStack[kSlotEntry];
        slot = displayed;
        // The assignment above also copied the displayed board's analysis data pointer. It has to
        // be replaced by the root's own, or the slots would share one node stack across threads.
        slot.analysisData = (*root)->analysisData;
        slot.problem = &problem;
        slot.parent = nullptr;  // no double step before it: no en passant
        slot.lastMove = MakeMove(0, 0);
        // The data stand for positions without a history: no captures counted before them.
        slot.colourMode &= static_cast<uint8_t>(~(CM_BLACKCAPTURES_MASK | CM_WHITECAPTURES_MASK));
        slot.halfMovesLeft = kSlotHalfMoves;
        slot.taskHalfMoves = kSlotHalfMoves;
        m_vecRoots.push_back(std::move(root));
    }
}

TSlotBoards::~TSlotBoards() = default;

TChessboard& TSlotBoards::Slot(size_t i) { return (*m_vecRoots[i])->analysisData->m_pNodeStack[kSlotEntry]; }

void VerifyPrecalculatedPosition(VerificationContext& context, uint64_t index, TChessboard& slot)
{
    // Count the position; serve the control.
    context.processed.fetch_add(1, std::memory_order_relaxed);
    // Runs before each position, so a stop takes effect within one position per worker. Any state
    // below CS_STOP other than CS_RUN holds the worker here, polling ten times a second. The
    // exception unwinds to the worker's handler, which ends its loop.
    for (;;) {
        const uint8_t state = context.problem.m_ctl.State();
        if (state >= CS_STOP)
            throw std::runtime_error(kBreakLoop);
        if (state == CS_RUN)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The progress line, for every index.
    const uint64_t processed = context.processed.load(std::memory_order_relaxed);
    // The position was counted before any of the skips below, so the percentage covers skipped
    // indexes too and can reach 100. The lock keeps two workers from writing the status text at
    // once.
    if (processed >= context.lastReported.load(std::memory_order_relaxed) + kProgressStep) {
        std::lock_guard<std::mutex> progress(context.progressLock);
        context.lastReported.store(processed, std::memory_order_relaxed);
        SetStatus(FormatCounts("%0.1f%% (%zd fault(s) found, %zd fixable, %zd fixed)",
            static_cast<double>(processed) * 100.0 / static_cast<double>(context.positionCount), context.faults.load(),
            context.fixable.load(), context.fixed.load(), true));
        Repaint();
    }

    // The stored value; the second pass checks only its indexes.
    const auto c = static_cast<int16_t>(context.reg.IsMateAtIndex(index));
    // An index outside the log is skipped only when a mate is stored for it. Entries holding 0 are
    // checked in the second pass as well, because a mate found since for a successor may give them
    // a value.
    if (context.secondPass && !context.secondPassIndexes[index] && c != 0)
        return;

    // Set the position up.
    const bool placed = context.hasPawns ? context.reg.IndexToBoardWithPawns(index, slot)
                                         : context.reg.IndexToBoardNoPawns(index, slot);
    // Not every index stands for a position that can be set up; such an index is passed over
    // without being reported.
    if (!placed)
        return;
    // The slot is reused for index after index, so both counts are set again each time.
    slot.halfMovesLeft = kSlotHalfMoves;
    slot.taskHalfMoves = kSlotHalfMoves;
    // White is to move here, so a position with Black already in check cannot arise in play and
    // has no value to compare.
    if (!UpdateCheckSquares(slot) || IsCheckCode(slot.blackKingCheck))
        return;

    // Compare with the successors' mate length.
    const uint16_t f = MateLengthFromSuccessors(slot, context.reg, context.manager);
    // Both lengths are in half-moves, and 0 means no mate. In partial data an entry of 0 may only
    // mean that its length was not generated yet: with a limit of 19, a successor result of 19 or
    // more against a stored 0 is not counted as a fault.
    if (f == c || (context.maxMateLimit != 0 && c == 0 && f >= context.maxMateLimit))
        return;

    // A fault: fix it as decided.
    char placement[kFenBufferSize];
    ToFEN(slot, placement, true, 0);
    if (context.fixDecision.load(std::memory_order_relaxed) == kFixAsk && c == 0) {
        // This guard must end with its block: the same mutex is locked again below for logging,
        // and a std::mutex locked twice by one thread deadlocks. The decision is tested again
        // inside because another worker may have asked while this one waited.
        std::lock_guard<std::mutex> guard(context.logLock);
        // Asked once for the run: the first worker here asks, the later ones take the answer.
        if (context.fixDecision.load(std::memory_order_relaxed) == kFixAsk) {
            const bool yes = !context.quiet &&
                platform::AskProgram("Question", "Error encountered. Try fix?", platform::PromptIcon::Question,
                    platform::PromptButtons::YesNo) == platform::PromptAnswer::Yes;
            context.fixDecision.store(yes ? kFixYes : kFixNo, std::memory_order_relaxed);
        }
    }
    // Turns half-moves into moves, the unit of the data file: f = 5 gives 5 / 2 + 1 = 3, and f = 1
    // gives a mate in 1. For f = 0 the result means nothing, but that case is never fixable, since
    // c is then not 0.
    const uint32_t m = f / 2 + 1;
    // A summary register holds two bits only, and one-byte data no mate above 254 moves.
    const bool fits = !context.reg.IsSummaryMode() && (context.wideEntries || m <= kLongestOneByteMate);
    // Only an improvement may be written: a mate where none was stored, or a shorter one than
    // stored. With c = 9, f = 5 is fixable, while f = 11 or f = 0 is logged and counted as a fault
    // but left as it is.
    const bool fixable = fits && (c == 0 || (0 < f && f < c));
    const bool fixing = fixable && context.fixDecision.load(std::memory_order_relaxed) == kFixYes;

    // Log the fault.
    std::lock_guard<std::mutex> guard(context.logLock);
    // The lock is held to the end of the function: it keeps log lines whole, and it keeps one
    // worker's seek and write in the shared data file from mixing with another's. An empty path
    // means no log. Opening and closing the file for each fault leaves the lines already written
    // on disk when a run is stopped.
    if (!context.logPath.empty()) {
        if (std::FILE* log = std::fopen(context.logPath.string().c_str(), "a")) {
            std::fprintf(log, "%llu,%s,%d,%d\n", static_cast<unsigned long long>(index), placement, c,
                static_cast<int>(f));
            std::fclose(log);
        }
    }
    context.faults.fetch_add(1, std::memory_order_relaxed);
    if (fixable)
        context.fixable.fetch_add(1, std::memory_order_relaxed);
    if (fixing && context.updateFile) {
        bool seekFailed = false;
        if (WriteEntry(context.updateFile, index, context.wideEntries, m, seekFailed))
            context.fixed.fetch_add(1, std::memory_order_relaxed);
        if (seekFailed)
            return;
    }
    if (fixable) {
        // The loaded register takes the value whatever the fix decision is, so that positions
        // checked later can be valued from it. Only the file depends on the decision.
        try {
            context.reg.SetMateByIndex(index, static_cast<uint16_t>(m));
        } catch (const std::runtime_error&) {
            // A packed buffer cannot be written; the file, when fixed, has the value.
        }
    }
}

TPrecalcVerifyResult VerifyPrecalculatedData(const TPrecalcVerifyRequest& request)
{
    TPrecalcVerifyResult result;
    if (!request.board)
        throw std::invalid_argument("VerifyPrecalculatedData needs a board");
    const bool quiet = request.quiet;
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    std::unique_ptr<TChessProblem> ownProblem;
    if (!request.problem)
        ownProblem = std::make_unique<TChessProblem>();
    TChessProblem& problem = request.problem ? *request.problem : *ownProblem;

    // Unloading every register is only safe while no search holds one.
    Repaint();
    // With a solve running the test ends at once and UnloadAll is not called, so the registers the
    // solve uses stay loaded.
    if (request.solveRunning || !manager.UnloadAll(false)) {
        result.refused = true;
        result.message = request.solveRunning
            ? ByLanguage("Weryfikacja niemożliwa w trakcie rozwiązywania.", "Verification refused: a solve is running.",
                  "Перевірка неможлива під час розв'язування.")
            : ByLanguage("Weryfikacja niemożliwa: dane prekalkulowane są w użyciu.",
                  "Verification refused: precalculated data are in use.",
                  "Перевірка неможлива: попередньо розраховані дані використовуються.");
        Tell(quiet, InformationCaption(), result.message, platform::PromptIcon::Information);
        result.status = result.message;
        return result;
    }
    problem.m_regTemporary.SetHashTableSize(kVerifyHashSlots, false);

    // Declared after the problem it refers to and before the register is taken, so on return the
    // register is given up first and the settings are restored while the problem still exists.
    TRunSettings settings(problem, manager);
    // Confirm the slow options.
    if (!AcceptSlowOption(UseDataPackedForRandomAccess, quiet,
            "Włączona jest opcja korzystania z danych spakowanych \"random access\" (ini: "
            "UseDataPackedForRandomAccess), "
            "która spowalnia proces generowania danych.\nCzy chcesz kontynuować?\n\nUWAGA: Wybierz CANCEL, aby "
            "kontynuować ze zmienionym ustawieniem wymuszającym rozpakowanie plików do pamięci",
            "Option to use compressed data \"random access\" (ini: UseDataPackedForRandomAccess) is on - it slows down "
            "data generation process.\nDo you want to continue?\n\nNOTE: Select CANCEL, to continue with changed "
            "setting to force unpack data to memory (for better performance)",
            "Увімкнено параметр стиснення даних \"із довільним доступом\" (ini: UseDataPackedForRandomAccess), який "
            "уповільнює процес генерації даних. \nБажаєте продовжити?\n\nПРИМІТКА: Виберіть СКАСУВАТИ, щоб "
            "продовжити зі зміненим налаштуванням, щоб розпакувати файли до пам'яті ") ||
        !AcceptSlowOption(GlobalRegisterForceDiskAccess, quiet,
            "Włączona jest opcja korzystania z danych z dysku (ini: GlobalRegisterForceDiskAccess), która ZNACZNIE "
            "spowalnia proces generowania danych.\nCzy chcesz kontynuować?\n\nUWAGA: Wybierz CANCEL, aby kontynuować "
            "ze zmienioną wartością parametru (ładowanie danych do pamięci)",
            "Option to use data from disk (ini: GlobalRegisterForceDiskAccess) without loading to memory is on - it "
            "SIGNIFICANTLY slows down data generation process.\nDo you want to continue?\n\nNOTE: Select CANCEL to "
            "continue wit changed setting (load data to memory for much better performance)",
            "Використання параметрів даних з диска (ini: GlobalRegisterForceDiskAccess) увімкнено, і це ІЗНАЧНО "
            "уповільнює процес генерації даних.\nБажаєте продовжити?\n\nПРИМІТКА: Виберіть СКАСУВАТИ, щоб "
            "продовжити зі зміненим значенням параметра (завантаження даних у пам'ять) ")) {
        result.status = "Cancelled";
        return result;
    }
    // Confirm the additional path.
    if (!PrecalcPath.empty() && !quiet &&
        platform::AskProgram(QuestionCaption(),
            std::string(ByLanguage("Włączona jest dodatkowa PrecalcPath = ", "There is an additional PrecalcPath = ",
                "Існує додатковий PrecalcPath = ")) +
                PrecalcPath + ByLanguage("\nCzy chcesz kontynuować?", "\nDo you want to continue?", "\nПродовжити?"),
            platform::PromptIcon::Question, platform::PromptButtons::YesNo) != platform::PromptAnswer::Yes) {
        result.status = "Cancelled";
        return result;
    }
    // The fix decision.
    int8_t decision = request.fixDecision;
    // A quiet run has nobody to ask, so an open decision becomes "do not fix". In the dialog,
    // Cancel leaves it open, and the first worker to find a fault where no mate is stored asks
    // then.
    if (quiet) {
        if (decision == kFixAsk)
            decision = kFixNo;
    } else if (decision == kFixAsk) {
        const platform::PromptAnswer answer = platform::AskProgram("Question",
            "Should program try to fix data, in case an error is encountered?\n\nNote: select CANCEL to ask later",
            platform::PromptIcon::Question, platform::PromptButtons::YesNoCancel);
        decision = answer == platform::PromptAnswer::Yes ? kFixYes
            : answer == platform::PromptAnswer::Cancel   ? kFixAsk
                                                         : kFixNo;
    }
    // Apply the settings.
    settings.Apply();

    // The displayed board.
    TChessboard displayed = *request.board;
    if (displayed.halfMovesLeft < 5) {
        displayed.halfMovesLeft = kSlotHalfMoves;
        displayed.taskHalfMoves = kSlotHalfMoves;
    }
    manager.ReleaseGlobalSubregister(displayed);
    // Keeps the register in use until the function returns. The reference `reg` and the context
    // handed to the workers depend on it.
    TGlobalRegisterUse held(manager, GetGlobalSubregisterUnchecked(manager, displayed));
    if (!held.Get()) {
        result.noData = true;
        result.message = ByLanguage("Brak informacji o pozycjach tego typu",
            "No information about positions of this type", "Інформації про цей вид позиції немає");
        Tell(quiet, InformationCaption(), result.message, platform::PromptIcon::Information);
        result.status = result.message;
        return result;
    }
    TGlobalRegister& reg = *held.Get();
    const uint64_t positions = reg.GetPositionCount();
    result.positions = positions;

    // The data file and its width.
    const std::filesystem::path dataPath = GetPrecalcFileName(reg, PrecalcFileKind::Plain, false, false);
    const std::optional<uint8_t> flags = ReadFlagsByte(dataPath);
    // A data file that is missing or empty gives no flags and counts as one-byte data; it is then
    // not opened for update either.
    const bool wide = flags && (*flags & kPrecalcFlagWideEntries) != 0;

    // The failure logs.
    const std::string firstLogName = "PrecalcFailures" + reg.TypeName() + ".txt";
    const std::string secondLogName = "PrecalcFailures" + reg.TypeName() + "_pass2.txt";
    const std::filesystem::path firstLog = request.logDirectory / firstLogName;
    const std::filesystem::path secondLog = request.logDirectory / secondLogName;
    bool secondPass = false;
    // A quiet run never makes a second pass. If the user declines it, new faults are appended to
    // the existing first log.
    if (!quiet && HasBytes(firstLog))
        secondPass = platform::AskProgram(QuestionCaption(),
                         "Unempty log file " + firstLogName + " already exists\nApply second-pass fixes to data?",
                         platform::PromptIcon::Question, platform::PromptButtons::YesNo) == platform::PromptAnswer::Yes;

    // The longest mates of a partial check.
    uint16_t maxMateLimit = 0;
    if (request.partial) {
        std::set<uint64_t> none;
        const uint16_t longest = FindMaxMateIndexes(reg, none, 0, false);
        Tell(quiet, InformationCaption(), "Max. mate in the partially generated file is #" + std::to_string(longest),
            platform::PromptIcon::Information);
        // The longest stored mate in half-moves: a mate in 10 gives 2 * 10 - 1 = 19. A file
        // without any mate gives 0, which switches the limit off.
        maxMateLimit = longest == 0 ? 0 : static_cast<uint16_t>(2 * longest - 1);
    }

    // The second pass's indexes.
    std::vector<bool> secondPassIndexes;
    if (secondPass) {
        try {
            // One bit per position, which can still be too much for a large type; the run then
            // falls back to checking every index. The bits are filled before the workers start and
            // only read afterwards, so they need no lock.
            secondPassIndexes.assign(positions, false);
        } catch (const std::bad_alloc&) {
            Tell(quiet, InformationCaption(), "Not enough memory to run fast second pass - full pass will be run.",
                platform::PromptIcon::Information);
            secondPass = false;
        }
    }
    if (secondPass) {
        globreg::FilePointer log(std::fopen(firstLog.string().c_str(), "r"));
        if (!log) {
            result.message = "Cannot open file " + firstLogName;
            Tell(quiet, InformationCaption(), result.message, platform::PromptIcon::Information);
            return result;
        }
        // The log is opened for appending, so an existing second-pass log would have its old lines
        // mixed with the new ones. The user has to merge it into the first log before another
        // second pass.
        if (std::filesystem::exists(secondLog)) {
            result.message = "Istnieje plik 2-giego passu " + secondLogName +
                "\n\n Zmerge'uj go ręcznie z plikiem 1-szego passu " + firstLogName;
            Tell(quiet, InformationCaption(), result.message, platform::PromptIcon::Information);
            return result;
        }
        ReadSecondPassIndexes(log.get(), positions, secondPassIndexes);
    }

    // The file to update.
    globreg::FilePointer updateFile;
    // "rb+" changes entries in place without cutting the file.
    if (flags)
        updateFile.reset(std::fopen(dataPath.string().c_str(), "rb+"));
    if (!updateFile && decision != kFixNo) {
        char text[1024];
        std::snprintf(text, sizeof text,
            "Cannot open file %s for update.\nAny detected incoherencies will not be fixed.\n\nUse ini option "
            "AskIfSaveAfterDecompressAllToMem in order to create updatable uncompressed precalc file.",
            dataPath.string().c_str());
        Tell(quiet, InformationCaption(), text, platform::PromptIcon::Information);
        // Without a file to write to, an open decision is closed as well, so no worker asks about
        // a fix that could not be stored.
        decision = kFixNo;
    }

    // The pool never has more threads than slot boards.
    const size_t slotCount = 4 * GetLogicalProcessorCount(true, true) + 4;
    size_t threadCount = request.threads != 0 ? request.threads : GetLogicalProcessorCount(false, true);
    // With a processor count of 8 there may be 4 * 8 + 4 = 36 threads at most, so a request for
    // 100 gives 36. The next line lowers this to the number of positions, but never below one
    // thread.
    threadCount = std::clamp<size_t>(threadCount, 1, slotCount);
    threadCount = static_cast<size_t>(std::min<uint64_t>(threadCount, std::max<uint64_t>(positions, 1)));
    std::atomic<uint64_t> processed{0}, lastReported{0}, faults{0}, fixable{0}, fixed{0}, next{0};
    std::atomic<int8_t> fixDecision{decision};
    std::mutex logLock, progressLock;
    // The values go in by position and must keep the order VerificationContext expects. The
    // counters and locks are shared by reference, so they have to outlive the workers, which are
    // joined below.
    VerificationContext context{processed, problem, reg, manager, secondPass, secondPassIndexes, reg.HasPawns(),
        maxMateLimit, fixDecision, quiet, reg.TypeName(),
        request.writeFailureLog ? (secondPass ? secondLog : firstLog) : std::filesystem::path(), logLock, faults,
        fixable, fixed, updateFile.get(), wide, lastReported, progressLock, positions};
    // Set before the work starts, so a run stopped halfway also counts as checked.
    result.checked = true;

    // Workers take chunks of indexes; the first exception stops the others.
    std::exception_ptr failure;
    std::mutex failureLock;
    {
        // One slot board per worker: the pool is bounded by the slot count above.
        TSlotBoards slots(threadCount, displayed, problem);
        auto work = [&](size_t worker) {
            try {
                if (worker >= slots.Count())
                    throw std::runtime_error(kTooManyThreads);
                TChessboard& slot = slots.Slot(worker);
                for (;;) {
                    // Each call hands out a range no other worker gets. For 600 positions the
                    // starts are 0, 256 and 512, the last chunk ends at 600, and the next start,
                    // 768, ends the loop. Relaxed order is enough because the counter carries no
                    // other data.
                    const uint64_t start = next.fetch_add(kChunkIndexes, std::memory_order_relaxed);
                    if (start >= positions)
                        break;
                    const uint64_t end = std::min(positions, start + kChunkIndexes);
                    for (uint64_t index = start; index < end; ++index)
                        VerifyPrecalculatedPosition(context, index, slot);
                }
            } catch (...) {
                // An exception must not leave a thread, so it is kept for the caller. It is stored
                // before StopAll makes the other workers throw their own "Break loop"; those find
                // `failure` already set, and the real cause survives.
                std::lock_guard<std::mutex> guard(failureLock);
                if (!failure)
                    failure = std::current_exception();
                problem.m_ctl.StopAll();
            }
        };
        if (threadCount == 1) {
            work(0);
        } else {
            // The threads use `work` and the slot boards by reference, so they are joined before
            // this block ends and destroys the boards. Each thread gets its number `t` by value,
            // because the loop goes on changing it.
            std::vector<std::unique_ptr<platform::Thread>> pool;
            pool.reserve(threadCount);
            try {
                for (size_t t = 0; t < threadCount; ++t)
                    pool.push_back(platform::StartThread([&work, t] { work(t); }));
            } catch (const std::system_error&) {
                // Fewer threads than asked: the started ones share the work.
            }
            // If not even one thread could be started, the calling thread does the whole check
            // itself.
            if (pool.empty())
                work(0);
            for (const std::unique_ptr<platform::Thread>& thread : pool)
                thread->Join();
        }
    }

    // Hand on a worker's failure.
    if (failure) {
        // Rethrown only to read its text. A stop by the user arrives here too, as the "Break loop"
        // exception of the first worker that noticed it.
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            std::string text = e.what();
            if (text == kBreakLoop)
                text = "Cancelled by user";
            result.message = text;
            Tell(quiet, ErrorCaption(), "Check failed because of the following reason:\n" + text,
                platform::PromptIcon::Error);
        }
        problem.m_ctl.StopAll();
    }

    // The counts.
    result.processed = processed.load();
    result.faults = faults.load();
    result.fixable = fixable.load();
    result.fixed = fixed.load();
    // Has to be read before the StopAll below, which would make every finished run with dialogs
    // look cancelled. A run that failed counts as cancelled too, since its workers stopped the
    // control.
    result.cancelled = problem.m_ctl.State() >= CS_STOP;
    result.status = result.cancelled ? std::string("Cancelled")
                                     : FormatCounts("Complete (%zd fault(s) found, %zd fixable, %zd fixed)", 0.0,
                                           result.faults, result.fixable, result.fixed, false);
    SetStatus(result.status);
    // Closing the file writes out the entries still held in its buffer.
    updateFile.reset();
    // A quiet run leaves the control as it is, because VerifyAllPrecalculatedData reads it
    // afterwards to learn whether the user stopped the run.
    if (!quiet)
        problem.m_ctl.StopAll();
    Repaint();
    return result;
}

bool BuildTypeScratchBoard(const std::string& name, TChessboard& board)
{
    // The walk passes the same board for name after name, so the men of the previous type have to
    // go first.
    std::memset(board.squares, 0, sizeof board.squares);
    board.squares[kF8] = WHITE_KING;
    board.squares[kH8] = BLACK_KING;
    constexpr std::string_view kLetters = "QRBNPqrbnp";
    // Must stay in the order of kLetters, since a letter's position there selects its code. "QRP"
    // puts a queen on a2, a rook on b2 and a pawn on c2. The men fill a2 to h7 only, so they never
    // reach the kings and no pawn stands on the first or last rank.
    constexpr PieceCode kCodes[] = {WHITE_QUEEN, WHITE_ROOK, WHITE_BISHOP, WHITE_KNIGHT, WHITE_PAWN, BLACK_QUEEN,
        BLACK_ROOK, BLACK_BISHOP, BLACK_KNIGHT, BLACK_PAWN};
    // a2, b2, ... h2, then a3 onward for longer names.
    int square = kA2;
    for (const char letter : name) {
        const size_t code = kLetters.find(letter);
        if (code == std::string_view::npos || square > kH7)
            return false;
        board.squares[square++] = kCodes[code];
    }
    board.parent = nullptr;
    board.lastMove = MakeMove(0, 0);
    board.halfMovesLeft = kSlotHalfMoves;
    board.taskHalfMoves = kSlotHalfMoves;
    return TrySetUpPosition(board, true);
}

TPrecalcWalkResult VerifyAllPrecalculatedData(const TPrecalcWalkRequest& request)
{
    TPrecalcWalkResult result;
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    std::unique_ptr<TChessProblem> ownProblem;
    if (!request.problem)
        ownProblem = std::make_unique<TChessProblem>();
    TChessProblem& problem = request.problem ? *request.problem : *ownProblem;

    // Where the walk starts.
    bool verifying = request.verify && !request.board;
    const std::string startName = request.board ? PositionTypeName(*request.board) : std::string();
    // The scratch board keeps analysis data of its own; the displayed board gives the rest.
    TOwnedChessboard scratch;
    if (request.board) {
        // The assignment overwrites the analysis data pointer, so the scratch board's own is saved
        // and put back; otherwise both boards would work on the same data.
        TThreadAnalysisData* own = scratch->analysisData;
        *scratch = *request.board;
        scratch->analysisData = own;
    }
    scratch->problem = &problem;

    // Walk the types by pawns and men.
    for (int pawns = 0; pawns < 2; ++pawns) {
        for (int men = 3; men <= 7; ++men) {
            TMissingPrecalcGroup group{men, pawns != 0, {}};
            // The men include both kings, which the name leaves out: 3 men start from "Q", 7 men
            // from "QQQQQ".
            std::string name(static_cast<size_t>(men - 2), 'Q');
            do {
                // In the pawn round, names without a pawn are passed over, having had their turn
                // in the first round. A `continue` in this loop jumps to the condition at its end,
                // so NextPositionTypeName still moves on to the next name.
                if (pawns && name.find_first_of("Pp") == std::string::npos)
                    continue;
                if (!BuildTypeScratchBoard(name, *scratch))
                    continue;
                TGlobalRegister* reg = GetGlobalSubregisterForTest(manager, *scratch);
                // A data file too short for the type's positions (a cut copy) is no data.
                const bool whole = reg && reg->HoldsEveryPosition();
                // The register may go away once it is released, so `whole` is worked out before
                // this and `reg` is not used again after it.
                if (reg) {
                    manager.StampAccess(reg, false);
                    manager.RemoveWhenUnused(reg, false);
                }
                if (!whole) {
                    if (!IsPositionTypeExempt(name))
                        group.names.push_back(name);
                    continue;
                }
                if (request.verify && !verifying && name == startName)
                    verifying = true;
                if (!verifying)
                    continue;
                WriteGuiLog(("Starting verification of precalculated data for position type " + name).c_str());
                // Clears the state an earlier run may have left, so that a stop seen after this
                // run belongs to it.
                problem.m_ctl.ResetForRun();
                manager.MarkTypeBusy(name, true);
                TPrecalcVerifyRequest verify;
                verify.board = scratch.get();
                verify.problem = &problem;
                // Quiet and without fixes, so the walk over many types is not held up by questions
                // and leaves the data files unchanged.
                verify.quiet = true;
                verify.fixDecision = kFixNo;
                verify.logDirectory = request.logDirectory;
                verify.threads = request.threads;
                const TPrecalcVerifyResult run = VerifyPrecalculatedData(verify);
                manager.MarkTypeBusy(name, false);
                const bool stopped = problem.m_ctl.State() >= CS_STOP;
                std::string line = "Verification of precalculated data for position type " + name +
                    (run.faults != 0 ? " complete: " + std::to_string(run.faults) + " failure(s) detected"
                                     : std::string(" complete - all OK"));
                if (stopped)
                    line += " but stopped by user.";
                WriteGuiLog(line.c_str());
                if (stopped) {
                    // Returning here skips the normal end of the group, so the names gathered so
                    // far are added first.
                    result.stopped = true;
                    if (!group.names.empty())
                        result.missing.push_back(group);
                    return result;
                }
                // Frees the data loaded for this type before the next one is loaded.
                manager.UnloadAll(false);
            } while (NextPositionTypeName(name, pawns != 0));

            if (group.names.empty())
                continue;
            // Added before the question below, so the caller gets this group even when the user
            // ends the walk there.
            result.missing.push_back(group);
            // Ask after each group.
            if (!request.askAfterGroups)
                continue;
            std::string list;
            for (const std::string& missing : group.names)
                list += (list.empty() ? "" : "; ") + missing;
            const std::string count = std::to_string(men);
            // LanguageId 0 selects Polish and 2 Ukrainian; any other value gives English.
            std::string text = LanguageId == 0 ? "Lista brakujących danych dla pozycji " + count + "-bierkowych " +
                    (pawns ? "z pionkami" : "bez pionków") + ":\n" + list
                : LanguageId == 2 ? "Список відсутніх попередньо розрахованих даних для посад с " + count +
                    " шахових фігур(и) " + (pawns ? "з пішаками" : "без пішаків") + ":\n" + list
                                  : "List of missing precalculated data for positions with " + count + " pieces " +
                    (pawns ? "with pawns" : "without pawns") + ":\n" + list;
            // After 7 men with pawns there is no larger group to go on to, so the list is shown
            // without a question.
            const bool last = pawns == 1 && men == 7;
            if (last) {
                platform::TellProgram(InformationCaption(), text, platform::PromptIcon::Information);
                continue;
            }
            text += ByLanguage("\n\nCzy szukać brakujących danych prekalkulowanych dla większej ilości bierek?",
                "\n\nShould program look for missing precalculated data for positions with more pieces?",
                "\n\nЧи потрібно програмі шукати відсутні попередньо розраховані дані для позицій з більшою "
                "кількістю частин?");
            // Any answer but Yes ends the whole walk, including the verification of the types not
            // reached yet. Groups with nothing missing do not ask.
            if (platform::AskProgram(InformationCaption(), text, platform::PromptIcon::Information,
                    platform::PromptButtons::YesNo) != platform::PromptAnswer::Yes)
                return result;
        }
    }
    return result;
}
