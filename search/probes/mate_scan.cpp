#include "search/probes/mate_scan.h"

#include <bit>
#include <cassert>
#include <cstdlib>

#include "board/attacks.h"
#include "board/bitboards.h"
#include "board/checks.h"
#include "board/directions.h"
#include "board/evasions.h"
#include "board/line_steps.h"
#include "board/make_move.h"
#include "board/mate_tests.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "heuristics/setup/king_flight_estimate.h"
#include "search/probes/decisive_checks.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr Square kE1 = 4;

// What a white man of this code standing on `to` may attack, or may once its lines are clear;
// a king also counts on `to` itself.
uint64_t CoverMask(PieceCode code, Square to)
{
    switch (code) {
    case WHITE_KING: return SquareMasks.king[to] | SquareBit(to);
    case WHITE_PAWN: return SquareMasks.whitePawn[to];
    case WHITE_KNIGHT: return SquareMasks.knight[to];
    case WHITE_BISHOP: return SquareMasks.diagonal[to];
    case WHITE_ROOK: return SquareMasks.orthogonal[to];
    default: return LineMask(to);
    }
}

template <MateScanTest Test, bool Record>
class Scan {
public:
    explicit Scan(TChessboard& board)
        : m_rBoard(board), m_nBlackKingFile(board.blackKingFile), m_nBlackKingRank(board.blackKingRank)
    {}

    MateScanResult Run()
    {
        // Read from the node itself; the tests below restore every square they touch, so the
        // masks hold for the whole scan.
        m_Masks = ReadBoardMasks(m_rBoard.squares);
        // In check only the evasions count.
        if (IsCheckCode(m_rBoard.whiteKingCheck)) {
            assert(Test != MateScanTest::Capture);
            TMove moves[kMaxMoves];
            const uint8_t count = GenerateWhiteCheckEvasions(m_rBoard, moves);
            for (int i = 0; i < count; ++i)
                if (Made(moves[i]))
                    return MateScanResult::Found;
            return MateScanResult::NotFound;
        }
        // The quick no-mate exits.
        bool pawnsOnly = false;
        const int officers = m_rBoard.whiteRookCount + m_rBoard.whiteBishopCount + m_rBoard.whiteKnightCount;
        if (m_rBoard.whiteQueenCount == 0 && (m_rBoard.stateFlags & SF_MANYPIECES) == 0 &&
            m_rBoard.officerSquaresKept && officers <= 1 && m_nBlackKingFile != 0 && m_nBlackKingFile != 7 &&
            m_nBlackKingRank != 0 && m_nBlackKingRank != 7 && !HasWhitePawnOnSeventh()) {
            uint8_t onOneDiagonal = 0, inOneRank = 0;
            const uint8_t flights = EstimateBlackKingFlights(m_rBoard, onOneDiagonal, inOneRank);
            bool noMate = false;
            if (officers == 0) {
                noMate = flights >= 1;
            } else if (m_rBoard.whiteRookCount) {
                noMate = flights >= 3;
            } else if (m_rBoard.whiteBishopCount) {
                noMate = flights >= 3;
                pawnsOnly = flights == 2 && !onOneDiagonal;
            } else {
                noMate = flights >= 4 || (flights == 3 && !inOneRank);
                pawnsOnly = flights == 3 && inOneRank;
            }
            if (noMate)
                return MateScanResult::TooManyFlights;
        }
        // Each man's direct checks, then its discovered checks, from a1 to h8.
        for (uint64_t white = m_Masks.white; white; white &= white - 1) {
            const Square square = static_cast<Square>(std::countr_zero(white));
            const PieceCode code = m_rBoard.squares[square];
            if (OfficerCannotMate(code, square))
                continue;
            if (((!pawnsOnly || code == WHITE_PAWN) && DirectChecks(code, square)) || DiscoveredChecks(code, square))
                return MateScanResult::Found;
        }
        return MateScanResult::NotFound;
    }

private:
    TChessboard& m_rBoard;
    const int m_nBlackKingFile, m_nBlackKingRank;
    TBoardMasks m_Masks;
    // The black king's flights in the node that White does not attack even with the king lifted;
    // found at the first candidate that asks.
    bool m_bFlightsKnown = false;
    uint64_t m_ullFreeFlights = 0;
    // The target squares of the man on m_nCoverFrom from which it may cover every free flight:
    // its moves to the others keep one (see KeepsFreeFlight).
    Square m_nCoverFrom = kNoSquare;
    uint64_t m_ullCoverTargets = 0;

