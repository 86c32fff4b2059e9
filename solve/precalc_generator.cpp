/*
 * Makes, looks for and checks the precalculated mate data of chess endings, each type named by its
 * men without the kings. Work on a type starts by turning its name into a board and a register
 * without data, which supply the file names, the position count and the conversion from index to
 * position. Generation writes one byte per position to a plain file, drops what was derived from
 * the old one, then packs the new data. One check runs the verification and passes on its fault
 * count; the other compares packed with plain data and puts short mates to a key search.
 * Generation and verification share the program's register manager, while the packed comparison
 * uses its own.
 */
#include "solve/precalc_generator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>

#include "board/fen.h"
#include "board/position_state.h"
#include "globreg/global_register.h"
#include "globreg/max_mate_indexes.h"
#include "globreg/precalc_file_name.h"
#include "globreg/register_loader.h"
#include "packing/random_access_lzw_buffer.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/text_utils.h"
#include "problems/program_options.h"
#include "solve/key_search.h"
#include "solve/precalc_retrograde.h"
#include "solve/precalc_verification.h"

namespace {

// Elements per block of the packed file that the generator writes. The comparison asks the loaded
// buffer for its block size instead, so it also handles a file packed with another one.
constexpr uint32_t kLZWBlock = 16384;
// The longest mate the check compares with the search.
constexpr int kLongestCheckedMate = 3;

// A board of the type's men and the register of its plain type (without data): what the file
// names and the index operations need.
struct TTypeSetup {
    TOwnedChessboard board;
    std::unique_ptr<TGlobalRegister> reg;
};

// On false, `error` holds the reason and `setup.reg` is still null, so a caller must leave or skip
// the type before it touches the register.
bool SetUpType(const std::string& name, TTypeSetup& setup, std::string& error)
{
    if (name.empty() || name.size() > kMostGeneratedLetters ||
        name.find_first_not_of("QRBNPqrbnp") != std::string::npos) {
        error = "not a plain type of three to five men: \"" + QuotedInput(name) + "\"";
        return false;
    }
    if (!BuildTypeScratchBoard(name, *setup.board)) {
        error = "no position of type " + name + " can be set up";
        return false;
    }
    setup.reg = std::make_unique<TGlobalRegister>(PieceCountKey(*setup.board));
    return true;
}

// On false, `data` may already be resized or partly filled and must not be used. An empty file
// counts as read and gives empty data, so callers that index into the data check its size first.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& data)
{
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    if (!file)
        return false;
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(path, error);
    data.resize(error ? 0 : size);
    const bool read = !error && std::fread(data.data(), 1, data.size(), file) == data.size();
    std::fclose(file);
    return read;
}

// The longest stored mate of one-byte data, in moves (index 0 is the flags byte).
uint16_t LongestMate(const std::vector<uint8_t>& data)
{
    // Unknown entries are skipped because they are a marker and not a number of moves. For a flags
    // byte of 1 followed by 0, 5, unknown and 3 the result is 5; data without a mate, or empty
    // data, gives 0.
    uint16_t longest = 0;
    for (size_t i = 1; i < data.size(); ++i)
        if (data[i] != kUnknownStoredValue)
            longest = std::max<uint16_t>(longest, data[i]);
    return longest;
}

// Removes the type's busy mark on every way out.
class TBusyMark {
public:
    explicit TBusyMark(std::string name) : m_wsName(std::move(name))
    {
        GlobalRegisterManager().MarkTypeBusy(m_wsName, true);
    }
    ~TBusyMark() { GlobalRegisterManager().MarkTypeBusy(m_wsName, false); }
    // A copy would clear the mark in its own destructor while the original still stands for
    // running work.
    TBusyMark(const TBusyMark&) = delete;
    TBusyMark& operator=(const TBusyMark&) = delete;

private:
    std::string m_wsName;
};

// The request keeps a pointer to `board`, so the board must outlive the run that uses the request.
TPrecalcVerifyRequest QuietRequest(const TChessboard& board, unsigned threads)
{
    TPrecalcVerifyRequest request;
    request.board = &board;
    request.quiet = true;
    request.threads = threads;
    request.logDirectory = PrecalcStartupDirectory();
    return request;
}

// For a run that gave no usable result: its own message comes first, then the lack of data, then a
// general text, so the error is never empty.
std::string RunError(const TPrecalcVerifyResult& run)
{
    if (!run.message.empty())
        return run.message;
    return run.noData ? "No information about positions of this type" : "verification did not run";
}

}  // namespace

