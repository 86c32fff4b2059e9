/*
 * Checks the tablebase client from the inside out: first the small converters for squares,
 * distances, categories and URL text, then the JSON parser on literal bodies, and last whole
 * requests over HTTP. The parser tests share one convention: a refused reply has moveCount -1 and
 * a filled reason, while an accepted one counts its moves from 0 up. The HTTP tests send real
 * requests to a server on the loopback interface, so they change the process-wide transport, base
 * URL and time-outs and have to put them back for the tests that follow.
 */
#include "tablebase/tablebase_client.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tablebase/local_http_server.h"

TEST(String2Field, ReadsFileLetterAndRankDigit)
{
    // The index is file plus eight times rank, both from zero: e2 gives 4 + 8 * 1 = 12 and H8
    // gives 7 + 8 * 7 = 63. Letters may be upper case, and text after the second character is
    // ignored, which lets a whole move such as e2e4 be passed for its origin square.
    EXPECT_EQ(String2Field("a1"), 0);
    EXPECT_EQ(String2Field("H8"), 63);
    EXPECT_EQ(String2Field("e2e4"), 12);
    for (const char* bad : {"i1", "a0", "a9", "1a", "e", ""}) {
        SCOPED_TRACE(bad);
        try {
            String2Field(bad);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            // The offending text is appended unchanged, so the empty string leaves just the prefix
            // with its trailing blank.
            EXPECT_EQ(std::string(e.what()), std::string("Error in String2Field() ") + bad);
        }
    }
    // The rest of a long text is quoted with its first 40 bytes.
    try {
        // The two bytes z9 and 38 of the x characters make up the 40 quoted bytes; the dots show
        // that more followed. Without the cut a megabyte of input would end up in the message.
        String2Field("z9" + std::string(1u << 20, 'x'));
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Error in String2Field() z9" + std::string(38, 'x') + "...");
    }
}

TEST(ParseDtzValue, KeepsSmallValuesAndCapsTheRest)
{
    // Positive values stop at 254, because 255 is what a missing or null distance reads as.
    // Negative values lose their sign and stop at 255. The last row shows that the value is cut to
    // 16 bits before the cap: 65543 leaves 7, where a cap on the full value would give 254.
    const struct {
        int64_t value;
        uint8_t dtz;
    } cases[] = {{0, 0}, {254, 254}, {255, 254}, {300, 254}, {-3, 3}, {-255, 255}, {-300, 255}, {65536 + 7, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ParseDtzValue(c.value), c.dtz);
    }
}

TEST(CategoryToResult, ReadsTheWholeWord)
{
    // The result is seen from the side to move: 1, 0 or -1, with -2 for no known result. The word
    // must match as a whole, so winning is not taken for win, and maybe-win counts as unknown
    // rather than as a win.
    const struct {
        const char* text;
        int8_t result;
    } cases[] = {{"win", 1}, {"cursed-win", 1}, {"loss", -1}, {"blessed-loss", -1}, {"draw", 0}, {"maybe-win", -2},
        {"unknown", -2}, {"winning", -2}, {"", -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CategoryToResult(c.text), c.result);
    }
}

