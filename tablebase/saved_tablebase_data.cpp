/*
 * Keeps tablebase answers in a process-wide map and in one append-style file for each start
 * position. Saving turns an answer into a binary record, reads the old file and rewrites it with
 * the record at its end; it leaves the map alone. Loading cuts the file back into records, checks
 * each against the position its key describes and merges the fitting ones into the map. Lookups
 * hand out copies made under the store lock. File work runs under the spin lock, taken before the
 * store lock, and messages are gathered or built first and shown after both are released.
 */
#include "tablebase/saved_tablebase_data.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include "board/chessboard.h"
#include "board/chessboard_id.h"
#include "board/fen.h"
#include "board/legal_filters.h"
#include "globreg/register_file_support.h"
#include "platform/atomic_file.h"
#include "platform/instance_lock.h"
#include "platform/prompt.h"
#include "problems/program_options.h"

TSavedTablebaseMap SavedTablebaseData;
std::mutex SavedTablebaseDataLock;
// 0 means free. A value above 1 lasts only until a contender that came too late has taken its own
// count back.
std::atomic<int32_t> LichessFileLock{0};

namespace {

// The load reads the file in windows of this size; the slack behind it holds the longest record.
constexpr size_t kLoadWindow = 16384;
// The largest record the two length bytes can describe: 8 fixed bytes, a 255-byte key and 255
// moves of 8 bytes, 2303 in all, which the slack of 4096 covers.
constexpr size_t kLongestRecord = 8 + 255 + 8 * 255;
constexpr size_t kLoadSlack = 4096;
static_assert(kLoadSlack >= kLongestRecord);
// The fixed part of a record: two length bytes before the key and six bytes of result, distances
// and repeated count behind it.
constexpr size_t kRecordHead = 8;

// The path whose write failed last: its message is not repeated while it keeps failing.
std::mutex g_csLastFailingPath;
// Guarded by the mutex above. One path is held, so failures that alternate between two files are
// told each time.
std::string g_wsLastFailingPath;

// The paths whose skipped records were told, read and written under the file lock. The file
// keeps such records, so each load would tell again; a path is told once while the program runs,
// a record it gains later included.
std::set<std::string> g_setToldSkippingPaths;

// A message put together while locks are held, to be shown once they are released.
struct TPendingMessage {
    std::string caption;
    std::string text;
    platform::PromptIcon icon;
};

void Show(platform::IPrompt* prompt, const TPendingMessage& m)
{
    if (prompt)
        prompt->Ask(m.caption, m.text, m.icon, platform::PromptButtons::Ok);
    else
        platform::TellProgram(m.caption, m.text, m.icon);
}

// Only the low five bits of the promotion are compared, enough for the codes up to 16 that the
// reply parser writes. The distance is compared on its own through Dtm().
bool SameMoves(const TTablebaseMove& a, const TTablebaseMove& b)
{
    return a.from == b.from && a.to == b.to && (a.promotion & 0x1F) == (b.promotion & 0x1F) && a.result == b.result &&
        a.Dtm() == b.Dtm() && a.dtz == b.dtz;
}

// The moves are compared in order, so two answers with the same moves listed differently count as
// different.
bool SameReplies(const TTablebaseReply& a, const TTablebaseReply& b)
{
    return a.result == b.result && a.dtm == b.dtm && a.dtz == b.dtz && a.moveCount == b.moveCount &&
        std::equal(a.moves.begin(), a.moves.end(), b.moves.begin(), b.moves.end(), &SameMoves);
}

// The error_code form does not throw when the directory cannot be read; the failure message is
// then built with an empty path.
std::string CurrentDirectory()
{
    std::error_code error;
    return std::filesystem::current_path(error).string();
}

// The whole content of an existing file; false when it is there but cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // A missing file counts as read and empty, which lets the first save of a position start from
    // nothing. Other open failures answer false, so existing records are not replaced by a lone
    // new one.
    if (!file)
        return errno == ENOENT;
    uint8_t chunk[16384];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // fread returns 0 both at the end and on an error. Without this test a half-read file would be
    // written back as if it were whole, losing its tail.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace

// Waits until the counter reads 0, then adds one; the thread that brings it to 1 owns the lock.
// The lock is not recursive: a thread that builds a second guard while holding one waits for
// itself forever.
TLichessFileGuard::TLichessFileGuard()
{
    for (;;) {
        int spins = 0;
        while (LichessFileLock.load(std::memory_order_relaxed) > 0) {
            // After 4000 fruitless looks the thread gives up its time slice at each further look,
            // since the owner may be busy with slow disk work.
            if (++spins > 4000)
                std::this_thread::yield();
        }
        // When two threads see 0 together, one gets 1 and enters, the other gets 2, takes its
        // count back and waits again. The acquire here pairs with the release in the destructor,
        // so the new owner sees what the last one wrote.
        if (LichessFileLock.fetch_add(1, std::memory_order_acquire) + 1 == 1)
            return;
        LichessFileLock.fetch_sub(1, std::memory_order_release);
    }
}

TLichessFileGuard::~TLichessFileGuard() { LichessFileLock.fetch_sub(1, std::memory_order_release); }

std::string TablebaseKey(const TChessboard& node, uint16_t moveNumber)
{
    char buffer[kFenBufferSize];
    std::string key = ToFEN(node, buffer, false, moveNumber);
    // Trailing blanks go before the replacement; left in place they would become '_' and shift the
    // last field, which the lookup cuts at the last '_'.
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    std::replace(key.begin(), key.end(), ' ', '_');
    return key;
}

// The path comes from the 64 squares alone, so start positions that differ only in side to move or
// castling rights share a file.
std::string LichessPathOf(const uint8_t* startSquares)
{
    TChessboardId id;
    id.Encode(startSquares);
    return id.LichessPath();
}

std::string LichessPathOf(const TChessboard& startBoard) { return LichessPathOf(startBoard.squares); }

// Rebuilds the position from the key and tries each move on it with the program's own legality
// test. An answer without moves fits any key that reads as a position.
TablebaseReplyFit FitOfTablebaseReply(const std::string& key, const TTablebaseReply& reply)
{
    std::string fen = key;
    std::replace(fen.begin(), fen.end(), '_', ' ');
    TChessboard board(false);
    bool castlingMismatch = false, enPassantGiven = false;
    // An exception from the FEN reader is treated like a refusal, so a damaged key in a file
    // cannot end the load with an exception.
    try {
        if (!ParseFEN(board, fen, castlingMismatch, enPassantGiven))
            return TablebaseReplyFit::NoPosition;
    } catch (...) {
        return TablebaseReplyFit::NoPosition;
    }
    // The board takes the side to move from its half-moves and en passant from its line: a line
    // of one double step leads to the key's en-passant square.
    std::istringstream fields(fen);
    std::string placement, side, castling, enPassant;
    fields >> placement >> side >> castling >> enPassant;
    if (side != "w" && side != "b")
        return TablebaseReplyFit::NoPosition;
    const bool white = side == "w";
    // The side to move follows from the parity of the half-moves left: odd for White, even for
    // Black.
    board.halfMovesLeft = white ? 1 : 2;
    // This copy becomes the parent of the board below, so it must live until the legality checks
    // are done.
    TChessboard beforeStep = board;
    if (enPassantGiven && enPassant.size() == 2 && enPassant[0] >= 'a' && enPassant[0] <= 'h' &&
        enPassant[1] == (white ? '6' : '3')) {
        // With White to move and e6 as the en-passant square, the black pawn passed e6, landed on
        // e5 and left e7. With Black to move and e3, the white pawn landed on e4 and left e2.
        const int passed = MakeSquare(enPassant[0] - 'a', enPassant[1] - '1');
        const int landed = white ? passed - 8 : passed + 8;
        const int left = white ? passed + 8 : passed - 8;
        const PieceCode pawn = white ? BLACK_PAWN : WHITE_PAWN;
        // The line is built only when the pawn stands where the step ended and the two squares
        // behind it are empty. Otherwise the board gets no parent and no last move from here.
        if (board.squares[landed] == pawn && board.squares[passed] == 0 && board.squares[left] == 0) {
            beforeStep.squares[landed] = 0;
            beforeStep.squares[left] = pawn;
            board.parent = &beforeStep;
            board.lastMove = MakeMove(static_cast<Square>(left), static_cast<Square>(landed));
        }
    }
    // The squares may come straight from a file, so their range is tested before they reach the
    // move generator's test.
    const bool legal = std::all_of(reply.moves.begin(), reply.moves.end(), [&](const TTablebaseMove& m) {
        return m.from < 64 && m.to < 64 && IsLegalGeneratedMove(board, MakeMove(m.from, m.to, m.promotion));
    });
    return legal ? TablebaseReplyFit::Fits : TablebaseReplyFit::MoveNotLegal;
}

TSavedTablebaseMap::iterator FindSavedTablebaseEntry(const std::string& key, TSavedTablebaseMap& map)
{
    // A key without any '_' has no last field to cut, and nothing is found for it.
    const size_t cut = key.rfind('_');
    if (cut == std::string::npos)
        return map.end();
    const std::string position = key.substr(0, cut);
    const auto it = map.lower_bound(position);
    if (it != map.end() && it->first.starts_with(position))
        return it;
    return map.end();
}

std::optional<TTablebaseReply> FindSavedTablebaseReply(const std::string& key)
{
    std::lock_guard lock(SavedTablebaseDataLock);
    const auto it = FindSavedTablebaseEntry(key, SavedTablebaseData);
    if (it == SavedTablebaseData.end())
        return std::nullopt;
    // The copy is made before the lock is released, so the caller's answer outlives a later
    // overwrite or clearing of the map.
    return it->second;
}

std::optional<TTablebaseReply> FindSavedTablebaseReply(const TChessboard& node)
{
    // The move number passed does not matter, as the search drops the key's last field.
    return FindSavedTablebaseReply(TablebaseKey(node, 0));
}

// Empties the map only; the files keep their records and can be loaded again.
void ClearSavedTablebaseData()
{
    std::lock_guard lock(SavedTablebaseDataLock);
    SavedTablebaseData.clear();
}

// Builds the layout LoadTablebaseData reads back. A key of 60 bytes with 3 moves gives 8 + 60 + 24
// = 92 bytes. An empty result means the answer cannot be stored, also when moveCount and the list
// disagree.
std::vector<uint8_t> TablebaseRecordBytes(const std::string& key, const TTablebaseReply& reply)
{
    if (key.empty() || key.size() > 255 || reply.moveCount < 0 || reply.moveCount > 255 ||
        reply.moves.size() != static_cast<size_t>(reply.moveCount))
        return {};
    std::vector<uint8_t> record;
    record.reserve(kRecordHead + key.size() + 8 * reply.moves.size());
    record.push_back(static_cast<uint8_t>(key.size()));
    record.push_back(static_cast<uint8_t>(reply.moveCount));
    record.insert(record.end(), key.begin(), key.end());
    // The unsigned copy keeps the bit pattern of a negative distance: -2 becomes 0xFFFE and is
    // written as FE, FF, which the load turns back into -2.
    const auto dtm = static_cast<uint16_t>(reply.dtm);
    const auto count = static_cast<uint16_t>(reply.moveCount);
    const uint8_t head[6] = {static_cast<uint8_t>(reply.result), static_cast<uint8_t>(dtm),
        static_cast<uint8_t>(dtm >> 8), reply.dtz, static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
    record.insert(record.end(), head, head + 6);
    // The moves are written as they lie in memory, so the layout of TTablebaseMove is part of the
    // file format. The load copies 8 bytes for each move; a change of its size or field order
    // makes existing files unreadable.
    for (const TTablebaseMove& m : reply.moves) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&m);
        record.insert(record.end(), bytes, bytes + sizeof(m));
    }
    return record;
}

