#pragma once
// Loading a register's precalculated data from its files: the plain data file (in memory, as a
// 2-bit summary with its ".details" file, or read per probe from disk), the ".lz4" image, and
// the random-access ".packed.lzw" file (kept packed, or unpacked whole). Every file comes from
// disk and may be damaged: one that does not fit its type gives a message naming it and is not
// used. Messages and questions go through the program's prompt; the manager holds none of its
// locks while a load runs.

#include <cstdint>
#include <limits>
#include <string>

class TGlobalRegister;
class TGlobalRegisterManager;

// Fills a freshly built register from its type's files; true when it holds usable data. `busy`:
// data of some type are being generated; `probe`: the calling thread runs a quicker-mate probe
// with additional moves. The loaded flag is the manager's to set.
bool LoadGlobalSubregister(TGlobalRegisterManager& manager, TGlobalRegister& reg, bool busy, bool probe);

// Opens a ".packed.lzw" file as the register's packed buffer: blocks left on disk when asked or
// when a quarter of the quota is below the packed size; the buffer's memory is reserved unless
// `skipReservation`. A file whose header disagrees with the type is refused with a message.
bool CreatePackedBuffer(TGlobalRegisterManager& manager, TGlobalRegister& reg, const std::string& path, bool keepOnDisk,
    bool skipReservation);

// Reads a whole ".lz4" data file into the register's plain data; its unpacked length must be the
// register's data length.
bool LoadLZ4DataFile(TGlobalRegisterManager& manager, TGlobalRegister& reg, const std::string& path);

// The room left under a quota, in signed 64 bits (saturated): negative when more is used.
inline int64_t MemoryRoom(uint64_t quota, uint64_t used)
{
    constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (quota >= used) {
        const uint64_t room = quota - used;
        return room > kMax ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(room);
    }
    const uint64_t over = used - quota;
    return over > kMax ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(over);
}

// A negative room never grants.
inline bool RoomHolds(int64_t room, uint64_t bytes) { return room >= 0 && static_cast<uint64_t>(room) >= bytes; }
