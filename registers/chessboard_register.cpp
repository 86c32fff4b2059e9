/*
 * Remembers for one start position which positions are mates or defences within a number of
 * half-moves, and keeps that knowledge in two files. LoadSolvedProblem sets the position and the
 * paths, empties the maps and refills them from disk. Insert and InsertDefence share InsertEntry,
 * which asks LookupLocked first, so what is already implied is not stored and a contradiction
 * throws. Odd depths are read as mates and even ones as defences, in one map under m_csRegister.
 * Methods whose names end in Locked expect the caller to hold that lock.
 */
#include "registers/chessboard_register.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/backup_copy.h"
#include "platform/clock.h"
#include "platform/debug_out.h"
#include "platform/file_pointer.h"
#include "platform/memory.h"
#include "problems/program_options.h"
#include "registers/aggregated_temporary_register.h"

namespace {

// Marks that no limit was set, so GetTempRegisterLimitMB computes one. Both ways of producing a
// limit stop one below this value, so a real limit is never mistaken for it.
constexpr uint32_t kLimitNotSet = 0xFFFFFFFFu;
std::atomic<uint32_t> g_tempRegisterLimitMB{kLimitNotSet};

// Share of the memory limit that the entries may use, and the bytes one entry costs.
constexpr double kUsableShare = 0.73;
constexpr uint64_t kBytesPerEntry = 96;

// One record of a .cspdb file.
struct TSolvedPositionRecord {
    uint8_t squares[64];
    TSubproblemRegisterInfo<bool> info;
};
// Records are read and written as raw bytes: 64 for the squares and 12 for the info. A change of
// either size would make existing files unreadable, so it has to fail here at compile time.
static_assert(sizeof(TSolvedPositionRecord) == 76);

using TFileHandle = platform::FilePointer;

TFileHandle OpenForReading(const std::string& path)
{
    // An empty path and a file that cannot be opened both give an empty handle, so callers need a
    // single test.
    return TFileHandle(path.empty() ? nullptr : std::fopen(path.c_str(), "rb"));
}

bool IsSquare(uint8_t square) { return square < 64; }

TSolveStamp StampNow(uint32_t milliseconds)
{
    const platform::LocalDateTime now = platform::CurrentLocalDateTime();
    return TSolveStamp{now.date, now.time, static_cast<int32_t>(milliseconds), ProgramVersion};
}

// Writes a database file under a temporary name, then backs up the old file and puts the new one
// in its place; on every path the file is closed. The backup leaves the old file under its name
// until the commit replaces it, since the loader reads only that name. False when the file cannot
// be made, `write` fails or the commit fails (the old file then stays).
template <typename Write>
bool ReplaceFile(const std::string& path, Write write)
{
    if (path.empty())
        return false;
    platform::AtomicFile file(path);
    // A false from the writer leaves before the commit, so a half-written file never takes the
    // place of the old one.
    if (!file.IsOpen() || !write(file.Get()))
        return false;
    // The copy is made only after the new content was written in full, so a failed write does not
    // touch the previous backup.
    platform::CopyToBackupFile(path);
    return file.Commit();
}

bool IsPolish() { return LanguageId == 0; }

// The folder the file would be in exists.
bool IsFolderOfFile(const std::string& path)
{
    std::error_code error;
    // The overload with an error code reports a missing or unreadable folder as false where the
    // other one could throw. A bare file name has an empty parent path and gives false too.
    return !path.empty() && std::filesystem::is_directory(std::filesystem::path(path).parent_path(), error);
}

const char* ContradictionText(bool defence)
{
    if (IsPolish())
        return defence ? "Sprzeczna informacja w TChessboardRegister::InsertDefence()"
                       : "Sprzeczna informacja w TChessboardRegister::Insert()";
    return "Incoherent information in TChessboardRegister::Insert()";
}

// Restores a byte when the scope ends, on every path.
class TByteRestorer {
public:
    // The old value is saved in the initialiser list, before the body overwrites the byte. The
    // object keeps a reference, so the byte must outlive it.
    TByteRestorer(uint8_t& byte, uint8_t during) : m_rByte(byte), m_ucValue(byte) { byte = during; }
    ~TByteRestorer() { m_rByte = m_ucValue; }
    TByteRestorer(const TByteRestorer&) = delete;
    TByteRestorer& operator=(const TByteRestorer&) = delete;

private:
    uint8_t& m_rByte;
    uint8_t m_ucValue;
};

}  // namespace

