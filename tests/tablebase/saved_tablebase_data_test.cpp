/*
 * Checks how tablebase answers are kept in memory and in files: lookup by key, the byte layout of
 * a record, appending, loading, and what the user is told. Most tests build replies with
 * ReplyWithMoves, save them or write raw record bytes into a scratch folder, load the file, then
 * compare the stored replies with the messages that RecordingPrompt collected. The store, its
 * lock, the language and the warning switches are process-wide, so the fixture clears the store
 * around each test and resets the two switches afterwards. Tests that load a file repeatedly also
 * clear the store and the messages between loads.
 */
#include "tablebase/saved_tablebase_data.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "board/types.h"
#include "platform/instance_lock.h"
#include "platform/prompt.h"
#include "problems/program_options.h"
#include "problems/value_scope.h"
#include "support/refused_writes.h"
#include "support/scratch_dir.h"
#include "tablebase/tablebase_client.h"

namespace {

// Keys are FEN texts with underscores for the spaces; the last field is the move number. White is
// to move in A and C, Black in B.
const std::string kKeyA = "4k3/8/8/8/8/8/4P3/4K3_w_-_-_0_64";
const std::string kKeyB = "4k3/8/8/8/8/8/8/3QK3_b_-_-_0_64";
const std::string kKeyC = "8/8/8/8/8/8/8/K1k5_w_-_-_0_1";

// Answers every box with Ok and keeps the texts.
class RecordingPrompt : public platform::IPrompt {
public:
    platform::PromptAnswer Ask(const std::string& caption, const std::string& text, platform::PromptIcon,
        platform::PromptButtons) override
    {
        texts.push_back(caption + "|" + text);
        return platform::PromptAnswer::Ok;
    }
    void Notify(const std::string& caption, const std::string& text, platform::PromptIcon) override
    {
        texts.push_back(caption + "|" + text);
    }
    std::vector<std::string> texts;
};

// Result and dtm come from the caller, while each move gets the same fixed values; the load test
// later looks for the -4 again. moveCount is taken from the list so that the two agree.
TTablebaseReply ReplyWithMoves(int8_t result, int16_t dtm, std::vector<std::pair<uint8_t, uint8_t>> squares)
{
    TTablebaseReply r;
    r.result = result;
    r.dtm = dtm;
    r.dtz = 3;
    for (const auto& [from, to] : squares) {
        TTablebaseMove m{};
        m.from = from;
        m.to = to;
        m.result = -1;
        m.SetDtm(-4);
        m.dtz = 2;
        r.moves.push_back(m);
    }
    r.moveCount = static_cast<int16_t>(r.moves.size());
    return r;
}

class SavedTablebaseDataTest : public testing::Test {
protected:
    // The store outlives a test when several run in one process, so it is emptied before as well
    // as after.
    void SetUp() override { ClearSavedTablebaseData(); }
    void TearDown() override
    {
        ClearSavedTablebaseData();
        g_bSecondInstance = false;
        WarningOnLichessDataRepetition = 0;
    }
    ScratchDir dir;
    RecordingPrompt prompt;
};

}  // namespace

TEST_F(SavedTablebaseDataTest, KeysDifferingInTheMoveNumberAreOnePosition)
{
    {
        // The lock covers only the direct access to the map and is released before the lookup is
        // called.
        std::lock_guard lock(SavedTablebaseDataLock);
        SavedTablebaseData["4k3/8/8/8/8/8/8/3QK3_w_-_-_0_7"] = ReplyWithMoves(1, 5, {});
        SavedTablebaseData["4k3/8/8/8/8/8/8/3QK3_w_-_-_0_64"] = ReplyWithMoves(1, 9, {});
    }
    const auto found = FindSavedTablebaseReply("4k3/8/8/8/8/8/8/3QK3_w_-_-_0_1");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->dtm, 9);  // "..._64" sorts before "..._7"
    // The side to move is part of the position, unlike the move number. A key without any
    // separator is simply not found.
    EXPECT_FALSE(FindSavedTablebaseReply("4k3/8/8/8/8/8/8/3QK3_b_-_-_0_1").has_value());
    EXPECT_FALSE(FindSavedTablebaseReply("nounderscore").has_value());
}