    // Every square strictly between the two (aligned or equal) squares is empty; `vacated`
    // counts as empty.
    bool ClearBetween(Square a, Square c, Square vacated = kNoSquare) const
    {
        assert(LineStepTable[a][c].step != 0 || a == c);
        uint64_t occupied = m_Masks.occupied;
        if (vacated != kNoSquare)
            occupied &= ~SquareBit(vacated);
        return (BetweenMask(a, c) & occupied) == 0;
    }

    bool ClearBetween(int f1, int r1, int f2, int r2, Square vacated = kNoSquare) const
    {
        return ClearBetween(MakeSquare(f1, r1), MakeSquare(f2, r2), vacated);
    }

    // White's attacks on `zone`, from the squares alone, over `occupied`, with the black king's
    // square lifted as the attack tests lift it; with a move given, the man on `from` stands on
    // `to` instead.
    uint64_t ZoneAttacks(uint64_t zone, uint64_t occupied, Square from = kNoSquare, Square to = kNoSquare) const
    {
        const Square whiteKing = m_rBoard.WhiteKingSquare();
        uint64_t attacked = SquareMasks.king[whiteKing == from ? to : whiteKing];
        for (uint64_t white = m_Masks.white & ~SquareBit(m_rBoard.BlackKingSquare()); white; white &= white - 1) {
            const Square at = static_cast<Square>(std::countr_zero(white));
            const PieceCode code = m_rBoard.squares[at];
            const Square s = at == from ? to : at;
            if (code == WHITE_PAWN) {
                attacked |= SquareMasks.whitePawn[s];
            } else if (code == WHITE_KNIGHT) {
                attacked |= SquareMasks.knight[s];
            } else {
                const uint8_t kinds = (IsWhiteDiagonalPiece(code) ? kLineDiagonal : 0) |
                    (IsWhiteOrthogonalPiece(code) ? kLineOrthogonal : 0);
                if (kinds != 0 && (LineMask(s) & zone) != 0)
                    attacked |= LineAttacks(s, kinds, occupied, zone);
            }
        }
        return attacked;
    }

    // The king's neighbours that White does not attack with the king lifted.
    void FindFreeFlights()
    {
        m_bFlightsKnown = true;
        const Square king = m_rBoard.BlackKingSquare();
        const uint64_t zone = SquareMasks.king[king] & ~m_Masks.black;
        m_ullFreeFlights = zone & ~ZoneAttacks(zone, m_Masks.occupied & ~SquareBit(king));
        assert(m_ullFreeFlights == FreeFlightsByRays());
    }

    // The same flights by the ray scans of the attack test, for the debug check.
    uint64_t FreeFlightsByRays()
    {
        const ScopedEmptySquare lifted(m_rBoard, m_rBoard.BlackKingSquare());
        uint64_t flights = 0;
        for (const auto& d : kKingSteps) {
            const int f = m_nBlackKingFile + d[0], r = m_nBlackKingRank + d[1];
            if (IsOnBoard(f, r) && !IsBlackPiece(m_rBoard.squares[MakeSquare(f, r)]) &&
                !IsSquareAttackedByWhiteScan(m_rBoard, f, r))
                flights |= SquareBit(MakeSquare(f, r));
        }
        return flights;
    }

    // After the plain move from `from` to `to` the black king has a step that White does not
    // attack, the king lifted as the mate test lifts it: the move cannot mate.
    bool LeavesEscape(Square from, Square to) const
    {
        const Square king = m_rBoard.BlackKingSquare();
        const uint64_t zone = SquareMasks.king[king] & ~(m_Masks.black & ~SquareBit(to));
        const uint64_t occupied = ((m_Masks.occupied & ~SquareBit(from)) | SquareBit(to)) & ~SquareBit(king);
        return (zone & ~ZoneAttacks(zone, occupied, from, to)) != 0;
    }

    uint64_t FreeFlights()
    {
        if (!m_bFlightsKnown)
            FindFreeFlights();
        return m_ullFreeFlights;
    }

