/*
 * Saves, loads and clears the temporary register of the current problem. Saving shows its dialog
 * before it writes, because WriteRegisterImage takes the size limit and the packing choice from
 * the two globals that hold the dialog's answers; the image goes to an AtomicFile and replaces the
 * target at Commit. Loading is refused while the problem runs, whereas saving only warns and
 * clearing asks. Saving and loading share TargetPath, so both offer the same default file for the
 * same start position.
 */
#include "shell/tmp_register_commands.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "board/chessboard_id.h"
#include "packing/heap_buffer.h"
#include "packing/lz4_packers.h"
#include "platform/atomic_file.h"
#include "platform/text_utils.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "registers/aggregated_temporary_register.h"
#include "search/search_control.h"
#include "shell/program_globals.h"
#include "shell/running_problems.h"
#include "shell/shell_view.h"

using namespace shell;

int32_t SaveTmpRegisterMaxSizeMB = 0;
bool SaveTmpRegisterCompress = false;

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr uint64_t kMaxPackBuffer = uint64_t{1} << 30;
// Hash-table sizes for reading: short tasks hold few positions.
constexpr int32_t kSmallReadSlots = 16384;
constexpr int32_t kLargeReadSlots = 524288;
constexpr uint16_t kSmallTaskHalfMoves = 15;

void Inform(const std::string& text, platform::PromptIcon icon = platform::PromptIcon::Information)
{
    // Without a window prompt the message is dropped and the command carries on.
    if (platform::IPrompt* prompt = WindowPrompt())
        prompt->Ask("Information", text, icon, platform::PromptButtons::Ok);
}

bool AskOkCancel(const std::string& text)
{
    // No prompt counts as Cancel, so an existing file is not overwritten, nor a running solve's
    // data cleared, without an answer.
    platform::IPrompt* prompt = WindowPrompt();
    return prompt &&
        prompt->Ask("Question", text, platform::PromptIcon::Question, platform::PromptButtons::OkCancel) ==
        platform::PromptAnswer::Ok;
}

// What a write achieved; lastHalfMoves is told to the user only when `complete` is false.
struct TSaveOutcome {
    bool complete = true;
    uint16_t lastHalfMoves = 0;
};

// The packed image when it can be made, else the plain one within the budget.
// Throws on a short write.
TSaveOutcome WriteRegisterImage(const TAggregatedTemporaryChessboardRegister& reg, std::FILE* file, uint16_t start)
{
    TSaveOutcome outcome;
    // Widened before multiplying, as 4096 MiB would already exceed 32 bits.
    const uint64_t budget = static_cast<uint64_t>(SaveTmpRegisterMaxSizeMB) * kMiB;
    if (SaveTmpRegisterCompress) {
        // The plain image may take five times the budget because it is packed before it reaches
        // the file, but no more than 1 GiB of memory: a budget of 100 MiB allows 500 MiB, and from
        // 205 MiB on the cap applies.
        const uint64_t size = std::min(5 * budget, kMaxPackBuffer);
        // A failed allocation is no error: control drops to the plain save at the end.
        if (HeapBuffer image = AllocateHeapBuffer(size)) {
            uint64_t written = 0;
            outcome.complete = reg.SaveExactToBuffer(image.get(), size, written, start, outcome.lastHalfMoves);
            // With nothing in the image there is nothing to pack, and the file is left without
            // data.
            if (written == 0)
                return outcome;
            HeapBuffer packed;
            uint64_t packedLength = 0;
            const bool packedOk = CompressLZ4(image.get(), written, packed, packedLength);
            // Frees up to 1 GiB before the packed data is written or the plain save starts.
            image.reset();
            if (packedOk && packed && packedLength != 0) {
                // A short write throws instead of trying the plain save, since part of the packed
                // data may already be in the file. The earlier failures come before any output, so
                // they can still fall through.
                if (std::fwrite(packed.get(), 1, packedLength, file) != packedLength)
                    throw std::runtime_error("Error writing");
                return outcome;
            }
        }
    }
    uint64_t written = 0;
    // The packed attempt may have set this already; the plain save starts afresh.
    outcome.lastHalfMoves = 0;
    outcome.complete = reg.SaveExactAllPlies(file, budget, written, start, outcome.lastHalfMoves);
    return outcome;
}

// The default file, or the one the user chooses with the default one offered; empty when the
// user cancels.
std::string TargetPath(const TChessProblem& problem, bool chooseFile,
    std::string (*ask)(const std::string&, const std::string&))
{
    const std::string path = DefaultTmpRegisterPath(problem);
    // `ask` is the save or the open dialog, each given the same default path.
    return chooseFile ? ask("tmpReg", path) : path;
}

}  // namespace

std::string DefaultTmpRegisterPath(const TChessProblem& problem)
{
    TChessboardId id;
    // Without a start board the name comes from the id as constructed.
    if (const TChessboard* start = problem.GetStartBoard())
        id.Encode(start->squares);
    return (std::filesystem::current_path() / "SavedTmpRegisterData" / (id.FileStem() + ".tmpReg")).string();
}