namespace {

// One body with the head values it must parse to. A count of -1 means that the reply is refused.
struct HeadCase {
    const char* name;
    const char* body;
    int8_t result;
    int16_t dtm;
    uint8_t dtz;
    int16_t count;
};

// Null and missing differ for dtm: a null is accepted as the unknown distance -32768, a missing
// key refuses the reply. When the head is readable and just the move list fails, as in NoMoves and
// MoveDtmBeyond16Bits, the head values stay in the reply although the count is -1. A caller
// therefore has to look at the count before it uses result or dtm.
const HeadCase kHeadCases[] = {
    {"WdlSign", R"({"wdl":-2,"dtm":7,"dtz":-3,"moves":[]})", -1, 7, 3, 0},
    {"WdlNull", R"({"wdl":null,"dtm":null,"dtz":null,"moves":[]})", -2, -32768, 255, 0},
    {"Category", R"({"category":"cursed-win","dtm":-5,"moves":[]})", 1, -5, 255, 0},
    {"MaybeWin", R"({"category":"maybe-win","dtm":null,"moves":[]})", -2, -32768, 255, 0},
    {"DtzLarge", R"({"wdl":2,"dtm":1,"dtz":300,"moves":[]})", 1, 1, 254, 0},
    {"DtzVeryNegative", R"({"wdl":2,"dtm":1,"dtz":-300,"moves":[]})", 1, 1, 255, 0},
    // A distance beyond 16 bits is refused, never cut to another one.
    {"DtmLongest", R"({"wdl":1,"dtm":32767,"moves":[]})", 1, 32767, 255, 0},
    {"DtmLongestLoss", R"({"wdl":-1,"dtm":-32767,"moves":[]})", -1, -32767, 255, 0},
    {"DtmBeyond16Bits", R"({"wdl":0,"dtm":65537,"moves":[]})", -2, -32768, 255, -1},
    {"DtmJustBeyond", R"({"wdl":1,"dtm":32768,"moves":[]})", -2, -32768, 255, -1},
    {"DtmUnknownValue", R"({"wdl":-1,"dtm":-32768,"moves":[]})", -2, -32768, 255, -1},
    {"DtmLowestInt64", R"({"wdl":-1,"dtm":-9223372036854775808,"moves":[]})", -2, -32768, 255, -1},
    {"DtmAboveInt64Max", R"({"wdl":1,"dtm":18446744073709551615,"moves":[]})", -2, -32768, 255, -1},
    {"MoveDtmBeyond16Bits", R"({"wdl":1,"dtm":3,"moves":[{"uci":"a1a2","wdl":-1,"dtm":-65539}]})", 1, 3, 255, -1},
    {"MovesWithoutUci", R"({"wdl":0,"dtm":0,"moves":[{"dtm":3},{}]})", 0, 0, 255, 0},
    {"NoMoves", R"({"wdl":1,"dtm":9})", 1, 9, 255, -1},
    // A key the top level lacks is not taken from a move.
    {"DtmOnlyInMove", R"({"wdl":1,"moves":[{"uci":"a1a2","wdl":0,"dtm":4}]})", -2, -32768, 255, -1},
    {"NoResult", R"({"dtm":3,"moves":[]})", -2, -32768, 255, -1},
    {"WrongType", R"({"wdl":"1","dtm":3,"moves":[]})", -2, -32768, 255, -1},
    {"NotJson", "<html>busy</html>", -2, -32768, 255, -1},
    {"NotAnObject", "[1,2]", -2, -32768, 255, -1},
    {"NoInternet", kNoInternetConnection, -2, -32768, 255, -1},
    // Numbers beyond a double are refused, never thrown; unsigned ones beyond int64 keep their sign.
    {"HugeNumber", R"({"wdl":1,"dtm":1e400,"moves":[]})", -2, -32768, 255, -1},
    {"HugeNegativeNumberInMove", R"({"wdl":1,"dtm":3,"moves":[{"uci":"a1a2","wdl":-1e400,"dtm":1}]})", -2, -32768, 255,
        -1},
    {"WdlAboveInt64Max", R"({"wdl":18446744073709551615,"dtm":3,"moves":[]})", 1, 3, 255, 0},
    {"WdlJustAboveInt64Max", R"({"wdl":9223372036854775808,"dtm":3,"moves":[]})", 1, 3, 255, 0},
    {"MoveWdlAboveInt64Max", R"({"wdl":-1,"dtm":-4,"moves":[{"uci":"a1a2","wdl":9223372036854775809,"dtm":1}]})", -1,
        -4, 255, 1},
};

class ParseTablebaseReplyTextHead : public testing::TestWithParam<HeadCase> {};

}  // namespace

TEST_P(ParseTablebaseReplyTextHead, KeepsTheValueRules)
{
    const HeadCase& c = GetParam();
    std::string reason;
    const TTablebaseReply r = ParseTablebaseReplyText(c.body, &reason);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.dtm, c.dtm);
    EXPECT_EQ(r.dtz, c.dtz);
    EXPECT_EQ(r.moveCount, c.count);
    // A reason is given exactly when the reply is refused; a reason on an accepted reply would be
    // as wrong as a silent refusal.
    EXPECT_EQ(reason.empty(), c.count >= 0);
    // One row has a single move, with a wdl of 9223372036854775809. Read as a signed 64-bit number
    // it would turn negative and make a loss of a win, so the sign has to come from the unsigned
    // value.
    if (c.count == 1) {
        EXPECT_EQ(r.moves.at(0).result, 1);
    }
}

