#pragma once
// TChessboardId: a compact, reversible identifier of a piece placement, and the file names
// built from its printable form. Errors are thrown as MessageException.

#include <cstdint>
#include <string>

class TChessboardId {
public:
    static constexpr int kBytes = 40;  // room for 64 occupied squares at five bits each

    TChessboardId() = default;

    // The id of a placement: one 0 bit per empty square, a 1 bit and the 4-bit short code per piece.
    void Encode(const uint8_t* squares);
    // The placement back; throws "Wrong chessboard id" when the bits end inside it.
    uint8_t* Decode(uint8_t* out) const;
    void AppendBit(bool bit);
    // The id back from its six-bit text; false for a character outside the alphabet or a text of
    // more than 53 characters (the text of a full board, 54 characters, is one of them). A false
    // answer leaves the characters read before it in the id.
    bool FromAlphanum6(const std::string& text);

    std::string CspdbPath() const;
    std::string CpdbPath() const;
    std::string LichessPath() const;
    // The stem shared by every file of a position: six-bit text, ".", its letter-case code.
    std::string FileStem() const;

    int16_t BitCount() const { return m_shCount; }
    const uint8_t* Bits() const { return m_aucBits; }

private:
    void Clear();

    int16_t m_shCount = 0;
    uint8_t m_aucBits[kBytes] = {};
};

std::string ToAlphanum6(const TChessboardId& id);
std::string ToAlphanum5(const uint8_t* bits, int16_t count);
// One bit per letter of the text (1 upper case), as five-bit text; other characters give none.
std::string LetterCaseToAlphanum5(const std::string& text);
