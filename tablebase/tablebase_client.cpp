/*
 * Asks an online tablebase about a position and turns its JSON answer into a TTablebaseReply.
 * ParseTablebaseReply sends the encoded key through GetHTMLPage to the installed transport, or to
 * curl when none is installed, parses the body and then tests the moves against the position.
 * Failures of the network or the text come back as a reply marked unusable plus a short reason,
 * not as exceptions. Transport, base URL and time limits are shared by all threads and read anew
 * for each request, so a change applies from the next one on.
 */
#include "tablebase/tablebase_client.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/text_utils.h"
#include "tablebase/saved_tablebase_data.h"

namespace {

using nlohmann::json;

// Null selects the curl transport.
std::atomic<TTablebaseTransport> g_pfnTransport{nullptr};
// Guards the base URL only; the transport and the time limits are atomics.
std::mutex g_csSettings;
std::string g_wsBaseUrl = kDefaultTablebaseBaseUrl;
std::atomic<long> g_nConnectTimeoutMs{5000};
std::atomic<long> g_nTotalTimeoutMs{15000};

// curl_global_init once for the process; false when it failed.
bool CurlReady()
{
    // A local static is initialised once even when several threads arrive together, and the others
    // wait for it. The outcome is kept, so a failure lasts for the rest of the process.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

// One easy handle per querying thread, so its connection is reused by that thread's requests.
struct TEasyHandle {
    CURL* pHandle = nullptr;
    // The handle stays null when curl could not be set up; the transport tests for that before
    // each request.
    TEasyHandle() : pHandle(CurlReady() ? curl_easy_init() : nullptr) {}
    ~TEasyHandle()
    {
        if (pHandle)
            curl_easy_cleanup(pHandle);
    }
    TEasyHandle(const TEasyHandle&) = delete;
    TEasyHandle& operator=(const TEasyHandle&) = delete;
};

// Carries the target string and its limit into curl's write callback. The string belongs to the
// caller and must outlive the transfer.
struct TBodySink {
    std::string* pBody;
    size_t maxBytes;
    bool tooLarge = false;
};

size_t AppendChunk(char* data, size_t size, size_t count, void* user)
{
    TBodySink& sink = *static_cast<TBodySink*>(user);
    const size_t bytes = size * count;
    // A chunk that would pass the limit is dropped whole. With a limit of 10 and 8 bytes held, 2
    // more are taken but 3 are refused.
    if (sink.pBody->size() + bytes > sink.maxBytes) {
        sink.tooLarge = true;
        return 0;  // makes curl stop reading with a write error
    }
    sink.pBody->append(data, bytes);
    return bytes;
}

// A reply whose body could not be read at all.
TTablebaseReply FailedReply() { return TTablebaseReply{}; }

// The sign of a "wdl" value, null unknown; false for a value of another type.
bool ReadWdl(const json& value, int8_t& result)
{
    if (value.is_null()) {
        result = kTablebaseUnknownResult;
        return true;
    }
    if (!value.is_number_integer())
        return false;
    // An unsigned value above INT64_MAX is a win too, not a negative number.
    if (value.is_number_unsigned()) {
        result = static_cast<int8_t>(value.get<uint64_t>() > 0 ? 1 : 0);
        return true;
    }
    // The JSON parser stores nonnegative integers as unsigned, so from parsed text only negative
    // values arrive here: -2 and -1 both give -1.
    const int64_t v = value.get<int64_t>();
    result = static_cast<int8_t>(v > 0 ? 1 : v < 0 ? -1 : 0);
    return true;
}

// The result of an object: "wdl", else "category". False with `why` when neither can be read.
bool ReadResult(const json& object, int8_t& result, std::string& why)
{
    const auto wdl = object.find("wdl");
    // A "wdl" that is present decides alone, even when it is null; "category" is read only when
    // the key is absent.
    if (wdl != object.end()) {
        if (ReadWdl(*wdl, result))
            return true;
        why = "\"wdl\" is not a number";
        return false;
    }
    const auto category = object.find("category");
    if (category == object.end()) {
        why = "missing key \"wdl\" or \"category\"";
        return false;
    }
    if (!category->is_string()) {
        why = "\"category\" is not a text";
        return false;
    }
    // A category text that is not recognised is no error; it gives the unknown result.
    result = CategoryToResult(category->get_ref<const std::string&>());
    return true;
}

// A "dtm" value: null unknown, else an integer of -32767 to 32767. A larger distance is refused
// as out of range: cut to 16 bits it would read as another distance (-32768 as unknown).
bool ReadDtm(const json& object, int16_t& dtm, std::string& why)
{
    const auto it = object.find("dtm");
    // The key must be present even when the distance is not known; null is the way to say so.
    if (it == object.end()) {
        why = "missing key \"dtm\"";
        return false;
    }
    if (it->is_null()) {
        dtm = kTablebaseUnknownDtm;
        return true;
    }
    if (!it->is_number_integer()) {
        why = "\"dtm\" is not a number";
        return false;
    }
    constexpr int64_t kLongestDtm = 32767;
    // Unsigned values are compared as unsigned first, because one above INT64_MAX would turn
    // negative when read as int64_t and could slip through. 32767 passes, 32768 is refused.
    const bool inRange = it->is_number_unsigned()
        ? it->get<uint64_t>() <= kLongestDtm
        : it->get<int64_t>() >= -kLongestDtm && it->get<int64_t>() <= kLongestDtm;
    if (!inRange) {
        why = "\"dtm\" out of range";
        return false;
    }
    dtm = static_cast<int16_t>(it->get<int64_t>());
    return true;
}

// An optional "dtz" value; 255 when absent or null.
bool ReadDtz(const json& object, uint8_t& dtz, std::string& why)
{
    // Set before anything can return, so an absent or null value leaves the unknown mark.
    dtz = kTablebaseUnknownDtz;
    const auto it = object.find("dtz");
    if (it == object.end() || it->is_null())
        return true;
    if (!it->is_number_integer()) {
        why = "\"dtz\" is not a number";
        return false;
    }
    dtz = ParseDtzValue(it->get<int64_t>());
    return true;
}

// One element of "moves". False with `why` when it cannot be read; `skipped` when it has no
// "uci" (it is then no move at all).
bool ReadMove(const json& element, TTablebaseMove& move, bool& skipped, std::string& why)
{
    // Skipping is reported with true: the caller drops the element and goes on, whereas false
    // rejects the whole move list.
    skipped = false;
    if (!element.is_object()) {
        skipped = true;
        return true;
    }
    const auto uci = element.find("uci");
    if (uci == element.end()) {
        skipped = true;
        return true;
    }
    if (!uci->is_string()) {
        why = "\"uci\" is not a text";
        return false;
    }
    const std::string& text = uci->get_ref<const std::string&>();
    if (text.size() != 4 && text.size() != 5) {
        why = "bad move text \"" + QuotedInput(text) + "\"";
        return false;
    }
    move = TTablebaseMove{};
    // String2Field throws on a bad square; caught here, it becomes a reason like the other faults
    // of the text.
    try {
        move.from = String2Field(std::string_view(text).substr(0, 2));
        move.to = String2Field(std::string_view(text).substr(2, 2));
    } catch (const std::runtime_error& e) {
        why = std::string("bad square: ") + e.what();
        return false;
    }
    // The fifth letter must be lower case. "e7e8q" gives from 52, to 60 and promotion 12.
    if (text.size() == 5) {
        switch (text[4]) {
        case 'q': move.promotion = 12; break;
        case 'r': move.promotion = 8; break;
        case 'b': move.promotion = 4; break;
        case 'n': move.promotion = 16; break;
        default: why = "bad promotion in \"" + QuotedInput(text) + "\""; return false;
        }
    }
    // Read into a local first because the move takes its distance through SetDtm.
    int16_t dtm = kTablebaseUnknownDtm;
    if (!ReadResult(element, move.result, why) || !ReadDtm(element, dtm, why) || !ReadDtz(element, move.dtz, why))
        return false;
    move.SetDtm(dtm);
    return true;
}

}  // namespace

// Numbers the squares from a1 = 0 to h8 = 63, eight to a rank: "e4" gives 3 * 8 + 4 = 28. Only the
// first two characters count, file letters may be of either case, and anything else throws
// std::runtime_error.
uint8_t String2Field(std::string_view text)
{
    if (text.size() >= 2) {
        const char letter = text[0];
        const char digit = text[1];
        const int file = (letter >= 'a' && letter <= 'h') ? letter - 'a'
            : (letter >= 'A' && letter <= 'H')            ? letter - 'A'
                                                          : -1;
        if (file >= 0 && digit >= '1' && digit <= '8')
            return static_cast<uint8_t>((digit - '1') * 8 + file);
    }
    throw std::runtime_error("Error in String2Field() " + QuotedInput(text));
}

// A transport that sends nothing and fails at once with the no-connection text. Installed through
// InstallTablebaseTransport, it keeps requests off the network.
TTablebaseFetch OfflineTablebaseTransport(const std::string&, long, long, size_t)
{
    return {false, {}, kNoInternetConnection};
}

TTablebaseFetch CurlTablebaseTransport(const std::string& url, long connectTimeoutMs, long totalTimeoutMs,
    size_t maxBodyBytes)
{
    // One handle for each thread, since a curl handle must not be used by two threads at once.
    thread_local TEasyHandle easy;
    TTablebaseFetch fetch;
    if (!easy.pHandle) {
        fetch.body = kNoInternetConnection;
        fetch.reason = "no HTTP client";
        return fetch;
    }
    CURL* curl = easy.pHandle;
    // Clears the options of the previous request but keeps the open connections, so the next
    // request to the same host can reuse one.
    curl_easy_reset(curl);
    TBodySink sink{&fetch.body, maxBodyBytes};
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "InetURL:/1.0");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalTimeoutMs);
    // Keeps curl from using signals for its time-outs, which is required when several threads make
    // requests.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A redirect is not followed; it ends below as a failure such as "HTTP status 301".
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendChunk);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The handle outlives this call but the buffer does not, so curl must let go of it here.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    // Tested before the curl code: the callback's refusal reaches curl as a write error and would
    // otherwise be reported as a general failure.
    if (sink.tooLarge) {
        fetch.reason = "body too large (over " + std::to_string(maxBodyBytes) + " bytes)";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        fetch.reason = "time-out";
    } else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
        code == CURLE_COULDNT_RESOLVE_PROXY) {
        // Only failures to reach the host or proxy put this text into the body, where a caller
        // that shows the body will find it.
        fetch.body = kNoInternetConnection;
        // curl may leave the buffer empty; the general text for the code is used then.
        fetch.reason = std::string("no connection: ") + (error[0] ? error : curl_easy_strerror(code));
    } else if (code != CURLE_OK) {
        fetch.reason = std::string("request failed: ") + (error[0] ? error : curl_easy_strerror(code));
    } else if (status != 200) {
        // The body the server sent with the error stays in the result, while ok remains false.
        fetch.reason = "HTTP status " + std::to_string(status);
    } else {
        fetch.ok = true;
    }
    return fetch;
}

