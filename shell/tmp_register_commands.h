#pragma once
// The Advanced menu's commands on the current problem's temporary register: saving it to a
// .tmpReg file, reading such a file back, and emptying it. They run on the GUI thread and tell
// their outcome in a box.

#include <cstdint>
#include <string>

class TChessProblem;

// The answers of the save dialog's last successful OK: the size in MiB (0 until then) and the
// packing.
extern int32_t SaveTmpRegisterMaxSizeMB;
extern bool SaveTmpRegisterCompress;

// SavedTmpRegisterData/<id>.<letter-case code>.tmpReg in the working folder, named after the
// problem's start position.
std::string DefaultTmpRegisterPath(const TChessProblem& problem);

// 178 (the default file) and 193 (a chosen file). The file is written under a temporary name
// and takes the target's name only when it is complete, so a failed save keeps the old file.
void SaveTemporaryRegister(bool chooseFile);
// 179 (the default file) and 194 (a chosen file). Refused while the problem is being solved.
void ReadTemporaryRegister(bool chooseFile);
// 177: empties the register with its sub-registers, after a question while a solve runs.
void ClearTemporaryRegister();