void SaveTemporaryRegister(bool chooseFile)
{
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem)
        return;
    // The register's locks keep a running solve and the writer apart; the note only warns.
    if (IsProblemRunning(problem->m_nNumber, false) && !problem->m_ctl.IsPaused())
        Inform("Analysis pending. Stop it or pause it before trying to save temporary data");
    // The dialog.
    if (!ShowSaveTempRegisterDialog())
        return;
    // The file.
    const std::string path = TargetPath(*problem, chooseFile, &AskSaveFileName);
    // An empty path means the user cancelled, so the command ends without a message.
    if (path.empty())
        return;
    // Confirm overwriting.
    if (IsExistingFile(path) && !AskOkCancel("The file already exists. Do you want to overwrite it?"))
        return;
    // Open it.
    platform::AtomicFile file(path);
    if (!file.IsOpen()) {
        Inform("Error opening file " + path);
        return;
    }
    // Write the register.
    const uint16_t h = problem->m_shPlies;
    // Rounds to the odd half-move count of the same full move: h = 5 and h = 6 both give 5.
    const auto start = static_cast<uint16_t>((h + 1) / 2 * 2 - 1);
    TSaveOutcome outcome;
    try {
        outcome = WriteRegisterImage(problem->m_regTemporary, file.Get(), start);
    } catch (const std::exception&) {
        // Returning without Commit leaves the target as it was.
        Inform("Error writing to file " + path);
        return;
    }
    // The old file stays when the new one cannot be completed.
    if (!file.Commit()) {
        Inform("Error writing to file " + path);
        return;
    }
    std::string text = "File created: " + path;
    if (!outcome.complete) {
        // Both bounds are shown as full moves: with h = 5 and a last half-move count of 3, the
        // text says from #3 to #2.
        text += "\n\nPositions that fitted in the required size start from #" + std::to_string((h + 1) / 2) + " to #" +
            std::to_string(outcome.lastHalfMoves / 2 + 1) + ".";
    }
    Inform(text);
}

void ReadTemporaryRegister(bool chooseFile)
{
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem)
        return;
    // Not while analysis is pending.
    if (IsProblemRunning(problem->m_nNumber, false)) {
        // Unlike saving, this makes no exception for a paused solve.
        Inform("Analysis is pending.");
        return;
    }
    // The file.
    const std::string path = TargetPath(*problem, chooseFile, &AskOpenFileName);
    if (path.empty())
        return;
    // Open it.
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        Inform("Error reading file " + path);
        return;
    }
    // Read it into the register.
    const TChessboard* start = problem->GetStartBoard();
    // A missing start board gets the large table; otherwise 14 half-moves still take 16384 slots
    // and 15 take 524288.
    const int32_t slotCount = start && start->taskHalfMoves < kSmallTaskHalfMoves ? kSmallReadSlots : kLargeReadSlots;
    // A negative size is raised to 0 first, as the cast to unsigned below would turn it into a
    // huge length.
    const int64_t length = std::max<int64_t>(GetFileSize64(path), 0);
    bool valid = false;
    try {
        // The option only chooses the logging variant; both loaders get the same arguments and
        // their result is judged alike.
        valid = LogToFileTmpRegLoad != 0
            ? problem->m_regTemporary.LoadLogged(file.get(), slotCount, static_cast<uint64_t>(length))
            : problem->m_regTemporary.Load(file.get(), slotCount, static_cast<uint64_t>(length));
    } catch (const std::exception& error) {
        // Closes the file before the box is shown, so it is not held open meanwhile.
        file.reset();
        Inform("Error reading file " + path + "\n\n" + error.what());
        return;
    }
    // Report.
    file.reset();
    // A false result is not treated as a failed read: the user is told that the file was read,
    // with a warning about invalid positions.
    std::string text = (valid ? "File has been read: " : "File has been read with errors: ") + path;
    if (!valid)
        text += "\n\nNOTE: invalid positions were detected - invalid data?";
    // With this option on, the data just loaded would be cleared when analysis starts on the first
    // move.
    if (ClearRegisterOnStartSolving != 0)
        text += "\n\nNote: Option to clear temporary data on start of analysis (first move) is on";
    Inform(text, valid ? platform::PromptIcon::Information : platform::PromptIcon::Warning);
}

void ClearTemporaryRegister()
{
    // The current problem.
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem)
        return;
    // Confirm while analysis is pending.
    if (IsProblemRunning(problem->m_nNumber, false) &&
        !AskOkCancel("Analysis pending. Are you sure you want to delete temporary data from memory?"))
        return;
    // Clear the register.
    problem->m_regTemporary.Clear(0);
    // The subproblem costs are dropped along with the register, so neither outlasts the other
    // after this command.
    problem->ClearSubproblemCosts();
}
