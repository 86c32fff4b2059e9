/*
 * Parses one text line holding a chess position and its opcodes into a TEpdProblem for a direct
 * mate with White to move. ParseEpdLine reads the four position fields, skips the move counters if
 * present, collects the opcodes and then takes the mate length from dm and the optional name from
 * id. The helpers share one position in the line, which each reader moves past what it has
 * consumed. Every refusal is a std::runtime_error whose text tells the reason, so no half-filled
 * problem reaches the caller.
 */
#include "problems/epd.h"

#include <cctype>
#include <stdexcept>

#include "board/fen.h"
#include "platform/text_utils.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void SkipBlanks(const std::string& text, size_t& pos)
{
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
}

// Stops in front of a ';' without consuming it, so ReadOperands can still see the end of the
// opcode. The result is empty at the end of the text or directly at a ';'.
std::string NextField(const std::string& text, size_t& pos)
{
    SkipBlanks(text, pos);
    const size_t start = pos;
    while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != ';')
        ++pos;
    return text.substr(start, pos - start);
}

bool IsNumber(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

void ReadCastling(const std::string& field, bool (&castling)[4])
{
    if (field == "-")
        return;
    static const char kLetters[] = "KQkq";
    for (char c : field) {
        int index = 0;
        while (index < 4 && kLetters[index] != c)
            ++index;
        // Letters may come in any order, but a repeated one such as "KK" is refused like an
        // unknown one.
        if (index == 4 || castling[index])
            throw std::runtime_error("bad castling field: " + QuotedInput(field));
        castling[index] = true;
    }
}

Square ReadEnPassant(const std::string& field)
{
    if (field == "-")
        return kNoSquare;
    if (field.size() != 2 || field[0] < 'a' || field[0] > 'h' || field[1] < '1' || field[1] > '8')
        throw std::runtime_error("bad en-passant field: " + QuotedInput(field));
    // With White to move, Black has just made the double step, so the square passed over lies on
    // the sixth rank: "e6" is accepted and "e3" is not.
    if (field[1] != '6')
        throw std::runtime_error(
            "en-passant square " + QuotedInput(field) + " is not on the sixth rank (White to move)");
    return MakeSquare(field[0] - 'a', field[1] - '1');
}

// The operands up to the ";" that ends the opcode; quoted parts lose their quotes.
std::string ReadOperands(const std::string& text, size_t& pos, const std::string& opcode)
{
    std::string operands;
    for (;;) {
        SkipBlanks(text, pos);
        if (pos >= text.size())
            throw std::runtime_error("opcode " + QuotedInput(opcode) + " is not ended by ';'");
        if (text[pos] == ';') {
            ++pos;
            return operands;
        }
        // Operands are joined by one space, however many blanks stood between them.
        if (!operands.empty())
            operands += ' ';
        if (text[pos] == '"') {
            // Searching for the closing quote directly keeps a ';' inside quotes as text: the
            // operand "x; y" stays whole.
            const size_t close = text.find('"', pos + 1);
            if (close == std::string::npos)
                throw std::runtime_error("unclosed quote in opcode " + QuotedInput(opcode));
            operands += text.substr(pos + 1, close - pos - 1);
            pos = close + 1;
        } else {
            // The character here is neither blank nor ';', so NextField moves on by at least one
            // and the loop cannot stall.
            operands += NextField(text, pos);
        }
    }
}

int ReadMateMoves(const std::string& operand)
{
    // The limit of four digits keeps std::stoi from overflowing. An operand left empty, as in "dm
    // ;", fails IsNumber and is refused here too.
    if (!IsNumber(operand) || operand.size() > 4)
        throw std::runtime_error("bad dm operand: " + QuotedInput(operand));
    const int moves = std::stoi(operand);
    if (moves < 1 || moves > kMaxEpdMateMoves)
        throw std::runtime_error(
            "dm " + QuotedInput(operand) + " is out of range 1 to " + std::to_string(kMaxEpdMateMoves));
    return moves;
}

}  // namespace

// When an opcode is repeated, the first one counts. The pointer leads into opcodes, so it must not
// be used after that list changes.
const std::string* TEpdProblem::Opcode(const std::string& name) const
{
    for (const auto& [opcode, operand] : opcodes)
        if (opcode == name)
            return &operand;
    return nullptr;
}

bool IsEpdSkipLine(const std::string& line)
{
    size_t pos = 0;
    SkipBlanks(line, pos);
    return pos >= line.size() || line[pos] == '#';
}

TEpdProblem ParseEpdLine(const std::string& line)
{
    TEpdProblem problem;
    size_t pos = 0;
    std::string fields[4];
    for (std::string& field : fields) {
        field = NextField(line, pos);
        if (field.empty())
            throw std::runtime_error("fewer than four position fields");
    }
    // Rebuilt with single spaces, so lines that differ only in their blanks give the same position
    // text.
    problem.position = fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[3];
    if (!ParseFENPlacement(fields[0], problem.squares))
        throw std::runtime_error("bad placement field: " + QuotedInput(fields[0]));
    if (fields[1] != "w")
        throw std::runtime_error(fields[1] == "b" ? "Black to move: a direct mate needs White to move"
                                                  : "bad side-to-move field: " + QuotedInput(fields[1]));
    ReadCastling(fields[2], problem.castling);
    problem.enPassant = ReadEnPassant(fields[3]);

    // A full FEN's two move counters come before the opcodes.
    size_t afterFields = pos;
    // Reads ahead with a position of its own: in "- 0 1 dm 3;" both counters are skipped, while in
    // "- dm 3;" the word "dm" is no number and pos stays in front of it.
    const std::string halfMoveClock = NextField(line, afterFields);
    if (IsNumber(halfMoveClock)) {
        const std::string moveNumber = NextField(line, afterFields);
        if (!IsNumber(moveNumber))
            throw std::runtime_error("a half-move clock without a move number: " + QuotedInput(halfMoveClock));
        pos = afterFields;
    }

    for (;;) {
        SkipBlanks(line, pos);
        if (pos >= line.size())
            break;
        const std::string opcode = NextField(line, pos);
        // An opcode is empty when a stray ';' stands in its place, as in "dm 3;;". The letter rule
        // also refuses a further number after the two counters.
        if (opcode.empty() || !std::isalpha(static_cast<unsigned char>(opcode[0])))
            throw std::runtime_error("bad opcode: " + (opcode.empty() ? std::string(";") : QuotedInput(opcode)));
        problem.opcodes.emplace_back(opcode, ReadOperands(line, pos, opcode));
    }

    // The mate length is read only after all opcodes, so dm may stand anywhere among them.
    const std::string* dm = problem.Opcode("dm");
    if (!dm)
        throw std::runtime_error("no dm opcode");
    problem.mateMoves = ReadMateMoves(*dm);
    if (const std::string* id = problem.Opcode("id"))
        problem.id = *id;
    return problem;
}