TPrecalcGenerateResult GeneratePrecalculatedData(const std::string& typeName, unsigned threads)
{
    const uint64_t start = platform::SteadyNanoseconds();
    TPrecalcGenerateResult result;
    TTypeSetup setup;
    if (!SetUpType(typeName, setup, result.error))
        return result;
    TGlobalRegister& probe = *setup.reg;
    // From here on the register's spelling of the type is used, not the caller's, so that the busy
    // mark and the result carry the same name.
    result.typeName = probe.TypeName();
    result.positions = probe.GetPositionCount();

    // The values, taken back from the mates.
    const std::filesystem::path dataPath = GetPrecalcFileName(probe, PrecalcFileKind::Plain, false, false);
    const std::filesystem::path packedPath = GetPrecalcFileName(probe, PrecalcFileKind::PackedLzw, false, false);
    // Errors collected here are not examined: if the directory cannot be made, opening the plain
    // file below fails and reports it, and removing a file that does not exist is no failure.
    std::error_code ignored;
    std::filesystem::create_directories(dataPath.parent_path(), ignored);
    TRetrogradeResult generated;
    {
        TBusyMark busy(result.typeName);
        generated = GenerateRetrograde(*setup.board, threads);
        // Loaded registers are dropped while the type is still marked busy and before any file is
        // replaced. This also happens when the generation failed, since its result is looked at
        // only afterwards.
        GlobalRegisterManager().UnloadAll(false);
    }
    if (!generated.ok) {
        result.error = generated.error;
        return result;
    }
    std::vector<uint8_t>& data = generated.data;

    // The plain file, under its name only once complete.
    {
        platform::AtomicFile file(dataPath.string());
        // The order of the tests matters: Commit is reached only after every byte was written. A
        // failure returns before any removal below, so the old files stay as they were.
        if (!file.IsOpen() || std::fwrite(data.data(), 1, data.size(), file.Get()) != data.size() || !file.Commit()) {
            result.error = "cannot write " + dataPath.string();
            return result;
        }
    }
    // The files derived from the old data go only now: until the new plain file was there, they
    // were the type's data. The packed file is replaced whole below.
    std::filesystem::remove(GetPrecalcFileName(probe, PrecalcFileKind::PackedLz4, false, false), ignored);
    std::filesystem::remove(GetMaxMateIndexesFileName(probe), ignored);

    // The packed version; an old one that cannot be replaced goes, so that the new plain file is read.
    result.longestMate = LongestMate(data);
    auto writer = std::make_unique<RandomAccessLZWBuffer::CRandomAccessLZWBuffer<uint8_t, kLZWBlock, 1, false>>();
    // A failure here leaves `ok` false although the new plain file is already in place and
    // `longestMate` is set.
    if (!writer->PackElements(data.size(), data.data()) || !writer->SaveImage(packedPath.string(), true, 0)) {
        std::filesystem::remove(packedPath, ignored);
        result.error = "cannot write " + packedPath.string();
        return result;
    }
    result.ok = true;
    result.seconds = platform::SecondsSince(start);
    return result;
}

const std::vector<std::string>& ThreeAndFourMenTypes()
{
    // Kings are not written, so one letter means three men and two letters four. The case of a
    // letter counts: "Qr" and "Rq" are separate types.
    static const std::vector<std::string> types = {"Q", "R", "P", "QQ", "QR", "QB", "QN", "RR", "RB", "RN", "BB", "BN",
        "Qq", "Qr", "Qb", "Qn", "Rq", "Rr", "Rb", "Rn", "QP", "RP", "BP", "NP", "Qp", "Rp", "Np", "PP", "Pq", "Pr",
        "Pb", "Pn", "Pp"};
    return types;
}

std::vector<std::string> MissingPrecalcTypes(const std::vector<std::string>& types)
{
    std::vector<std::string> missing;
    for (const std::string& name : types) {
        TTypeSetup setup;
        std::string error;
        // A name that cannot be set up is passed over without a word, so a name absent from the
        // result does not prove that its data exists.
        if (!SetUpType(name, setup, error))
            continue;
        // A plain file counts only with one byte for each position, as the generator writes it:
        // a cut copy is no data.
        std::error_code sizeError, ignored;
        const uintmax_t size =
            std::filesystem::file_size(GetPrecalcFileName(*setup.reg, PrecalcFileKind::Plain, false, false), sizeError);
        // The error must be tested along with the size: for a missing file file_size returns the
        // largest uintmax_t, which would otherwise pass as big enough. A packed file, in contrast,
        // counts by its mere existence.
        const bool plain = !sizeError && size >= setup.reg->GetPositionCount();
        if (!plain &&
            !std::filesystem::exists(GetPrecalcFileName(*setup.reg, PrecalcFileKind::PackedLzw, false, false), ignored))
            missing.push_back(name);
    }
    return missing;
}

