/*
 * Packs a byte buffer into an "LZ4 " or "LZ4e" image and unpacks such images again. CompressImage
 * serves both packers: it looks up earlier positions by a hash of four bytes, passes each chosen
 * match with the literals before it to the emitter of the format, and ends with a sequence of
 * literals only. The emitters write without a bounds check, so the output must hold
 * LZ4PackedCapacity(length) bytes before the first sequence. DecompressLZ4 reads both formats and
 * tests each length and offset before the copy that depends on it.
 */
#include "packing/lz4_packers.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <vector>

// Header fields and four-byte words are copied in host byte order, and CommonLength takes the
// lowest set bit as the first differing byte; both hold only on a little-endian host.
static_assert(std::endian::native == std::endian::little, "the packed formats are little-endian");

namespace {

// HashOf keeps 16 bits, so a hash indexes the buckets without a range check.
constexpr uint32_t kBucketCount = 65536;
constexpr uint32_t kMinMatch = 4;
constexpr uint32_t kNibbleMax = 15;
constexpr uint64_t kExtendedMatch = 19;     // matches from here on carry extension or a long-match byte
constexpr uint32_t kShortOffsetLimit = 16;  // below it a match may not outrun its offset
constexpr uint64_t kNearWindow = 65536;     // 16-bit offsets
constexpr uint32_t kLongMatchMax = 127;
constexpr uint8_t kLongMatchFarOffset = 0x80;
// Positions and the header's length fields are 32 bits wide, so both input and image must stay
// below this.
constexpr uint64_t kImageLimit = uint64_t(1) << 32;
// An image byte unpacks to at most 255 bytes (a match extension byte adds 255).
constexpr uint64_t kMaxExpansion = 255;

// The two packers differ only in these.
template <bool Extended>
struct TPackerFormat {
    static constexpr char kMagicLast = Extended ? 'e' : ' ';
    // A bucket that reaches the cap falls back to kBucketKeep, 16 fewer, so a full bucket is
    // trimmed on one Add in 16 rather than on each.
    static constexpr uint32_t kBucketCap = Extended ? 4096 : 2048;
    static constexpr uint32_t kBucketKeep = Extended ? 4064 : 2032;
    // Offsets stay below the window: at most 65,535 fits two bytes, at most 16,777,215 fits three.
    static constexpr uint64_t kWindow = Extended ? 16777216 : 65536;
};

uint32_t Load32(const uint8_t* p)
{
    // Copied through memcpy because p can have any alignment.
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Different words can share a hash, so a caller still has to compare the four bytes themselves.
uint32_t HashOf(uint32_t fourBytes) { return (fourBytes ^ (fourBytes >> 15)) & 0xFFFF; }

// Length of the common prefix of a and b, at most `limit` bytes; 8 bytes at a time.
uint64_t CommonLength(const uint8_t* a, const uint8_t* b, uint64_t limit)
{
    uint64_t n = 0;
    while (n + 8 <= limit) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        // The lowest set bit of the difference lies in the first unequal byte: x ^ y = 0x50000 has
        // 16 trailing zeros, so two more bytes match.
        if (x != y)
            return n + (std::countr_zero(x ^ y) >> 3);
        n += 8;
    }
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

// Writes `rest` as bytes of 255 and a last one below 255, which ends the run for the reader: 600
// gives 255, 255, 90, while 255 gives 255, 0 and 0 gives a single 0.
uint8_t* WriteLengthExtension(uint8_t* out, uint64_t rest)
{
    for (; rest >= 255; rest -= 255)
        *out++ = 255;
    *out++ = static_cast<uint8_t>(rest);
    return out;
}

// Token, literal extension and literals: the part both sequence formats share.
uint8_t* EmitLiterals(uint8_t* out, uint64_t literalCount, uint64_t matchLength, const uint8_t* literals)
{
    // Twenty literals and a match of 10 give token 0xF6 and extension byte 5. A match length of 0
    // leaves the same nibble as a match of 4; the reader tells them apart by the image ending
    // after the literals.
    const uint64_t matchNibble = matchLength > 0 ? std::min<uint64_t>(matchLength - kMinMatch, kNibbleMax) : 0;
    *out++ = static_cast<uint8_t>((std::min<uint64_t>(literalCount, kNibbleMax) << 4) | matchNibble);
    // Exactly 15 literals still need an extension byte of 0, since nibble 15 makes the reader
    // expect one.
    if (literalCount >= kNibbleMax)
        out = WriteLengthExtension(out, literalCount - kNibbleMax);
    if (literalCount > 0)
        std::memcpy(out, literals, literalCount);
    return out + literalCount;
}

// Earlier positions by the hash of their four bytes, oldest first; live entries from m_uiHead on.
class TBucketTable {
public:
    TBucketTable() : m_vecBuckets(kBucketCount) {}

    // Positions must be added in ascending order: Prune and the match search both stop at the
    // first position on the wrong side of the window.
    void Add(uint32_t hash, uint32_t position, uint32_t cap, uint32_t keep)
    {
        TBucket& b = m_vecBuckets[hash];
        const size_t live = b.m_vecPositions.size() - b.m_uiHead;
        if (live >= cap)
            b.m_uiHead += static_cast<uint32_t>(live - keep);  // keep the newest
        Compact(b);
        b.m_vecPositions.push_back(position);
    }

    // Drops every position `window` or more bytes before p.
    void Prune(uint64_t p, uint64_t window)
    {
        // This visits all 65,536 buckets, which is why CompressImage calls it only after advancing
        // a whole window.
        for (TBucket& b : m_vecBuckets) {
            while (b.m_uiHead < b.m_vecPositions.size() && p - b.m_vecPositions[b.m_uiHead] >= window)
                ++b.m_uiHead;
            Compact(b);
        }
    }

    // The vector still contains retired positions below `head`, so the caller must not go under
    // it. The reference shows the bucket as it is now; a later Add or Prune can move or erase its
    // elements.
    const std::vector<uint32_t>& Positions(uint32_t hash, uint32_t& head) const
    {
        head = m_vecBuckets[hash].m_uiHead;
        return m_vecBuckets[hash].m_vecPositions;
    }

private:
    struct TBucket {
        std::vector<uint32_t> m_vecPositions;
        uint32_t m_uiHead = 0;
    };

    static void Compact(TBucket& b)
    {
        // Erasing waits until at least half of the vector is retired, so no more elements are
        // moved than removed and the cost per Add stays constant on average. A head of 16 among
        // 2,048 positions is left alone.
        if (b.m_uiHead > 0 && b.m_uiHead * 2 >= b.m_vecPositions.size()) {
            b.m_vecPositions.erase(b.m_vecPositions.begin(), b.m_vecPositions.begin() + b.m_uiHead);
            b.m_uiHead = 0;
        }
    }

    std::vector<TBucket> m_vecBuckets;
};

// Greedy packer of both formats: at each position the longest match among all remembered
// positions with the same hash inside the window, the newest of equal ones.
template <bool Extended>
bool CompressImage(const uint8_t* source, uint64_t length, HeapBuffer& output, uint64_t& packedLength)
{
    using F = TPackerFormat<Extended>;
    // Output and header.
    if (length >= kImageLimit)
        return false;
    const uint64_t capacity = LZ4PackedCapacity(length);
    // The size of a buffer the caller supplies is not known here, so its capacity is a
    // precondition.
    if (!output) {
        output = AllocateHeapBuffer(capacity);
        if (!output)
            return false;
    }
    uint8_t* const image = output.get();
    const uint8_t magic[4] = {'L', 'Z', '4', static_cast<uint8_t>(F::kMagicLast)};
    const uint32_t unpacked = static_cast<uint32_t>(length);
    std::memcpy(image, magic, 4);
    std::memcpy(image + 4, &unpacked, 4);
    // The packed length at offset 8 is filled in once the last sequence is written; the four bytes
    // after it stay zero.
    std::memset(image + 8, 0, 8);

    // Matching state.
    TBucketTable buckets;
    uint8_t* out = image + kLZ4HeaderSize;
    // Bytes from anchor up to p are literals not yet written.
    uint64_t anchor = 0;
    uint64_t p = 0;
    // The next position to put into the table, so each one is entered at most once.
    uint64_t entered = 0;
    uint64_t lastPrune = 0;
    // For inputs under four bytes this is 0, which would still admit position 0; the loop below
    // therefore tests the length as well.
    const uint64_t lastEnterable = length >= kMinMatch ? length - kMinMatch : 0;  // q + 4 <= length

    // Sequences.
    while (p < length) {
        // Enters all positions before p, including those a match has just skipped. Position p
        // itself stays out, so each offset found is at least 1.
        for (; entered < p; ++entered)
            if (entered <= lastEnterable && length >= kMinMatch)
                buckets.Add(HashOf(Load32(source + entered)), static_cast<uint32_t>(entered), F::kBucketCap,
                    F::kBucketKeep);
        // Pruning only saves memory and search time; the search checks the window itself, so stale
        // positions in between do no harm.
        if (p - lastPrune >= F::kWindow) {
            buckets.Prune(p, F::kWindow);
            lastPrune = p;
        }
        uint64_t best = 0;
        uint64_t bestOffset = 0;
        // Ensures that four bytes can be read at p, and so at each earlier position too.
        if (length - p >= kMinMatch) {
            const uint32_t here = Load32(source + p);
            uint32_t head;
            const std::vector<uint32_t>& positions = buckets.Positions(HashOf(here), head);
            // Runs from the newest position down to the head, so offsets grow with each step.
            for (size_t k = positions.size(); k-- > head;) {
                const uint64_t q = positions[k];
                const uint64_t offset = p - q;
                if (Load32(source + q) != here)
                    continue;
                // All remaining positions are older and thus farther away, so the search ends here
                // instead of skipping one.
                if (offset >= F::kWindow)
                    break;
                // Too near for the format, but older positions can still qualify, so the search
                // goes on.
                if (offset < kMinMatch)
                    continue;
                // The limit is at least 4 even after the cap below, because both the remaining
                // input and the offset are; the subtraction in the CommonLength call cannot wrap.
                // An offset of 8 caps the match at 8 bytes.
                uint64_t limit = length - p;
                if (offset < kShortOffsetLimit)
                    limit = std::min(limit, offset);  // the unpacker copies 16 bytes at a time
                // Only a strictly longer match is taken: one that differs at byte `best` cannot be.
                if (limit <= best || (best >= kMinMatch && source[q + best] != source[p + best]))
                    continue;
                // The first four bytes are known to be equal from the word comparison, so counting
                // resumes after them.
                const uint64_t m =
                    kMinMatch + CommonLength(source + q + kMinMatch, source + p + kMinMatch, limit - kMinMatch);
                if (m <= best)
                    continue;
                if (Extended && offset >= kNearWindow && m < kExtendedMatch)
                    continue;  // a 3-byte offset needs the long-match byte
                best = m;
                bestOffset = offset;
            }
        }
        // `best` is either 0 or at least 4, as each accepted match starts from four equal bytes.
        if (best >= kMinMatch) {
            const uint32_t offset = static_cast<uint32_t>(bestOffset);
            out += Extended ? EmitLZ4eSequence(out, p - anchor, best, source + anchor, offset)
                            : EmitLZ4Sequence(out, p - anchor, best, source + anchor, offset);
            // The next literal run starts after the match; the positions it covers are entered at
            // the top of the next round.
            p += best;
            anchor = p;
        } else {
            ++p;
        }
    }

    // Final literals-only sequence.
    out += EmitLZ4Sequence(out, length - anchor, 0, source + anchor, 0);
    const uint64_t total = static_cast<uint64_t>(out - image);
    assert(total <= capacity);

    // Length and shrink.
    if (total >= kImageLimit) {
        // This also frees a buffer the caller passed in, and packedLength keeps its former value.
        output.reset();
        return false;
    }
    const uint32_t total32 = static_cast<uint32_t>(total);
    std::memcpy(image + 8, &total32, 4);
    // The buffer can move here, even one the caller supplied, so raw pointers taken from it
    // earlier must not be used. It has to come from the malloc family for realloc to accept it.
    if (total < capacity) {
        // Ownership is released first, since a successful realloc may already have freed the old
        // block. On failure the old block remains valid and is kept at its larger size.
        uint8_t* old = output.release();
        void* shrunk = std::realloc(old, total);
        output.reset(shrunk != nullptr ? static_cast<uint8_t*>(shrunk) : old);
    }
    packedLength = total;
    return true;
}

}  // namespace

// The all-literals bound wins for short inputs: 10 bytes need max(26, 27) = 27. For 1,000 bytes
// the percentage wins with max(1066, 1021) = 1066.
uint64_t LZ4PackedCapacity(uint64_t length)
{
    // Counts the bytes WriteLengthExtension would write for one run of literals: 15 literals take
    // one, 270 take two.
    const uint64_t literalExtension = length >= kNibbleMax ? (length - kNibbleMax) / 255 + 1 : 0;
    return std::max(length * 105 / 100 + kLZ4HeaderSize, kLZ4HeaderSize + 1 + length + literalExtension);
}

// The offset comes before the match extension here. A match of 300 at offset 1,000 gives nibble
// 15, offset bytes E8 03, then 255 and 26 for the 281 beyond 19. With a match length of 0 the
// output is the same in both formats, so CompressImage ends "LZ4e" images with this function too.
uint64_t EmitLZ4Sequence(uint8_t* output, uint64_t literalCount, uint64_t matchLength, const uint8_t* literals,
    uint32_t offset)
{
    uint8_t* out = EmitLiterals(output, literalCount, matchLength, literals);
    if (matchLength > 0) {
        assert(matchLength >= kMinMatch && offset >= kMinMatch && offset < kNearWindow);
        *out++ = static_cast<uint8_t>(offset);
        *out++ = static_cast<uint8_t>(offset >> 8);
        if (matchLength >= kExtendedMatch)
            out = WriteLengthExtension(out, matchLength - kExtendedMatch);
    }
    return static_cast<uint64_t>(out - output);
}

// The length comes before the offset, because the top bit of the long-match byte tells the reader
// how wide the offset is. A match of 200 at offset 70,000 gives x = 181: long-match byte 0xFF,
// extension 54, then offset bytes 70 11 01.
uint64_t EmitLZ4eSequence(uint8_t* output, uint64_t literalCount, uint64_t matchLength, const uint8_t* literals,
    uint32_t offset)
{
    uint8_t* out = EmitLiterals(output, literalCount, matchLength, literals);
    if (matchLength > 0) {
        const bool far = offset >= kNearWindow;
        assert(matchLength >= kMinMatch && offset >= kMinMatch && (!far || matchLength >= kExtendedMatch));
        if (matchLength >= kExtendedMatch) {
            const uint64_t x = matchLength - kExtendedMatch;
            *out++ = static_cast<uint8_t>(std::min<uint64_t>(x, kLongMatchMax) | (far ? kLongMatchFarOffset : 0));
            // An x of exactly 127 still writes an extension byte of 0, since the reader looks for
            // one whenever the low seven bits are all set.
            if (x >= kLongMatchMax)
                out = WriteLengthExtension(out, x - kLongMatchMax);
        }
        *out++ = static_cast<uint8_t>(offset);
        *out++ = static_cast<uint8_t>(offset >> 8);
        if (far)
            *out++ = static_cast<uint8_t>(offset >> 16);
    }
    return static_cast<uint64_t>(out - output);
}

bool CompressLZ4(const uint8_t* source, uint64_t length, HeapBuffer& output, uint64_t& packedLength)
{
    return CompressImage<false>(source, length, output, packedLength);
}

bool CompressLZ4e(const uint8_t* source, uint64_t length, HeapBuffer& output, uint64_t& packedLength)
{
    return CompressImage<true>(source, length, output, packedLength);
}

// Walks the image with `in` and the output with `produced`, refusing at the first field that does
// not fit. The unpacked length is stored before the sequences are checked and output may be partly
// filled by then, so both count only when the result is true.
bool DecompressLZ4(const uint8_t* image, uint64_t imageLength, HeapBuffer& output, uint64_t& unpackedLength,
    std::string* error)
{
    auto fail = [error](const char* reason) {
        if (error != nullptr)
            *error = reason;
        return false;
    };
    // Header.
    if (imageLength <= kLZ4HeaderSize)
        return fail("LZ4 image without sequences");
    // Only three bytes are compared; the fourth selects the match layout and the place of the
    // length field.
    if (std::memcmp(image, "LZ4", 3) != 0)
        return fail("not an LZ4 image");
    const bool extended = image[3] == 'e';
    uint32_t length;
    std::memcpy(&length, image + (image[3] == '2' ? 12 : 4), sizeof length);
    unpackedLength = length;
    // Checked before allocating, so a small image cannot demand a huge buffer: 17 bytes can
    // announce at most 255.
    if (length > kMaxExpansion * (imageLength - kLZ4HeaderSize))
        return fail("LZ4 header length larger than the image can hold");
    if (!output) {
        output = AllocateHeapBuffer(uint64_t(length) + kLZ4OutputSpare);
        if (!output)
            return fail("out of memory");
    }

    // Sequences, each field checked against the image end and each copy against the output.
    const uint8_t* in = image + kLZ4HeaderSize;
    const uint8_t* const end = image + imageLength;
    uint8_t* const out = output.get();
    // Stays at or below `length` throughout, so `length - produced` cannot wrap.
    uint64_t produced = 0;
    // Adds bytes to the value until one is below 255: a nibble of 15 followed by 255 and 5 gives
    // 275. Returns false if the image ends before that last byte.
    auto readExtension = [&](uint64_t& value) {
        uint8_t b;
        do {
            if (in == end)
                return false;
            b = *in++;
            value += b;
        } while (b == 255);
        return true;
    };
    while (in < end) {
        const uint8_t token = *in++;
        uint64_t literals = token >> 4;
        if (literals == kNibbleMax && !readExtension(literals))
            return fail("LZ4 image truncated in a literal length");
        // Compares with what remains instead of adding to a pointer, so a huge count cannot
        // overflow the test.
        if (literals > static_cast<uint64_t>(end - in))
            return fail("LZ4 literals run past the end of the image");
        if (literals > length - produced)
            return fail("LZ4 literals run past the unpacked length");
        std::memcpy(out + produced, in, literals);
        in += literals;
        produced += literals;
        // The regular way out: the image ends right after literals, and the match nibble of that
        // token is ignored.
        if (in == end)
            break;

        uint64_t match = (token & 0x0F) + kMinMatch;
        uint32_t offsetBytes = 2;
        if (!extended) {
            if (end - in < 2)
                return fail("LZ4 image truncated in a match offset");
        } else if ((token & 0x0F) == kNibbleMax) {
            if (in == end)
                return fail("LZ4 image truncated in a match length");
            const uint8_t longMatch = *in++;
            // Replaces the length taken from the nibble. Byte 0xFF gives 19 + 127 = 146, and an
            // extension of 54 brings it to 200.
            match = kExtendedMatch + (longMatch & 0x7F);
            if ((longMatch & 0x7F) == kLongMatchMax && !readExtension(match))
                return fail("LZ4 image truncated in a match length");
            if ((longMatch & kLongMatchFarOffset) != 0)
                offsetBytes = 3;
        }
        if (static_cast<uint64_t>(end - in) < offsetBytes)
            return fail("LZ4 image truncated in a match offset");
        uint32_t offset = in[0] | (uint32_t(in[1]) << 8) | (offsetBytes == 3 ? uint32_t(in[2]) << 16 : 0);
        in += offsetBytes;
        // In the plain format the match extension follows the offset, so it can be read only now.
        if (!extended && (token & 0x0F) == kNibbleMax && !readExtension(match))
            return fail("LZ4 image truncated in a match length");

        // This also excludes offset 0, with which the copy loop below would make no progress.
        if (offset < kMinMatch)
            return fail("LZ4 match offset below 4");
        if (offset > produced)
            return fail("LZ4 match offset before the start of the output");
        if (offset < kShortOffsetLimit && match > offset)
            return fail("LZ4 match longer than its short offset");
        if (match > length - produced)
            return fail("LZ4 match runs past the unpacked length");
        // Copy in pieces of at most the offset, so source and destination never overlap.
        uint8_t* to = out + produced;
        // `to - offset` advances with `to`, so later pieces read what earlier ones wrote and the
        // pattern repeats: offset 100 and match 250 copy 100, 100 and 50 bytes.
        for (uint64_t left = match; left > 0;) {
            const uint64_t n = std::min<uint64_t>(left, offset);
            std::memcpy(to, to - offset, n);
            to += n;
            left -= n;
        }
        produced += match;
        // Without this test the loop condition would accept an image that stops after a match.
        if (in == end)
            return fail("LZ4 image does not end with a literals-only sequence");
    }
    // Excess output has been refused above, so only a shortfall gets here.
    if (produced != length)
        return fail("LZ4 image unpacks to a length other than its header's");
    return true;
}