TEST_F(SavedTablebaseDataTest, LookupReturnsACopyThatOutlivesAClear)
{
    {
        std::lock_guard lock(SavedTablebaseDataLock);
        SavedTablebaseData[kKeyA] = ReplyWithMoves(1, 5, {{12, 20}});
    }
    const auto found = FindSavedTablebaseReply(kKeyA);
    // Empties the store while `found` is still held: its move list must be its own, not a view
    // into the map.
    ClearSavedTablebaseData();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->moves.at(0).to, 20);
}

// Layout: key length, move count, key, then result (1 byte), dtm (2), dtz (1) and a 16-bit move
// count. That makes 2 + 6 = 8 bytes besides the key.
TEST_F(SavedTablebaseDataTest, RecordWithoutMovesIsKeyPlusEightBytes)
{
    const std::vector<uint8_t> bytes = TablebaseRecordBytes(kKeyA, ReplyWithMoves(-1, -300, {}));
    ASSERT_EQ(bytes.size(), kKeyA.size() + 8);
    EXPECT_EQ(bytes[0], kKeyA.size());
    EXPECT_EQ(bytes[1], 0);
    const size_t h = 2 + kKeyA.size();
    EXPECT_EQ(std::string(bytes.begin() + 2, bytes.begin() + static_cast<long>(h)), kKeyA);
    const std::vector<uint8_t> head(bytes.begin() + static_cast<long>(h), bytes.end());
    // -300 is 0xFED4, stored low byte first as D4 FE; the result -1 is FF.
    EXPECT_EQ(head, (std::vector<uint8_t>{0xFF, 0xD4, 0xFE, 3, 0, 0}));
    // Each move adds 8 bytes, so one move gives 8 + 8 = 16 beside the key.
    EXPECT_EQ(TablebaseRecordBytes(kKeyA, ReplyWithMoves(1, 5, {{12, 20}})).size(), kKeyA.size() + 16);
}

TEST_F(SavedTablebaseDataTest, SavedRecordsLoadBackAndTheLaterWins)
{
    const std::string path = dir.File("a.lichess");
    // Three saves append to one file: A with dtm 5, B, then A with dtm 7.
    ASSERT_TRUE(SaveTablebaseData(kKeyA, ReplyWithMoves(1, 5, {{12, 20}, {4, 3}}), path, &prompt));
    ASSERT_TRUE(SaveTablebaseData(kKeyB, ReplyWithMoves(0, 0, {}), path, &prompt));
    ASSERT_TRUE(SaveTablebaseData(kKeyA, ReplyWithMoves(1, 7, {{12, 28}}), path, &prompt));
    // Switches on the warning for a key that is already stored.
    WarningOnLichessDataRepetition = 1;
    EXPECT_TRUE(LoadTablebaseData(path, &prompt));
    const auto a = FindSavedTablebaseReply(kKeyA);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->dtm, 7);
    ASSERT_EQ(a->moveCount, 1);
    EXPECT_EQ(a->moves[0].to, 28);
    EXPECT_EQ(a->moves[0].Dtm(), -4);
    EXPECT_TRUE(FindSavedTablebaseReply(kKeyB).has_value());
    // One warning only, from the third record meeting the first. Had the saves themselves filled
    // the store, the first A and B would have been reported as duplicates too.
    ASSERT_EQ(prompt.texts.size(), 1u);
    EXPECT_EQ(prompt.texts[0],
        "Warning|Duplicate entry " + kKeyA + "\nwhile reading file " + path + "\n\nEntries differ");
    // A second load meets every key again: B agrees with itself, each A differs from the other A.
    prompt.texts.clear();
    EXPECT_TRUE(LoadTablebaseData(path, &prompt));
    // The store now holds A with dtm 7. The file's first A (5) differs from it and replaces it, B
    // matches, and the last A (7) differs from the 5 just stored.
    ASSERT_EQ(prompt.texts.size(), 3u);
    EXPECT_NE(prompt.texts[0].find("Entries differ"), std::string::npos);
    EXPECT_NE(prompt.texts[1].find("Both entries are the same"), std::string::npos);
}

