#include "heuristics/position/ffm_candidate_adders.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/directions.h"
#include "board/evasions.h"
#include "board/make_move.h"
#include "board/position_tests.h"
#include "board/reach.h"
#include "board/setup.h"
#include "heuristics/position/white_pawn_step_tests.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr int kPromotionRank = 7;
constexpr int kSeventhRank = 6;
constexpr int kSixthRank = 5;

// The pawn steps from (file, rank) one rank up: the push when the square is empty, then the
// captures toward the a-file and the h-file of black men other than the king. Calls
// visit(toFile) in that order until it answers true; answers whether it did.
template <typename Visit>
bool ForEachPawnStep(const TChessboard& node, int file, int rank, bool pushes, Visit&& visit)
{
    if (pushes && node.squares[MakeSquare(file, rank + 1)] == 0 && visit(file))
        return true;
    for (const int f : {file - 1, file + 1})
        if (f >= 0 && f < 8 && IsBlackMan(node.squares[MakeSquare(f, rank + 1)]) && visit(f))
            return true;
    return false;
}

// White in check by one piece: the promotion onto `target` takes the checker, or interposes on
// the eighth rank between the checker and the white king.
bool AnswersCheck(const TChessboard& node, Square target)
{
    const uint8_t checker = node.whiteKingCheck;
    if (!IsCheckCode(checker))
        return true;
    if (target == checker)
        return true;
    if (RankOf(checker) != kPromotionRank || node.whiteKingRank != kPromotionRank)
        return false;
    const int t = FileOf(target), c = FileOf(checker), k = node.whiteKingFile;
    return (c < t && t < k) || (k < t && t < c);
}

}  // namespace

uint8_t AppendCandidateIfAbsent(uint8_t count, TMove* moves, const TMove& move)
{
    if (IsMoveListed(moves, count, move))
        return count;
    if (count >= kMaxMoves)
        throw ChessException("move list overflow");
    moves[count] = move;
    moves[count].score = 0;
    return static_cast<uint8_t>(count + 1);
}

bool HasBlackQueenFewerThanThreeMoves(const TChessboard& node, Square square)
{
    if (node.squares[square] != BLACK_QUEEN)
        return false;
    // The eight rays of a queen are the king's steps, walked on.
    int moves = 0;
    for (const auto& ray : kKingSteps) {
        for (int f = FileOf(square) + ray[0], r = RankOf(square) + ray[1]; IsOnBoard(f, r); f += ray[0], r += ray[1]) {
            const PieceCode c = node.squares[MakeSquare(f, r)];
            if (c == 0) {
                ++moves;
                continue;
            }
            moves += IsWhitePiece(c) ? 1 : 0;
            break;
        }
    }
    return moves <= 2;
}

uint8_t AddWhitePromotionMoves(TChessboard& node, uint8_t count, TMove* moves)
{
    if (node.whiteKingCheck == kDoubleCheck)
        return count;
    for (int file = 0; file < 8; ++file) {
        const Square pawn = MakeSquare(file, kSeventhRank);
        if (node.squares[pawn] != WHITE_PAWN)
            continue;
        ForEachPawnStep(node, file, kSeventhRank, true, [&](int toFile) {
            const Square target = MakeSquare(toFile, kPromotionRank);
            if (IsWhiteMovePinned(node, pawn, target) || !AnswersCheck(node, target))
                return false;
            uint8_t takers[kMaxReachEntries];
            const uint8_t n = CollectBlackPiecesReaching(node, toFile, kPromotionRank, takers);
            for (uint8_t i = 0; i < n; ++i)
                if (HasBlackQueenFewerThanThreeMoves(node, takers[i] & ReachSquareMask))
                    return false;
            count = AppendCandidateIfAbsent(count, moves, MakeMove(pawn, target, KIND_QUEEN));
            return false;
        });
    }
    return count;
}