TPrecalcVerifySummary VerifyPrecalculatedType(const std::string& typeName, unsigned threads)
{
    const uint64_t start = platform::SteadyNanoseconds();
    TPrecalcVerifySummary summary;
    TTypeSetup setup;
    if (!SetUpType(typeName, setup, summary.error))
        return summary;
    summary.typeName = setup.reg->TypeName();
    TPrecalcVerifyRequest request = QuietRequest(*setup.board, threads);
    request.fixDecision = kFixNo;
    const TPrecalcVerifyResult run = VerifyPrecalculatedData(request);
    summary.positions = run.positions;
    summary.faults = run.faults;
    summary.status = run.status;
    // `ok` says that the run was completed, not that the data is free of faults; the caller has to
    // look at `faults` for that.
    if (!run.checked || run.cancelled || !run.message.empty())
        summary.error = RunError(run);
    else
        summary.ok = true;
    GlobalRegisterManager().UnloadAll(false);
    std::vector<uint8_t> data;
    // When only a packed file exists, `longestMate` keeps its initial value and the outcome of the
    // verification stands.
    if (ReadWholeFile(GetPrecalcFileName(*setup.reg, PrecalcFileKind::Plain, false, false), data))
        summary.longestMate = LongestMate(data);
    summary.seconds = platform::SecondsSince(start);
    return summary;
}

namespace {

// The packed data against the plain file at every index, each block decoded once; the register's
// own lookup at the last index of every block, the one that decodes its block whole. One
// mismatch is named.
void ComparePackedWithPlain(const TGlobalRegister& packed, const std::vector<uint8_t>& data,
    std::vector<std::string>& mismatches)
{
    // Both sides are compared in half-moves, since the packed data may store its values in another
    // width than the plain file's one byte. Returns true after noting a mismatch, which tells the
    // loops below to stop.
    auto differs = [&](uint64_t index, uint32_t halfMoves) {
        if (halfMoves == HalfMovesOfStoredMate(data[index], 1))
            return false;
        mismatches.push_back(std::to_string(index) + " packed: " + std::to_string(halfMoves) +
            ", plain: " + std::to_string(data[index]));
        return true;
    };
    // Besides having nothing to compare, empty data would make `data.size() - 1` below wrap round
    // to a huge index.
    if (data.empty())
        return;
    // The register must already have its packed buffer; the caller comes here only after
    // CreatePackedBuffer succeeded.
    RandomAccessLZWBuffer::CRandomAccessPackedBufferBase& buffer = *packed.GetPackedBuffer();
    const uint32_t width = buffer.GetElementWidth();
    const RandomAccessLZWBuffer::TUnpackedElements all = buffer.UnpackAll();
    // With equal counts, one index is valid in both arrays, which the loop below relies on.
    if (!all.m_pData || all.m_ullCount != data.size()) {
        mismatches.push_back(
            "packed data: " + std::to_string(all.m_ullCount) + " elements, plain: " + std::to_string(data.size()));
        return;
    }
    for (uint64_t index = 0; index < data.size(); ++index) {
        uint32_t value;
        if (width == 2) {
            // The unpacked data is addressed in bytes, so element 5 of two-byte data lies in bytes
            // 10 and 11. Copying them out avoids reading a 16-bit value through a byte pointer.
            uint16_t wide;
            std::memcpy(&wide, all.m_pData.get() + 2 * index, sizeof wide);
            value = wide;
        } else {
            value = all.m_pData.get()[index];
        }
        if (differs(index, HalfMovesOfStoredMate(value, width)))
            return;
    }
    const uint64_t block = buffer.GetBlockSize();
    // The last block may be shorter, so its index is cut to the last element, which also ends the
    // loop. With blocks of 16384 and 40000 elements, the lookups are at 16383, 32767 and 39999.
    for (uint64_t index = block - 1;; index += block) {
        const uint64_t at = std::min<uint64_t>(index, data.size() - 1);
        if (differs(at, packed.IsMateAtIndex(at)) || at == data.size() - 1)
            return;
    }
}

}  // namespace

