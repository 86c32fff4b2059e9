#include "solve/move_sequences.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include "board/attacks.h"
#include "board/directions.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "board/position_state.h"
#include "problems/problem_texts.h"
#include "problems/redo_moves_hook.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr const char* kFindPosFromError = "Error in FindPosFrom()";
constexpr const char* kImproperShortMove = "Improper move description";
// Leading blank and separator characters of the move texts.
constexpr char kBlank = ' ';
constexpr char kTab = '\t';

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The square named by a file letter a-h and a rank digit 1-8; kNoSquare for anything else.
Square SquareOfText(char file, char rank)
{
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8')
        return kNoSquare;
    return MakeSquare(file - 'a', rank - '1');
}

// `from` and `to` share a rank, file or diagonal.
bool AreAligned(Square from, Square to)
{
    const int df = FileOf(to) - FileOf(from), dr = RankOf(to) - RankOf(from);
    return (df == 0) != (dr == 0) || (df != 0 && std::abs(df) == std::abs(dr));
}

// Every square strictly between two aligned squares is empty.
bool IsPathClear(const TChessboard& board, Square from, Square to)
{
    const int stepFile = (FileOf(to) > FileOf(from)) - (FileOf(to) < FileOf(from));
    const int stepRank = (RankOf(to) > RankOf(from)) - (RankOf(to) < RankOf(from));
    int f = FileOf(from) + stepFile, r = RankOf(from) + stepRank;
    for (; f != FileOf(to) || r != RankOf(to); f += stepFile, r += stepRank)
        if (board.squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

std::string_view WithoutLeadingBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == kBlank)
        text.remove_prefix(1);
    return text;
}

// The candidates of FindPosFrom, each square once.
class TCandidates {
public:
    void Add(int square)
    {
        if (!m_abSeen[square]) {
            m_abSeen[square] = true;
            ++m_nCount;
            m_ucLast = static_cast<Square>(square);
        }
    }
    // The one candidate; throws for none or several.
    Square Only() const
    {
        if (m_nCount != 1)
            throw std::runtime_error(kFindPosFromError);
        return m_ucLast;
    }

private:
    bool m_abSeen[64] = {};
    int m_nCount = 0;
    Square m_ucLast = kNoSquare;
};

// The pawns of `code` one rank behind `target` on the files beside it: the pawns that capture on it.
void AddPawnCaptures(const TChessboard& node, PieceCode code, Square target, TCandidates& candidates)
{
    const int f = FileOf(target);
    const int r = RankOf(target) + (IsWhitePiece(code) ? -1 : 1);
    if (r < 0 || r > 7)
        return;
    for (const int pf : {f - 1, f + 1})
        if (pf >= 0 && pf < 8 && node.squares[MakeSquare(pf, r)] == code)
            candidates.Add(MakeSquare(pf, r));
}

// The pawn moves onto `target`; a short-notation en-passant capture is recognised when the enemy
// pawn's double step could just have been played onto the square behind the target, which
// `doubleStep` then receives.
void AddPawnMoves(const TChessboard& node, bool white, Square target, TCandidates& candidates, TMove& doubleStep)
{
    const PieceCode pawn = white ? WHITE_PAWN : BLACK_PAWN;
    if (node.squares[target] != 0) {
        AddPawnCaptures(node, pawn, target, candidates);
        return;
    }
    const int back = white ? -8 : 8;  // towards the pawn's own side
    const int r = RankOf(target);
    const int behind = target + back;
    if (behind < 0 || behind >= 64)
        return;
    if (node.squares[behind] == pawn) {
        candidates.Add(behind);
        return;
    }
    if (r == (white ? 3 : 4)) {
        // A double step: the square passed empty and the pawn on its home rank.
        const int home = behind + back;
        if (node.squares[behind] != 0 || node.squares[home] != pawn)
            throw std::runtime_error(kFindPosFromError);
        candidates.Add(home);
        return;
    }
    const PieceCode enemyPawn = white ? BLACK_PAWN : WHITE_PAWN;
    if (r == (white ? 5 : 2) && node.squares[behind] == enemyPawn && node.parent) {
        // The enemy pawn came from the square beyond the target, which must be empty now.
        const int start = target - back;
        if (node.squares[start] != 0)
            throw std::runtime_error(kFindPosFromError);
        doubleStep = MakeMove(static_cast<Square>(start), static_cast<Square>(behind));
        AddPawnCaptures(node, pawn, target, candidates);
    }
}

// For each direction, the first man met from the target when it is `code`.
void AddLineMoves(const TChessboard& node, PieceCode code, Square target, const int (&directions)[4][2],
    TCandidates& candidates)
{
    for (const auto& d : directions) {
        int f = FileOf(target) + d[0], r = RankOf(target) + d[1];
        while (IsOnBoard(f, r) && node.squares[MakeSquare(f, r)] == 0) {
            f += d[0];
            r += d[1];
        }
        if (IsOnBoard(f, r) && node.squares[MakeSquare(f, r)] == code)
            candidates.Add(MakeSquare(f, r));
    }
}

}  // namespace

