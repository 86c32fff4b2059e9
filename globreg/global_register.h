#pragma once
// The global registers of precalculated mate lengths, one per position type, and the manager
// that loads them and keeps their memory within the quota.
//
// stand-in: no register is ever loaded. The lookups answer "none", so the make-move routines
// never mark a node as covered by a global register. The manager's loading, use counts and
// memory quota replace these bodies.

#include <atomic>
#include <cstdint>

struct TChessboard;
namespace RandomAccessLZWBuffer {
class CRandomAccessPackedBufferBase;
}

class TGlobalRegister {
public:
    // Its data were loaded successfully.
    bool IsLoaded() const;
    // Its data stay in a file that is read on each look-up.
    bool IsOnDisk() const;
    // Its data are held packed (run-length or a packed buffer) rather than plain.
    bool IsRandomAccessPacked() const;
    // Its random-access packed buffer, or null.
    RandomAccessLZWBuffer::CRandomAccessPackedBufferBase* GetPackedBuffer() const;
    // Half-moves to mate of the board's position: 0 no mate, 0xFFFF unknown.
    uint16_t IsMateByIndex(const TChessboard& board) const;
};

class TGlobalRegisterManager {
public:
    // The loaded register of the board's PieceCountKey, or null; never loads, adds no use.
    TGlobalRegister* FindLoaded(const TChessboard& board);
    // Releases one use of the register and stamps the release time; without `force` it does
    // nothing while the manager is busy.
    void StampAccess(TGlobalRegister* reg, bool force);
    // Unloads every register once pending loads have finished.
    void UnloadAll();
    // The memory quota of all loaded registers, in bytes; the solve driver sets it per problem.
    void SetMemoryQuota(uint64_t bytes) { m_ullQuota.store(bytes, std::memory_order_relaxed); }
    uint64_t GetMemoryQuota() const { return m_ullQuota.load(std::memory_order_relaxed); }

private:
    std::atomic<uint64_t> m_ullQuota{0};
};

// The program's one manager.
TGlobalRegisterManager& GlobalRegisterManager();

// The register of the board's position type with one use added, loaded on demand; null when
// there is none. Release it with TGlobalRegisterManager::StampAccess.
TGlobalRegister* GetGlobalSubregister(TGlobalRegisterManager& manager, const TChessboard& board);
// As GetGlobalSubregister, but null at once when the node's half-moves or flags make a
// look-up useless.
TGlobalRegister* GetGlobalSubregisterForNode(TGlobalRegisterManager& manager, const TChessboard& board);
