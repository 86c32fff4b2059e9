/*
 * Reads comma-separated pieces from a text cursor onto a board array, stopping at the first lexeme
 * that is not a comma and handing it back.
 */
#include "problems/piece_list.h"

#include <stdexcept>

#include "board/move_text.h"
#include "board/types.h"
#include "platform/text_utils.h"
#include "problems/problem_file_lexer.h"

std::string ReadPieceList(const char*& cursor, uint8_t (&squares)[64], bool white)
{
    const char* side = white ? "White" : "Black";
    const uint8_t colour = white ? COLOUR_WHITE : COLOUR_BLACK;
    std::string lexeme;
    do {
        const std::string item = UpperLatin(ReadIdentifier(cursor));
        uint8_t kind;
        if (item.size() == 3)
            kind = PieceFromLetter(item[0]);
        else if (item.size() == 2)
            kind = KIND_PAWN;
        else
            throw std::runtime_error(std::string(side) + " figure specification is invalid: " + QuotedInput(item));
        // Counting from the end finds the square in both "KE1" and "E2".
        const char file = item[item.size() - 2];
        const char rank = item[item.size() - 1];
        if (file < 'A' || file > 'H' || rank < '1' || rank > '8')
            throw std::runtime_error(std::string(side) + " figure position is invalid: " + item);
        const Square square = MakeSquare(file - 'A', rank - '1');
        // Zero marks an empty field. When both sides are read into the same array, this also
        // catches a clash between them. Pieces placed before a failure stay on the board.
        if (squares[square] != 0)
            throw std::runtime_error(std::string("Field ") + static_cast<char>('a' + FileOf(square)) +
                static_cast<char>('1' + RankOf(square)) + " already occupied.");
        squares[square] = static_cast<uint8_t>(kind | colour);
        lexeme = ReadLexem(cursor, true, false);
    } while (lexeme == ",");
    return lexeme;
}
