#pragma once
// The links of a problem's description: codes of outside problem databases (a capital letter
// and digits such as P1234567, or "YACPDB=" and digits) and plain web links. The window draws
// the description whole and places its links by the segments in front of them.
//
// Descriptions are UTF-8; the codes and links are ASCII, so an upper-cased copy keeps every
// position of the description.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One piece of a description: its text and, for a link, the address it opens (empty for plain
// text).
struct TLinkSegment {
    std::string m_wsText;
    std::string m_sUrl;
};

// The host names of the six services, in the order P, A, M, Y, G, S. Settings of the program
// (options.ini keys SourceLinkHostP ... SourceLinkHostS); the defaults are in the source.
extern std::array<std::string, 6> SourceLinkHosts;
// The defaults of SourceLinkHosts.
extern const std::array<const char*, 6> kDefaultSourceLinkHosts;

// A code or link read at a found position: its digits (empty for a web link), their value and
// the position after it.
struct TSourceCode {
    std::string m_sDigits;
    uint64_t m_uValue = 0;
    size_t m_uEnd = 0;
};

// Appends the segments of the whole description up to the end of its last code or link; true
// when one was found (the vector then grew), false with nothing appended.
bool SplitDescriptionLinks(const std::string& description, std::vector<TLinkSegment>& segments);

// Appends up to three segments around the first web link ("http://" anywhere before
// "https://"); the link runs to the next space. True when a link was found.
bool ExtractHttpLinks(const std::string& description, std::vector<TLinkSegment>& segments);

// The earliest acceptable code or link in `upper` (the upper-cased description) at or after
// `start`; `description` is the text itself, whose letter codes must be capitals.
std::optional<size_t> FindFirstSourceCode(const std::string& upper, size_t start, const std::string& description);

// Reads the code or link of `upper` at `position`, a place FindFirstSourceCode answered.
TSourceCode ReadSourceCode(const std::string& upper, size_t position);

// The address of code `letter` (P, A, M, Y, G or S) with `digits`; empty for another letter.
std::string SourceCodeUrl(char letter, const std::string& digits);
