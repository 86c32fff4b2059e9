/*
 * Finds codes of outside problem databases and web links in a description and cuts the text into
 * segments with addresses. SplitDescriptionLinks upper-cases a copy and then repeats three steps:
 * FindFirstSourceCode gives the next position, ReadSourceCode its digits and end, SourceCodeUrl
 * the address of a code. Positions are found in the copy, but segment text is cut from the
 * description itself, so its case is kept. ExtractHttpLinks is a separate, simpler path for a
 * single web link. SourceLinkHosts is read at each call, so a changed host shows only in addresses
 * built afterwards.
 */
#include "problems/description_links.h"

#include <cstring>

#include "platform/text_utils.h"

// SourceCodeUrl picks hosts by index, so this order must match its cases.
const std::array<const char*, 6> kDefaultSourceLinkHosts = {"pdb.dieschwalbe.de", "www.chessproblems.ca",
    "www.bstephen.me.uk", "www.yacpdb.org", "www.chesspuzzles.example", "www.superproblem.ru"};
std::array<std::string, 6> SourceLinkHosts = {kDefaultSourceLinkHosts[0], kDefaultSourceLinkHosts[1],
    kDefaultSourceLinkHosts[2], kDefaultSourceLinkHosts[3], kDefaultSourceLinkHosts[4], kDefaultSourceLinkHosts[5]};

namespace {

constexpr const char* kYacpdbMarker = "YACPDB=";
// Must equal the length of kYacpdbMarker: ReadSourceCode skips this many characters to reach the
// digits.
constexpr size_t kYacpdbLength = 7;

// The markers in the order they are tried; the earliest occurrence wins.
constexpr std::array<const char*, 8> kMarkers = {kYacpdbMarker, "P", "A", "M", "Y", "HTTP", "G", "S"};

// A character that may stand inside a web link.
bool IsLinkCharacter(char c) { return IsAsciiAlnum(c) || std::strchr("!#$%&'()*+-./=?_", c) != nullptr; }

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCopy(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        c = UpperAscii(c);
    return upper;
}

// Whether `marker` at `at` of `upper` is a code or link as it stands.
bool IsAcceptableAt(const std::string& upper, size_t at, const std::string& marker, const std::string& description)
{
    // A letter or digit in front makes the marker part of a longer word: the P of "MAP12" is no
    // code. The test looks behind the search start too, so in "P12A5" the A is refused even when
    // the search resumes there.
    if (at > 0 && IsAsciiAlnum(upper[at - 1]))
        return false;
    size_t after = at + marker.size();
    if (marker == "HTTP") {
        if (after < upper.size() && upper[after] == 'S')
            ++after;
        // Here after is at most upper.size(), where compare sees an empty rest and answers unequal
        // instead of throwing.
        return upper.compare(after, 3, "://") == 0;
    }
    if (after >= upper.size() || !IsAsciiDigit(upper[after]))
        return false;
    // Single letters must be capitals in the text itself, while "yacpdb=12" passes in either case.
    if (marker.size() == 1)
        return description[at] == marker[0];
    return true;
}

// Where `upper` holds the scheme of a web link at `at`: the length of the scheme and "://".
size_t WebLinkPrefixLength(const std::string& upper, size_t at) { return upper.compare(at, 5, "HTTPS") == 0 ? 8 : 7; }

}  // namespace

// The digits go in as text, so leading zeros survive. Y123 and YACPDB=123 both arrive as 'Y' and
// give the same address.
std::string SourceCodeUrl(char letter, const std::string& digits)
{
    switch (letter) {
    case 'P': return "https://" + SourceLinkHosts[0] + "/search.jsp?expression=PROBID='P" + digits + "'";
    case 'A': return "http://" + SourceLinkHosts[1] + "/search5.php?spalten=ProblemNr&search=" + digits;
    case 'M': return "http://" + SourceLinkHosts[2] + "/meson/pidsearch.pl?pid=" + digits + "&type=search";
    case 'Y': return "http://" + SourceLinkHosts[3] + "/?id=" + digits;
    case 'G': return "https://" + SourceLinkHosts[4] + "/chess-puzzle.pl?pz=" + digits;
    case 'S':
        return "https://" + SourceLinkHosts[5] + "/en/competitions/standard/annual/annual.php?ELEMENT_ID=" + digits;
    default: return std::string();
    }
}