    // The move cannot mate: a flight that White does not attack in the node stays free after
    // it (a move changes White's attacks only through the man it moves and the line it leaves),
    // or the king has another step after it. Promotions, castling and en passant are left to the
    // full test.
    bool KeepsFreeFlight(Square from, Square to, uint8_t promotion)
    {
        if constexpr (Test != MateScanTest::Mate)
            return false;
        const PieceCode code = m_rBoard.squares[from];
        if (promotion != 0 || (code == WHITE_KING && std::abs(FileOf(to) - FileOf(from)) == 2) ||
            (code == WHITE_PAWN && FileOf(to) != FileOf(from) && m_rBoard.squares[to] == 0))
            return false;
        return (FreeFlights() & ~LineMask(from) & ~CoverMask(code, to)) != 0 || LeavesEscape(from, to);
    }

    // The squares the officer on `from` may move to and afterwards attack every free flight off
    // the lines through `from` (CoverMask is symmetric for officers).
    uint64_t CoverTargets(Square from)
    {
        if (from == m_nCoverFrom)
            return m_ullCoverTargets;
        const PieceCode code = m_rBoard.squares[from];
        uint64_t targets = ~uint64_t{0};
        for (uint64_t flights = FreeFlights() & ~LineMask(from); flights; flights &= flights - 1)
            targets &= CoverMask(code, static_cast<Square>(std::countr_zero(flights)));
        m_nCoverFrom = from;
        m_ullCoverTargets = targets;
        return targets;
    }

    // No move of the officer on `s` can mate: each keeps a free flight. Its moves are all of the
    // plain kind that KeepsFreeFlight judges.
    bool OfficerCannotMate(PieceCode code, Square s)
    {
        if constexpr (Test != MateScanTest::Mate)
            return false;
        return code != WHITE_KING && code != WHITE_PAWN && CoverTargets(s) == 0;
    }

    bool Accept(TMove move)
    {
        if constexpr (Record) {
            move.score = 0;
            m_rBoard.analysisData->m_RecordedMove = move;
        }
        return true;
    }

    // The candidate tests, one per form in which a move is handed over.

    // A move the scan makes itself: evasions, pawn pushes and captures, queen moves.
    bool Made(TMove move)
    {
        if (KeepsFreeFlight(move.from, move.to, move.Promotion()))
            return false;
        bool accepted;
        if constexpr (Test == MateScanTest::Mate) {
            TChessboard& child = NextNodeSlot(m_rBoard);
            TMove played = move;
            accepted = MakeWhiteMoveQuick(child, played) != kMoveRefused && IsCheckCode(child.blackKingCheck) &&
                !BlackHasLegalMove(child);
        } else if constexpr (Test == MateScanTest::Decisive) {
            accepted = IsCheckAccepted<CheckAcceptance::Decisive>(m_rBoard, move);
        } else {
            accepted = IsCheckAccepted<CheckAcceptance::MateOnly>(m_rBoard, move);
        }
        return accepted && Accept(move);
    }

    // A direct check by a capture or move given by coordinates; `code` picks the in-place
    // test of a rook, bishop or knight (0: through the node slot).
    bool At(PieceCode code, int ff, int fr, int tf, int tr)
    {
        if (KeepsFreeFlight(MakeSquare(ff, fr), MakeSquare(tf, tr), 0))
            return false;
        bool accepted;
        if constexpr (Test == MateScanTest::Mate) {
            accepted = code == WHITE_ROOK ? IsWhiteRookMateMove(m_rBoard, ff, fr, tf, tr)
                : code == WHITE_BISHOP    ? IsWhiteBishopMateMove(m_rBoard, ff, fr, tf, tr)
                : code == WHITE_KNIGHT    ? IsWhiteKnightMateMove(m_rBoard, ff, fr, tf, tr)
                                          : IsWhiteMateMoveAt(m_rBoard, ff, fr, tf, tr);
        } else if constexpr (Test == MateScanTest::Decisive) {
            accepted = IsDecisiveCheck(m_rBoard, ff, fr, tf, tr);
        } else {
            accepted = IsMatingMove(m_rBoard, ff, fr, tf, tr);
        }
        return accepted && Accept(MakeMove(MakeSquare(ff, fr), MakeSquare(tf, tr)));
    }

    bool EnPassant(Square from, Square to)
    {
        bool accepted;
        if constexpr (Test == MateScanTest::Mate)
            accepted = IsWhiteMateMove(m_rBoard, from, to);
        else if constexpr (Test == MateScanTest::Decisive)
            accepted = IsDecisiveCheckByEnPassant(m_rBoard, from, to);
        else
            accepted = IsCheckMatingOrForcingByEnPassant(m_rBoard, from, to);
        return accepted && Accept(MakeMove(from, to));
    }