Square FindPosFrom(TChessboard& node, uint8_t piece, Square target)
{
    if (target >= 64)
        throw std::runtime_error(kFindPosFromError);
    PieceCode code = piece;
    if ((code & (COLOUR_WHITE | COLOUR_BLACK)) == 0)
        code |= node.IsWhiteToMove() ? COLOUR_WHITE : COLOUR_BLACK;
    const bool white = IsWhitePiece(code);
    TCandidates candidates;
    TMove doubleStep{};
    switch (code & KIND_MASK) {
    case KIND_KING: {
        const Square king = white ? node.WhiteKingSquare() : node.BlackKingSquare();
        if (king >= 64)
            throw std::runtime_error(kFindPosFromError);
        return king;
    }
    case KIND_PAWN: AddPawnMoves(node, white, target, candidates, doubleStep); break;
    case KIND_BISHOP: AddLineMoves(node, code, target, kBishopDirections, candidates); break;
    case KIND_ROOK: AddLineMoves(node, code, target, kRookDirections, candidates); break;
    case KIND_QUEEN:
        AddLineMoves(node, code, target, kBishopDirections, candidates);
        AddLineMoves(node, code, target, kRookDirections, candidates);
        break;
    case KIND_KNIGHT:
        for (const auto& step : kKnightSteps) {
            const int f = FileOf(target) + step[0], r = RankOf(target) + step[1];
            if (IsOnBoard(f, r) && node.squares[MakeSquare(f, r)] == code)
                candidates.Add(MakeSquare(f, r));
        }
        break;
    default: throw std::runtime_error(kFindPosFromError);
    }
    const Square from = candidates.Only();
    // The capture en passant needs the enemy's double step as the node's last move; it is written
    // only once the capturing pawn is known.
    if (doubleStep.from != doubleStep.to)
        node.lastMove = doubleStep;
    return from;
}

bool ShortToLongNotation(TChessboard& node, std::string& out, std::string_view token)
{
    if (token.find('-') != std::string_view::npos)
        return false;
    if (const size_t colon = token.find(':'); colon != std::string_view::npos && colon != 1)
        return false;
    // The piece kind and target of the short form.
    const std::string_view text = WithoutLeadingBlanks(token);
    const bool pawnMove = text.size() == 2;
    uint8_t kind = KIND_PAWN;
    if (!pawnMove) {
        if (text.empty())
            throw std::runtime_error(kImproperShortMove);
        kind = PieceFromLetter(text[0]);
    }
    // From the end: blanks, check and capture marks, then promotion letters; the leftmost of
    // those counts.
    size_t end = text.size();
    while (end > 0 && text[end - 1] == kBlank)
        --end;
    while (end > 0 && (text[end - 1] == '#' || text[end - 1] == '+' || text[end - 1] == 'x'))
        --end;
    size_t promotion = end;
    while (promotion > 0 && std::string_view("QRBN").find(text[promotion - 1]) != std::string_view::npos)
        --promotion;
    // The target's two characters follow the piece letter, if there is one.
    const size_t first = pawnMove ? 0 : 1;
    if (promotion < first + 2)
        throw std::runtime_error(kImproperShortMove);
    const Square target = SquareOfText(text[promotion - 2], text[promotion - 1]);
    if (target == kNoSquare)
        throw std::runtime_error(kImproperShortMove);
    // Find the piece that moves.
    const Square from = FindPosFrom(node, kind, target);
    // Write the long form.
    std::string written = pawnMove ? std::string() : std::string(1, text[0]);
    written += SquareText(from) + "-" + SquareText(target);
    if (promotion < end)
        written += text[promotion];
    out = written;
    return true;
}

