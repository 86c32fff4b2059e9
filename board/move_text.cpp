/*
 * Turns moves into text and text into moves. The writers produce long notation with both squares,
 * or a short form that names the from square only as far as DisambiguateLastMove finds rival men
 * for the same target. Reading goes through ParseLongNotation, which knows only the shape of the
 * text; ParseMoveText then holds the result against the board, checking piece, reach, en passant,
 * promotion and castling, and plays a trial move where a node slot may be used. Bad move text is
 * reported by throwing ChessException.
 */
#include "board/move_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/reach.h"

namespace {

// Upper-case letter of a piece kind for both colours; none for a pawn (a blank as a promotion).
char KindLetter(uint8_t kind)
{
    switch (kind & KIND_MASK) {
    case KIND_KING: return 'K';
    case KIND_PAWN: return ' ';
    case KIND_BISHOP: return 'B';
    case KIND_ROOK: return 'R';
    case KIND_QUEEN: return 'Q';
    case KIND_KNIGHT: return 'N';
    default: return 'E';
    }
}

// An empty square is neither pawn nor king.
bool IsPawn(PieceCode c) { return (c & KIND_MASK) == KIND_PAWN && c != 0; }
bool IsKing(PieceCode c) { return (c & KIND_MASK) == KIND_KING && c != 0; }

std::string Core(const TMove& m, char separator)
{
    char text[16];
    // Files count from 'a' and ranks from 1, so square 12 to square 28 with '-' gives "e2-e4".
    std::snprintf(text, sizeof text, "%c%d%c%c%d", 'a' + FileOf(m.from), RankOf(m.from) + 1, separator,
        'a' + FileOf(m.to), RankOf(m.to) + 1);
    return text;
}

std::string Trimmed(const std::string& text)
{
    // Only blanks are cut, not tabs or line ends. A text of nothing but blanks becomes empty,
    // which the parsers refuse.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The cast matters: passing a negative char to isalpha or isdigit is undefined behaviour.
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string UnknownLetterText(char letter) { return std::string("Unknown figure letter: ") + letter; }

// A piece or promotion letter of a move text: the parsers throw only ChessException.
uint8_t MoveTextPieceKind(char letter)
{
    const uint8_t kind = KindOfLetter(letter);
    if (kind == 0)
        throw ChessException(UnknownLetterText(letter));
    return kind;
}

// A pawn reaching the last rank becomes a queen, rook, bishop or knight.
bool IsPromotionKind(uint8_t kind)
{
    return kind == KIND_QUEEN || kind == KIND_ROOK || kind == KIND_BISHOP || kind == KIND_KNIGHT;
}

}  // namespace

uint8_t KindOfLetter(char letter)
{
    // Case is ignored and some kinds answer to two letters, so N and S both give a knight. The
    // letters the writers use for these six kinds are among them, so written text can be read
    // back. Zero marks an unknown letter.
    switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'B':
    case 'G': return KIND_BISHOP;
    case 'H':
    case 'Q': return KIND_QUEEN;
    case 'K': return KIND_KING;
    case 'N':
    case 'S': return KIND_KNIGHT;
    case 'P': return KIND_PAWN;
    case 'R':
    case 'W': return KIND_ROOK;
    default: return 0;
    }
}

// Writes the text with its terminator and returns the length without it. A zero size returns
// before the buffer is touched, since not even the terminator would fit.
size_t FormatMoveInto(char* out, size_t size, const TMove& move, PieceCode mover, bool capture)
{
    if (size == 0)
        return 0;
    int length = 0;
    // Equal squares mark a null move, written as a lone dash.
    if (move.from == move.to) {
        length = std::snprintf(out, size, "-");
    } else if (move.from > 63 || move.to > 63) {
        // A square past 63 gives an empty string, and the length stays 0.
        out[0] = 0;
    } else if (!move.Promotion() && IsKing(mover) && std::abs(FileOf(move.to) - FileOf(move.from)) > 1) {
        // A king moves more than one file only when castling, and the king side is recognised by
        // its target file g.
        length = std::snprintf(out, size, "%s", FileOf(move.to) != 6 ? "0-0-0" : "0-0");
    } else {
        // The mover's letter, except for a pawn and for a promotion, which names its new piece last.
        const char letter = move.Promotion() || IsPawn(mover) ? 0 : KindLetter(mover);
        const char promotion = move.Promotion() ? KindLetter(move.Promotion()) : 0;
        // A precision of 0 makes "%.*s" print nothing, so one format covers every case: a bishop
        // taking gives "Bf1:c4", a pawn becoming a queen "e7-e8Q". The letters are single chars
        // without a terminator, so the precision also keeps the read inside them.
        length = std::snprintf(out, size, "%.*s%c%d%c%c%d%.*s", letter ? 1 : 0, &letter, 'a' + FileOf(move.from),
            RankOf(move.from) + 1, capture ? ':' : '-', 'a' + FileOf(move.to), RankOf(move.to) + 1, promotion ? 1 : 0,
            &promotion);
    }
    // snprintf returns the length the full text would have had, so a cut text must be limited to
    // what the buffer holds.
    return std::min(static_cast<size_t>(length), size - 1);
}