namespace {

// The bytes of a record of the one move `from`-`to`, its result byte set to `result`. The moves of
// the positions: e2e3 in A, e8e7 in B, a1a2 in C.
std::string OneMoveRecord(const std::string& key, int8_t result, uint8_t from, uint8_t to)
{
    std::vector<uint8_t> r = TablebaseRecordBytes(key, ReplyWithMoves(1, 5, {{from, to}}));
    // The result byte follows the two leading bytes and the key. Patching it afterwards allows
    // values no proper reply has, such as the 5 used below.
    r[2 + key.size()] = static_cast<uint8_t>(result);
    return std::string(r.begin(), r.end());
}

}  // namespace

TEST_F(SavedTablebaseDataTest, DamagedRecordStopsTheLoadAndKeepsWhatCameBefore)
{
    const std::string whole = OneMoveRecord(kKeyA, 1, 12, 20);
    const std::string tail = OneMoveRecord(kKeyC, 1, 0, 8);
    std::string countsDisagree = OneMoveRecord(kKeyB, 1, 60, 52);
    // Offset 6 + key length is 2 leading bytes, the key, then result, dtm and dtz (1 + 2 + 1); the
    // low byte of the 16-bit count comes next.
    countsDisagree[6 + kKeyB.size()] = 2;  // the 16-bit count says two moves, byte 1 one
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"ResultFive", whole + OneMoveRecord(kKeyB, 5, 60, 52) + tail},
        {"BadKey", whole + OneMoveRecord("not_a_fen_at_all", 1, 60, 52) + tail},
        {"CountsDisagree", whole + countsDisagree + tail},
        {"HalfRecord", whole + tail.substr(0, tail.size() / 2)},
        {"OneByte", whole + std::string(1, '\x05')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, A from the case before would satisfy the lookup even if the current file
        // had loaded nothing.
        ClearSavedTablebaseData();
        prompt.texts.clear();
        const std::string path = dir.Write(std::string(c.name) + ".lichess", c.bytes);
        EXPECT_FALSE(LoadTablebaseData(path, &prompt));
        EXPECT_TRUE(FindSavedTablebaseReply(kKeyA).has_value());
        EXPECT_FALSE(FindSavedTablebaseReply(kKeyB).has_value());
        EXPECT_FALSE(FindSavedTablebaseReply(kKeyC).has_value());
        EXPECT_EQ(prompt.texts, std::vector<std::string>{"Error|Error reading file " + path});
    }
}