namespace {

// Black can take a white piece standing on (file, rank): the king next to it with White not
// covering it, or another black piece that reaches it.
bool CanBlackTakeOn(const TChessboard& node, int file, int rank)
{
    if (KingDistance(file, rank, node.blackKingFile, node.blackKingRank) <= 1 &&
        !IsSquareAttackedByWhite(node, file, rank))
        return true;
    uint8_t found[1];
    return FindBlackPieceReaching(node, file, rank, found);
}

// Collects the squares of White's line pieces: rooks, then bishops, then queens; from the kept
// officer squares while they are valid.
uint8_t WhiteLinePieceSquares(const TChessboard& node, Square* out)
{
    uint8_t n = 0;
    if (node.officerSquaresKept) {
        for (int i = 0; i < node.whiteRookCount && i < 2; ++i)
            out[n++] = node.whiteRookSquares[i];
        for (int i = 0; i < node.whiteBishopCount && i < 2; ++i)
            out[n++] = node.whiteBishopSquares[i];
        if (node.whiteQueenCount > 0)
            out[n++] = node.whiteQueenSquare;
        return n;
    }
    for (const PieceCode code : {WHITE_ROOK, WHITE_BISHOP, WHITE_QUEEN})
        for (int s = 0; s < 64; ++s)
            if (node.squares[s] == code)
                out[n++] = static_cast<Square>(s);
    return n;
}

}  // namespace

uint8_t AddBatterySliderMoves(TChessboard& node, uint8_t count, TMove* moves)
{
    if (IsCheckCode(node.whiteKingCheck))
        return count;
    Square pieces[64];
    const uint8_t n = WhiteLinePieceSquares(node, pieces);
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    for (uint8_t i = 0; i < n; ++i) {
        const Square s = pieces[i];
        const PieceCode code = node.squares[s];
        const int sf = FileOf(s), sr = RankOf(s);
        const int df = kf - sf, dr = kr - sr;
        const bool straight = (df == 0) != (dr == 0);
        const bool diagonal = df != 0 && std::abs(df) == std::abs(dr);
        if (!((straight && IsWhiteOrthogonalPiece(code)) || (diagonal && IsWhiteDiagonalPiece(code))))
            continue;
        // Exactly one piece, a white one, between the line piece and the king.
        const int uf = Sign(df), ur = Sign(dr);
        int frontFile = -1, frontRank = -1, between = 0;
        for (int f = sf + uf, r = sr + ur; f != kf || r != kr; f += uf, r += ur) {
            if (node.squares[MakeSquare(f, r)] == 0)
                continue;
            if (++between == 1)
                frontFile = f, frontRank = r;
        }
        if (between != 1 || !IsWhitePiece(node.squares[MakeSquare(frontFile, frontRank)]))
            continue;
        // Black can take the line piece where it stands.
        if (!CanBlackTakeOn(node, sf, sr))
            continue;
        // Back along the line behind the front piece, over the line piece's own square.
        for (int f = frontFile - uf, r = frontRank - ur; IsOnBoard(f, r); f -= uf, r -= ur) {
            const Square t = MakeSquare(f, r);
            if (t == s)
                continue;
            if (node.squares[t] != 0)
                break;
            if (!CanBlackTakeOn(node, f, r))
                count = AppendCandidateIfAbsent(count, moves, MakeMove(s, t));
        }
    }
    return count;
}

