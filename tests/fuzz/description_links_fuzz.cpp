// The links of a description: SplitDescriptionLinks and ExtractHttpLinks on the input as a
// problem's description, as the window places its links. Neither throws; the segments are the
// description's own text from its start, in order, and every link has an address.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "problems/description_links.h"

namespace {

// The segments' texts, joined, begin the description.
void ExpectPrefix(const std::string& description, const std::vector<TLinkSegment>& segments)
{
    std::string joined;
    for (const TLinkSegment& segment : segments)
        joined += segment.m_wsText;
    fuzz::Expect(description.compare(0, joined.size(), joined) == 0 && joined.size() <= description.size(),
        "the segments are not the description's text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string description(reinterpret_cast<const char*>(data), size);
    std::vector<TLinkSegment> segments;
    const bool found = SplitDescriptionLinks(description, segments);
    fuzz::Expect(found == !segments.empty(), "the answer disagrees with the segments");
    ExpectPrefix(description, segments);
    bool linked = false;
    for (const TLinkSegment& segment : segments)
        linked |= !segment.m_sUrl.empty();
    fuzz::Expect(!found || linked, "links found but none has an address");

    std::vector<TLinkSegment> http;
    const bool foundHttp = ExtractHttpLinks(description, http);
    fuzz::Expect(foundHttp == !http.empty() && http.size() <= 3, "the web link's segments are wrong");
    return 0;
}
