/*
 * Finds the moves of one side after which a piece of that side attacks a target square, either
 * stopping at the first or listing them. ScanSide walks the board, drops candidates through
 * IsScreenedOut and hands the rest to TAttackSearch, which tries moves that attack directly and
 * then moves that uncover a line piece behind. Accepted moves go into a TMoveSink, whose answer
 * travels back up through the Try methods as the signal to stop. Colour and output form are
 * template parameters, fixed by the thin public functions at the end, so one body serves both
 * sides and both forms.
 */
#include "board/attack_moves.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/directions.h"
#include "board/king_lines.h"
#include "board/king_route_tests.h"
#include "board/line_helpers.h"
#include "board/movegen.h"
#include "board/side.h"

namespace {

// Adds to the colour traits the tests whose white and black forms are separate functions, so that
// the search can be written once for both sides.
template <bool White>
struct Side : SideTraits<White> {
    // A discovering king step lands on a square the enemy does not attack with the king lifted.
    static bool KingStepSafe(TChessboard& b, Square king, Square to)
    {
        if (White)
            return !IsSquareAttackedByBlackIgnoring(b, FileOf(to), RankOf(to), king);
        // The king has to leave its old square for the scan, or it would shield the squares behind
        // it: with a white rook on e1, a black king stepping from e5 to e6 would look unattacked
        // until e5 is emptied. The white branch gets the same effect by passing the king's square
        // as one to ignore.
        ScopedEmptySquare lifted(b, king);
        return !IsSquareAttackedByWhiteScan(b, FileOf(to), RankOf(to));
    }
    static bool PiecePinned(const TChessboard& b, int f, int r)
    {
        return White ? IsWhitePiecePinned(b, f, r) : IsBlackPiecePinned(b, f, r);
    }
    // The first piece from (f, r) along (df, dr) is an own rook or queen (orthogonal) or an own
    // bishop or queen.
    static bool RayHitsOwnLinePiece(const TChessboard& b, int f, int r, int df, int dr, bool orthogonal)
    {
        if (orthogonal)
            return White ? RayHitsWhiteRookOrQueen(b, f, r, df, dr) : RayHitsBlackRookOrQueen(b, f, r, df, dr);
        return White ? RayHitsWhiteBishopOrQueen(b, f, r, df, dr) : RayHitsBlackBishopOrQueen(b, f, r, df, dr);
    }
};

// Where the qualifying moves go. In the bool form the first one ends the search: Add answers
// true to tell the caller to stop.
template <bool List>
class TMoveSink {
public:
    explicit TMoveSink(TMove* out) : m_pOut(out) {}
    bool Add(Square from, Square to, uint8_t flags = 0)
    {
        // The list form never asks to stop. Once the buffer holds kMaxMoves, further moves are
        // dropped while the scan runs on to its end.
        if constexpr (List) {
            if (m_ucCount < kMaxMoves)
                m_ucCount = EmitMove(m_pOut, m_ucCount, from, to, flags);
            return false;
        }
        // In the bool form the count is just a yes for callers that compare it with 0. The output
        // pointer is not touched, which is why they can pass nullptr.
        m_ucCount = 1;
        return true;
    }
    bool AddCopy(const TMove& move)
    {
        if constexpr (List) {
            if (m_ucCount < kMaxMoves)
                m_pOut[m_ucCount++] = move;
            return false;
        }
        m_ucCount = 1;
        return true;
    }
    uint8_t Count() const { return m_ucCount; }

private:
    TMove* m_pOut;
    uint8_t m_ucCount = 0;
};

// The order of the directions is also the order in which ray moves reach the list, so reordering a
// table reorders the output.
constexpr int kDiagonalOrder[4][2] = {{-1, -1}, {-1, +1}, {+1, -1}, {+1, +1}};
constexpr int kRookOrder[4][2] = {{-1, 0}, {+1, 0}, {0, -1}, {0, +1}};
constexpr int kQueenOrder[8][2] = {{-1, -1}, {-1, 0}, {-1, +1}, {0, -1}, {0, +1}, {+1, -1}, {+1, 0}, {+1, +1}};

// The qualifying moves of one piece of the side for one target. Every Try... answers true when
// the sink asked to stop.
template <bool White, bool List>
class TAttackSearch {
    using S = Side<White>;

public:
    TAttackSearch(TChessboard& board, int targetFile, int targetRank, TMoveSink<List>& sink)
        : m_rBoard(board), m_nTargetFile(targetFile), m_nTargetRank(targetRank),
          m_ucTarget(MakeSquare(targetFile, targetRank)), m_rSink(sink)
    {}