TEST(ParseTablebaseReplyText, NamesANumberOutOfRange)
{
    std::string reason;
    // 1e400 lies beyond the largest double, about 1.8e308. The JSON library's complaint about it
    // must come back as a reason and not leave the parser as an exception.
    EXPECT_NO_THROW(ParseTablebaseReplyText(R"({"wdl":1e400})", &reason));
    EXPECT_EQ(reason, "JSON number out of range");
}

// The row's name becomes part of the test name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Tablebase, ParseTablebaseReplyTextHead, testing::ValuesIn(kHeadCases),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ParseTablebaseReplyText, ReadsMovesWithPromotionAndValues)
{
    const TTablebaseReply r = ParseTablebaseReplyText(R"({"wdl":2,"dtm":5,"dtz":1,"moves":[
        {"uci":"e7e8q","wdl":-2,"category":"loss","dtm":-4,"dtz":-1},
        {"uci":"a1b1","category":"draw","dtm":null},
        {"uci":"h1g1","wdl":null,"dtm":0,"dtz":null}]})");
    ASSERT_EQ(r.moveCount, 3);
    ASSERT_EQ(r.moves.size(), 3u);
    const TTablebaseMove& q = r.moves[0];
    // e7 is 4 + 8 * 6 = 52 and e8 is 60; the fifth letter q sets the promotion, which is 0 for a
    // move of four characters.
    EXPECT_EQ(q.from, 52);
    EXPECT_EQ(q.to, 60);
    EXPECT_EQ(q.promotion, 12);
    EXPECT_EQ(q.result, -1);
    EXPECT_EQ(q.Dtm(), -4);
    EXPECT_EQ(q.dtz, 1);
    EXPECT_EQ(r.moves[1].promotion, 0);
    // This move has no wdl, so its result comes from the category word. The third move has a null
    // wdl and no category, which gives -2 without refusing the list.
    EXPECT_EQ(r.moves[1].result, 0);
    EXPECT_EQ(r.moves[1].Dtm(), -32768);
    EXPECT_EQ(r.moves[1].dtz, 255);
    EXPECT_EQ(r.moves[2].result, -2);
    EXPECT_EQ(r.moves[2].Dtm(), 0);
}