std::string FormatMove(const TMove& move, PieceCode mover, bool capture)
{
    char text[16];
    const size_t length = FormatMoveInto(text, sizeof text, move, mover, capture);
    return std::string(text, length);
}

std::string SquareText(Square square)
{
    return {static_cast<char>('a' + FileOf(square)), static_cast<char>('1' + RankOf(square))};
}

// `squares` must be the position before the move, because the mover is read from the from square.
// When it is null, neither the piece letter nor a capture can be known, and just the squares and a
// promotion letter are written.
std::string MoveToText(const TMove& move, const uint8_t* squares)
{
    std::string text;
    if (!squares) {
        text = Core(move, '-');
    } else {
        const PieceCode mover = squares[move.from];
        if (IsKing(mover) && std::abs(FileOf(move.to) - FileOf(move.from)) > 1)
            return FileOf(move.to) < FileOf(move.from) ? "0-0-0" : "0-0";
        // A pawn that changes file onto an empty square takes en passant, so it counts as a
        // capture too.
        const bool capture = squares[move.to] != 0 || (IsPawn(mover) && FileOf(move.to) != FileOf(move.from));
        text = Core(move, capture ? ':' : '-');
        if (!IsPawn(mover))
            text.insert(text.begin(), KindLetter(mover));
    }
    if (move.Promotion())
        text += KindLetter(move.Promotion());
    return text;
}

std::string LastMoveText(const TChessboard& node)
{
    const TMove& m = node.lastMove;
    if (m.from > 63 || m.to > 63)
        return {};
    // Without a parent the mover is read where it landed, and a capture shows only as a pawn
    // changing file.
    const PieceCode mover = node.parent ? node.parent->squares[m.from] : node.squares[m.to];
    const bool capture =
        (node.parent && node.parent->squares[m.to] != 0) || (IsPawn(mover) && FileOf(m.to) != FileOf(m.from));
    return FormatMove(m, mover, capture);
}

// Collects in `rivals` the other men of the mover's kind and colour that could also have gone to
// the target, and returns how many it added. Placement is read from the node after the move, while
// pins are tested on the parent, where those men had the choice.
uint8_t DisambiguateLastMove(const TChessboard& node, TSquareList& rivals)
{
    if (!node.parent)
        return 0;
    const TChessboard& before = *node.parent;
    const TMove& m = node.lastMove;
    const PieceCode mover = before.squares[m.from];
    if (IsKing(mover))
        return 0;
    const int tf = FileOf(m.to), tr = RankOf(m.to);
    // The start must share a rank, file or diagonal with the target, or the walk would miss it and
    // run off the board. The line tests to the left of the && below ensure this.
    auto clearBetween = [&](int sf, int sr) {
        const int df = (tf > sf) - (tf < sf), dr = (tr > sr) - (tr < sr);
        for (int f = sf + df, r = sr + dr; !(f == tf && r == tr); f += df, r += dr)
            if (node.squares[MakeSquare(f, r)])
                return false;
        return true;
    };
    uint8_t added = 0;
    for (int s = 0; s < 64; ++s) {
        if (s == m.to || node.squares[s] != mover)
            continue;
        const int f = FileOf(s), r = RankOf(s);
        const int adf = std::abs(f - tf), adr = std::abs(r - tr);
        bool could = false;
        switch (mover & KIND_MASK) {
        case KIND_PAWN:
            // Pawns can compete only for a capture, since pushes to one square come from a single
            // file. For a white capture on d5 the rival stands on c4 or e4, one rank behind.
            could = adf == 1 && r == tr + (IsWhitePiece(mover) ? -1 : 1) && before.squares[m.to] != 0;
            break;
        // Among whole numbers only 1 times 2 gives 2, so this is exactly the knight's jump.
        case KIND_KNIGHT: could = adf * adr == 2; break;
        default:
            // The straight-line test asks that exactly one of the two distances be zero, which
            // also rules out the target itself.
            could = (((mover & KIND_BISHOP) && adf == adr && adf != 0) ||
                        ((mover & KIND_ROOK) && (adf == 0) != (adr == 0))) &&
                clearBetween(f, r);
            break;
        }
        if (!could)
            continue;
        const bool pinned = IsWhitePiece(mover) ? IsWhiteMovePinned(before, static_cast<Square>(s), m.to)
                                                : IsBlackMovePinned(before, static_cast<Square>(s), m.to);
        // A square already in the list is not counted again, nor is one that Add turns down.
        if (!pinned && !rivals.Contains(static_cast<uint8_t>(s)) && rivals.Add(static_cast<uint8_t>(s)))
            ++added;
    }
    return added;
}

