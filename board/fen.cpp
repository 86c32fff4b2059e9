/*
 * Converts between boards and FEN text. Writing goes through FenText, which reads the placement
 * from the squares but works out castling rights from the whole chain of parents and the
 * en-passant square from the last move. Reading goes through ParseFENPlacement into temporary
 * squares, then SetUpPosition on a scratch board, and the caller's board is replaced only when
 * both succeed. ParseFEN then derives the castling rights again, to compare them with the letters
 * in the text. Failures while reading, thrown errors included, come back as false.
 */
#include "board/fen.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

#include "board/chessboard_id.h"
#include "board/move_text.h"
#include "board/setup.h"
#include "platform/text_utils.h"

namespace {

// Squares are numbered by rank times 8 plus file, so e8 is 7 * 8 + 4 = 60.
constexpr Square kE1 = 4, kA1 = 0, kH1 = 7;
constexpr Square kE8 = 60, kA8 = 56, kH8 = 63;

struct TCastlingRights {
    bool whiteKing = false, whiteQueen = false, blackKing = false, blackQueen = false;
};

// Field `index` (0 the placement) of a FEN text trimmed of outer blanks; fields are separated by
// runs of blanks. Empty when the text has fewer fields.
std::string FenField(const std::string& trimmed, int index)
{
    size_t pos = 0;
    for (int field = 0;; ++field) {
        // The last field has no blank after it; the minimum turns "not found" into the end of the
        // text. For "8/8  w" and index 1, the first field ends at 3, the next starts at 5, and "w"
        // is returned.
        const size_t end = std::min(trimmed.find(' ', pos), trimmed.size());
        if (field == index)
            return trimmed.substr(pos, end - pos);
        pos = trimmed.find_first_not_of(' ', end);
        if (pos == std::string::npos)
            return std::string();
    }
}

// A node without a parent is its own start board.
const TChessboard& LineStart(const TChessboard& node)
{
    const TChessboard* n = &node;
    while (n->parent)
        n = n->parent;
    return *n;
}

// One side's rights: its king at home in the node and in the start board and never moved onto
// there; per wing, the rook at home in both and never moved onto there.
void SideRights(const TChessboard& node, Square king, PieceCode kingCode, Square kingRook, Square queenRook,
    PieceCode rookCode, bool& kingSide, bool& queenSide)
{
    kingSide = queenSide = false;
    const TChessboard& start = LineStart(node);
    if (node.squares[king] != kingCode || start.squares[king] != kingCode)
        return;
    if (node.squares[kingRook] != rookCode && node.squares[queenRook] != rookCode)
        return;
    // Standing at home now and at the start is not enough: a king that went from e1 to f1 and back
    // passes both tests, but the line then holds a move onto e1. For a rook the same test also
    // catches one taken at home and replaced by another.
    if (IsLineMoveTarget(node, king))
        return;
    auto wing = [&](Square rook) {
        return node.squares[rook] == rookCode && start.squares[rook] == rookCode && !IsLineMoveTarget(node, rook);
    };
    kingSide = wing(kingRook);
    queenSide = wing(queenRook);
}

// These are rights, not castling moves: attacked or occupied squares between king and rook play no
// part.
TCastlingRights CastlingRights(const TChessboard& node)
{
    TCastlingRights rights;
    SideRights(node, kE1, WHITE_KING, kH1, kA1, WHITE_ROOK, rights.whiteKing, rights.whiteQueen);
    SideRights(node, kE8, BLACK_KING, kH8, kA8, BLACK_ROOK, rights.blackKing, rights.blackQueen);
    return rights;
}

// The shared letter table, except that a pawn without a valid colour is written as a blank.
char FenLetter(PieceCode code)
{
    if ((code & 0x3F) == KIND_PAWN && code != WHITE_PAWN && code != BLACK_PAWN)
        return ' ';
    return LetterOfPieceCode[code];
}

// The square a pawn passed over with the node's last move, when that move was a double step
// of the side that is not to move; else kNoSquare.
Square EnPassantSquare(const TChessboard& node)
{
    if (!node.parent)
        return kNoSquare;
    const TMove m = node.lastMove;
    // Numbers of 64 and above are no squares and must not index the board.
    if (m.from >= 64 || m.to >= 64)
        return kNoSquare;
    // The node shows the position after its last move, so the moved piece is read from the target
    // square.
    const PieceCode moved = node.squares[m.to];
    if ((moved & KIND_MASK) != KIND_PAWN)
        return kNoSquare;
    const bool whiteMoved = !node.IsWhiteToMove();
    // A push from e2 to e4 goes from 12 to 28, a difference of 16, and gives 20, e3. No test is
    // made whether an enemy pawn could capture there.
    if (whiteMoved && (moved & COLOUR_WHITE) && m.to == m.from + 16)
        return static_cast<Square>(m.from + 8);
    if (!whiteMoved && (moved & COLOUR_BLACK) && m.from == m.to + 16)
        return static_cast<Square>(m.to + 8);
    return kNoSquare;
}

std::string FenText(const TChessboard& node, bool placementOnly, uint16_t moveNumber)
{
    std::string text;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const PieceCode code = node.squares[MakeSquare(file, rank)];
            if (code == 0) {
                ++empty;
                continue;
            }
            // A run of empty squares is written before the piece that ends it; the run left at the
            // end of a rank is written after the loop.
            if (empty) {
                text += static_cast<char>('0' + empty);
                empty = 0;
            }
            text += FenLetter(code);
        }
        if (empty)
            text += static_cast<char>('0' + empty);
        if (rank > 0)
            text += '/';
    }
    if (placementOnly)
        return text;

    text += node.IsWhiteToMove() ? " w " : " b ";
    const TCastlingRights rights = CastlingRights(node);
    // An unchanged length after the four tests means no right was added, and the field then needs
    // its dash.
    const size_t before = text.size();
    if (rights.whiteKing)
        text += 'K';
    if (rights.whiteQueen)
        text += 'Q';
    if (rights.blackKing)
        text += 'k';
    if (rights.blackQueen)
        text += 'q';
    if (text.size() == before)
        text += '-';

    const Square ep = EnPassantSquare(node);
    text += ' ';
    if (ep == kNoSquare) {
        text += '-';
    } else {
        text += static_cast<char>('a' + FileOf(ep));
        text += static_cast<char>('1' + RankOf(ep));
    }
    // The half-move clock is not tracked here and is always written as 0.
    text += " 0 ";
    // With 5 half-moves in the task and 2 left, 3 have been played: 3 / 2 + 1 gives move 2.
    const unsigned number = moveNumber != 0 ? moveNumber : (node.taskHalfMoves - node.halfMovesLeft) / 2 + 1;
    text += std::to_string(number);
    return text;
}

}  // namespace