// Each marker is followed to its first acceptable place, and the smallest of these places wins. In
// "see A12, P7" P answers 9 and A answers 4, so the result is 4.
std::optional<size_t> FindFirstSourceCode(const std::string& upper, size_t start, const std::string& description)
{
    std::optional<size_t> earliest;
    for (const char* markerText : kMarkers) {
        const std::string marker = markerText;
        size_t from = start;
        while (from < upper.size()) {
            const size_t at = upper.find(marker, from);
            if (at == std::string::npos)
                break;
            if (IsAcceptableAt(upper, at, marker, description)) {
                if (!earliest || at < *earliest)
                    earliest = at;
                break;
            }
            // A refused place does not end the search for this marker: in "MAP P5" the first P
            // fails and the second is found.
            from = at + 1;
        }
    }
    return earliest;
}

TSourceCode ReadSourceCode(const std::string& upper, size_t position)
{
    TSourceCode code;
    size_t at = position;
    if (upper.compare(position, 4, "HTTP") == 0) {
        at += WebLinkPrefixLength(upper, position);
        while (at < upper.size() && IsLinkCharacter(upper[at]))
            ++at;
        code.m_uEnd = at;
        return code;
    }
    // A letter code has a digit as its second character, so "YA" can only begin the long marker.
    at += upper.compare(position, 2, "YA") == 0 ? kYacpdbLength : 1;
    while (at < upper.size() && IsAsciiDigit(upper[at])) {
        code.m_sDigits.push_back(upper[at]);
        // Wraps modulo 2^64 on very long numbers; the digit string stays whole, and the address is
        // built from that.
        code.m_uValue = code.m_uValue * 10 + static_cast<uint64_t>(upper[at] - '0');
        ++at;
    }
    code.m_uEnd = at;
    return code;
}

bool SplitDescriptionLinks(const std::string& description, std::vector<TLinkSegment>& segments)
{
    const std::string upper = UpperCopy(description);
    bool found = false;
    size_t start = 0;
    while (start < upper.size()) {
        // Each code read covers at least one character, so start grows on every pass and the loop
        // ends.
        const std::optional<size_t> at = FindFirstSourceCode(upper, start, description);
        if (!at)
            break;
        const TSourceCode code = ReadSourceCode(upper, *at);
        // Plain text is added only when there is some: "Mate P12 or A5" gives "Mate ", "P12", " or
        // " and "A5".
        if (*at > start)
            segments.push_back({description.substr(start, *at - start), std::string()});
        TLinkSegment link{description.substr(*at, code.m_uEnd - *at), std::string()};
        // The link's characters are all ASCII: its text is its address.
        link.m_sUrl = upper.compare(*at, 4, "HTTP") == 0 ? link.m_wsText : SourceCodeUrl(upper[*at], code.m_sDigits);
        segments.push_back(std::move(link));
        found = true;
        start = code.m_uEnd;
    }
    return found;
}

bool ExtractHttpLinks(const std::string& description, std::vector<TLinkSegment>& segments)
{
    const std::string upper = UpperCopy(description);
    size_t at = upper.find("HTTP://");
    if (at == std::string::npos)
        at = upper.find("HTTPS://");
    if (at == std::string::npos)
        return false;
    // Only a space ends the link here, so a comma directly behind it is taken in, unlike in
    // ReadSourceCode.
    size_t end = description.find(' ', at);
    if (end == std::string::npos)
        end = description.size();
    if (at > 0)
        segments.push_back({description.substr(0, at), std::string()});
    const std::string link = description.substr(at, end - at);
    segments.push_back({link, link});
    if (end < description.size())
        segments.push_back({description.substr(end), std::string()});
    return true;
}