std::string LastMoveToShortText(const TChessboard& node)
{
    if (!node.parent)
        return {};
    const TMove& m = node.lastMove;
    const PieceCode mover = node.parent->squares[m.from];
    TSquareList rivals{};
    const uint8_t n = DisambiguateLastMove(node, rivals);
    std::string prefix;
    const char fromFile = static_cast<char>('a' + FileOf(m.from));
    const char fromRank = static_cast<char>('1' + RankOf(m.from));
    // One rival is told apart by the file if the files differ, otherwise by the rank. With knights
    // on b1 and f3 a move to d2 becomes "Nbd2"; with knights on f1 and f3 the one from f1 gives
    // "N1d2".
    if (n == 1)
        prefix = FileOf(rivals.squares[0]) == FileOf(m.from) ? std::string(1, fromRank) : std::string(1, fromFile);
    else if (n >= 2)
        prefix = {fromFile, fromRank};
    if (IsKing(mover) && std::abs(FileOf(m.to) - FileOf(m.from)) == 2)
        return FileOf(m.to) > FileOf(m.from) ? "0-0" : "0-0-0";
    std::string text;
    if (!IsPawn(mover))
        text += KindLetter(mover);
    text += prefix;
    const bool capture = node.parent->squares[m.to] != 0 || (IsPawn(mover) && FileOf(m.to) != FileOf(m.from));
    // A pawn without rivals shows its capture by the file letter alone, as in "ed5". With a rival
    // the prefix already holds that letter and the colon follows, "e:d5"; a knight gives "N:d5".
    if (capture)
        text += IsPawn(mover) && prefix.empty() ? std::string(1, fromFile) : std::string(":");
    else if (prefix.size() == 2)
        text += '-';
    text += static_cast<char>('a' + FileOf(m.to));
    text += static_cast<char>('1' + RankOf(m.to));
    if (m.Promotion())
        text += KindLetter(m.Promotion());
    return text;
}

std::string PrintMoveList(const TMove* moves, size_t count, bool oneLinePerMove, const uint8_t* squares)
{
    std::string text = oneLinePerMove ? "\n" : "";
    for (size_t i = 0; i < count; ++i) {
        // All moves are read against the same `squares`, so the list should hold alternatives from
        // one position, not a played sequence.
        text += std::to_string(i + 1) + ". " + MoveToText(moves[i], squares);
        if (oneLinePerMove)
            text += '\n';
    }
    return text;
}