char* ToFEN(const TChessboard& node, char* buffer, bool placementOnly, uint16_t moveNumber)
{
    const std::string text = FenText(node, placementOnly, moveNumber);
    // The text is cut to 127 characters if need be, so the terminator fits in the buffer.
    const size_t n = std::min(text.size(), kFenBufferSize - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return buffer;
}

std::string ToFENString(const TChessboard& node, bool placementOnly)
{
    std::string text = FenText(node, placementOnly, 0);
    if (!placementOnly)
        text += ' ';
    return text;
}

bool ParseFENPlacement(const std::string& placement, uint8_t (&squares)[64])
{
    if (placement.find('/') == std::string::npos || placement.find('{') != std::string::npos)
        return false;
    uint8_t parsed[64] = {};
    int rank = 7, file = 0;
    for (const char c : placement) {
        if (c == '/') {
            // A slash must close a full rank, and none may follow the lowest one, which keeps the
            // rank from going below 0.
            if (file != 8 || rank == 0)
                return false;
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8)
                return false;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            if (file >= 8)
                return false;
            uint8_t kind;
            try {
                kind = PieceFromLetter(c);
            } catch (const std::runtime_error&) {
                return false;
            }
            // Upper case means White and lower case Black, whichever letter set names the piece.
            const uint8_t colour = std::isupper(static_cast<unsigned char>(c)) ? COLOUR_WHITE : COLOUR_BLACK;
            parsed[MakeSquare(file, rank)] = static_cast<uint8_t>(colour | kind);
            ++file;
        } else {
            return false;
        }
    }
    // No slash follows the last rank, so its length is checked here: a text that ends in "/7"
    // stops at file 7 and is refused.
    if (rank != 0 || file != 8)
        return false;
    std::memcpy(squares, parsed, sizeof parsed);
    return true;
}

bool FenGivesBlackToMove(const std::string& text) { return FenField(TrimBlanks(text), 1) == "b"; }

bool ParseFEN(TChessboard& board, const std::string& text, bool& castlingMismatch, bool& enPassantGiven)
{
    castlingMismatch = false;
    enPassantGiven = false;
    const std::string trimmed = TrimBlanks(text);
    // A text with the placement alone makes no statement on castling, so all four count as given
    // and no mismatch is reported.
    bool givenK = true, givenQ = true, givenk = true, givenq = true;
    std::string placement = trimmed;
    const size_t blank = trimmed.find(' ');
    if (blank != std::string::npos) {
        placement = trimmed.substr(0, blank);
        givenK = trimmed.find('K', blank) != std::string::npos;
        givenQ = trimmed.find('Q', blank) != std::string::npos;
        givenk = trimmed.find('k', blank) != std::string::npos;
        givenq = trimmed.find('q', blank) != std::string::npos;
        // The side to move is not read here (FenGivesBlackToMove).
        const std::string enPassant = FenField(trimmed, 3);
        enPassantGiven = !enPassant.empty() && enPassant[0] != '-';
    }

    // Parse into a scratch board, so a refused text leaves the board as it was.
    TChessboard scratch = board;
    if (!ParseFENPlacement(placement, scratch.squares))
        return false;
    try {
        SetUpPosition(scratch, false);
    } catch (...) {
        return false;
    }
    board = scratch;

    const TCastlingRights rights = CastlingRights(board);
    // The comparison runs one way: a right the text gives but the position does not allow is not
    // reported.
    castlingMismatch = (rights.whiteKing && !givenK) || (rights.whiteQueen && !givenQ) ||
        (rights.blackKing && !givenk) || (rights.blackQueen && !givenq);
    return true;
}

bool IsValidFEN(const std::string& text)
{
    try {
        TOwnedChessboard scratch;
        bool castlingMismatch, enPassantGiven;
        return ParseFEN(*scratch, text, castlingMismatch, enPassantGiven);
    } catch (...) {
        return false;
    }
}

bool PositionFromIdText(uint8_t (&squares)[64], const std::string& text)
{
    try {
        TChessboardId id;
        if (!id.FromAlphanum6(text))
            return false;
        // Decoding into a local array keeps the caller's squares unchanged if Decode throws.
        uint8_t decoded[64] = {};
        id.Decode(decoded);
        std::memcpy(squares, decoded, sizeof decoded);
        return true;
    } catch (...) {
        return false;
    }
}