TEST(ParseTablebaseReplyText, RefusesUnreadableMoves)
{
    // Each row spoils one thing in an otherwise readable move. A single bad move refuses the whole
    // list, since a list with a gap could hide the best move from the caller.
    const struct {
        const char* name;
        const char* move;
    } cases[] = {
        {"KingPromotion", R"({"uci":"e7e8k","wdl":0,"dtm":0})"},
        {"BadSquare", R"({"uci":"i7e8","wdl":0,"dtm":0})"},
        {"ShortText", R"({"uci":"e7e","wdl":0,"dtm":0})"},
        {"NoResult", R"({"uci":"e7e8","dtm":0})"},
        {"NoDtm", R"({"uci":"e7e8","wdl":0})"},
        {"UciNumber", R"({"uci":5,"wdl":0,"dtm":0})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        const TTablebaseReply r =
            ParseTablebaseReplyText(std::string(R"({"wdl":1,"dtm":3,"moves":[)") + c.move + "]}", &reason);
        EXPECT_EQ(r.moveCount, -1);
        EXPECT_TRUE(r.moves.empty());
        EXPECT_FALSE(reason.empty());
        EXPECT_FALSE(IsValidTablebaseReply(r, false));
    }
}

TEST(ParseTablebaseReplyText, RefusesMoreThan248Moves)
{
    const auto body = [](int n) {
        std::string text = R"({"wdl":1,"dtm":3,"moves":[)";
        for (int i = 0; i < n; ++i)
            text += std::string(i ? "," : "") + R"({"uci":"a1a2","wdl":0,"dtm":0})";
        return text + "]}";
    };
    // 248 is the last accepted count; one move more refuses the list instead of cutting it short.
    EXPECT_EQ(ParseTablebaseReplyText(body(248)).moveCount, 248);
    std::string reason;
    EXPECT_EQ(ParseTablebaseReplyText(body(249), &reason).moveCount, -1);
    EXPECT_NE(reason.find("too many moves"), std::string::npos);
}

TEST(UrlEncode, EscapesSlashesAndBlanks)
{
    // Underscores and hyphens pass unchanged. A blank becomes %20, and a plus must be escaped
    // because servers commonly read a bare plus in a query as a blank.
    EXPECT_EQ(UrlEncode("8/8/k7_w_-_-_0_64"), "8%2F8%2Fk7_w_-_-_0_64");
    EXPECT_EQ(UrlEncode("a b+c"), "a%20b%2Bc");
}

// Requests through libcurl to a server of the test's own on the loopback interface.
class TablebaseHttp : public testing::Test {
protected:
    void SetUp() override
    {
        m_previous = InstallTablebaseTransport(&CurlTablebaseTransport);
        // Short limits let the case with the silent server finish well inside its ten second
        // bound.
        SetTablebaseTimeouts(2000, 2000);
    }
    void TearDown() override
    {
        // The test's server is gone by now, so a base URL left pointing at it would make later
        // requests fail.
        SetTablebaseBaseUrl(kDefaultTablebaseBaseUrl);
        SetTablebaseTimeouts(5000, 15000);
        InstallTablebaseTransport(m_previous);
    }

private:
    TTablebaseTransport m_previous = nullptr;
};

TEST_F(TablebaseHttp, JoinsABodySplitOverSeveralReads)
{
    const std::string body = R"({"wdl":2,"dtm":5,"dtz":1,"moves":[{"uci":"e7e8q","wdl":-2,"dtm":-4,"dtz":2}]})";
    // The first cut comes after ten bytes, just behind the opening quote of the dtm key, so no
    // piece is valid JSON alone and the parse succeeds only on the joined body.
    LocalHttpServer server(200, {body.substr(0, 10), body.substr(10, 30), body.substr(40)});
    SetTablebaseBaseUrl(server.BaseUrl());
    std::string text, reason;
    const TTablebaseReply r = ParseTablebaseReply("3k4/4P3/8/8/8/8/8/4K3_w_-_-_0_64", &text, &reason);
    EXPECT_EQ(text, body);
    EXPECT_EQ(reason, "");
    EXPECT_EQ(r.result, 1);
    ASSERT_EQ(r.moveCount, 1);
    EXPECT_EQ(r.moves[0].to, 60);
    EXPECT_EQ(server.LastRequest(), "GET /standard?fen=3k4%2F4P3%2F8%2F8%2F8%2F8%2F8%2F4K3_w_-_-_0_64 HTTP/1.1");
}

TEST_F(TablebaseHttp, RefusesHostileAnswersWithAReason)
{
    const std::string big(10u << 20, ' ');
    const struct {
        const char* name;
        int status;
        std::vector<std::string> chunks;
        LocalHttpServer::Mode mode;
        const char* reason;
    } cases[] = {
        {"Silent", 200, {}, LocalHttpServer::Mode::Silent, "time-out"},
        {"NotJson", 200, {"{\"wdl\":"}, LocalHttpServer::Mode::Answer, "JSON error"},
        {"ServerError", 500, {"<html>oops</html>"}, LocalHttpServer::Mode::Answer, "HTTP status 500"},
        {"TenMegabytes", 200, {big}, LocalHttpServer::Mode::Answer, "body too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a server of its own, which lives until the end of the round; the base URL
        // must be set anew because it belongs to that server.
        LocalHttpServer server(c.status, c.chunks, c.mode);
        SetTablebaseBaseUrl(server.BaseUrl());
        std::string text, reason;
        const uint64_t start = platform::SteadyNanoseconds();
        const TTablebaseReply r = ParseTablebaseReply("8/8/8/8/8/8/8/K1k5_w_-_-_0_64", &text, &reason);
        EXPECT_LT(platform::SecondsSince(start), 10.0);
        EXPECT_EQ(r.moveCount, -1);
        EXPECT_FALSE(IsValidTablebaseReply(r, false));
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        // The size limit also holds for the text handed back with a refusal, so ten megabytes of
        // blanks do not reach the caller.
        EXPECT_LE(text.size(), kMaxTablebaseBodyBytes);
    }
}

TEST_F(TablebaseHttp, AnswersNoInternetConnectionWithoutAServer)
{
    // Nothing listens on this port, so the connection itself fails. The body is then replaced by
    // the marker text, which the parser refuses like other text that is not JSON.
    SetTablebaseBaseUrl("http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort()) + "/");
    std::string text, reason;
    const TTablebaseReply r = ParseTablebaseReply("8/8/8/8/8/8/8/K1k5_w_-_-_0_64", &text, &reason);
    EXPECT_EQ(text, kNoInternetConnection);
    EXPECT_EQ(r.result, -2);
    EXPECT_EQ(r.dtm, -32768);
    EXPECT_EQ(r.moveCount, -1);
}