    bool TryPiece(Square from)
    {
        // The line tests derive their step from the difference between the piece and the target,
        // so the two squares must be distinct before any of them runs.
        if (from == m_ucTarget)
            return false;
        switch (m_rBoard.squares[from]) {
        // A list sink makes the first half answer false, so the discovery half always follows it.
        // With a bool sink a hit in the first half skips the second.
        case S::kKing: return TryKing(from) || TryDiscoveryByStepper(from);
        case S::kPawn: return TryPawn(from) || TryDiscoveryByStepper(from);
        case S::kKnight: return TryKnight(from) || TryDiscoveryByStepper(from);
        case S::kBishop: return TryRays(from, kDiagonalOrder, false, true) || TryDiscoveryByLinePiece(from, true);
        case S::kRook: return TryRook(from) || TryDiscoveryByLinePiece(from, false);
        case S::kQueen: return TryRays(from, kQueenOrder, true, true);
        default: return false;
        }
    }

private:
    bool IsOwn(Square s) const { return (m_rBoard.squares[s] & S::kOwn) != 0; }
    bool IsEnemy(Square s) const { return (m_rBoard.squares[s] & S::kEnemy) != 0; }

    // Every square strictly between two distinct aligned squares is empty.
    bool ClearBetween(int f1, int r1, int f2, int r2) const
    {
        // The two squares must share a rank, file or diagonal; otherwise the walk never meets its
        // end square and runs off the board. Adjacent squares give true without a read.
        const int sf = Sign(f2 - f1), sr = Sign(r2 - r1);
        for (int f = f1 + sf, r = r1 + sr; !(f == f2 && r == r2); f += sf, r += sr)
            if (m_rBoard.squares[MakeSquare(f, r)])
                return false;
        return true;
    }

    // A piece standing on (f, r) with these lines would attack the target.
    bool SeesTarget(int f, int r, bool lines, bool diagonals) const
    {
        if (f == m_nTargetFile && r == m_nTargetRank)
            return true;
        const bool orthogonal = f == m_nTargetFile || r == m_nTargetRank;
        const bool diagonal = std::abs(f - m_nTargetFile) == std::abs(r - m_nTargetRank);
        // Alignment is tested before ClearBetween because that walk relies on it.
        return ((lines && orthogonal) || (diagonals && diagonal)) && ClearBetween(f, r, m_nTargetFile, m_nTargetRank);
    }

