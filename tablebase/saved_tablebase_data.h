#pragma once
// Answers of the online tablebase kept for the process, and the .lichess file of each problem's
// start position that keeps them for later runs.
//
// Keys are FEN texts with '_' for every blank; two keys name one position when they agree up to
// their last '_' (the fullmove number never matters). Locks: the file lock is taken before the
// store lock, never the other way round, and no message is shown while either is held.
//
// File record (little-endian; L key length, n move count):
//   0      u8   L (1-255)
//   1      u8   n
//   2      L    key, no terminator
//   2+L    i8   result
//   3+L    i16  dtm
//   5+L    u8   dtz
//   6+L    i16  n again
//   8+L    8n   the moves as TTablebaseMove

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tablebase/tablebase_reply.h"

struct TChessboard;
namespace platform {
class IPrompt;
}

using TSavedTablebaseMap = std::map<std::string, TTablebaseReply>;

// The process-wide store and the lock of every access to it.
extern TSavedTablebaseMap SavedTablebaseData;
extern std::mutex SavedTablebaseDataLock;

// A spin lock around every read or write of a .lichess file.
extern std::atomic<int32_t> LichessFileLock;
class TLichessFileGuard {
public:
    TLichessFileGuard();
    ~TLichessFileGuard();
    TLichessFileGuard(const TLichessFileGuard&) = delete;
    TLichessFileGuard& operator=(const TLichessFileGuard&) = delete;
};

// The key of a node: its FEN (fullmove number `moveNumber`, 0 derived from the line) with '_'
// for blanks.
std::string TablebaseKey(const TChessboard& node, uint16_t moveNumber);
// The .lichess file of a start position.
std::string LichessPathOf(const TChessboard& startBoard);
// The same for the start position's 64 squares.
std::string LichessPathOf(const uint8_t* startSquares);

// How an answer fits the position of its key: the key does not read as a FEN, a move is not a
// legal move of the side to move there (en passant as the key's en-passant square allows it), or
// every move is.
enum class TablebaseReplyFit : uint8_t { NoPosition, MoveNotLegal, Fits };
TablebaseReplyFit FitOfTablebaseReply(const std::string& key, const TTablebaseReply& reply);
inline bool IsTablebaseReplyOfPosition(const std::string& key, const TTablebaseReply& reply)
{
    return FitOfTablebaseReply(key, reply) == TablebaseReplyFit::Fits;
}

// The entry that names the same position as `key`, or end(); the caller holds the lock.
TSavedTablebaseMap::iterator FindSavedTablebaseEntry(const std::string& key, TSavedTablebaseMap& map);
// A copy of the saved answer for the node's position, taken under the lock.
std::optional<TTablebaseReply> FindSavedTablebaseReply(const TChessboard& node);
// The same for a key.
std::optional<TTablebaseReply> FindSavedTablebaseReply(const std::string& key);
void ClearSavedTablebaseData();

// The record of one answer, byte for byte; empty when the key is empty or longer than 255 bytes
// or the count lies outside 0-255.
std::vector<uint8_t> TablebaseRecordBytes(const std::string& key, const TTablebaseReply& reply);

// Appends one record to the file at `path`: the file is rewritten under a temporary name with
// the record added and renamed over the old one, so a failed write loses nothing. Nothing is
// written in a second instance of the program (false). A file that cannot be made or written
// (a full disk included) shows "Error writing do file <path>..." in the program's language, once
// for each new failing path.
bool SaveTablebaseData(const std::string& key, const TTablebaseReply& reply, const std::string& path,
    platform::IPrompt* prompt = nullptr);
bool SaveTablebaseData(const std::string& key, const TTablebaseReply& reply, const TChessboard& startBoard);

// Merges the records of the file at `path` into the store; true when read to its end. A missing
// file answers false quietly; a damaged record (unreadable key, a value out of range, a truncated
// tail) stops the load with "Error reading file <path>", the records before it kept. A whole
// record whose moves are not legal in its key's position is left out and the load goes on; the
// file stays as it is, so one message names it the first time, later loads of it say nothing.
// With WarningOnLichessDataRepetition on, a key already in the store gives a warning that says
// whether both answers are the same. Messages go to `prompt`, or the program's prompt when null.
bool LoadTablebaseData(const std::string& path, platform::IPrompt* prompt = nullptr);
bool LoadTablebaseData(const TChessboard& startBoard, bool check, platform::IPrompt* prompt = nullptr);