    // Promotions and the moves of the discovered checks, recorded as given.
    bool Promoting(TMove move)
    {
        const uint8_t promotion = move.Promotion();
        if (KeepsFreeFlight(move.from, move.to, promotion))
            return false;
        bool accepted;
        if constexpr (Test == MateScanTest::Mate)
            accepted = IsWhiteMateMovePromoting(m_rBoard, move.from, move.to, promotion);
        else if constexpr (Test == MateScanTest::Decisive)
            accepted = IsDecisiveCheckByPromotion(m_rBoard, move.from, move.to, promotion);
        else
            accepted = IsCheckMatingOrForcing(m_rBoard, move.from, move.to, promotion);
        return accepted && Accept(move);
    }

    bool Castling(Square to)
    {
        bool accepted;
        if constexpr (Test == MateScanTest::Mate)
            accepted = IsWhiteCastlingMate(m_rBoard, to);
        else if constexpr (Test == MateScanTest::Decisive)
            accepted = IsDecisiveCheckByCastling(m_rBoard, to);
        else
            accepted = IsCheckMatingOrForcingByCastling(m_rBoard, to);
        return accepted && Accept(MakeMove(kE1, to));
    }

    bool HasWhitePawnOnSeventh() const
    {
        for (int s = 48; s < 56; ++s)
            if (m_rBoard.squares[s] == WHITE_PAWN)
                return true;
        return false;
    }

    bool DirectChecks(PieceCode code, Square s)
    {
        switch (code) {
        case WHITE_KING: return KingChecks(s);
        case WHITE_PAWN: return PawnChecks(s);
        case WHITE_BISHOP: return BishopChecks(s);
        case WHITE_ROOK: return RookChecks(s);
        case WHITE_QUEEN: return QueenChecks(s);
        case WHITE_KNIGHT: return KnightChecks(s);
        default: return false;
        }
    }

    // Castling is the only direct check of a king move: the rook checks along the f- or d-file.
    bool KingChecks(Square s)
    {
        if (s != kE1)
            return false;
        const uint8_t* sq = m_rBoard.squares;
        if (sq[7] == WHITE_ROOK && !sq[5] && !sq[6] && m_nBlackKingFile == 5 && m_nBlackKingRank > 0 &&
            ClearBetween(5, 0, m_nBlackKingFile, m_nBlackKingRank) && HasCastlingRight(m_rBoard, kE1, 7) &&
            !IsSquareAttackedByBlack(m_rBoard, 6, 0) && !IsSquareAttackedByBlack(m_rBoard, 5, 0) && Castling(6))
            return true;
        return sq[0] == WHITE_ROOK && !sq[1] && !sq[2] && !sq[3] && m_nBlackKingFile == 3 && m_nBlackKingRank > 0 &&
            ClearBetween(3, 0, m_nBlackKingFile, m_nBlackKingRank) && HasCastlingRight(m_rBoard, kE1, 0) &&
            !IsSquareAttackedByBlack(m_rBoard, 3, 0) && !IsSquareAttackedByBlack(m_rBoard, 2, 0) && Castling(2);
    }