uint32_t ComputeTempRegisterLimitMB(uint8_t ratioPercent)
{
    // The product is formed in 64 bits. For 16 GiB and a ratio of 50, 16384 * 50 / 100 gives 8192
    // MB.
    const uint64_t megabytes = (platform::TotalPhysicalMemory() >> 20) * ratioPercent / 100;
    return static_cast<uint32_t>(std::min<uint64_t>(megabytes, 0xFFFFFFFEu));
}

uint32_t GetTempRegisterLimitMB()
{
    const uint32_t limit = g_tempRegisterLimitMB.load(std::memory_order_relaxed);
    // While no limit is set, the value is worked out on every call and so follows changes of
    // MaxMemRatioForTempReg.
    return limit == kLimitNotSet ? ComputeTempRegisterLimitMB(MaxMemRatioForTempReg) : limit;
}

void SetTempRegisterLimitMB(uint32_t megabytes)
{
    g_tempRegisterLimitMB.store(std::min(megabytes, kLimitNotSet - 1), std::memory_order_relaxed);
}

bool TSolvedProblemHeader::IsSolvedFor(int16_t p) const
{
    // A negative p asks whether any solution is recorded, whatever its length; otherwise the
    // length must match exactly.
    if (p < 0)
        return solutionPresent != 0;
    return solutionPresent != 0 && halfMoves == p;
}

bool TSolvedProblemHeader::IsUnsolvedFor(int16_t p) const
{
    if (p < 0)
        return noSolutionPresent != 0;
    if (noSolutionPresent == 0)
        return false;
    // The direction depends on whether the record names a move. With halfMoves = 5 and no move,
    // the record answers yes for 3 and 5 but not 7; with a move, it answers yes for 5 and 7 but
    // not 3.
    return movePresent != 0 ? p >= halfMoves : p <= halfMoves;
}

void TSolvedProblemHeader::Swap(TSolvedProblemHeader& other) { std::swap(*this, other); }

template <typename TResult>
TChessboardRegister<TResult>::TChessboardRegister()
{
    std::memset(m_aucStartSquares, 0, sizeof m_aucStartSquares);
    std::memset(&m_hdrSolved, 0, sizeof m_hdrSolved);
    // Both stamps carry the running version from the start, although the cleared flags say that
    // neither result is present yet.
    m_hdrSolved.noSolution.version = ProgramVersion;
    m_hdrSolved.solution.version = ProgramVersion;
    ComputeMemoryLimits();
}

template <typename TResult>
void TChessboardRegister<TResult>::ComputeMemoryLimits()
{
    const uint64_t physical = platform::TotalPhysicalMemory();
    // The configured limit is capped by the physical memory. It is widened before the shift, since
    // 4096 MB and more would overflow 32 bits as a byte count.
    const uint64_t limit = std::min(physical, static_cast<uint64_t>(GetTempRegisterLimitMB()) << 20);
    // A limit of 1000 MB is 1048576000 bytes; 73 percent of that is about 765460480, and divided
    // by 96 it allows 7973546 entries, before the cap of kMaxRegisterCapacity.
    const uint64_t usable = static_cast<uint64_t>(static_cast<double>(limit) * kUsableShare);
    m_ullMemoryLimit.store(limit, std::memory_order_relaxed);
    m_ullUsableMemory.store(usable, std::memory_order_relaxed);
    // Computed in 64 bits and saturated: a plain 32-bit cut wraps on large machines.
    m_uiCapacity.store(static_cast<uint32_t>(std::min<uint64_t>(usable / kBytesPerEntry, kMaxRegisterCapacity)),
        std::memory_order_relaxed);
}

template <typename TResult>
TAggregatedTemporaryChessboardRegister* TChessboardRegister<TResult>::EvictionTarget()
{
    // A register with an owner leaves eviction and logging to it; one without uses itself if it is
    // an aggregated register. The result can be null, so callers test it.
    return m_pOwnerRegister ? m_pOwnerRegister : AsAggregated();
}