// A record whose moves are not legal in its position is whole: it is left out, the records
// behind it load, the answers the program appended afterwards among them. The file stays as it
// was, so each file is told of once while the program runs, however often it loads.
TEST_F(SavedTablebaseDataTest, RecordWithMovesNotOfItsPositionIsSkipped)
{
    // Language 1 selects the English texts that the expectations spell out.
    ValueScope<int32_t> english(LanguageId, 1);
    // e2e3 is no move of B's position.
    const std::string notOfB = OneMoveRecord(kKeyB, 1, 12, 20);
    // Builds A, a refused B, C and the same refused B again, then lets the program append a legal
    // answer for B (60 to 52, e8e7). Two refused records in one file must still give a single
    // message.
    const auto refusing = [&](const std::string& name) {
        const std::string path =
            dir.Write(name, OneMoveRecord(kKeyA, 1, 12, 20) + notOfB + OneMoveRecord(kKeyC, 1, 0, 8) + notOfB);
        EXPECT_TRUE(SaveTablebaseData(kKeyB, ReplyWithMoves(0, 0, {{60, 52}}), path, &prompt));
        return path;
    };
    const std::string skip = refusing("skip.lichess");
    const std::string other = refusing("other.lichess");
    const std::string before = ScratchDir::Read(skip);
    // With equal content, only the path can tell the two files apart in the loads below.
    ASSERT_EQ(ScratchDir::Read(other), before);
    const auto told = [](const std::string& path) {
        return "Warning|Skipped a saved answer whose moves are not legal in its position\nwhile reading file " + path;
    };
    const struct {
        const char* name;
        const std::string& path;
        bool told;
    } loads[] = {
        {"FirstOfSkip", skip, true},
        {"SecondOfSkip", skip, false},
        {"FirstOfOther", other, true},
        {"ThirdOfSkip", skip, false},
        {"SecondOfOther", other, false},
    };
    for (const auto& c : loads) {
        SCOPED_TRACE(c.name);
        // Clearing the store must not make the program forget which files it has already told of.
        ClearSavedTablebaseData();
        prompt.texts.clear();
        EXPECT_TRUE(LoadTablebaseData(c.path, &prompt));
        EXPECT_TRUE(FindSavedTablebaseReply(kKeyA).has_value());
        EXPECT_TRUE(FindSavedTablebaseReply(kKeyC).has_value());
        const auto b = FindSavedTablebaseReply(kKeyB);
        ASSERT_TRUE(b.has_value());
        // The refused records carry result 1 and the appended one 0, so 0 shows which of them was
        // stored.
        EXPECT_EQ(b->result, 0);
        EXPECT_EQ(prompt.texts, c.told ? std::vector<std::string>{told(c.path)} : std::vector<std::string>{});
        // Loading leaves the refused records in the file rather than rewriting it.
        EXPECT_EQ(ScratchDir::Read(c.path), before);
    }
    // A refused record the file gains later is not told again.
    prompt.texts.clear();
    // Write replaces the content, so the file is the old bytes plus one more refused record.
    dir.Write("skip.lichess", before + notOfB);
    EXPECT_TRUE(LoadTablebaseData(skip, &prompt));
    EXPECT_TRUE(prompt.texts.empty());
    // A torn tail behind a skipped record still stops the load, and says so at every load.
    const std::string torn = dir.Write("torn.lichess", notOfB + OneMoveRecord(kKeyC, 1, 0, 8).substr(0, 10));
    const std::string tornText = "Error|Error reading file " + torn;
    // The first load gives the skip message and then the error; the second gives the error alone,
    // since only the skip message is limited to once per file.
    for (const auto& expected : {std::vector<std::string>{told(torn), tornText}, std::vector<std::string>{tornText}}) {
        ClearSavedTablebaseData();
        prompt.texts.clear();
        EXPECT_FALSE(LoadTablebaseData(torn, &prompt));
        EXPECT_FALSE(FindSavedTablebaseReply(kKeyC).has_value());
        EXPECT_EQ(prompt.texts, expected);
    }
}