namespace {

// The long-notation parser. `promotionKinds`: a promotion letter must name a kind a pawn may
// become; the checked parser leaves that to its own rule of the last rank.
TMove ParseLongNotation(const std::string& input, bool whiteSide, bool promotionKinds)
{
    std::string text = Trimmed(input);
    if (text.empty())
        throw ChessException("Empty string");
    // The home squares e1 and e8. Castling is returned as the king's move of two files, without
    // looking at any board.
    const Square king = whiteSide ? 4 : 60;
    if (text == "0-0")
        return MakeMove(king, static_cast<Square>(king + 2));
    if (text == "0-0-0")
        return MakeMove(king, static_cast<Square>(king - 2));
    TMove move{};
    // The five characters of a bare move leave no room for a promotion letter. A pawn becomes a
    // queen, rook, bishop or knight: a king or a pawn ("P", which the writer leaves out) is no
    // promotion.
    if (text.size() >= 6 && IsLetter(text.back())) {
        // The letter's kind goes into the flags and the letter is cut off, so "e7-e8Q" goes on as
        // the five characters "e7-e8". "Ng1-f3" ends in a digit and keeps all six.
        move.flags = MoveTextPieceKind(text.back());
        if (promotionKinds && !IsPromotionKind(move.flags))
            throw ChessException("Improper full description of move");
        text.pop_back();
    }
    if (text.size() != 5 && text.size() != 6)
        throw ChessException("Improper string length");
    // A leading character names the moving piece.
    if (text.size() == 6)
        MoveTextPieceKind(text[0]);
    // Now the core has five characters, with the files at 0 and 3 and the ranks at 1 and 4. The
    // separator at 2 is not checked.
    const std::string core = text.size() == 6 ? text.substr(1) : text;
    // Squares must be on the board: a file a-h and a rank 1-8.
    auto file = [](char c) { return std::toupper(static_cast<unsigned char>(c)) - 'A'; };
    // Files are accepted in either case. The digits 0 and 9 pass IsDigit but become ranks -1 and
    // 8, which IsOnBoard refuses.
    const int ff = file(core[0]), fr = core[1] - '1', tf = file(core[3]), tr = core[4] - '1';
    if (!IsLetter(core[0]) || !IsDigit(core[1]) || !IsLetter(core[3]) || !IsDigit(core[4]) || !IsOnBoard(ff, fr) ||
        !IsOnBoard(tf, tr))
        throw ChessException("Improper full description of move");
    move.from = MakeSquare(ff, fr);
    move.to = MakeSquare(tf, tr);
    return move;
}

}  // namespace

TMove ParseFullMove(const std::string& input, bool whiteSide) { return ParseLongNotation(input, whiteSide, true); }

void ThrowShortNotationNotSupported() { throw ChessException("Short notation not supported."); }