template <typename TResult>
void TChessboardRegister<TResult>::LogToOwner(const char* text, uint32_t parameter)
{
    if (TAggregatedTemporaryChessboardRegister* target = EvictionTarget())
        target->WriteRegisterInfoLog(text, parameter, 0);
}

template <typename TResult>
template <bool Defence>
uint8_t TChessboardRegister<TResult>::LookupLocked(uint16_t p, const TChessboardRegisterItem& key, TMove* move) const
{
    // An answer for p may rest on an entry of another depth, so the depths are walked until one
    // settles the question. The caller must hold the register lock, shared or exclusive.
    for (const auto& [d, entries] : m_mapDepths) {
        // The parity test keeps the two kinds apart: a mate lookup passes over even depths and a
        // defence lookup over odd ones.
        if ((d & 1) != (Defence ? 0 : 1))
            continue;
        const auto it = entries.find(key);
        if (it == entries.end())
            continue;
        const TInfo& info = it->second;
        if constexpr (Defence) {
            // A defence that fails within d fails within more; one that holds for d holds for less.
            if (info.result == 0 && d <= p) {
                if (move)
                    *move = info.move;
                return kSolvedNo;
            }
            if (info.result == 1 && d >= p) {
                if (move)
                    *move = info.move;
                return kSolvedYes;
            }
        } else {
            // For mates the implications run the other way. A mate within 3 answers yes for p = 5,
            // and no mate within 7 answers no for p = 5, while no mate within 3 says nothing about
            // 5 and the walk goes on. A negative answer has no move to give, so the caller's move
            // is left untouched.
            if (info.result == 0 && d >= p)
                return kSolvedNo;
            if (info.result == 1 && d <= p) {
                if (move)
                    *move = info.move;
                return kSolvedYes;
            }
        }
    }
    return kSolvedUnknown;
}

template <typename TResult>
uint8_t TChessboardRegister<TResult>::LookupMate(uint16_t p, const uint8_t* squares, TMove* move) const
{
    // The shared hold lets lookups run side by side and keeps out inserts, which change the maps
    // under an exclusive one.
    TRegisterReadGuard guard(m_csRegister);
    return LookupLocked<false>(p, MakeRegisterItem(squares), move);
}

template <typename TResult>
uint8_t TChessboardRegister<TResult>::LookupDefence(uint16_t p, const uint8_t* squares, TMove* move) const
{
    // Unlike a mate lookup, this one fills in the move for both answers, provided the caller
    // passed a place for it.
    TRegisterReadGuard guard(m_csRegister);
    return LookupLocked<true>(p, MakeRegisterItem(squares), move);
}