    bool TryKing(Square from)
    {
        const int kf = FileOf(from), kr = RankOf(from);
        // At distance 2 the king needs one step to a square touching both itself and the target.
        // At distance 1 it attacks the target already, and further away no single step is enough.
        if (KingDistance(m_nTargetFile, m_nTargetRank, kf, kr) == 2) {
            TSquareList common;
            ListCommonNeighbours(from, m_ucTarget, common);
            for (int i = 0; i < common.count; ++i) {
                const Square c = common.squares[i];
                if (!IsOwn(c) && !S::EnemyAttacks(m_rBoard, FileOf(c), RankOf(c)) && m_rSink.Add(from, c))
                    return true;
            }
        }
        constexpr int home = S::kHome;
        // Castling can only help through the rook, which lands on file 3 or 5 of the home rank. A
        // target on neither that rank nor those files is therefore dismissed before the costlier
        // attack tests.
        if (from != MakeSquare(4, home) || IsCheckCode(S::KingCheck(m_rBoard)) ||
            !(m_nTargetRank == home || m_nTargetFile == 3 || m_nTargetFile == 5))
            return false;
        auto empty = [&](int f) { return m_rBoard.squares[MakeSquare(f, home)] == 0; };
        auto attacked = [&](int f) { return S::EnemyAttacks(m_rBoard, f, home); };
        // The cheap board reads come first and the attack tests after them. The king's start
        // square was cleared of check above, so only the squares it crosses and lands on are left
        // to test.
        if ((m_nTargetRank == home || m_nTargetFile == 5) && m_rBoard.squares[MakeSquare(7, home)] == S::kRook &&
            empty(5) && empty(6) && HasCastlingRight(m_rBoard, from, MakeSquare(7, home)) && !attacked(5) &&
            !attacked(6) && CastledRookSees(from, 5) && m_rSink.Add(from, MakeSquare(6, home)))
            return true;
        // File 1 must be empty for the rook to pass but is not tested for attack, since the king
        // never crosses it.
        return (m_nTargetRank == home || m_nTargetFile == 3) && m_rBoard.squares[MakeSquare(0, home)] == S::kRook &&
            empty(1) && empty(2) && empty(3) && HasCastlingRight(m_rBoard, from, MakeSquare(0, home)) && !attacked(3) &&
            !attacked(2) && CastledRookSees(from, 3) && m_rSink.Add(from, MakeSquare(2, home));
    }

    // The rook, castled onto `rookFile`, sees the target: a straight walk with the king's home
    // square emptied (along the home rank, or up the file).
    bool CastledRookSees(Square king, int rookFile)
    {
        if (m_nTargetFile == rookFile && m_nTargetRank == S::kHome)
            return true;
        // The king still stands on its home square and would stop a rook looking past it. For
        // target c1 after castling to g1, the rook on f1 steps by Sign(2 - 5) = -1 over e1 and d1
        // to c1, and e1 must read as empty.
        ScopedEmptySquare lifted(m_rBoard, king);
        // The callers let through only targets on the home rank or on the rook's file, so one of
        // the two steps is zero. They are not both zero, because the rook's own square was
        // answered above.
        const int sf = Sign(m_nTargetFile - rookFile), sr = m_nTargetRank == S::kHome ? 0 : S::kForward;
        for (int f = rookFile + sf, r = S::kHome + sr; IsOnBoard(f, r); f += sf, r += sr) {
            if (f == m_nTargetFile && r == m_nTargetRank)
                return true;
            if (m_rBoard.squares[MakeSquare(f, r)])
                return false;
        }
        return false;
    }