// Every move of an answer is a legal move of the side to move in the key's position, en passant
// only onto the key's en-passant square; a key that names no position is told apart.
TEST(FitOfTablebaseReply, AcceptsOnlyLegalMovesOfTheSideToMove)
{
    constexpr TablebaseReplyFit kFits = TablebaseReplyFit::Fits;
    constexpr TablebaseReplyFit kNotLegal = TablebaseReplyFit::MoveNotLegal;
    constexpr TablebaseReplyFit kNoPosition = TablebaseReplyFit::NoPosition;
    const struct {
        const char* name;
        const char* key;
        std::vector<const char*> moves;
        TablebaseReplyFit fit;
    } cases[] = {
        {"QueenMoves", "4k3/8/8/8/8/8/8/3QK3_w_-_-_0_64", {"d1d7", "d1h5", "e1f2"}, kFits},
        {"NoMoves", "4k3/8/8/8/8/8/8/3QK3_w_-_-_0_64", {}, kFits},
        {"EmptyFromSquare", "4k3/8/8/8/8/8/8/3QK3_w_-_-_0_64", {"d1d7", "h1h8"}, kNotLegal},
        {"OtherSidesMan", "4k3/8/8/8/8/8/8/3QK3_w_-_-_0_64", {"e8e7"}, kNotLegal},
        {"BlackToMove", "4k3/8/8/8/8/8/8/3QK3_b_-_-_0_64", {"e8f7", "e8e7"}, kFits},
        {"IntoCheck", "4k3/8/8/8/8/8/8/3QK3_b_-_-_0_64", {"e8d8"}, kNotLegal},
        {"Promotion", "8/4P3/8/8/8/8/k7/4K3_w_-_-_0_64", {"e7e8q", "e7e8n"}, kFits},
        {"PromotionWithoutPiece", "8/4P3/8/8/8/8/k7/4K3_w_-_-_0_64", {"e7e8"}, kNotLegal},
        {"EnPassantGiven", "4k3/8/8/3pP3/8/8/8/4K3_w_-_d6_0_64", {"e5d6"}, kFits},
        {"EnPassantNotGiven", "4k3/8/8/3pP3/8/8/8/4K3_w_-_-_0_64", {"e5d6"}, kNotLegal},
        {"BlackEnPassant", "4k3/8/8/8/3pP3/8/8/4K3_b_-_e3_0_64", {"d4e3"}, kFits},
        {"NoSideToMove", "4k3/8/8/8/8/8/8/3QK3", {"d1d7"}, kNoPosition},
        {"NotAFen", "not_a_fen_at_all", {}, kNoPosition},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTablebaseReply reply;
        for (const char* uci : c.moves) {
            TTablebaseMove m{};
            m.from = String2Field(std::string_view(uci).substr(0, 2));
            m.to = String2Field(std::string_view(uci).substr(2, 2));
            // A fifth letter names the promotion piece, q for a queen and otherwise a knight.
            // Four-letter moves keep the zero from the initialiser, which the
            // PromotionWithoutPiece case relies on.
            if (std::string_view(uci).size() == 5)
                m.promotion = uci[4] == 'q' ? KIND_QUEEN : KIND_KNIGHT;
            reply.moves.push_back(m);
        }
        reply.moveCount = static_cast<int16_t>(reply.moves.size());
        EXPECT_EQ(FitOfTablebaseReply(c.key, reply), c.fit);
        // The yes-or-no form must agree with the detailed one: an illegal move and a key without a
        // position both give false.
        EXPECT_EQ(IsTablebaseReplyOfPosition(c.key, reply), c.fit == kFits);
    }
}

TEST_F(SavedTablebaseDataTest, LoadsManyRecordsAcrossReadWindows)
{
    // Records of 20 moves, 200 of them: the file spans several read windows and records straddle
    // their edges. The moves: 17 of the queen on d1 and three of the king on e1.
    std::vector<std::pair<uint8_t, uint8_t>> squares;
    // Squares count from a1 = 0 along the ranks, so d1 is 3 and d8 is 59. The list runs up the
    // d-file, along the first rank to a1, then out on the diagonals to a4 and h5.
    for (const uint8_t to : {11, 19, 27, 35, 43, 51, 59, 2, 1, 0, 10, 17, 24, 12, 21, 30, 39})
        squares.emplace_back(3, to);
    for (const uint8_t to : {5, 12, 13})
        squares.emplace_back(4, to);
    std::string bytes;
    for (int i = 1; i <= 200; ++i) {
        // The counter goes into the key and the dtm alike, so the 200 keys are distinct and the
        // last record can be recognised by its dtm of 200.
        const std::string key = "4k3/8/8/8/8/8/8/3QK3_w_-_-_" + std::to_string(i) + "_1";
        const std::vector<uint8_t> r = TablebaseRecordBytes(key, ReplyWithMoves(1, static_cast<int16_t>(i), squares));
        bytes.append(r.begin(), r.end());
    }
    // A record with a three-digit counter takes 32 + 8 + 20 * 8 = 200 bytes; all 200 records
    // together make 39892, above the 32768 required here.
    ASSERT_GT(bytes.size(), 2u * 16384);
    const std::string path = dir.Write("many.lichess", bytes);
    EXPECT_TRUE(LoadTablebaseData(path, &prompt));
    EXPECT_TRUE(prompt.texts.empty());
    std::lock_guard lock(SavedTablebaseDataLock);
    EXPECT_EQ(SavedTablebaseData.size(), 200u);
    EXPECT_EQ(SavedTablebaseData.at("4k3/8/8/8/8/8/8/3QK3_w_-_-_200_1").dtm, 200);
}