uint8_t AddCheckOrPromotionEvasions(TChessboard& node, uint8_t count, TMove* moves)
{
    // Two plies are made: the evasion and Black's pass.
    if (node.halfMovesLeft < 2 || node.halfMovesLeft > kMaxHalfMoves || !node.analysisData)
        return count;
    TMove evasions[kMaxMoves];
    const uint8_t n = GenerateWhiteCheckEvasions(node, evasions);
    const uint8_t held = count;
    for (uint8_t i = 0; i < n; ++i) {
        if (IsMoveListed(moves, held, evasions[i]))
            continue;
        TChessboard& child = NextNodeSlot(node);
        TMove evasion = evasions[i];
        if (MakeWhiteMove(child, evasion) == kMoveRefused)
            continue;
        if (IsCheckCode(child.blackKingCheck)) {
            count = AppendCandidateIfAbsent(count, moves, evasions[i]);
            continue;
        }
        TChessboard& passed = NextNodeSlot(child);
        if (!MakeBlackNullMove(passed))
            continue;
        bool threat = false;
        for (int file = 0; file < 8 && !threat; ++file) {
            if (passed.squares[MakeSquare(file, kSeventhRank)] != WHITE_PAWN)
                continue;
            threat = ForEachPawnStep(passed, file, kSeventhRank, true, [&](int toFile) {
                return CheckWhitePawnPromotionCheckSafe(passed, file, kSeventhRank, toFile, kPromotionRank);
            });
        }
        if (threat)
            count = AppendCandidateIfAbsent(count, moves, evasions[i]);
    }
    return count;
}

namespace {

// The promotion of the pawn standing on L onto P = (toFile, 7) threatens a safe check. The pawn
// is already lifted from its square, and a piece it took on L too.
bool IsPromotionCheckThreat(TChessboard& node, int toFile)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int df = kf - toFile, dr = kr - kPromotionRank;
    if (!(dr == 0 || df == 0 || std::abs(df) == std::abs(dr)))
        return false;
    if (!IsPathBetweenEmpty(node, toFile, kPromotionRank, kf, kr))
        return false;
    uint8_t found[1];
    if (FindBlackPieceReaching(node, toFile, kPromotionRank, found))
        return false;
    return KingDistance(toFile, kPromotionRank, kf, kr) > 1 ||
        FindWhitePieceOrKingReachingMarkPinned(node, toFile, kPromotionRank, found);
}

// The first move of the pawn on (file, 5) onto (toFile, 6) qualifies (the pin is already judged).
bool ThreatensPromotionCheck(TChessboard& node, int file, int toFile)
{
    const Square from = MakeSquare(file, kSixthRank), landing = MakeSquare(toFile, kSeventhRank);
    TLiftedPiece pawn{};
    LiftPieceScoped(pawn, node, from);
    bool qualifies = false;
    uint8_t found[1];
    // L safe from black men, and covered by White when the black king stands next to it.
    if (!FindBlackPieceReaching(node, toFile, kSeventhRank, found) &&
        (KingDistance(toFile, kSeventhRank, node.blackKingFile, node.blackKingRank) > 1 ||
            FindWhitePieceOrKingReachingMarkPinned(node, toFile, kSeventhRank, found))) {
        TLiftedPiece taken{};
        LiftPieceScoped(taken, node, landing);
        // The promotions from L: the push, then the captures; the first threat decides.
        qualifies =
            ForEachPawnStep(node, toFile, kSeventhRank, true, [&](int p) { return IsPromotionCheckThreat(node, p); });
        if (taken.code != 0)
            PutPiece(node, landing, taken.code);
    }
    PutPiece(node, from, WHITE_PAWN);
    return qualifies;
}

}  // namespace

uint8_t AddPawnAdvancesThreateningPromotionCheck(TChessboard& node, uint8_t count, TMove* moves)
{
    const bool inCheck = IsCheckCode(node.whiteKingCheck);
    for (int file = 0; file < 8; ++file) {
        const Square from = MakeSquare(file, kSixthRank);
        if (node.squares[from] != WHITE_PAWN)
            continue;
        // Every first move is tried, also after one was appended.
        ForEachPawnStep(node, file, kSixthRank, !inCheck, [&](int toFile) {
            const Square landing = MakeSquare(toFile, kSeventhRank);
            if (inCheck && landing != node.whiteKingCheck)
                return false;
            if (!IsWhiteMovePinned(node, from, landing) && ThreatensPromotionCheck(node, file, toFile))
                count = AppendCandidateIfAbsent(count, moves, MakeMove(from, landing));
            return false;
        });
    }
    return count;
}