    bool TryPawn(Square from)
    {
        constexpr int fwd = S::kForward;
        const int pf = FileOf(from), pr = RankOf(from);
        // `ahead` counts ranks in the pawn's own direction, so the same numbers serve both
        // colours; a negative value means the pawn has passed the target.
        const int files = std::abs(m_nTargetFile - pf), ahead = (m_nTargetRank - pr) * fwd;
        auto add = [&](int f, int r) {
            const Square to = MakeSquare(f, r);
            return !S::MovePinned(m_rBoard, from, to) && m_rSink.Add(from, to);
        };
        // A white pawn on rank index 1 reaches index 2 at the least and attacks index 3 from
        // there, so lower targets are out of reach; black mirrors this with index 4. Each case
        // below needs the target two or three ranks ahead, which a pawn about to promote cannot
        // have, so these moves never overlap with the promotions.
        if ((White ? m_nTargetRank >= 3 : m_nTargetRank <= 4) && files <= 2) {
            if (files == 2 && ahead == 2) {
                // The capture must go towards the target: a pawn on b2 with target d4 has cf = (3
                // + 1) / 2 = 2, takes on c3 and attacks d4 from there.
                const int cf = (m_nTargetFile + pf) / 2;
                if (IsEnemy(MakeSquare(cf, pr + fwd)) && add(cf, pr + fwd))
                    return true;
            } else if (files == 1) {
                const bool stepFree = m_rBoard.squares[MakeSquare(pf, pr + fwd)] == 0;
                if (ahead == 2 && stepFree && add(pf, pr + fwd))
                    return true;
                // A double step from b2 to b4 attacks c5, three ranks ahead of the start. Both
                // squares on the way must be empty.
                if (pr == S::kDoubleFrom && ahead == 3 && stepFree &&
                    m_rBoard.squares[MakeSquare(pf, pr + 2 * fwd)] == 0 && add(pf, pr + 2 * fwd))
                    return true;
            } else if (files == 0 && ahead == 2) {
                // A target straight ahead is attacked only after a capture to either side: from
                // b2, taking on a3 or c3 attacks b4.
                for (int cf : {pf - 1, pf + 1})
                    if (cf >= 0 && cf < 8 && IsEnemy(MakeSquare(cf, pr + fwd)) && add(cf, pr + fwd))
                        return true;
            }
        }
        if (pr != S::kPromoteFrom)
            return false;
        // Promotions, whatever the target: the new piece must attack it from the promotion square.
        for (int df : {0, -1, +1}) {
            const int f = pf + df;
            if (f < 0 || f > 7)
                continue;
            const Square to = MakeSquare(f, S::kLastRank);
            // A push needs an empty square and a capture an enemy piece. Landing on the target
            // itself does not count as attacking it.
            if (to == m_ucTarget || (df == 0 ? m_rBoard.squares[to] != 0 : !IsEnemy(to)) ||
                S::MovePinned(m_rBoard, from, to))
                continue;
            TMove promotions[2];
            const uint8_t n =
                PathMoveWithSquareVacated(m_rBoard, pf, pr, f, S::kLastRank, m_nTargetFile, m_nTargetRank, promotions);
            for (int i = 0; i < n; ++i)
                if (m_rSink.Add(promotions[i].from, promotions[i].to, promotions[i].flags))
                    return true;
        }
        return false;
    }

    bool TryKnight(Square from)
    {
        const TKnightJumps& jumps = KnightJumpTable[from];
        for (int i = 0; i < jumps.count; ++i) {
            const Square to = jumps.squares[i];
            // Only a difference of one by two gives the product 2, so this is the knight's attack
            // pattern. From g1 to f3 with target d4 the differences are 2 and -1, which passes. A
            // jump onto the target gives 0 and is refused.
            if (IsOwn(to) || std::abs((FileOf(to) - m_nTargetFile) * (RankOf(to) - m_nTargetRank)) != 2 ||
                S::MovePinned(m_rBoard, from, to))
                continue;
            if (m_rSink.Add(from, to))
                return true;
        }
        return false;
    }

    // Every square along the allowed directions (the pin rule checked on the first square of
    // each) up to an own piece or onto an enemy one, from which the piece would see the target
    // (the target itself included); or, with `everySquare`, all of them.
    template <size_t N>
    bool TryRays(Square from, const int (&directions)[N][2], bool lines, bool diagonals, bool everySquare = false)
    {
        const int pf = FileOf(from), pr = RankOf(from);
        for (const auto& d : directions) {
            // The squares of one ray lie on the same line through the piece, so the pin answer for
            // the first holds for the rest.
            if (!IsOnBoard(pf + d[0], pr + d[1]) || S::MovePinned(m_rBoard, from, MakeSquare(pf + d[0], pr + d[1])))
                continue;
            for (int f = pf + d[0], r = pr + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
                const Square to = MakeSquare(f, r);
                if (IsOwn(to))
                    break;
                // The order of the three tests matters: an own piece ends the ray before its
                // square is offered, while an enemy piece ends it after, so that the capture is
                // included.
                if ((everySquare || SeesTarget(f, r, lines, diagonals)) && m_rSink.Add(from, to))
                    return true;
                if (m_rBoard.squares[to])
                    break;
            }
        }
        return false;
    }