bool SaveTablebaseData(const std::string& key, const TTablebaseReply& reply, const std::string& path,
    platform::IPrompt* prompt)
{
    if (g_bSecondInstance.load(std::memory_order_relaxed))
        return false;
    const std::vector<uint8_t> record = TablebaseRecordBytes(key, reply);
    if (record.empty())
        return false;
    bool written = false;
    {
        // Held over reading and rewriting together. Otherwise two saves could both start from the
        // old content and the later one would drop the other's record. Declared first, it is
        // released after the temporary file is closed.
        TLichessFileGuard fileLock;
        std::vector<uint8_t> bytes;
        platform::AtomicFile file(path);
        if (file.IsOpen() && ReadWholeFile(path, bytes)) {
            bytes.insert(bytes.end(), record.begin(), record.end());
            // The commit is reached only after every byte was accepted, so a short write leaves
            // the old file in place.
            written = std::fwrite(bytes.data(), 1, bytes.size(), file.Get()) == bytes.size() && file.Commit();
        }
    }
    if (written)
        return true;
    // A file that cannot be made and a write that fails (a full disk) are told alike: the
    // answer would otherwise be lost at exit without a word.
    {
        // This block ends before the message is shown, so another failing save does not wait for
        // the user.
        std::lock_guard lock(g_csLastFailingPath);
        if (g_wsLastFailingPath == path)
            return false;
        g_wsLastFailingPath = path;
    }
    const std::string text = std::string(globreg::ByLanguage("Błąd zapisu do pliku ", "Error writing do file ",
                                 "Помилка запису до файлу ")) +
        path + globreg::ByLanguage("\n\nBieżący katalog = ", "\n\nCurrent directory = ", "\n\nПоточний каталог = ") +
        CurrentDirectory();
    Show(prompt, {"", text, platform::PromptIcon::Information});
    return false;
}

