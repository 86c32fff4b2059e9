#pragma once
// The processors the process may run on. On this system affinity belongs to each thread; the
// process's mask is read from the calling thread, which threads made later inherit it from. Only
// the first 64 processors are told apart. The source can be swapped, so tests can see machines
// and restrictions other than their own.

#include <cstdint>
#include <optional>

namespace platform {

constexpr int kAffinityMaskBits = 64;

struct AffinityMasks {
    uint64_t process;  // bit n: the process may run on processor n
    uint64_t system;   // bit n: the machine has processor n
};

using AffinitySource = std::optional<AffinityMasks> (*)();

// The masks from the source in force (the system unless a test installed another); empty when
// they cannot be read.
std::optional<AffinityMasks> QueryAffinityMasks();
// Installs `source` (null: back to the system); returns the previous one (null for the system).
AffinitySource InstallAffinitySource(AffinitySource source);

// Gives every thread of the process the processors of `mask` (threads made later inherit it).
// False when the system refuses it, an empty mask included; threads already changed keep the
// new mask then.
bool ApplyProcessAffinity(uint64_t mask);
// Test hook: called instead of the system (null: back to the system); returns the previous one.
using AffinitySink = bool (*)(uint64_t mask);
AffinitySink InstallAffinitySink(AffinitySink sink);

}  // namespace platform