    bool TryRook(Square from)
    {
        const int pf = FileOf(from), pr = RankOf(from);
        // Off the target's lines, a rook can reach them only at two corners. From a1 with target
        // d5 these are d1 and a5, and both legs, rook to corner and corner to target, must be
        // empty. The corner itself may hold an enemy piece, which is captured.
        if (pf != m_nTargetFile && pr != m_nTargetRank) {
            for (const auto& corner : {TFileRank{static_cast<uint8_t>(m_nTargetFile), static_cast<uint8_t>(pr)},
                     TFileRank{static_cast<uint8_t>(pf), static_cast<uint8_t>(m_nTargetRank)}}) {
                const Square c = MakeSquare(corner.file, corner.rank);
                if (!S::MovePinned(m_rBoard, from, c) && ClearBetween(pf, pr, corner.file, corner.rank) &&
                    ClearBetween(corner.file, corner.rank, m_nTargetFile, m_nTargetRank) && !IsOwn(c) &&
                    m_rSink.Add(from, c))
                    return true;
            }
            return false;
        }
        // On the target's line: only the capture of a single enemy piece in between opens it.
        int between = 0;
        Square blocker = kNoSquare;
        const int sf = Sign(m_nTargetFile - pf), sr = Sign(m_nTargetRank - pr);
        for (int f = pf + sf, r = pr + sr; !(f == m_nTargetFile && r == m_nTargetRank); f += sf, r += sr)
            if (m_rBoard.squares[MakeSquare(f, r)]) {
                ++between;
                blocker = MakeSquare(f, r);
            }
        // With nothing between, the rook attacks the target already; with two pieces, taking one
        // leaves the other in the way. With exactly one, `blocker` is that piece, as in a rook on
        // a1 taking on a4 to attack a8.
        return between == 1 && IsEnemy(blocker) && !S::MovePinned(m_rBoard, from, blocker) &&
            m_rSink.Add(from, blocker);
    }

    // The piece stands between the target and an own line piece of the line's kind behind it.
    bool MasksLine(Square from, bool orthogonal)
    {
        const int pf = FileOf(from), pr = RankOf(from);
        if ((orthogonal ? S::OrthogonalMovers(m_rBoard) : S::DiagonalMovers(m_rBoard)) == 0 ||
            !ClearBetween(pf, pr, m_nTargetFile, m_nTargetRank))
            return false;
        // The ray runs away from the target, starting behind the piece. For target d8 and a piece
        // on d5 the rank step is Sign(4 - 7) = -1, so the search goes down from d4. The caller
        // must have checked that the piece is aligned with the target.
        return S::RayHitsOwnLinePiece(m_rBoard, pf, pr, Sign(pf - m_nTargetFile), Sign(pr - m_nTargetRank), orthogonal);
    }

    // King, pawn or knight on a line of the target: its generated moves that leave the line.
    bool TryDiscoveryByStepper(Square from)
    {
        const int pf = FileOf(from), pr = RankOf(from);
        const bool orthogonal = pf == m_nTargetFile || pr == m_nTargetRank;
        if (!orthogonal && std::abs(pf - m_nTargetFile) != std::abs(pr - m_nTargetRank))
            return false;
        if (!MasksLine(from, orthogonal))
            return false;
        // Sixteen records are enough: a king has at most eight steps and two castlings, a knight
        // eight jumps, and a pawn three promotion squares with four kinds each.
        TMove moves[16] = {};
        const uint8_t n = S::Generate(m_rBoard, from, moves);
        const bool king = m_rBoard.squares[from] == S::kKing;
        for (int i = 0; i < n; ++i) {
            const Square to = moves[i].to;
            // On a diagonal, a step away from the target along it keeps the line masked just as
            // a step towards it does.
            const bool leaves = !orthogonal
                ? !IsSquareBetween(to, from, m_ucTarget) && !IsSquareBetween(from, to, m_ucTarget)
                : pf == m_nTargetFile ? FileOf(to) != pf
                                      : RankOf(to) != pr;
            // The king is judged by the safety of its landing square and the others by the pin
            // rule, since a king cannot be pinned to itself.
            if (!leaves || (king ? !S::KingStepSafe(m_rBoard, from, to) : S::MovePinned(m_rBoard, from, to)))
                continue;
            if (m_rSink.AddCopy(moves[i]))
                return true;
        }
        return false;
    }