TEST_F(SavedTablebaseDataTest, MissingFileLoadsNothingQuietly)
{
    EXPECT_FALSE(LoadTablebaseData(dir.File("none.lichess"), &prompt));
    EXPECT_TRUE(prompt.texts.empty());
    // An empty file counts as loaded, a missing one does not; neither gives a message.
    EXPECT_TRUE(LoadTablebaseData(dir.Write("empty.lichess", ""), &prompt));
}

TEST_F(SavedTablebaseDataTest, SecondInstanceWritesNothing)
{
    // A second instance gets false without a message, and the file is not even created.
    g_bSecondInstance = true;
    const std::string path = dir.File("b.lichess");
    EXPECT_FALSE(SaveTablebaseData(kKeyA, ReplyWithMoves(1, 5, {}), path, &prompt));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(prompt.texts.empty());
}

TEST_F(SavedTablebaseDataTest, UnwritableFolderIsReportedOncePerPath)
{
    ValueScope<int32_t> english(LanguageId, 1);
    const std::string path = dir.Path() + "/SavedTmpSyzygyData/x.lichess";  // folder not there
    EXPECT_FALSE(SaveTablebaseData(kKeyA, ReplyWithMoves(1, 5, {}), path, &prompt));
    // Another key but the same path: the report is tied to the file, not to the answer being
    // saved.
    EXPECT_FALSE(SaveTablebaseData(kKeyB, ReplyWithMoves(1, 5, {}), path, &prompt));
    ASSERT_EQ(prompt.texts.size(), 1u);
    // rfind with position 0 tests for a prefix, as the current directory that follows varies
    // between runs.
    EXPECT_EQ(prompt.texts[0].rfind("|Error writing do file " + path + "\n\nCurrent directory = ", 0), 0u);
}

// A write that fails after the file was made (a full disk) is told as well, once, in the
// program's language; the old file stays as it was.
TEST_F(SavedTablebaseDataTest, FailedWriteIsReportedOnceInTheProgramsLanguage)
{
    const std::string path = dir.File("full.lichess");
    // Puts one good record in the file first, so there is old content for the failed saves to
    // preserve.
    ASSERT_TRUE(SaveTablebaseData(kKeyA, ReplyWithMoves(1, 5, {}), path, &prompt));
    const std::string before = ScratchDir::Read(path);
    {
        // The block limits both the Polish texts (language 0) and the failing writes to the two
        // saves.
        ValueScope<int32_t> polish(LanguageId, 0);
        FailingCommits full;
        EXPECT_FALSE(SaveTablebaseData(kKeyB, ReplyWithMoves(1, 5, {}), path, &prompt));
        EXPECT_FALSE(SaveTablebaseData(kKeyC, ReplyWithMoves(1, 5, {}), path, &prompt));
    }
    ASSERT_EQ(prompt.texts.size(), 1u);
    EXPECT_EQ(prompt.texts[0].rfind("|Błąd zapisu do pliku " + path + "\n\nBieżący katalog = ", 0), 0u);
    EXPECT_EQ(ScratchDir::Read(path), before);
}