TMove ParseMoveText(TChessboard& board, const std::string& input)
{
    const std::string text = Trimmed(input);
    if (text.empty())
        throw ChessException("Empty string");
    if (text[0] == ':' || text[0] == 'x')
        throw ChessException("Improper move description");
    // In long notation a capture sign follows a rank digit, as in "Ng1:f3". Directly after a
    // letter, as in "N:f3", it belongs to the short form. Castling texts are exempt, being shorter
    // than five characters on the king side.
    if (text[0] != '0') {
        for (size_t i = 1; i < text.size(); ++i)
            if ((text[i] == ':' || text[i] == 'x') && IsLetter(text[i - 1]))
                ThrowShortNotationNotSupported();
        if (text.size() < 5)
            ThrowShortNotationNotSupported();
    }
    const bool white = board.IsWhiteToMove();
    // The false argument lets a king or pawn letter through here, so that the last-rank rule below
    // reports it as an illegal move.
    TMove move = ParseLongNotation(text, white, false);
    const uint8_t colour = white ? COLOUR_WHITE : COLOUR_BLACK;
    const bool castling = text[0] == '0';
    const PieceCode onFrom = board.squares[move.from];

    PieceCode expected;
    // Two leading letters mean a piece letter followed by a file, as in "Ng1-f3"; a single one is
    // already the file of a pawn move.
    if (castling)
        expected = white ? WHITE_KING : BLACK_KING;
    else if (text.size() > 3 && IsLetter(text[0]) && IsLetter(text[1]))
        expected = static_cast<PieceCode>(colour | MoveTextPieceKind(text[0]));
    else
        expected = white ? WHITE_PAWN : BLACK_PAWN;
    // The man on the from square must match the text exactly, and the target may not hold a man of
    // the mover's own colour.
    if (onFrom != expected || (board.squares[move.to] & colour))
        throw ChessException("Improper move description");

    const bool pawn = (onFrom & KIND_MASK) == KIND_PAWN;
    const int forward = white ? 8 : -8;
    if (!castling) {
        bool reaches = false;
        if (white) {
            uint8_t entries[kMaxReachEntries + 1];
            const uint8_t n = ListWhiteAttackers(board, FileOf(move.to), RankOf(move.to), entries);
            for (uint8_t i = 0; i < n; ++i)
                reaches |= entries[i] == move.from;
        } else {
            TFileRank pairs[kMaxReachEntries + 2];
            uint64_t count = 0;
            const uint8_t code = FindBlackAttackers(board, FileOf(move.to), RankOf(move.to), pairs, count);
            for (uint64_t i = 0; i < count; ++i)
                reaches |= MakeSquare(pairs[i].file, pairs[i].rank) == move.from;
            // The black king is matched separately from the listed pairs: it needs the returned
            // check code and must stand next to the target.
            reaches |=
                move.from == board.BlackKingSquare() && IsCheckCode(code) && KingDistance(move.from, move.to) <= 1;
        }
        // Pawn pushes attack nothing, so they are tested here on their own. For a white pawn on
        // e2, square 12, that allows 20 if empty, or 28 if both 20 and 28 are empty.
        if (!reaches) {
            const int startRank = white ? 1 : 6;
            const bool push = pawn && board.squares[move.to] == 0 &&
                (move.to == move.from + forward ||
                    (RankOf(move.from) == startRank && move.to == move.from + 2 * forward &&
                        board.squares[move.from + forward] == 0));
            if (!push)
                throw ChessException("Illegal move");
        }
        // A pawn changing file without taking a piece must take en passant.
        if (pawn && FileOf(move.to) != FileOf(move.from) &&
            !(board.squares[move.to] & (white ? COLOUR_BLACK : COLOUR_WHITE))) {
            // The square of the pawn to be taken, one step behind the target. For e5 to d6, 36 to
            // 43, it is 35, and Black's last move must have come from 35 + 16 = 51, which is d7.
            const Square passed = static_cast<Square>(move.to - forward);
            const bool enPassant = board.parent && board.lastMove.to == passed &&
                board.squares[passed] == (white ? BLACK_PAWN : WHITE_PAWN) &&
                board.lastMove.from == passed + 2 * forward;
            if (!enPassant)
                throw ChessException("Illegal move");
        }
        // A promotion letter only for a pawn reaching the last rank, and there one it may become.
        const bool lastRank = pawn && RankOf(move.to) == (white ? 7 : 0);
        // Letter and last rank must go together: a letter elsewhere is refused, and so is a pawn
        // reaching the last rank without one, as no queen is assumed.
        if (lastRank != (move.Promotion() != 0) || (lastRank && !IsPromotionKind(move.Promotion())))
            throw ChessException("Illegal move");
    } else {
        const int home = white ? 0 : 7;
        const bool kingSide = FileOf(move.to) == 6;
        const Square rook = MakeSquare(kingSide ? 7 : 0, home);
        const PieceCode rookCode = white ? WHITE_ROOK : BLACK_ROOK;
        // The squares between king and rook must be empty too: castling never jumps a piece.
        bool between = true;
        // Files f and g on the king side, b to d on the queen side; the b-file counts although the
        // king does not cross it, because the rook does.
        for (int f = kingSide ? 5 : 1; f <= (kingSide ? 6 : 3); ++f)
            between &= board.squares[MakeSquare(f, home)] == 0;
        // The king may not castle out of check or across an attacked square, so both its home
        // square and the one it passes are tested.
        if (board.squares[rook] != rookCode || !between || !HasCastlingRight(board, move.from, rook) ||
            IsSquareAttackedByEnemyOf(board, white, 4, home) ||
            IsSquareAttackedByEnemyOf(board, white, kingSide ? 5 : 3, home))
            throw ChessException("Illegal move");
    }

    // The next node slot is used only with half-moves left and analysis data present; otherwise
    // the answer rests on the tests above. The trial plays its own copy of the move, so the
    // returned one stays as parsed.
    if (board.halfMovesLeft > 0 && board.analysisData) {
        TChessboard& child = NextNodeSlot(board);
        TMove trial = move;
        const uint8_t made = white ? MakeWhiteMove(child, trial) : MakeBlackMove(child, trial);
        if (made == kMoveRefused)
            throw ChessException("Illegal move");
    }
    move.score = 0;
    return move;
}

// Uses the same letters as the move parsers but throws std::runtime_error for an unknown one, so
// callers must be ready for that type.
uint8_t PieceFromLetter(char letter)
{
    const uint8_t kind = KindOfLetter(letter);
    if (kind == 0)
        throw std::runtime_error(UnknownLetterText(letter));
    return kind;
}