    bool PawnChecks(Square s)
    {
        const uint8_t* sq = m_rBoard.squares;
        const int f = FileOf(s), r = RankOf(s);
        const TMove last = m_rBoard.lastMove;
        // Black's last move was a double step that ended beside this pawn.
        const bool doubleStepBeside = r == 4 && m_rBoard.parent && last.from == last.to + 16 &&
            sq[last.to] == BLACK_PAWN && std::abs(last.to - s) == 1;
        // En passant that opens a line through the captured pawn's square.
        if (doubleStepBeside) {
            const int cf = FileOf(last.to);
            if ((std::abs(cf - m_nBlackKingFile) == std::abs(4 - m_nBlackKingRank) || m_nBlackKingRank == 4) &&
                At(0, f, r, cf, 5))
                return true;
        }
        // The king two ranks above: push, captures, en passant by direct check.
        if (m_nBlackKingRank - r == 2) {
            if (std::abs(m_nBlackKingFile - f) == 1 && !sq[s + 8])
                return Made(MakeMove(s, static_cast<Square>(s + 8)));
            if (m_nBlackKingFile == f) {
                if (f > 0 && IsBlackMan(sq[s + 7]) && Made(MakeMove(s, static_cast<Square>(s + 7))))
                    return true;
                if (f < 7 && IsBlackMan(sq[s + 9]) && Made(MakeMove(s, static_cast<Square>(s + 9))))
                    return true;
            }
            if (std::abs(m_nBlackKingFile - f) == 2) {
                const int mf = (m_nBlackKingFile + f) / 2;
                if (IsBlackMan(sq[MakeSquare(mf, r + 1)]) && At(0, f, r, mf, r + 1))
                    return true;
            }
            if (doubleStepBeside) {
                if (last.to == s + 1 && (m_nBlackKingFile == f || m_nBlackKingFile == f + 2) &&
                    EnPassant(s, static_cast<Square>(s + 9)))
                    return true;
                if (last.to == s - 1 && (m_nBlackKingFile == f || m_nBlackKingFile == f - 2) &&
                    EnPassant(s, static_cast<Square>(s + 7)))
                    return true;
            }
            return false;
        }
        // The double step.
        if (r == 1 && m_nBlackKingRank == 4 && std::abs(m_nBlackKingFile - f) == 1 && !sq[s + 8] && !sq[s + 16])
            return Made(MakeMove(s, static_cast<Square>(s + 16)));
        // Promotions: the push, then the captures to the left and to the right.
        if (r == 6) {
            if (!sq[s + 8] && Promotions(s, f))
                return true;
            if (f > 0 && IsBlackMan(sq[s + 7]) && Promotions(s, f - 1))
                return true;
            if (f < 7 && IsBlackMan(sq[s + 9]) && Promotions(s, f + 1))
                return true;
        }
        return false;
    }

    // The promotions of the pawn on `s` onto file `pf` of the eighth rank that can check; a line
    // through the pawn's own square counts as open.
    bool Promotions(Square s, int pf)
    {
        const Square to = MakeSquare(pf, 7);
        const bool rookLine = (m_nBlackKingRank == 7 || m_nBlackKingFile == pf) &&
            ClearBetween(pf, 7, m_nBlackKingFile, m_nBlackKingRank, s);
        const bool bishopLine = std::abs(m_nBlackKingFile - pf) == std::abs(m_nBlackKingRank - 7) &&
            ClearBetween(pf, 7, m_nBlackKingFile, m_nBlackKingRank, s);
        if ((rookLine || bishopLine) && Promoting(MakeMove(s, to, KIND_QUEEN)))
            return true;
        if (rookLine && Promoting(MakeMove(s, to, KIND_ROOK)))
            return true;
        if (bishopLine && Promoting(MakeMove(s, to, KIND_BISHOP)))
            return true;
        return std::abs(m_nBlackKingFile - pf) * std::abs(m_nBlackKingRank - 7) == 2 &&
            Promoting(MakeMove(s, to, KIND_KNIGHT));
    }

    bool BishopChecks(Square s)
    {
        const int f = FileOf(s), r = RankOf(s);
        if (((f + r) ^ (m_nBlackKingFile + m_nBlackKingRank)) & 1)
            return false;
        if (std::abs(f - m_nBlackKingFile) == std::abs(r - m_nBlackKingRank))
            return CaptureOnLine(WHITE_BISHOP, s);
        // At most two checking squares, where the bishop's diagonals cross the king's.
        if (std::abs(f - m_nBlackKingFile) <= std::abs(r - m_nBlackKingRank)) {
            const int rs = Sign(m_nBlackKingRank - r);
            return BishopWalk(f, r, -1, rs) || BishopWalk(f, r, 1, rs);
        }
        const int fs = Sign(m_nBlackKingFile - f);
        return BishopWalk(f, r, fs, -1) || BishopWalk(f, r, fs, 1);
    }

    bool BishopWalk(int f, int r, int fs, int rs)
    {
        for (int x = f + fs, y = r + rs; IsOnBoard(x, y); x += fs, y += rs) {
            const PieceCode c = m_rBoard.squares[MakeSquare(x, y)];
            if (std::abs(x - m_nBlackKingFile) == std::abs(y - m_nBlackKingRank))
                return !IsWhitePiece(c) && ClearBetween(x, y, m_nBlackKingFile, m_nBlackKingRank) &&
                    At(WHITE_BISHOP, f, r, x, y);
            if (c)
                return false;
        }
        return false;
    }