TPrecalcCheckResult CheckPrecalculatedData(const std::string& typeName, const TPrecalcCheckRequest& request)
{
    const uint64_t start = platform::SteadyNanoseconds();
    TPrecalcCheckResult result;
    TTypeSetup setup;
    if (!SetUpType(typeName, setup, result.error))
        return result;
    TGlobalRegister& reg = *setup.reg;
    result.typeName = reg.TypeName();
    const std::filesystem::path dataPath = GetPrecalcFileName(reg, PrecalcFileKind::Plain, false, false);
    std::vector<uint8_t> data;
    // The size must match exactly, because every index below `data.size()` is later given to the
    // register as a position index, and `data[0]` is read next.
    if (!ReadWholeFile(dataPath, data) || data.size() != reg.GetPositionCount()) {
        result.error = "cannot read " + dataPath.string();
        return result;
    }
    // The flags byte tells which squares the pawn indexes cover. The register must know this
    // before any index is turned into a position, and the packed register gets the same setting.
    if (reg.HasPawns())
        reg.SetPawnsOn48Squares((data[0] & kPrecalcFlagPawnsOn48Squares) != 0);

    // The packed version answers as the plain file does, at every index.
    const std::filesystem::path packedPath = GetPrecalcFileName(reg, PrecalcFileKind::PackedLzw, false, false);
    if (std::filesystem::exists(packedPath)) {
        // Declared before `packed`, the manager is destroyed after it. Being local, it keeps this
        // load apart from the registers of the running program.
        TGlobalRegisterManager manager;
        manager.SetMemoryQuota(uint64_t(1) << 32);
        TGlobalRegister packed(reg.Key());
        packed.SetPawnsOn48Squares(reg.PawnsOn48Squares());
        // An unreadable packed file is a mismatch, not an error: `packedCompared` stays false and
        // the plain data still goes through the search. Without a packed file only the flag tells
        // that nothing was compared.
        if (!CreatePackedBuffer(manager, packed, packedPath.string(), false, true)) {
            result.mismatches.push_back("packed file " + packedPath.string() + " cannot be read");
        } else {
            ComparePackedWithPlain(packed, data, result.mismatches);
            result.packedCompared = true;
        }
    }

    // The reference search does without the global register.
    const uint8_t ratio = MaxMemRatioForPrecalculatedData;
    MaxMemRatioForPrecalculatedData = 0;
    // The destructor puts the old ratio back on return and also when an exception leaves the
    // function.
    struct TRestore {
        uint8_t ratio;
        ~TRestore() { MaxMemRatioForPrecalculatedData = ratio; }
    } restore{ratio};

    TChessboard& board = *setup.board;
    // The index's position when it is one with White to move; false otherwise.
    auto place = [&](uint64_t index) {
        const bool placed =
            reg.HasPawns() ? reg.IndexToBoardWithPawns(index, board) : reg.IndexToBoardNoPawns(index, board);
        return placed && UpdateCheckSquares(board) && !IsCheckCode(board.blackKingCheck);
    };
    // Whether White has any key for a mate within `moves` on the shared board. One key answers
    // that, so the search may stop at the first.
    auto hasKey = [&](int moves) {
        TKeySearchPosition position;
        std::copy(std::begin(board.squares), std::end(board.squares), position.squares);
        position.mateMoves = moves;
        TKeySearchLimits limits;
        limits.firstKeyOnly = true;
        return !FindKeys(position, limits).keys.empty();
    };
    // Expects a stored value from 0 to 3. A stored 3 holds when there is a key within 3 but none
    // within 2; a stored 1 needs only the key, having no shorter mate to rule out; a 0 needs the
    // search to find nothing within 3.
    auto compare = [&](uint64_t index) {
        const int v = data[index];
        ++result.checked;
        std::string answer;
        if (v == 0) {
            if (hasKey(kLongestCheckedMate))
                answer = "search: mate within 3";
        } else if (!hasKey(v)) {
            answer = "search: no mate within " + std::to_string(v);
        } else if (v >= 2 && hasKey(v - 1)) {
            answer = "search: mate within " + std::to_string(v - 1);
        }
        if (!answer.empty())
            result.mismatches.push_back(std::to_string(index) + " " + ToFENString(board, false) +
                " stored: " + std::to_string(v) + ", " + answer);
    };

    // The same seed draws the same indexes from the same data, so a reported mismatch can be
    // repeated.
    std::mt19937_64 random(request.seed);
    const uint64_t n = data.size();
    // Without a sample size, every placeable position with a stored mate of 1 to 3 is searched,
    // and positions stored as 0 are only sampled.
    if (request.sample == 0) {
        for (uint64_t index = 1; index < n; ++index)
            if (data[index] >= 1 && data[index] <= kLongestCheckedMate && place(index))
                compare(index);
        uint64_t found = 0;
        // The limit on tries ends the loop for a type with few or no such positions: a sample of
        // 200 allows 201000 draws. An index may be drawn and counted twice.
        for (uint64_t tries = 0; found < request.noMateSample && tries < 1000 * request.noMateSample + 1000; ++tries) {
            const uint64_t index = random() % n;
            if (index == 0 || data[index] != 0 || !place(index))
                continue;
            compare(index);
            ++found;
        }
    } else {
        uint64_t found = 0;
        // Mates of 1 to 3 and positions stored as 0 are drawn from one pool here, so their shares
        // follow the data. A sample of 50 gives up after 50000 draws, possibly with fewer
        // compared.
        for (uint64_t tries = 0; found < request.sample && tries < 1000 * request.sample; ++tries) {
            const uint64_t index = random() % n;
            if (index == 0 || data[index] > kLongestCheckedMate || !place(index))
                continue;
            compare(index);
            ++found;
        }
    }
    // The check ran to its end; disagreements are told by `mismatches` alone.
    result.ok = true;
    result.seconds = platform::SecondsSince(start);
    return result;
}