// The insert holds the register lock exclusively and asks the maps without taking it again:
// changing the maps under a shared hold would race with lookups, and taking the lock shared a
// second time deadlocks once a writer waits in between.
template <typename TResult>
template <bool Defence>
bool TChessboardRegister<TResult>::InsertEntry(uint16_t p, const uint8_t* squares, bool result, const TMove* move,
    bool save)
{
    // Short entries.
    if (!ShortEntriesAllowed() && p <= 3)
        return true;
    // Room: the owner's count (this register's when it has none) against its capacity.
    TAggregatedTemporaryChessboardRegister* target = EvictionTarget();
    // With an owner, its virtual count covers all its tables, so the limit applies to the whole
    // and not to this part alone. The cast gives both branches one type, which fits because the
    // template is instantiated for bool.
    const TChessboardRegister<bool>* counted = target ? static_cast<const TChessboardRegister<bool>*>(target) : this;
    // This check must come before the exclusive lock is taken, because the eviction takes register
    // locks itself.
    if (counted->GetElementsIn() >= counted->GetCapacity()) {
        if (target)
            target->EmptySomeDataWhenRegisterFull(false);
        // If the eviction made no room, the entry is dropped. That still answers true, so true
        // does not prove that the entry was stored.
        if (counted->GetElementsIn() >= counted->GetCapacity())
            return true;
    }
    TRegisterWriteGuard guard(m_csRegister);
    try {
        const TChessboardRegisterItem key = MakeRegisterItem(squares);
        // The known answer may come from another depth. With a mate within 3 on record, inserting
        // a mate within 5 adds nothing, and inserting no mate within 5 is a contradiction and
        // throws.
        const uint8_t known = LookupLocked<Defence>(p, key, nullptr);
        if (known != kSolvedUnknown) {
            if (known != (result ? kSolvedYes : kSolvedNo))
                throw std::runtime_error(ContradictionText(Defence));
            return true;
        }
        TInfo info{};
        info.halfMoves = p;
        info.version = ProgramVersion;
        if (move)
            info.move = *move;
        info.result = result ? 1 : 0;
        // Only mate entries are counted; defence entries never enter m_nElementsIn, neither here
        // nor when they are pruned below.
        if (m_mapDepths[p].emplace(key, info).second && !Defence)
            m_nElementsIn.fetch_add(1, std::memory_order_relaxed);
        if (m_bPruning) {
            // Entries that the new one makes redundant: a longer mate, a shorter absence of mate;
            // a shorter hold of the defence, a longer failure.
            for (auto it = m_mapDepths.begin(); it != m_mapDepths.end();) {
                const uint16_t d = it->first;
                const bool superseded =
                    (d & 1) == (Defence ? 0 : 1) && (Defence ? (result ? d < p : d > p) : (result ? d > p : d < p));
                // A new mate within 3 removes the one stored for 5, and a new absence of mate
                // within 7 removes the one for 5. Depth p itself never matches, so the entry just
                // added stays.
                if (superseded) {
                    const auto found = it->second.find(key);
                    // An entry with the opposite result is not made redundant by the new one and
                    // remains.
                    if (found != it->second.end() && found->second.result == (result ? 1 : 0)) {
                        it->second.erase(found);
                        if (!Defence)
                            m_nElementsIn.fetch_sub(1, std::memory_order_relaxed);
                    }
                }
                // Depths left empty are dropped, so later lookups do not walk over them. The erase
                // hands back the next iterator, because the old one is no longer valid.
                it = it->second.empty() ? m_mapDepths.erase(it) : std::next(it);
            }
        }
        // A register without files, or without the database's folder (the database is off), has
        // nothing to write; a file cut at the record limit is written all the same.
        bool complete = true;
        if (save && !m_bNoFiles && IsFolderOfFile(m_wsCspdbPath))
            return WriteSolvedPositionsLocked(complete);
    } catch (const std::bad_alloc&) {
        // Running out of memory is passed on for a defence but absorbed for a mate entry, so
        // callers of InsertDefence have to expect std::bad_alloc.
        if constexpr (Defence)
            throw;
        // The lock is given up first, since the eviction that follows needs it exclusively.
        guard.Release();
        LogToOwner("Exception caught in method TChessboardRegister::Insert", 0);
        if (target)
            target->EmptySomeDataWhenRegisterFull(false);
    }
    return true;
}

template <typename TResult>
bool TChessboardRegister<TResult>::Insert(uint16_t p, const uint8_t* squares, bool result, const TMove* move, bool save)
{
    // False comes back only when a requested save could not be written; a dropped or already known
    // entry answers true.
    return InsertEntry<false>(p, squares, result, move, save);
}

template <typename TResult>
bool TChessboardRegister<TResult>::InsertDefence(uint16_t p, const uint8_t* squares, bool result, const TMove* move,
    bool save)
{
    return InsertEntry<true>(p, squares, result, move, save);
}

template <typename TResult>
int32_t TChessboardRegister<TResult>::ClearDepthMapsLocked()
{
    // The recorded results go together with the entries, as both belong to the same start
    // position. The presence flags alone are cleared, so the other header fields keep stale values
    // that count for nothing until a flag is set again.
    m_mapDepths.clear();
    m_hdrSolved.noSolutionPresent = 0;
    m_hdrSolved.solutionPresent = 0;
    m_vecSolutionMoves.clear();
    m_nDoubtfulElementsIn.store(0, std::memory_order_relaxed);
    SetShortEntriesAllowed(true);
    // Returns how many counted entries there were, taking the old count and setting zero in one
    // step.
    return m_nElementsIn.exchange(0, std::memory_order_relaxed);
}

template <typename TResult>
int32_t TChessboardRegister<TResult>::ClearDepthMaps()
{
    TRegisterWriteGuard guard(m_csRegister);
    return ClearDepthMapsLocked();
}