    // The line piece on `s` stands on a line of the king: its capture of a lone black man in between.
    bool CaptureOnLine(PieceCode code, Square s)
    {
        const int f = FileOf(s), r = RankOf(s);
        const int fs = Sign(m_nBlackKingFile - f), rs = Sign(m_nBlackKingRank - r);
        for (int x = f + fs, y = r + rs; x != m_nBlackKingFile || y != m_nBlackKingRank; x += fs, y += rs) {
            const PieceCode c = m_rBoard.squares[MakeSquare(x, y)];
            if (!c)
                continue;
            return IsBlackMan(c) && ClearBetween(x, y, m_nBlackKingFile, m_nBlackKingRank) && At(code, f, r, x, y);
        }
        return false;
    }

    bool RookChecks(Square s)
    {
        const int f = FileOf(s), r = RankOf(s);
        if (f == m_nBlackKingFile || r == m_nBlackKingRank)
            return CaptureOnLine(WHITE_ROOK, s);
        // (f, the king's rank) along the rook's file, then (the king's file, r) along its rank.
        if (ClearBetween(f, r, f, m_nBlackKingRank) &&
            ClearBetween(f, m_nBlackKingRank, m_nBlackKingFile, m_nBlackKingRank) &&
            !IsWhitePiece(m_rBoard.squares[MakeSquare(f, m_nBlackKingRank)]) &&
            At(WHITE_ROOK, f, r, f, m_nBlackKingRank))
            return true;
        return ClearBetween(f, r, m_nBlackKingFile, r) &&
            ClearBetween(m_nBlackKingFile, r, m_nBlackKingFile, m_nBlackKingRank) &&
            !IsWhitePiece(m_rBoard.squares[MakeSquare(m_nBlackKingFile, r)]) &&
            At(WHITE_ROOK, f, r, m_nBlackKingFile, r);
    }

    bool QueenChecks(Square s)
    {
        const Square king = m_rBoard.BlackKingSquare();
        const uint16_t entry = QueenLineIndex[king][s];
        if (entry == kQueenLineNone)
            return false;
        // Every target shares a line with the king and with the queen: none may cover the free
        // flights, so nothing needs walking.
        const uint64_t targets = Test == MateScanTest::Mate ? CoverTargets(s) : ~uint64_t{0};
        if (Test == MateScanTest::Mate && (targets & LineMask(king) & LineMask(s)) == 0)
            return false;
        if (entry & kQueenLineAligned) {
            // The queen pins a lone black man against the king: take it.
            const uint64_t between = BetweenMask(s, king) & m_Masks.occupied;
            const Square only = static_cast<Square>(std::countr_zero(between));
            if (between != 0 && (between & (between - 1)) == 0 && IsBlackMan(m_rBoard.squares[only]) &&
                Made(MakeMove(s, only)))
                return true;
        }
        const uint8_t* list = QueenLineSquares + (entry & ~kQueenLineAligned);
        Square reference = s;
        bool dropped = false;
        for (int i = 1; i <= list[0]; ++i) {
            const Square t = list[i] & 63;
            if (list[i] & 64) {
                reference = s;
                dropped = false;
            }
            if (dropped)
                continue;
            const PieceCode c = m_rBoard.squares[t];
            if (IsWhitePiece(c) || !ClearBetween(t, reference)) {
                dropped = true;
                continue;
            }
            if ((targets & SquareBit(t)) != 0 && ClearBetween(t, king) && Made(MakeMove(s, t)))
                return true;
            if (c) {
                dropped = true;
                continue;
            }
            reference = t;
        }
        return false;
    }

