/*
 * Each candidate goes through PrepareRootCandidate, which returns an answer count and fills a
 * record. That count is then raised or lowered by board features measured on the root and on the
 * child position, and joined with a loss penalty to give the key in the score table. The helpers
 * above the main loop are plain board scans that change nothing. An answer of -1 skips the
 * adjustments that need the child, and such a move is still filed by score but not by answers.
 */
#include "solve/root_candidate_scoring.h"

#include <cstdlib>

#include "board/reach.h"
#include "heuristics/ordering/candidate_evaluation.h"
#include "heuristics/ordering/preliminary_indications.h"
#include "heuristics/position/piece_lists.h"
#include "problems/chess_problem.h"
#include "problems/sort_indications.h"

namespace {

// Room for the reach searches' square lists.
constexpr int kReachRoom = 64;
// The order matters: the first four entries are the rank and file steps, which
// CountRookLineSquares walks alone, and each even entry is followed by its opposite, which
// IsCrossedByBlackLines relies on.
constexpr int kDirections[8][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};

// The rook-line squares, and for a queen also the diagonal moves, of the piece on `square`.
int LineSquares(const TChessboard& board, Square square, bool queen)
{
    return CountRookLineSquares(board, square) + (queen ? CountWhiteDiagonalMoves(board, square) : 0);
}

}  // namespace

// With n = 4 and penalty 25 the score is 29, or 29 / 5 = 5 for a risky move. A risky move without
// penalty scores 0 for any n from -1 to 4, so these share one key.
int RootCandidateScore(int n, int penalty, bool risk) { return risk ? (penalty + n) / 5 : penalty + n; }

// Squares off the board are skipped, so a king in the corner leaves 8 squares to test instead of
// 24. A piece that reaches several of them adds one for each.
uint8_t CountReachNearBlackKing(const TChessboard& node, bool white)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    uint8_t found[kReachRoom];
    int sum = 0;
    for (int f = kf - 2; f <= kf + 2; ++f)
        for (int r = kr - 2; r <= kr + 2; ++r) {
            if (!IsOnBoard(f, r) || (f == kf && r == kr))
                continue;
            sum +=
                white ? CollectWhitePiecesReaching(node, f, r, found) : CollectBlackPiecesReaching(node, f, r, found);
        }
    return static_cast<uint8_t>(sum);
}

// The piece on the start square itself is not looked at. On an otherwise empty board the result is
// 14 from any square.
int CountRookLineSquares(const TChessboard& node, Square square)
{
    int count = 0;
    for (int d = 0; d < 4; ++d) {
        for (int f = FileOf(square) + kDirections[d][0], r = RankOf(square) + kDirections[d][1]; IsOnBoard(f, r);
             f += kDirections[d][0], r += kDirections[d][1]) {
            const PieceCode c = node.squares[MakeSquare(f, r)];
            if (c != 0) {
                // The first piece ends the walk: with a blocker three squares away this direction
                // gives 3 if it is black, 2 if it is white.
                count += IsBlackPiece(c) ? 1 : 0;
                break;
            }
            ++count;
        }
    }
    return count;
}

// On an edge square the result is always false: only the two directions along the edge can count
// there, and they are opposite.
bool IsCrossedByBlackLines(const TChessboard& node, const TMove& move)
{
    const Square to = move.to;
    if (IsBlackPiece(node.squares[to]))
        return false;
    bool counted[8] = {};
    int n = 0;
    for (int d = 0; d < 8; ++d) {
        const int df = kDirections[d][0], dr = kDirections[d][1];
        // The line must go on past the square on the other side.
        if (!IsOnBoard(FileOf(to) - df, RankOf(to) - dr))
            continue;
        const bool diagonal = df != 0 && dr != 0;
        for (int f = FileOf(to) + df, r = RankOf(to) + dr; IsOnBoard(f, r); f += df, r += dr) {
            // The board is the one before the move, so the moving piece still stands on its
            // from-square and hides whatever lies behind it on that line.
            const PieceCode c = node.squares[MakeSquare(f, r)];
            if (c == 0)
                continue;
            counted[d] = c == BLACK_QUEEN || c == (diagonal ? BLACK_BISHOP : BLACK_ROOK);
            break;
        }
        n += counted[d] ? 1 : 0;
    }
    if (n != 2)
        return n >= 3;
    // Two directions cut one line when they are opposite (kDirections pairs them).
    for (int d = 0; d < 8; d += 2)
        if (counted[d] && counted[d + 1])
            return false;
    return true;
}