// Returns the transport that was installed before, so a caller can put it back later; null brings
// curl back.
TTablebaseTransport InstallTablebaseTransport(TTablebaseTransport transport)
{
    return g_pfnTransport.exchange(transport);
}

void SetTablebaseBaseUrl(const std::string& url)
{
    std::lock_guard lock(g_csSettings);
    g_wsBaseUrl = url;
}

std::string TablebaseBaseUrl()
{
    std::lock_guard lock(g_csSettings);
    // Returns a copy, so the lock is not held while a request runs.
    return g_wsBaseUrl;
}

void SetTablebaseTimeouts(long connectTimeoutMs, long totalTimeoutMs)
{
    // The two limits are stored one after the other, so a request that starts in between may pair
    // the new connect limit with the old total one.
    g_nConnectTimeoutMs.store(connectTimeoutMs);
    g_nTotalTimeoutMs.store(totalTimeoutMs);
}

std::string UrlEncode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Room for the worst case, in which each byte becomes three characters.
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // The unsigned copy keeps the table index in range for bytes above 127: 0xC3 becomes
        // "%C3", where a negative char would index before the table.
        const auto c = static_cast<unsigned char>(ch);
        // These characters pass unchanged, so the '_' that stand for blanks in a key stay as they
        // are, while '/' becomes "%2F".
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

