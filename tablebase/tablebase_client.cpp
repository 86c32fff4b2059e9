#include "tablebase/tablebase_client.h"

#include <stdexcept>
#include <string>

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
    throw std::runtime_error("Error in String2Field() " + std::string(text));
}