// Marks are written into a move before it is filed by score or answers, so keep that order if the
// filed moves are to carry them. Escaping promotions are applied after the score is filed and
// therefore change only the answers key: three of them add -9 / 4 = -2.
void ScoreRootCandidates(TChessboard& node, TMove* moves, uint8_t count, const TRootScoringInputs& in,
    TRootScoreMaps& maps)
{
    TChessProblem* problem = node.problem;
    const Square bk = node.BlackKingSquare();
    for (int i = 0; i < count; ++i) {
        TMove& m = moves[i];
        const PieceCode piece = node.squares[m.from];
        const int v = PieceValue(piece);
        // Prepare the candidate.
        CandidateRecord record;
        // The move reaches PrepareRootCandidate only through the record, so it must be stored
        // first.
        record.m_Move = m;
        int n = PrepareRootCandidate(node, record, in.quick);
        if (record.m_bBlockade && problem)
            problem->RememberZugzwangCandidate(node, m, record.m_BlockadeSquares);
        // Set whenever the answer is not -1.
        const TChessboard* child = record.m_pChild;
        // Count the candidate's answers.
        if (n != -1) {
            // A matching sort indication.
            int verdict = 0;
            if (in.sortIndications)
                if (const TSortIndication* e = FindMatchingSortIndication(node, *child, m, in.moveNumber)) {
                    // A negated indication leaves n as it is but, being nonzero, keeps the
                    // few-answers mark off. A positive one clears the pawn and king counts as
                    // well, so that the weighting below still yields 0.
                    verdict = e->negation ? -1 : 1;
                    if (verdict > 0) {
                        n = 0;
                        record.m_ucEscapingPawnReplies = 0;
                        record.m_ucKingRepliesToEdge = 0;
                    }
                }
            // The check level.
            maps.checkLevel[m] = static_cast<uint8_t>(record.m_bGivesCheck + record.m_bDiscoveredCheck);
            // Mark a move with few answers.
            if (n <= 1 && record.m_bRegisterMate == 0 && verdict == 0)
                m.flags |= kMoveMarkFewAnswers;
            // Interference with Black's lines.
            bool interference = false;
            if (n > 1 && record.m_ucFarCapturesOfMoved >= n && record.m_ucEscapingPawnReplies != n &&
                IsCrossedByBlackLines(node, m)) {
                n = 1;
                m.flags |= kMoveMarkInterference;
                // Without this a piece of value 5 could score 1 + 25 = 26 instead of 1, and the
                // interference move would lose its good place.
                record.m_bLosesMaterial = 0;
                interference = true;
            }
            if (!interference) {
                // Pawn replies and king replies to the edge.
                if (node.whiteRookCount + node.whiteQueenCount > 0) {
                    const int p = record.m_ucEscapingPawnReplies, e = record.m_ucKingRepliesToEdge;
                    // An ordinary answer weighs 4, an escaping pawn reply 1, and each king reply
                    // to the edge takes 1 off. With n = 6, p = 2 and e = 1 this gives 4 * 4 - 1 +
                    // 2 = 17. From here on n is a weighted figure, also as the key of the answers
                    // table.
                    n = static_cast<uint8_t>(n - p) * 4 - e + p;
                }
                // Fewer answers near the black king.
                if (n > 1 && node.blackKingRank == 7 && v == 5 && RankOf(m.to) == 6)
                    --n;
                if (n > 1 && in.blackReach <= 2 && CountWhiteReachNearBlackKing(*child) > in.whiteReach)
                    --n;
                if (n > 1 && piece == WHITE_KNIGHT && IsEdgeSquare(m.to) && record.m_bGivesCheck &&
                    !record.m_bDiscoveredCheck)
                    ++n;
            }
        }
        // Many white pieces lose no material.
        if (problem && (problem->m_byWhitePieces >= 7 || (problem->m_byWhitePieces == 6 && in.whiteHeavy >= 3)))
            record.m_bLosesMaterial = 0;
        // A rook or queen gaining line squares.
        if (problem && problem->m_byAllPieces >= 13 && n > 1 && (piece == WHITE_ROOK || piece == WHITE_QUEEN)) {
            // The test n > 1 also guarantees that the child is set, since an answer of -1 is still
            // -1 here.
            const bool queen = piece == WHITE_QUEEN;
            const int d = LineSquares(*child, m.to, queen) - LineSquares(node, m.from, queen);
            if (std::abs(d) >= 3) {
                // A gain of 7 squares lowers n by 2 and a loss of 4 raises it by 1. The floor of 2
                // keeps line gains from lifting a move to the level of one with a single answer.
                n -= d / 3;
                if (n < 2)
                    n = 2;
            }
        }
        // The penalty.
        int penalty = record.m_bLosesMaterial ? 5 * v : 0;
        // Taking a pawn close to a king on the upper ranks cuts n by a quarter, rounded down: 9
        // becomes 7, while 3 and -1 stay unchanged.
        if (IsBlackPawnCode(node.squares[m.to]) && RankOf(bk) >= 6 && !record.m_bLosesMaterial &&
            std::abs(FileOf(m.to) - FileOf(bk)) <= 1 && RankOf(m.to) >= 5)
            n -= n / 4;
        // File the move by its score.
        maps.score[RootCandidateScore(n, penalty, record.m_bSecondRisk != 0)].push_back(m);
        // Escaping promotions.
        if (record.m_ucEscapingPromotions != 0)
            n += (-3 * record.m_ucEscapingPromotions) / 4;
        // File a quiet move by its answers.
        if (n != -1 && !record.m_bGivesCheck)
            maps.answers[n].push_back(m);
    }
}