    // A bishop on a rank or file of the target, or a rook on one of its diagonals: any of its
    // moves opens the line.
    bool TryDiscoveryByLinePiece(Square from, bool bishop)
    {
        const int pf = FileOf(from), pr = RankOf(from);
        const bool orthogonal = pf == m_nTargetFile || pr == m_nTargetRank;
        if (bishop ? !orthogonal : (orthogonal || std::abs(pf - m_nTargetFile) != std::abs(pr - m_nTargetRank)))
            return false;
        // With `everySquare` set, the two line flags are not read. A bishop step always leaves a
        // rank or file and a rook step a diagonal, so no test for leaving the line is needed.
        return MasksLine(from, orthogonal) && TryRays(from, bishop ? kDiagonalOrder : kRookOrder, false, false, true);
    }

    TChessboard& m_rBoard;
    const int m_nTargetFile, m_nTargetRank;
    const Square m_ucTarget;
    TMoveSink<List>& m_rSink;
};

// The candidate screen of the loops: a pawn that may move along its king line is kept without a
// pin test; every other piece but the king is dropped when pinned.
template <bool White>
bool IsScreenedOut(const TChessboard& b, Square s)
{
    using S = Side<White>;
    const PieceCode code = b.squares[s];
    if (code == S::kKing)
        return false;
    const int f = FileOf(s), r = RankOf(s), kf = S::KingFile(b), kr = S::KingRank(b);
    if (code == S::kPawn) {
        constexpr int fwd = S::kForward;
        // With an empty square ahead, a pawn on the king's file can be pushed without leaving that
        // file, so a pin along it does not stop the move.
        if (f == kf && b.squares[MakeSquare(f, r + fwd)] == 0)
            return false;
        // A pawn diagonally in front of the king may take the piece that pins it. With the king on
        // file 1 the pawn stands on file 0 and has no square beyond; that test comes first, so
        // file -1 is never read. The next condition mirrors this for the h-file.
        if (r == kr + fwd && f == kf - 1 && (kf == 1 || (b.squares[MakeSquare(f - 1, r + fwd)] & S::kEnemy)))
            return false;
        if (r == kr + fwd && f == kf + 1 && (kf == 6 || (b.squares[MakeSquare(f + 1, r + fwd)] & S::kEnemy)))
            return false;
    }
    return S::PiecePinned(b, f, r);
}

template <bool White, bool List, bool WithoutKing>
uint8_t ScanSide(TChessboard& board, int targetFile, int targetRank, TMove* out, Square excluded = kNoSquare)
{
    using S = Side<White>;
    TMoveSink<List> sink(out);
    TAttackSearch<White, List> search(board, targetFile, targetRank, sink);
    const Square target = MakeSquare(targetFile, targetRank);
    for (int s = 0; s < 64; ++s) {
        const PieceCode code = board.squares[s];
        // The default kNoSquare lies outside the loop's 0 to 63, so nothing is excluded then.
        if (!(code & S::kOwn) || s == target || s == excluded || (WithoutKing && code == S::kKing))
            continue;
        if (IsScreenedOut<White>(board, static_cast<Square>(s)))
            continue;
        if (search.TryPiece(static_cast<Square>(s)))
            break;
    }
    return sink.Count();
}

template <bool List>
uint8_t ScanBlackPiece(TChessboard& board, Square from, Square target, TMove* out)
{
    TMoveSink<List> sink(out);
    // An empty `from`, a white piece there or a piece on the target itself falls out of TryPiece
    // without a move, and the count stays 0.
    TAttackSearch<false, List>(board, FileOf(target), RankOf(target), sink).TryPiece(from);
    return sink.Count();
}

}  // namespace

