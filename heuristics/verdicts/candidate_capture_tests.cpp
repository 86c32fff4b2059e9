/*
 * Answers two questions about White's forcing play: whether one given piece can win a black
 * officer without loss, and whether a run of checks ends in one Black cannot meet. The first picks
 * a test by piece type; line pieces and knights share one rule on exchange value and defenders,
 * while king and pawn have their own. The second makes each check and its single reply in node
 * slots and calls itself on the resulting position, so it goes depth first and stops at the first
 * chain that works.
 */
#include "heuristics/verdicts/candidate_capture_tests.h"

#include "board/attacks.h"
#include "board/checks.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "board/repetition.h"
#include "heuristics/heuristic_flags.h"
#include "search/probes/black_reply_predicates.h"

namespace {

constexpr int kKingSteps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
constexpr int kKnightJumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr int kDiagonals[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int kStraights[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// The capture of the figure on `target` by `capturer` loses nothing.
bool IsCaptureFree(const TChessboard& node, PieceCode capturer, Square target)
{
    // King and pawn captures never come through here, so under this flag just the bishop, queen
    // and knight are turned away.
    if ((node.heuristics & SH_SWEEPINGWHITEROOK) && capturer != WHITE_ROOK)
        return false;
    // Winning the dearer piece pays even if the capturer is then lost, so defenders matter only
    // for an equal or cheaper target.
    if (PieceValue(node.squares[target]) > PieceValue(capturer))
        return true;
    uint8_t defender = 0;
    const int tf = FileOf(target), tr = RankOf(target);
    // The piece search is paired with a distance test because an adjacent black king also defends
    // the target.
    return !FindBlackPieceReaching(node, tf, tr, &defender) &&
        KingDistance(tf, tr, node.blackKingFile, node.blackKingRank) > 1;
}

// The king, lifted, takes a figure next to it that Black does not defend.
bool CanKingCaptureFreely(TChessboard& node, Square square)
{
    // Without the lift the king would shield squares behind it: with a black rook on file 0 and
    // the king on file 4 of one rank, a figure on file 5 would look undefended. The loop breaks
    // instead of returning early so that the king is always put back.
    node.squares[square] = 0;
    bool free = false;
    for (const auto& step : kKingSteps) {
        const int f = FileOf(square) + step[0], r = RankOf(square) + step[1];
        if (IsOnBoard(f, r) && IsBlackOfficer(node.squares[MakeSquare(f, r)]) && !IsSquareAttackedByBlack(node, f, r)) {
            free = true;
            break;
        }
    }
    node.squares[square] = WHITE_KING;
    return free;
}

bool CanPawnCaptureFreely(const TChessboard& node, Square square)
{
    const int f = FileOf(square), r = RankOf(square) + 1;
    if (r > 7)
        return false;
    // No value or defender test is needed, because a pawn gives up less than any officer it takes.
    for (const int tf : {f - 1, f + 1}) {
        if (tf < 0 || tf > 7)
            continue;
        const Square target = MakeSquare(tf, r);
        if (IsBlackOfficer(node.squares[target]) && !IsWhiteMovePinned(node, square, target))
            return true;
    }
    return false;
}

template <size_t N>
bool CanLinePieceCaptureFreely(const TChessboard& node, Square square, const int (&lines)[N][2])
{
    const PieceCode capturer = node.squares[square];
    for (const auto& line : lines) {
        // One pin test on the first square covers the whole line, since every further square lies
        // in the same direction from the piece.
        int f = FileOf(square) + line[0], r = RankOf(square) + line[1];
        // A pinned piece keeps to its pin line.
        if (!IsOnBoard(f, r) || IsWhiteMovePinned(node, square, MakeSquare(f, r)))
            continue;
        // The walk ends on the first man or off the board. A rook on file 0 with a knight on file
        // 3 of its rank passes files 1 and 2 and tests file 3.
        while (IsOnBoard(f, r) && node.squares[MakeSquare(f, r)] == 0) {
            f += line[0];
            r += line[1];
        }
        if (!IsOnBoard(f, r))
            continue;
        const Square target = MakeSquare(f, r);
        if (IsBlackOfficer(node.squares[target]) && IsCaptureFree(node, capturer, target))
            return true;
    }
    return false;
}

bool CanKnightCaptureFreely(const TChessboard& node, Square square)
{
    for (const auto& jump : kKnightJumps) {
        const int f = FileOf(square) + jump[0], r = RankOf(square) + jump[1];
        if (!IsOnBoard(f, r))
            continue;
        const Square target = MakeSquare(f, r);
        if (IsBlackOfficer(node.squares[target]) && IsCaptureFree(node, WHITE_KNIGHT, target))
            return true;
    }
    return false;
}

// The check made on `child` cannot be taken back cheaply: a double check, or a single checker
// that neither the black king (when White guards it) nor another black piece can take.
bool IsCheckSafe(const TChessboard& child)
{
    // A double check is no single square, so it must be answered before the code is split into
    // file and rank.
    const uint8_t checker = child.blackKingCheck;
    if (checker == kDoubleCheck)
        return true;
    const int cf = FileOf(checker), cr = RankOf(checker);
    // A checker next to the king survives this test only if White covers its square; a distant one
    // goes straight on to the search for other takers.
    if (KingDistance(cf, cr, child.blackKingFile, child.blackKingRank) <= 1 && !IsSquareAttackedByWhite(child, cf, cr))
        return false;
    uint8_t taker = 0;
    return !FindBlackPieceReaching(child, cf, cr, &taker);
}

}  // namespace

bool CanWhitePieceCaptureFreely(TChessboard& node, Square square)
{
    switch (node.squares[square]) {
    case WHITE_KING: return CanKingCaptureFreely(node, square);
    case WHITE_PAWN: return CanPawnCaptureFreely(node, square);
    case WHITE_BISHOP: return CanLinePieceCaptureFreely(node, square, kDiagonals);
    case WHITE_ROOK: return CanLinePieceCaptureFreely(node, square, kStraights);
    case WHITE_QUEEN: return CanLinePieceCaptureFreely(node, square, kKingSteps);
    case WHITE_KNIGHT: return CanKnightCaptureFreely(node, square);
    default: return false;
    }
}

bool HasSafeCheckChainToMate(TChessboard& node, Square avoid)
{
    // A check, a reply and another check need more than one half-move.
    if (node.halfMovesLeft <= 1)
        return false;
    TMove checks[kMaxMoves];
    const uint8_t count = GenerateWhiteCheckingMoves(node, checks);
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, checks[i]) == kMoveRefused || !IsCheckSafe(child))
            continue;
        TMove reply{};
        const uint8_t escapes = FindSingleBlackEscapeAvoiding(child, reply, avoid);
        // No counted escape ends the chain with success. Several escapes drop this check, because
        // the chain follows just one forced reply.
        if (escapes == kNoEscape)
            return true;
        if (escapes != kSingleEscape)
            continue;
        TChessboard& grandchild = NextNodeSlot(child);
        // A reply with any result other than a plainly made move ends this line, and so does a
        // repeated position, which would let the chain run in circles.
        if (MakeBlackMove(grandchild, reply) != kMoveMade || RepeatsEarlierPosition(grandchild))
            continue;
        if (HasSafeCheckChainToMate(grandchild, avoid))
            return true;
    }
    return false;
}