    bool KnightChecks(Square s)
    {
        const int f = FileOf(s), r = RankOf(s);
        const int a = std::abs(f - m_nBlackKingFile), d = std::abs(r - m_nBlackKingRank);
        const int hs = Sign(m_nBlackKingFile - f), vs = Sign(m_nBlackKingRank - r);
        int cand[2][2];
        int n = 0;
        auto add = [&](int x, int y) {
            cand[n][0] = x;
            cand[n][1] = y;
            ++n;
        };
        if (a == 0 && d == 2) {
            add(f + 2, r + vs);
            add(f - 2, r + vs);
        } else if (a == 2 && d == 0) {
            add(f + hs, r + 2);
            add(f + hs, r - 2);
        } else if (a == 1 && d == 1) {
            add(f + 2 * hs, r - vs);
            add(f - hs, r + 2 * vs);
        } else if (a == 0 && d == 4) {
            add(f + 1, r + 2 * vs);
            add(f - 1, r + 2 * vs);
        } else if (a == 4 && d == 0) {
            add(f + 2 * hs, r + 1);
            add(f + 2 * hs, r - 1);
        } else if (a == 1 && d == 3) {
            add(f + 2 * hs, r + vs);
            add(f - hs, r + 2 * vs);
        } else if (a == 3 && d == 1) {
            add(f + 2 * hs, r - vs);
            add(f + hs, r + 2 * vs);
        } else if (a == 3 && d == 3) {
            add(f + hs, r + 2 * vs);
            add(f + 2 * hs, r + vs);
        } else if (a == 2 && d == 4) {
            add(f + hs, r + 2 * vs);
        } else if (a == 4 && d == 2) {
            add(f + 2 * hs, r + vs);
        }
        for (int i = 0; i < n; ++i) {
            const int x = cand[i][0], y = cand[i][1];
            if (IsOnBoard(x, y) && !IsWhitePiece(m_rBoard.squares[MakeSquare(x, y)]) && At(WHITE_KNIGHT, f, r, x, y))
                return true;
        }
        return false;
    }

    // A man between a white line piece and the black king moves off the line.
    bool DiscoveredChecks(PieceCode code, Square s)
    {
        if (code == WHITE_QUEEN)
            return false;
        const int f = FileOf(s), r = RankOf(s);
        const int df = f - m_nBlackKingFile, dr = r - m_nBlackKingRank;
        const bool straight = (df == 0) != (dr == 0);
        const bool diagonal = df != 0 && std::abs(df) == std::abs(dr);
        if (straight) {
            if (code == WHITE_ROOK || m_rBoard.whiteRookCount + m_rBoard.whiteQueenCount == 0)
                return false;
        } else if (!diagonal || code == WHITE_BISHOP || m_rBoard.whiteBishopCount + m_rBoard.whiteQueenCount == 0) {
            return false;
        }
        if (!ClearBetween(f, r, m_nBlackKingFile, m_nBlackKingRank))
            return false;
        // The first man beyond the piece, away from the king.
        const int away = RayOfStep(LineStepTable[m_rBoard.BlackKingSquare()][s].step);
        const Square beyond = FirstOnRay(away, s, m_Masks.occupied);
        const PieceCode behind = beyond == kNoSquare ? 0 : m_rBoard.squares[beyond];
        if (!(straight ? IsWhiteOrthogonalPiece(behind) : IsWhiteDiagonalPiece(behind)))
            return false;
        TMove moves[kMaxMoves];
        uint8_t count = 0;
        switch (code) {
        case WHITE_KING: count = GenerateWhiteKingMoves(m_rBoard, f, r, moves); break;
        case WHITE_PAWN: count = GenerateWhitePawnDiscoveryMoves(m_rBoard, f, r, moves); break;
        case WHITE_BISHOP: count = GenerateWhiteBishopMoves(m_rBoard, s, moves); break;
        case WHITE_ROOK: count = GenerateWhiteRookMoves(m_rBoard, s, moves); break;
        case WHITE_KNIGHT: count = GenerateWhiteKnightMoves(m_rBoard, f, r, moves); break;
        default: return false;
        }
        for (int i = 0; i < count; ++i)
            if (Promoting(moves[i]))
                return true;
        return false;
    }
};

}  // namespace

template <MateScanTest Test, bool Record>
MateScanResult ScanMateCandidates(TChessboard& board)
{
    assert(board.IsWhiteToMove() && board.halfMovesLeft >= 1);
    return Scan<Test, Record>(board).Run();
}

template MateScanResult ScanMateCandidates<MateScanTest::Mate, false>(TChessboard&);
template MateScanResult ScanMateCandidates<MateScanTest::Mate, true>(TChessboard&);
template MateScanResult ScanMateCandidates<MateScanTest::Decisive, false>(TChessboard&);
template MateScanResult ScanMateCandidates<MateScanTest::Decisive, true>(TChessboard&);
template MateScanResult ScanMateCandidates<MateScanTest::Capture, false>(TChessboard&);