template <bool White>
bool IsPieceOnPinLine(const TChessboard& board, int file, int rank)
{
    using S = Side<White>;
    const int kf = S::KingFile(board), kr = S::KingRank(board);
    const int df = file - kf, dr = rank - kr;
    const bool orthogonal = df == 0 || dr == 0;
    // Rejects the king's own square, which would give a zero step, and squares off its lines, from
    // which the walk below would never meet the piece.
    if ((df == 0 && dr == 0) || !(orthogonal || std::abs(df) == std::abs(dr)))
        return false;
    const PieceCode code = board.squares[MakeSquare(file, rank)];
    if (code & (orthogonal ? KIND_ROOK : KIND_BISHOP))
        return false;  // it moves along the line
    const int sf = Sign(df), sr = Sign(dr);
    // Anything between king and piece already blocks the line, so moving the piece would expose
    // nothing.
    for (int f = kf + sf, r = kr + sr; !(f == file && r == rank); f += sf, r += sr)
        if (board.squares[MakeSquare(f, r)])
            return false;
    for (int f = file + sf, r = rank + sr; IsOnBoard(f, r); f += sf, r += sr)
        if (const PieceCode c = board.squares[MakeSquare(f, r)]) {
            const uint8_t mask = orthogonal ? S::kEnemyOrthogonalMask : S::kEnemyDiagonalMask;
            // The mask joins several bits and all must be set; a plain non-zero test would accept
            // a piece matching just one of them.
            return (c & mask) == mask;
        }
    return false;
}

// The header only declares the template, so both colours have to be instantiated here for callers
// elsewhere to link.
template bool IsPieceOnPinLine<true>(const TChessboard&, int, int);
template bool IsPieceOnPinLine<false>(const TChessboard&, int, int);

bool CanWhiteAttackSquareNextMove(TChessboard& board, int targetFile, int targetRank)
{
    return ScanSide<true, false, false>(board, targetFile, targetRank, nullptr) != 0;
}

bool CanWhiteAttackSquareNextMoveWithoutKing(TChessboard& board, int targetFile, int targetRank)
{
    return ScanSide<true, false, true>(board, targetFile, targetRank, nullptr) != 0;
}

uint8_t CollectWhiteMovesAttackingSquare(TChessboard& board, int targetFile, int targetRank, TMove* out)
{
    return ScanSide<true, true, false>(board, targetFile, targetRank, out);
}

bool CanBlackPieceAttackSquareNextMove(TChessboard& board, Square fromSquare, Square targetSquare)
{
    return ScanBlackPiece<false>(board, fromSquare, targetSquare, nullptr) != 0;
}

uint8_t CollectBlackMovesAttackingSquareFrom(TChessboard& board, Square fromSquare, Square targetSquare, TMove* out)
{
    return ScanBlackPiece<true>(board, fromSquare, targetSquare, out);
}

bool CanBlackAttackSquareNextMove(TChessboard& board, int targetFile, int targetRank)
{
    return ScanSide<false, false, false>(board, targetFile, targetRank, nullptr) != 0;
}

// `out` needs room for up to kMaxMoves records, the limit at which the sink stops writing.
uint8_t CollectBlackMovesAttackingSquare(TChessboard& board, int targetFile, int targetRank, TMove* out,
    Square excludedSquare)
{
    return ScanSide<false, true, false>(board, targetFile, targetRank, out, excludedSquare);
}