TTablebaseFetch GetHTMLPage(const std::string& objectName)
{
    TTablebaseTransport transport = g_pfnTransport.load();
    if (!transport)
        transport = &CurlTablebaseTransport;
    // The URL is joined without a separator, so the base must end where the object name can
    // follow. An exception derived from std::exception becomes a failed fetch with its text as the
    // reason.
    try {
        return transport(TablebaseBaseUrl() + objectName, g_nConnectTimeoutMs.load(), g_nTotalTimeoutMs.load(),
            kMaxTablebaseBodyBytes);
    } catch (const std::exception& e) {
        TTablebaseFetch fetch;
        fetch.reason = std::string("request failed: ") + e.what();
        return fetch;
    }
}

// A win or loss that the fifty-move rule would turn into a draw still counts as a win or loss
// here.
int8_t CategoryToResult(std::string_view category)
{
    if (category == "win" || category == "cursed-win")
        return 1;
    if (category == "loss" || category == "blessed-loss")
        return -1;
    if (category == "draw")
        return 0;
    return kTablebaseUnknownResult;
}

uint8_t ParseDtzValue(int64_t value)
{
    const int v = static_cast<int16_t>(value);
    // Positive distances stop at 254 because 255 marks an unknown one: 300 gives 254.
    if (v >= 0)
        return static_cast<uint8_t>(v > 254 ? 254 : v);
    if (v >= -255)
        return static_cast<uint8_t>(-v);
    return kTablebaseUnknownDtz;
}