TChessboard* MakeMoveFromText(TChessboard& node, std::string_view token)
{
    try {
        // The long form; a free node slot.
        std::string longForm;
        std::string_view text = ShortToLongNotation(node, longForm, token) ? std::string_view(longForm) : token;
        if (node.halfMovesLeft == 0 || node.halfMovesLeft >= kNodeStackSize)
            return nullptr;
        text = WithoutLeadingBlanks(text);
        const bool white = node.IsWhiteToMove();
        const uint8_t colour = white ? COLOUR_WHITE : COLOUR_BLACK;
        TMove move{};
        if (!text.empty() && text[0] == '0') {
            // Castling.
            const Square king = white ? MakeSquare(4, 0) : MakeSquare(4, 7);
            if (text == "0-0")
                move = MakeMove(king, static_cast<Square>(king + 2));
            else if (text == "0-0-0")
                move = MakeMove(king, static_cast<Square>(king - 2));
            else
                return nullptr;
        } else {
            // A piece letter, the from square, one separator and the to square.
            constexpr size_t kSquaresLength = 5;
            if (text.size() < kSquaresLength)
                return nullptr;
            const bool pieceLetter = IsAsciiLetter(text[1]);
            const uint8_t kind = pieceLetter ? PieceFromLetter(text[0]) : KIND_PAWN;
            const size_t at = pieceLetter ? 1 : 0;
            if (text.size() < at + kSquaresLength)
                return nullptr;
            move.from = SquareOfText(text[at], text[at + 1]);
            move.to = SquareOfText(text[at + 3], text[at + 4]);
            if (move.from == kNoSquare || move.to == kNoSquare)
                return nullptr;
            // The mover must be the side's piece of that kind.
            const PieceCode mover = node.squares[move.from];
            if ((mover & KIND_MASK) != kind || !(mover & colour) || (node.squares[move.to] & colour))
                return nullptr;
            if (AreAligned(move.from, move.to) && !IsPathClear(node, move.from, move.to))
                return nullptr;
            // A letter right behind the target is a promotion, and only a pawn reaching the last
            // rank has one; anything else behind the move is ignored.
            const size_t behind = at + kSquaresLength;
            const bool letter = behind < text.size() && IsAsciiLetter(text[behind]);
            const bool lastRank = kind == KIND_PAWN && RankOf(move.to) == (white ? 7 : 0);
            if (lastRank != letter)
                return nullptr;
            if (lastRank)
                move.flags = PieceFromLetter(text[behind]);
        }
        // Only a move the generators give may go to the make-move routines: a rook stepping
        // diagonally, a pawn running three squares or a promotion to a king never passes.
        if (!IsGeneratedMove(node, move))
            return nullptr;
        // Make the move.
        TChessboard& child = NextNodeSlot(node);
        TMove played = move;
        const uint8_t made = white ? MakeWhiteMove(child, played) : MakeBlackMove(child, played);
        if (made != kMoveMade)
            return nullptr;
        // Tell the redo list.
        NotifyRedoMoves(move, -1);
        return &child;
    } catch (const std::exception&) {
        // An unknown letter, no single piece found, or no memory: the text is no move.
        return nullptr;
    }
}

TChessboard* ParseMoveSequence(TChessboard& node, std::string_view text)
{
    // An empty text gives nothing.
    if (text.empty())
        return nullptr;
    TChessboard* current = &node;
    int expected = 1;
    size_t i = 0;
    auto skipBlanks = [&]() {
        while (i < text.size() && (text[i] == kBlank || text[i] == kTab))
            ++i;
    };
    for (;;) {
        // The end of the text.
        skipBlanks();
        if (i == text.size())
            return current;
        // Skip the move number.
        const std::string number = std::to_string(expected) + ".";
        if (text.substr(i).starts_with(number)) {
            i += number.size();
            skipBlanks();
        }
        // Only a blank ends a token.
        const size_t end = std::min(text.find(kBlank, i), text.size());
        const std::string_view token = text.substr(i, end - i);
        if (token.size() > kMaxMoveTokenLength)
            return nullptr;
        // Make the move.
        current = MakeMoveFromText(*current, token);
        if (!current)
            return nullptr;
        if (current->IsWhiteToMove())
            ++expected;
        // The last move ends the sequence.
        if (end == text.size())
            return current;
        i = end;
    }
}

bool IsPlausibleVariantMove(const TChessboard& node, const TVariantMove& variant)
{
    const Square from = variant.move.from, to = variant.move.to;
    // Squares on the board.
    if (from >= 64 || to >= 64)
        return false;
    // The text comes from a problem file: an empty one names no man.
    const std::string& text = variant.text;
    if (text.empty())
        return false;
    const char second = text.size() > 1 ? text[1] : '\0';
    uint8_t kind = KIND_PAWN;
    if (IsAsciiLetter(second) || second == '-') {
        if (text[0] == '0') {
            kind = KIND_KING;
        } else {
            try {
                kind = PieceFromLetter(text[0]);
            } catch (const std::exception&) {
                return false;
            }
        }
    }
    // The side's man on the from square.
    const bool white = node.IsWhiteToMove();
    const uint8_t colour = white ? COLOUR_WHITE : COLOUR_BLACK;
    const PieceCode mover = node.squares[from];
    if (!(mover & colour) || (node.squares[to] & colour))
        return false;
    if ((mover & KIND_MASK) != KIND_KING &&
        (white ? IsWhiteMovePinned(node, from, to) : IsBlackMovePinned(node, from, to)))
        return false;
    // A bishop or rook letter also stands for a queen.
    if ((mover & kind) != kind)
        return false;
    // A knight jumps; others need a clear line.
    if (kind == KIND_KNIGHT)
        return true;
    return AreAligned(from, to) && IsPathClear(node, from, to);
}
