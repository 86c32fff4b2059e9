#include "platform/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace platform {

namespace {

void AppendLatin1(std::string& out, unsigned char byte)
{
    if (byte < 0x80) {
        out += static_cast<char>(byte);
        return;
    }
    out += static_cast<char>(0xC0 | (byte >> 6));
    out += static_cast<char>(0x80 | (byte & 0x3F));
}

}  // namespace

std::string LegacyToUtf8(std::string_view text, const std::string& codePage)
{
    iconv_t cd = iconv_open("UTF-8", codePage.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("Unknown code page: " + codePage);

    std::string out;
    out.reserve(text.size() * 2);
    char buffer[256];
    size_t i = 0;
    while (i < text.size()) {
        // One byte at a time: a single-byte code page never needs more, and an undefined byte
        // is then easy to replace.
        char* in = const_cast<char*>(text.data() + i);
        size_t inLeft = 1;
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        if (iconv(cd, &in, &inLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
            AppendLatin1(out, static_cast<unsigned char>(text[i]));
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else {
            out.append(buffer, dst);
        }
        ++i;
    }
    iconv_close(cd);
    return out;
}

}  // namespace platform