template <typename TResult>
void TChessboardRegister<TResult>::LoadSolvedProblem(const uint8_t* squares)
{
    // The position already loaded is not read again, so entries gathered since then stay.
    if (std::memcmp(squares, m_aucStartSquares, sizeof m_aucStartSquares) == 0)
        return;
    TChessboardId id;
    id.Encode(squares);  // throws before anything has changed
    std::memcpy(m_aucStartSquares, squares, sizeof m_aucStartSquares);
    m_idStart = id;
    // The old entries must be gone before the files are read, or results of the previous position
    // would mix with the new ones.
    ClearDepthMaps();
    if (m_bNoFiles)
        return;
    m_wsCspdbPath = m_idStart.CspdbPath();
    m_wsCpdbPath = m_idStart.CpdbPath();
    // The two files are independent: if either is missing or refused, the other is still used.
    LoadPositionsFile();
    ReadSolvedProblemHeader();
}

template <typename TResult>
void TChessboardRegister<TResult>::LoadPositionsFile()
{
    TFileHandle file = OpenForReading(m_wsCspdbPath);
    if (!file)
        return;
    // The whole file is checked before anything is stored, so a damaged file is skipped whole.
    std::vector<TSolvedPositionRecord> records;
    TSolvedPositionRecord record;
    // Only whole records are taken; a shorter remainder at the end of the file is ignored.
    while (std::fread(&record, sizeof record, 1, file.get()) == 1) {
        // The squares come straight from the disk and may be used as board indexes later, so
        // values above 63 are refused.
        if (!IsSquare(record.info.move.from) || !IsSquare(record.info.move.to)) {
            platform::DebugOut("Solved positions file " + m_wsCspdbPath + " skipped: record " +
                std::to_string(records.size() + 1) + " has a move square out of range");
            return;
        }
        records.push_back(record);
    }
    file.reset();

    TByteRestorer noPruning(m_bPruning, 0);  // superseded entries of the file stay as they were saved
    for (size_t i = 0; i < records.size(); ++i) {
        const TSolvedPositionRecord& r = records[i];
        const bool result = r.info.result != 0;
        try {
            // The file does not mark the kind of a record: odd half-moves mean a mate entry and
            // even ones a defence, as in the depth maps. Saving is off, since each insert would
            // otherwise rewrite the file being loaded.
            if (r.info.halfMoves & 1)
                Insert(r.info.halfMoves, r.squares, result, &r.info.move, false);
            else
                InsertDefence(r.info.halfMoves, r.squares, result, &r.info.move, false);
        } catch (const std::runtime_error& error) {
            // A record that contradicts an earlier one is left out alone, and the loop goes on
            // with the next.
            platform::DebugOut("Solved positions file " + m_wsCspdbPath + ": record " + std::to_string(i + 1) +
                " skipped: " + error.what());
        } catch (const std::bad_alloc&) {
            platform::DebugOut(
                "Solved positions file " + m_wsCspdbPath + ": out of memory after record " + std::to_string(i));
            // The remaining records are given up, while those already stored stay usable.
            return;
        }
    }
}