bool SaveTablebaseData(const std::string& key, const TTablebaseReply& reply, const TChessboard& startBoard)
{
    return SaveTablebaseData(key, reply, LichessPathOf(startBoard));
}

bool LoadTablebaseData(const std::string& path, platform::IPrompt* prompt)
{
    // Filled while the locks are held and shown at the end.
    std::vector<TPendingMessage> messages;
    bool readToEnd = false;
    bool opened = false;
    {
        TLichessFileGuard fileLock;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file) {
            opened = true;
            std::vector<uint8_t> buffer(kLoadWindow + kLoadSlack);
            size_t end = std::fread(buffer.data(), 1, kLoadWindow, file);
            // A short read means the end or an error; which of the two is settled with ferror once
            // the buffer is used up.
            bool atEof = end < kLoadWindow;
            size_t pos = 0;
            bool damaged = false;
            bool skippedRecord = false;
            std::unique_lock storeLock(SavedTablebaseDataLock);
            while (!damaged) {
                // Refill in place while the longest record might not fit in what is left.
                if (!atEof && end - pos < kLongestRecord) {
                    // Moves the unread rest to the front and fills up behind it. With pos 15000
                    // and end 16384, 1384 bytes move and up to 19096 more are read.
                    std::memmove(buffer.data(), buffer.data() + pos, end - pos);
                    end -= pos;
                    pos = 0;
                    // The store is released during the disk read so that lookups in other threads
                    // need not wait for it. Others may change the map meanwhile, so no iterator
                    // into it may be kept across this point.
                    storeLock.unlock();
                    const size_t got = std::fread(buffer.data() + end, 1, buffer.size() - end, file);
                    storeLock.lock();
                    end += got;
                    atEof = got == 0 || std::feof(file);
                }
                if (pos >= end) {
                    readToEnd = !std::ferror(file);
                    damaged = !readToEnd;
                    break;
                }
                const size_t available = end - pos;
                const uint8_t* record = buffer.data() + pos;
                const size_t keyLength = available >= 2 ? record[0] : 0;
                const size_t count = available >= 2 ? record[1] : 0;
                const size_t size = kRecordHead + keyLength + 8 * count;
                // The refill has already run, so a record larger than what is left means a cut-off
                // tail. The lengths are checked before any byte behind them is read.
                if (available < 2 || keyLength == 0 || size > available) {
                    damaged = true;
                    break;
                }
                std::string key(reinterpret_cast<const char*>(record + 2), keyLength);
                const uint8_t* head = record + 2 + keyLength;
                TTablebaseReply reply;
                reply.result = static_cast<int8_t>(head[0]);
                reply.dtm = static_cast<int16_t>(head[1] | head[2] << 8);
                reply.dtz = head[3];
                reply.moveCount = static_cast<int16_t>(head[4] | head[5] << 8);
                // The count is stored twice, as a byte and as 16 bits; the moves are copied only
                // when both agree.
                if (reply.moveCount == static_cast<int16_t>(count)) {
                    reply.moves.resize(count);
                    if (count > 0)
                        std::memcpy(reply.moves.data(), head + 6, 8 * count);
                }
                // The range check runs first, and the position is rebuilt only for values that
                // pass it.
                const TablebaseReplyFit fit = IsValidTablebaseReply(reply, true) ? FitOfTablebaseReply(key, reply)
                                                                                 : TablebaseReplyFit::NoPosition;
                // Reading stops here, since the start of the next record is known only through the
                // lengths of this one.
                if (fit == TablebaseReplyFit::NoPosition) {
                    damaged = true;
                    break;
                }
                if (fit == TablebaseReplyFit::MoveNotLegal) {
                    // The record is whole, so the ones behind it still read; the file is not
                    // rewritten without it.
                    skippedRecord = true;
                    pos += size;
                    continue;
                }
                // Looks for the full key, move number included, unlike the lookup functions. It
                // must come before the assignment below, which moves the answer away.
                const auto existing = SavedTablebaseData.find(key);
                if (WarningOnLichessDataRepetition && existing != SavedTablebaseData.end()) {
                    messages.push_back({"Warning",
                        "Duplicate entry " + key + "\nwhile reading file " + path +
                            (SameReplies(existing->second, reply) ? "\n\nBoth entries are the same"
                                                                  : "\n\nEntries differ"),
                        platform::PromptIcon::Information});
                }
                // A later record replaces an earlier one with the same key. Saves append, so the
                // newest answer wins.
                SavedTablebaseData[key] = std::move(reply);
                pos += size;
            }
            storeLock.unlock();
            std::fclose(file);
            // The insertion reports whether the path is new, which makes the message appear once.
            // The set has no lock of its own and relies on the file lock still being held.
            if (skippedRecord && g_setToldSkippingPaths.insert(path).second)
                messages.push_back({globreg::WarningCaption(),
                    globreg::ByLanguage("Pominięto zapisaną odpowiedź, której ruchy nie są dozwolone w jej pozycji,\n"
                                        "podczas odczytu pliku ",
                        "Skipped a saved answer whose moves are not legal in its position\nwhile reading file ",
                        "Пропущено збережену відповідь, ходи якої недопустимі в її позиції,\n"
                        "під час читання файлу ") +
                        path,
                    platform::PromptIcon::Warning});
            if (damaged)
                messages.push_back({"Error", "Error reading file " + path, platform::PromptIcon::Information});
        }
    }
    // Both locks are released: a box may wait for the user.
    for (const TPendingMessage& m : messages)
        Show(prompt, m);
    // Skipped records do not make the result false. A file that could not be opened gives false
    // without a message.
    return opened && readToEnd;
}

bool LoadTablebaseData(const TChessboard& startBoard, bool /*check*/, platform::IPrompt* prompt)
{
    return LoadTablebaseData(LichessPathOf(startBoard), prompt);
}
