#pragma once
// The online tablebase client: one HTTP GET per position and the reading of its JSON answer.
//
// The request goes through an installable transport (libcurl unless a test installs its own).
// Every value of the answer is untrusted: a body that is not the expected JSON, a missing key or
// a value of the wrong type gives no answer, with a reason for the caller's log.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tablebase/tablebase_reply.h"

// Reads a square written as a file letter (a-h, either case) and a rank digit (1-8) at the
// start of `text`. Throws std::runtime_error("Error in String2Field() " + text) otherwise.
uint8_t String2Field(std::string_view text);

// The text a request answers when no HTTP client could be made or the service was not reached.
inline constexpr const char* kNoInternetConnection = "No internet connection";
// Bodies longer than this are refused unread: a 248-move answer is far smaller.
constexpr size_t kMaxTablebaseBodyBytes = 1u << 20;
// The service's public standard endpoint; the object name is appended to it.
inline constexpr const char* kDefaultTablebaseBaseUrl = "https://tablebase.lichess.ovh/";

// What one GET brought back. `ok` only for a complete body with HTTP status 200; otherwise
// `reason` says why (time-out, HTTP status, body too large, no connection).
struct TTablebaseFetch {
    bool ok = false;
    std::string body;
    std::string reason;
};

// One GET of `url` with the given time-outs and body cap.
using TTablebaseTransport = TTablebaseFetch (*)(const std::string& url, long connectTimeoutMs, long totalTimeoutMs,
    size_t maxBodyBytes);
// The libcurl transport: the agent "InetURL:/1.0", the proxy from the environment, TLS peer and
// host checks on, no credentials, one easy handle per calling thread.
TTablebaseFetch CurlTablebaseTransport(const std::string& url, long connectTimeoutMs, long totalTimeoutMs,
    size_t maxBodyBytes);
// Answers every request as an unreachable server does; for runs that must not reach the network.
TTablebaseFetch OfflineTablebaseTransport(const std::string& url, long connectTimeoutMs, long totalTimeoutMs,
    size_t maxBodyBytes);
// Installs `transport` (null: libcurl again); returns the one it replaces. For tests.
TTablebaseTransport InstallTablebaseTransport(TTablebaseTransport transport);

// The URL the object name is appended to, and the time-outs of each request.
void SetTablebaseBaseUrl(const std::string& url);
std::string TablebaseBaseUrl();
void SetTablebaseTimeouts(long connectTimeoutMs, long totalTimeoutMs);

// Percent-encodes everything but letters, digits and "-._~".
std::string UrlEncode(std::string_view text);

// GETs the base URL + `objectName` through the installed transport. A failed fetch answers its
// body as far as read, with `ok` false; no client at all gives the body kNoInternetConnection.
TTablebaseFetch GetHTMLPage(const std::string& objectName);

// "win" and "cursed-win" 1, "loss" and "blessed-loss" -1, "draw" 0, anything else -2.
int8_t CategoryToResult(std::string_view category);
// The distance to zeroing as one byte: 0-254 as is, above 254 gives 254, -255 to -1 their
// magnitude, below -255 255 (unknown). The value is first truncated to 16 bits.
uint8_t ParseDtzValue(int64_t value);

// Reads an answer body into a reply. A body that cannot be read gives result -2, dtm unknown and
// count -1; a move that cannot be read (no result, no dtm, a bad square or promotion, more than
// kMaxTablebaseMoves moves) gives count -1. `reason` (when given) gets why; empty when read.
TTablebaseReply ParseTablebaseReplyText(const std::string& body, std::string* reason = nullptr);

// Asks the service about `key` (the FEN with '_' for blanks) and reads the answer; a move that is
// not legal in the key's position gives count -1. `text` gets the body, `reason` why the answer
// could not be had or read (empty when it was).
TTablebaseReply ParseTablebaseReply(const std::string& key, std::string* text = nullptr, std::string* reason = nullptr);