template <typename TResult>
bool TChessboardRegister<TResult>::ReadSolvedProblemHeader()
{
    if (m_bNoFiles)
        return false;
    TFileHandle file = OpenForReading(m_wsCpdbPath);
    if (!file)
        return false;
    TSolvedProblemHeader header;
    // The header is read into a local copy, so the refusals below leave the one in memory as it
    // was.
    if (std::fread(&header, sizeof header, 1, file.get()) != 1)
        return false;
    header.moveFlags &= 63;
    // The squares of the move matter only when the record says that it has one; otherwise they are
    // not checked.
    if (header.movePresent != 0 && (!IsSquare(header.moveFrom) || !IsSquare(header.moveTo))) {
        platform::DebugOut("Problem record " + m_wsCpdbPath + " skipped: its move square is out of range");
        return false;
    }
    // The move count is used only with the solution flag set (with it clear a stale count is
    // normal), and only when the file really holds that many moves.
    std::vector<TMove> moves;
    bool complete = true;
    if (header.solutionPresent != 0) {
        int64_t fileMoves = 0;
        if (std::fseek(file.get(), 0, SEEK_END) == 0) {
            const long size = std::ftell(file.get());
            // The size bounds the move count: 12 bytes after the header allow 3 moves of 4 bytes.
            // If the size cannot be found, ftell gives -1 and the bound stays 0.
            fileMoves = size >= static_cast<long>(sizeof header) ? (size - static_cast<long>(sizeof header)) / 4 : 0;
        }
        // Checked before the resize below, so a damaged count cannot ask for a huge allocation.
        // The seek back is needed because measuring left the position at the end.
        if (header.moveCount < 0 || header.moveCount > fileMoves ||
            std::fseek(file.get(), sizeof header, SEEK_SET) != 0) {
            platform::DebugOut("Problem record " + m_wsCpdbPath + ": solution moves dropped, the count " +
                std::to_string(header.moveCount) + " does not match the file");
            // The rest of the header is still adopted, but the call answers false to show that the
            // moves are lacking.
            header.moveCount = 0;
            complete = false;
        } else if (header.moveCount > 0) {
            moves.resize(static_cast<size_t>(header.moveCount));
            if (std::fread(moves.data(), sizeof(TMove), moves.size(), file.get()) != moves.size()) {
                moves.clear();
                complete = false;
            }
            for (const TMove& m : moves)
                if (!IsSquare(m.from) || !IsSquare(m.to)) {
                    platform::DebugOut(
                        "Problem record " + m_wsCpdbPath + " skipped: a solution move square is out of range");
                    // One bad square refuses the whole record, unlike a wrong count, which costs
                    // only the moves.
                    return false;
                }
        }
    }
    // Header and moves are adopted together and only at this point, after all the checks.
    m_hdrSolved = header;
    m_vecSolutionMoves = std::move(moves);
    return complete;
}

template <typename TResult>
bool TChessboardRegister<TResult>::SaveSolvedProblemLocked()
{
    bool complete = true;
    // The write sets the flag before the second operand reads it, so true means that the file was
    // replaced and holds every entry.
    return WriteSolvedPositionsLocked(complete) && complete;
}

template <typename TResult>
bool TChessboardRegister<TResult>::WriteSolvedPositionsLocked(bool& complete)
{
    if (m_bNoFiles)
        return false;
    complete = true;
    // Mates and defences go into the same file depth by depth; their half-moves are enough for
    // LoadPositionsFile to tell them apart.
    return ReplaceFile(m_wsCspdbPath, [&](std::FILE* file) {
        uint32_t records = 0;
        for (const auto& [d, entries] : m_mapDepths)
            for (const auto& [key, info] : entries) {
                // Reaching the cap ends the file early but counts as a successful write, so the
                // shortened file is still committed. The caller learns of the cut through the
                // flag.
                if (records == kMaxSolvedPositionRecords) {
                    complete = false;
                    return true;
                }
                TSolvedPositionRecord record;
                std::memcpy(record.squares, key.squares, sizeof record.squares);
                record.info = info;
                if (std::fwrite(&record, sizeof record, 1, file) != 1)
                    return false;
                ++records;
            }
        // Exactly the cap counts as cut too.
        complete = records < kMaxSolvedPositionRecords;
        return true;
    });
}

template <typename TResult>
bool TChessboardRegister<TResult>::SaveSolvedProblem()
{
    // A shared hold is enough, since saving only reads the maps; lookups can go on meanwhile.
    TRegisterReadGuard guard(m_csRegister);
    return SaveSolvedProblemLocked();
}

template <typename TResult>
bool TChessboardRegister<TResult>::SaveSolvedProblemHeader()
{
    if (m_bNoFiles)
        return false;
    return ReplaceFile(m_wsCpdbPath, [this](std::FILE* file) {
        if (std::fwrite(&m_hdrSolved, sizeof m_hdrSolved, 1, file) != 1)
            return false;
        // The moves follow the header directly and are written only with the solution flag set,
        // which is also the condition for reading them back.
        return m_hdrSolved.solutionPresent == 0 || m_vecSolutionMoves.empty() ||
            std::fwrite(m_vecSolutionMoves.data(), sizeof(TMove), m_vecSolutionMoves.size(), file) ==
            m_vecSolutionMoves.size();
    });
}

