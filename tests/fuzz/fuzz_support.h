#pragma once
// Shared parts of the libFuzzer harnesses. Each harness calls the entry point the program uses on
// outside data; the exceptions that entry point documents are caught there, and anything else
// (a crash, a sanitizer report, another exception, a broken promise checked with Expect) ends
// the run with the input kept as a finding.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/prompt.h"

namespace fuzz {

// The process's own folder under the system's temporary folder, made at first use and removed
// with its content when the process ends normally.
const std::filesystem::path& ProcessFolder();

// Writes the bytes to the named file of the process's folder and answers its path.
std::string WriteInput(const std::string& name, const uint8_t* data, size_t size);

// The process works in its own folder while this lives: the loaders that name their files
// relative to the working folder (./SolvedProblemsDB, the load logs) stay inside it.
class WorkInProcessFolder {
public:
    WorkInProcessFolder();
    ~WorkInProcessFolder();
    WorkInProcessFolder(const WorkInProcessFolder&) = delete;
    WorkInProcessFolder& operator=(const WorkInProcessFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

// Sends the program's standard output to /dev/null: readers that report each entry read would
// bury libFuzzer's own lines (it writes to standard error).
void SilenceStandardOutput();

// Answers every message box with Ok and shows nothing, for readers that report through a prompt.
class SilentPrompt : public platform::IPrompt {
public:
    platform::PromptAnswer Ask(const std::string& caption, const std::string& text, platform::PromptIcon icon,
        platform::PromptButtons buttons) override;
    void Notify(const std::string& caption, const std::string& text, platform::PromptIcon icon) override;
};

// A finding when `condition` is false: prints `what` and aborts, so libFuzzer keeps the input.
void Expect(bool condition, const char* what);

}  // namespace fuzz