// Has two grades of failure. If the text or its head cannot be read, an empty failed reply comes
// back; if only the moves cannot, the head values are kept and moveCount is -1.
TTablebaseReply ParseTablebaseReplyText(const std::string& body, std::string* reason)
{
    std::string why;
    TTablebaseReply reply = FailedReply();
    const auto fail = [&](std::string text) {
        if (reason)
            *reason = std::move(text);
        return FailedReply();
    };
    json document;
    try {
        document = json::parse(body);
    } catch (const json::parse_error& e) {
        return fail("JSON error at byte " + std::to_string(e.byte));
    } catch (const json::exception&) {
        // A number the parser cannot hold, such as 1e400.
        return fail("JSON number out of range");
    }
    if (!document.is_object())
        return fail("the answer is not a JSON object");
    // The checks stop at the first fault, so the reason names that one.
    if (!ReadResult(document, reply.result, why) || !ReadDtm(document, reply.dtm, why) ||
        !ReadDtz(document, reply.dtz, why))
        return fail(why);

    const auto moves = document.find("moves");
    if (moves == document.end()) {
        // The head stays readable; without moves the answer is refused by the validity rule.
        reply.moveCount = -1;
        if (reason)
            *reason = "missing key \"moves\"";
        return reply;
    }
    // One bad move discards those already collected, so a partial list is not taken for the full
    // set of moves.
    const auto badMoves = [&](std::string text) {
        reply.moveCount = -1;
        reply.moves.clear();
        if (reason)
            *reason = std::move(text);
        return reply;
    };
    if (!moves->is_array())
        return badMoves("\"moves\" is not a list");
    for (const json& element : *moves) {
        TTablebaseMove move{};
        bool skipped = false;
        if (!ReadMove(element, move, skipped, why))
            return badMoves(why);
        if (skipped)
            continue;
        // Tested before the move is added, so a list of exactly the maximum is still accepted.
        // Skipped elements do not count.
        if (reply.moves.size() >= static_cast<size_t>(kMaxTablebaseMoves))
            return badMoves("too many moves (over " + std::to_string(kMaxTablebaseMoves) + ")");
        reply.moves.push_back(move);
    }
    // Set from the list itself, because saving refuses an answer whose count and list differ.
    reply.moveCount = static_cast<int16_t>(reply.moves.size());
    // An empty reason tells the caller that the text was read completely.
    if (reason)
        reason->clear();
    return reply;
}

TTablebaseReply ParseTablebaseReply(const std::string& key, std::string* text, std::string* reason)
{
    const TTablebaseFetch fetch = GetHTMLPage("standard?fen=" + UrlEncode(key));
    // Handed over before the outcome is tested, so the caller gets the body of a failed request
    // too.
    if (text)
        *text = fetch.body;
    if (!fetch.ok) {
        if (reason)
            *reason = fetch.reason;
        return FailedReply();
    }
    TTablebaseReply reply = ParseTablebaseReplyText(fetch.body, reason);
    // An answer for another position (a move that is not legal here) is refused whole.
    if (reply.moveCount > 0 && !IsTablebaseReplyOfPosition(key, reply)) {
        reply.moveCount = -1;
        reply.moves.clear();
        if (reason)
            *reason = "a move is not legal in the position";
    }
    return reply;
}