template <typename TResult>
void TChessboardRegister<TResult>::RecordNoSolution(const TMove* move, int16_t p, uint32_t milliseconds,
    bool exhaustive)
{
    // The low five bits take part both in the comparison and in what is stored, so flags of 37 are
    // treated as 5.
    constexpr uint8_t kLowFlags = 31;
    if (move && move->from == m_hdrSolved.moveFrom && move->to == m_hdrSolved.moveTo &&
        (move->flags & kLowFlags) == (m_hdrSolved.moveFlags & kLowFlags))
        return;
    // A finding without a move does not displace one that names a move, unless the search was
    // exhaustive.
    if (!move && !exhaustive && m_hdrSolved.noSolutionPresent != 0 && m_hdrSolved.movePresent != 0)
        return;
    // One field holds the length for solutions and failures alike, so the latest record of either
    // kind sets the number that IsSolvedFor and IsUnsolvedFor compare with.
    m_hdrSolved.halfMoves = p;
    m_hdrSolved.noSolutionPresent = 1;
    m_hdrSolved.noSolution = StampNow(milliseconds);
    // Without a move the fields are zeroed, so the move of an earlier record does not linger in
    // the file.
    m_hdrSolved.movePresent = move ? 1 : 0;
    m_hdrSolved.moveFrom = move ? move->from : 0;
    m_hdrSolved.moveTo = move ? move->to : 0;
    m_hdrSolved.moveFlags = move ? static_cast<uint8_t>(move->flags & kLowFlags) : 0;
    m_hdrSolved.moveZero = 0;
    SaveSolvedProblemHeader();
}

template <typename TResult>
bool TChessboardRegister<TResult>::RecordSolution(const std::vector<TMove>& moves, int16_t p, uint32_t milliseconds)
{
    m_hdrSolved.halfMoves = p;
    m_hdrSolved.solutionPresent = 1;
    m_hdrSolved.solution = StampNow(milliseconds);
    // The count is taken from the same list that is written after the header; a larger count would
    // make ReadSolvedProblemHeader drop the moves.
    m_hdrSolved.moveCount = static_cast<int32_t>(moves.size());
    m_vecSolutionMoves = moves;
    // When the file cannot be written the answer is false, but the solution stays recorded in
    // memory.
    return SaveSolvedProblemHeader();
}

template <typename TResult>
void TChessboardRegister<TResult>::Swap(TChessboardRegister& other)
{
    // With one object on both sides, the two guards below would ask for the same lock.
    if (this == &other)
        return;
    // Both locks, always in address order, so two swaps of the same pair cannot deadlock.
    TRegisterWriteGuard first(this < &other ? m_csRegister : other.m_csRegister);
    TRegisterWriteGuard second(this < &other ? other.m_csRegister : m_csRegister);
    m_mapDepths.swap(other.m_mapDepths);
    std::swap(m_aucStartSquares, other.m_aucStartSquares);
    std::swap(m_bPruning, other.m_bPruning);
    std::swap(m_bNoFiles, other.m_bNoFiles);
    SwapAtomics(m_bShortEntries, other.m_bShortEntries);
    std::swap(m_idStart, other.m_idStart);
    m_hdrSolved.Swap(other.m_hdrSolved);
    m_vecSolutionMoves.swap(other.m_vecSolutionMoves);
    m_wsCspdbPath.swap(other.m_wsCspdbPath);
    m_wsCpdbPath.swap(other.m_wsCpdbPath);
    // The counters and limits go along with the maps, so each register's room check still fits the
    // entries it now holds.
    SwapAtomics(m_nElementsIn, other.m_nElementsIn);
    SwapAtomics(m_nDoubtfulElementsIn, other.m_nDoubtfulElementsIn);
    SwapAtomics(m_ullMemoryLimit, other.m_ullMemoryLimit);
    SwapAtomics(m_ullUsableMemory, other.m_ullUsableMemory);
    SwapAtomics(m_uiCapacity, other.m_uiCapacity);
    std::swap(m_pOwnerRegister, other.m_pOwnerRegister);
}

// The member definitions live in this source file, so other files can link only against the type
// instantiated here; a further result type needs its own line.
template class TChessboardRegister<bool>;
