/*
 * Chooses heuristics for a root mainly from its material, the black king's distance from the edge
 * and its flights. PrepareHeuristicsReduced takes one TSetupCounts from CountSetupMaterial and
 * hands it to the Decide functions, which add bits to node.heuristics, parameters to the analysis
 * data and SF_ bits to the word. Its closing steps then swap or drop bits that do not go together,
 * so they must follow the decisions. SetBits and ClearBits leave the key alone; code that starts a
 * trial rekeys first, and the end of the set-up rekeys for the rest.
 */
#include "heuristics/setup/reduced_setup.h"

#include <algorithm>
#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/blocked_figure_list.h"
#include "board/heuristics_key.h"
#include "board/king_flights.h"
#include "board/line_steps.h"
#include "board/pawn_race.h"
#include "board/reach.h"
#include "board/setup_patterns.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/attacked_piece_tests.h"
#include "heuristics/ordering/king_box_counts.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/blocked_black_figures.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/position/one_colour_play.h"
#include "heuristics/position/promotion_tests.h"
#include "heuristics/position/square_safety_tests.h"
#include "heuristics/setup/activity_balance.h"
#include "heuristics/setup/material_tests.h"
#include "heuristics/setup/setup_tests.h"
#include "problems/chess_problem.h"
#include "problems/heuristic_names.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint32_t kBands = SH_DONTLETKINGOUTOFBAND | SH_DONTLETKINGOUTOFBAND_TWO;
// Bounds the writes into node.blockedFigures and the two tracked-figure tables; a larger value
// needs all three to be at least as long.
constexpr int kMaxTrackedFigures = 8;

// Does not touch the heuristics key. Call RecomputeKey before anything that relies on the key,
// such as a trial.
void SetBits(TChessboard& node, uint32_t bits) { node.heuristics |= bits; }
void ClearBits(TChessboard& node, uint32_t bits) { node.heuristics &= ~bits; }

// Changes the bits alone; the band parameters in the analysis data, such as strictness, keep their
// values.
void ReplaceBandByBandTwo(TChessboard& node)
{
    ClearBits(node, SH_DONTLETKINGOUTOFBAND);
    SetBits(node, SH_DONTLETKINGOUTOFBAND_TWO);
}

// The empty squares along the four diagonals of the bishop on `bishop`, each ray up to the first
// man; -1 when a ray ends at a man other than a black pawn.
int CountOpenBishopDiagonals(const TChessboard& node, Square bishop)
{
    // A black pawn ends its ray without being counted. A bishop on a1 with a black pawn on d4 gets
    // 2, for b2 and c3, which is below the 3 the caller asks for.
    int count = 0;
    for (int d = kFirstDiagonalRay; d < kFirstDiagonalRay + 4; ++d) {
        const TRay& ray = RayTable[bishop][d];
        for (uint8_t i = 0; i < ray.count; ++i) {
            const PieceCode piece = node.squares[ray.squares[i]];
            if (piece == 0) {
                ++count;
                continue;
            }
            // One other man on a ray spoils the whole count; the -1 then fails the caller's lower
            // bound.
            if (!IsBlackPawnCode(piece))
                return -1;
            break;
        }
    }
    return count;
}

// The rank index of the black pawn on the lowest square from a1 upward, a seventh-rank pawn
// counted as on the sixth; -1 without black pawns.
int LowestBlackPawnRank(const TChessboard& node)
{
    // Squares run rank by rank, so the first pawn met has the lowest rank. The result equals the
    // pawn moves needed to reach the first rank: 3 from rank index 3, and 5 from index 6 because
    // of the double step.
    for (int s = 0; s < 64; ++s)
        if (IsBlackPawnCode(node.squares[s]))
            return RankOf(static_cast<Square>(s)) == 6 ? 5 : RankOf(static_cast<Square>(s));
    return -1;
}

// A black officer counts as won when at most the black king defends it and more white men
// attack it than black men defend it; at most one is counted.
int CountWonBlackOfficers(const TChessboard& node)
{
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackOfficer(node.squares[s]))
            continue;
        const int f = FileOf(static_cast<Square>(s)), r = RankOf(static_cast<Square>(s));
        uint8_t defenders[kMaxReachEntries], attackers[kMaxReachEntries];
        const int defended = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, f, r, defenders);
        // Two defenders rule the officer out, and a single one must be the king. The entry carries
        // more than a square, hence the mask before the comparison.
        if (defended > 1 || (defended == 1 && (defenders[0] & ReachSquareMask) != node.BlackKingSquare()))
            continue;
        // An undefended officer needs one attacker, one defended by the king needs two.
        if (ListWhiteAttackers(node, f, r, attackers) > defended)
            return 1;
    }
    return 0;
}

// The material cases. `rookAloneCase` tells the band-two step that the lone rook case applied.
void DecideMaterialCases(TChessboard& node, const TSetupCounts& c, uint8_t finalMode, bool few, uint16_t& word,
    bool& rookAloneCase)
{
    // The cases are separate tests, not alternatives, so several may add their bits for one
    // position. The officers' square lists must be valid, which the caller checks through
    // officerSquaresKept.
    TThreadAnalysisData& data = *node.analysisData;
    // The first loose-king test leaves out a king inside the box of files c to f and ranks 3 to 6.
    const int bkf = node.blackKingFile, bkr = node.blackKingRank;
    // A loose king without black officers.
    if (c.blackOfficers == 0 && !(bkf >= 2 && bkf <= 5 && bkr >= 2 && bkr <= 5) &&
        (c.whiteQueens > 0 || c.whiteRooks > 0) && c.whiteBishops == 0)
        word |= SF_LOOSEBLACKKING;
    // One black officer.
    if (c.blackOfficers == 1) {
        if (c.whiteRooks == 1 && c.whitePawns == 0 && c.whiteOfficers == 1) {
            // Set before the knight test, so it holds even when Black has a knight and no flight
            // and nothing else is set. The closing steps use it to turn the band into band two
            // when Black has no pawns.
            rookAloneCase = true;
            if (c.blackKnights == 1) {
                // Without a flight for the black king the lone rook gets neither the knight
                // capture nor the relaxed band.
                if (BlackKingHasFlight(node, bkf, bkr)) {
                    SetBits(node, SH_CAPTUREKNIGHT);
                    data.m_bCaptureKnightStep = 0;
                    data.m_ucBandRelaxCaptures = 1;
                    data.m_usDeferCheckMoves = 3;
                }
            } else {
                data.m_ucBandRelaxCaptures = 1;
                data.m_usDeferCheckMoves = 1;
            }
        }
        if (c.whiteRooks == 1 && c.whitePawns == 0 && c.whiteOfficers == 2 && c.whiteBishops + c.whiteKnights == 1 &&
            c.blackKnights == 1) {
            // A rook with one minor piece gets the knight capture whether or not the king has a
            // flight, unlike the lone rook above.
            SetBits(node, SH_CAPTUREKNIGHT);
            data.m_bCaptureKnightStep = 0;
            if (c.edgeClass == 0 && HasHeuristic(node, SH_DONTLETKINGOUTOFBAND))
                ReplaceBandByBandTwo(node);
            data.m_ucBandRelaxCaptures = 1;
            data.m_usDeferCheckMoves = 2;
        }
        if (c.blackRooks == 1 && c.whiteOfficers == 1 && c.whiteQueens == 1) {
            data.m_ucBandRelaxCaptures = 1;
            data.m_usDeferCheckMoves = 0;
        }
    }
    // A loose king in the centre.
    if (c.edgeClass == 0 && c.blackOfficers <= 1 && c.flights > 1)
        word |= SF_LOOSEBLACKKING;
    // Two white minor pieces.
    if (c.whiteOfficers == 2 && c.whiteBishops + c.whiteKnights == 2) {
        // White's pawns must not outweigh Black's officers. Without white pawns, one black officer
        // and an en-prise answer of 1 give 0 - 1 + 1 = 0, which passes; one white pawn more gives
        // 1 and fails.
        if (c.whitePawns - c.blackOfficers + IsBlackFigureEnPrise(node, 0) <= 0 && CountBlackKingNeighbourMen(node) &&
            !few) {
            word |= SF_LOOSEBLACKKING;
            // Two knights get the bit only when Black keeps an officer beyond the one that can be
            // won: against a single officer that is won, 1 > 1 fails. With other pairs the count
            // is not even made.
            if (c.whiteKnights != 2 || c.blackOfficers > CountWonBlackOfficers(node))
                SetBits(node, SH_DONTLOSEANYFIGURES);
            // The two minor pieces are then what White has after the queen was taken off the
            // counts.
            if (c.queenLost)
                data.m_bQueenLostMarker = 1;
        }
    }
    // Rook and two bishops against more.
    if (c.whiteOfficers == 3 && c.whiteRooks == 1 && c.whiteBishops == 2 && c.whitePawns == 0 &&
        c.whiteMaterial + 2 < c.blackMaterial && !few && c.kingDistance > 4 &&
        CountBlackPiecesWithinTwoOfBlackKing(node) == 0)
        SetBits(node, SH_DONTLOSEANYFIGURES);
    // A lone black bishop: separated from its king, or against a white bishop of the other colour.
    if (c.blackQueens == 0 && c.blackRooks == 0 && c.blackBishops == 1) {
        // Can be kNoSquare, so both uses below test for it.
        const Square bishop = FirstSquareOf(node, BLACK_BISHOP);
        if (c.blackKnights == 0 && bishop != kNoSquare) {
            const int open = CountOpenBishopDiagonals(node, bishop);
            TWhiteCutLists lists = {};
            // The lower bound also rejects the -1 of a blocked diagonal. The trace fills a local
            // copy, so a failed one leaves the stored lists as they were.
            if (open >= 3 && open <= 11 && TraceSeparatedBlackBishop(node, bishop, lists)) {
                SetBits(node, SH_ONECOLORPLAYPOSSIBLE);
                // Replaces the one-colour part of the mode and keeps its other bits.
                node.colourMode =
                    static_cast<uint8_t>((node.colourMode & ~CM_ONECOLOUR_MASK) | CM_SEPARATEDBLACKBISHOP);
                data.m_aWhiteCutLists = lists;
            }
        }
        // A second way to the same heuristic, tried when the first did not set it. This one leaves
        // colourMode unchanged.
        if (!HasHeuristic(node, SH_ONECOLORPLAYPOSSIBLE) && c.whiteBishops == 1) {
            const Square white = FirstSquareOf(node, WHITE_BISHOP);
            if (bishop != kNoSquare && white != kNoSquare && SquareColour(white) != SquareColour(bishop)) {
                // The flag needs just the two colours to differ; the heuristic also requires that
                // White has no heavy piece and Black no knight.
                word |= SF_OPPOSITEBISHOPS;
                if (c.whiteHeavy == 0 && c.blackKnights == 0)
                    SetBits(node, SH_ONECOLORPLAYPOSSIBLE);
            }
        }
    }
    // Blocked black queens.
    if (CountBlockedBlackQueens(node) < c.blackQueens && c.whiteQueens > 0 && c.whiteOfficers >= 2 &&
        c.whitePawns + c.blackPawns > 0)
        SetBits(node, SH_DONTLETBLACKQUEENCHECKTWICE);
    // A single queen in the final mode.
    if (finalMode && c.whiteQueens == 1 && c.whiteRooks == 0) {
        const uint8_t advanced = FindMostAdvancedWhitePawn(node);
        // A pawn on the sixth rank or beyond, rank index 5 and up, keeps SH_SAVEQUEENROOK from
        // being set here.
        if (advanced == kNoSquare || RankOf(advanced) < 5) {
            if (c.edgeClass != 0 || c.whiteOfficers == 1) {
                SetBits(node, SH_SAVEQUEENROOK);
            } else if (c.whiteOfficers == 2) {
                // White's remaining moves, capped at 7 so that the rank loop stays on the board.
                // With 7 half-moves left it is 4, and the loop covers rank indices 6 down to 3: a
                // pawn on index 3 needs just those 4 moves to promote.
                const int ranks = std::min((node.halfMovesLeft + 1) / 2, 7);
                bool pawnNear = false;
                for (int r = 6; r >= 7 - ranks; --r)
                    for (int f = 0; f < 8; ++f)
                        pawnNear |= node.squares[MakeSquare(f, r)] == WHITE_PAWN;
                bool blackPawnOnKingFile = false;
                for (int r = 1; r <= 6; ++r)
                    blackPawnOnKingFile |= IsBlackPawnCode(node.squares[MakeSquare(bkf, r)]);
                // A white knight, a black king on the first four ranks and a black pawn on its
                // file together withhold the bit.
                const bool knightCase = c.whiteKnights > 0 && bkr <= 3 && c.blackPawns > 0 && blackPawnOnKingFile;
                if (!pawnNear && !knightCase)
                    SetBits(node, SH_SAVEQUEENROOK);
            }
        }
    }
}

// The promoted-piece heuristics.
void DecidePromotedPieces(TChessboard& node, const TSetupCounts& c)
{
    if (node.halfMovesLeft < 11 || c.blackPawns == 0)
        return;
    const int r = LowestBlackPawnRank(node);
    // Black needs the moves to promote and one more. With 11 half-moves left, 11 / 2 = 5 admits a
    // pawn on rank index 4, while one still on the seventh rank needs 5 + 1 moves and so 12
    // half-moves.
    if (r < 0 || node.halfMovesLeft / 2 < r + 1)
        return;
    // Sets exactly one of the two promotion bits. The wider figure rule is for a weak White, and
    // even then not when White has no officers and Black neither queen nor rook.
    if ((c.whiteOfficers <= 1 && c.whiteQueens == 0) ||
        (c.whiteHeavy == 0 && c.whiteBishops + c.whiteKnights <= 2 && c.whitePawns == 0))
        SetBits(node,
            c.whiteOfficers > 0 || c.blackQueens > 0 || c.blackRooks > 0 ? SH_DONTLETPROMOTEDFIGUREMOVE
                                                                         : SH_DONTLETPROMOTEDQUEENMOVE);
    else
        SetBits(node, SH_DONTLETPROMOTEDQUEENMOVE);
}

// The kings-near step's band trial of the exception: the band without strictness holds.
bool LooseBandTrialPasses(TChessboard& node, HeuristicTrialCache* cache)
{
    TThreadAnalysisData& data = *node.analysisData;
    // Both parameters change for the trial alone. The key is recomputed after the change and again
    // after the restore, so that it fits the parameters each time.
    const uint8_t strict = data.m_bKingBandStrict, almost = data.m_bKingBandExceptions;
    data.m_bKingBandStrict = 0;
    data.m_bKingBandExceptions = 0;
    RecomputeKey(node);
    bool passed = false;
    try {
        passed = TrialHeuristicSet(node, SH_DONTLETKINGOUTOFBAND, cache, 0);
    } catch (...) {
        // The same restore for a trial that throws, so the caller never sees the trial's values.
        data.m_bKingBandStrict = strict;
        data.m_bKingBandExceptions = almost;
        RecomputeKey(node);
        throw;
    }
    data.m_bKingBandStrict = strict;
    data.m_bKingBandExceptions = almost;
    RecomputeKey(node);
    return passed;
}

// Kings near.
void DecideKingsNear(TChessboard& node, const TSetupCounts& c, uint8_t finalMode, HeuristicTrialCache* cache)
{
    const int whiteMen = c.whiteOfficers + c.whitePawns;
    // In the preliminary mode nothing is set, nor when White has a heavy piece together with
    // another man.
    if (!finalMode || !(c.whiteHeavy == 0 || whiteMen == 1))
        return;
    uint8_t inReach = 1;
    // With no white officers the search for a promoting pawn is skipped and the answer is false,
    // so the return below does not apply.
    const bool promotes = c.whiteOfficers > 0 && HasPromotingWhitePawn(node, &inReach);
    // A promoting pawn normally ends the step. It goes on if the pawn is in reach and White has
    // one officer, Black has an officer, or White has two and the king stands at least two squares
    // from the edge.
    if (c.whiteOfficers > 0 && promotes &&
        !(inReach && (c.whiteOfficers < 2 || c.blackOfficers > 0 || (c.whiteOfficers == 2 && c.edgeClass > 1))))
        return;
    // The trial stands last because it is the costly part; the cheap conditions settle many
    // positions before it.
    if (c.edgeClass == 0 && c.whiteOfficers >= 3 && c.blackOfficers == 0 &&
        CountBlackPiecesWithinTwoOfBlackKing(node) > 0 && LooseBandTrialPasses(node, cache))
        return;
    SetBits(node, SH_AREKINGSNEAR);
}

// White pawns in the 5 x 5 box of the black king; a lower rank bound of 2 is taken as 1.
int CountWhitePawnsAroundBlackKing(const TChessboard& node)
{
    int low = std::max(node.blackKingRank - 2, 0);
    // For a king on e5, rank index 4, the box therefore runs from index 1 to 6, six ranks instead
    // of five.
    if (low == 2)
        low = 1;
    const int high = std::min(node.blackKingRank + 2, 7);
    int count = 0;
    for (int f = std::max(node.blackKingFile - 2, 0); f <= std::min(node.blackKingFile + 2, 7); ++f)
        for (int r = low; r <= high; ++r)
            count += node.squares[MakeSquare(f, r)] == WHITE_PAWN;
    return count;
}

// A black pawn next to the white king that Black does not defend with the white king lifted.
bool HasUndefendedBlackPawnNextToWhiteKing(TChessboard& node)
{
    // With the king standing there it could hide a black line piece that defends the pawn from
    // behind it. The scope puts the king back on both returns, and its own emptied square cannot
    // pass the pawn test.
    const ScopedEmptySquare lifted(node, node.WhiteKingSquare());
    for (int f = node.whiteKingFile - 1; f <= node.whiteKingFile + 1; ++f)
        for (int r = node.whiteKingRank - 1; r <= node.whiteKingRank + 1; ++r)
            if (IsOnBoard(f, r) && IsBlackPawnCode(node.squares[MakeSquare(f, r)]) &&
                !IsSquareAttackedByBlack(node, f, r))
                return true;
    return false;
}

// The band, in both modes.
void DecideBand(TChessboard& node, const TSetupCounts& c, bool few)
{
    TThreadAnalysisData& data = *node.analysisData;
    // An edge king gets the band without further conditions, and the function ends there; the rest
    // is for a king farther inside.
    if (c.edgeClass == 0) {
        SetBits(node, SH_DONTLETKINGOUTOFBAND);
        const bool corner = (node.blackKingFile == 0 || node.blackKingFile == 7) &&
            (node.blackKingRank == 0 || node.blackKingRank == 7);
        if (corner) {
            data.m_bKingBandStrict = 1;
            if (c.whiteBishops == 2 && c.whiteOfficers == 2 && c.whitePawns == 0 && node.officerSquaresKept) {
                for (Square bishop : node.whiteBishopSquares) {
                    const int df = std::abs(FileOf(bishop) - node.blackKingFile);
                    const int dr = std::abs(RankOf(bishop) - node.blackKingRank);
                    // Equal distances on a long diagonal mean the one that ends in the king's
                    // corner: for a king on h1, a bishop on d5 is 4 files and 4 ranks away. An
                    // entry that holds no board square is skipped.
                    if (bishop < 64 && IsOnLongDiagonal(bishop) && df == dr) {
                        SetBits(node, SH_DONTLEAVEMAINDIAGONAL);
                        data.m_ucDiagonalPieceSquare = kNoSquare;
                        break;
                    }
                }
            }
        } else if (c.whiteQueens == 0 && c.whiteRooks == 0) {
            // On the edge but outside a corner, strictness is switched off when White has neither
            // queen nor rook.
            data.m_bKingBandStrict = 0;
        }
        return;
    }
    // A king one square from the edge gets nothing here; the final mode has its own band-two rule
    // for it later.
    if (c.edgeClass < 2 || AnyWhitePawnPromotesInTime(node))
        return;
    const int minors = c.whiteBishops + c.whiteKnights;
    // Admits a White of at most three minor pieces, or of one rook with at most two.
    if (!((c.whiteHeavy == 0 && minors <= 3) || (c.whiteQueens == 0 && c.whiteRooks == 1 && minors <= 2)))
        return;
    if (CountBlackPawnsNextToKing(node) > 1 || CountWhitePawnsAroundBlackKing(node) > 2)
        return;
    // The time bound grows with the distance: a king two squares from the edge needs at least 6
    // half-moves, one three squares away 9. If one of these conditions fails, the other rule is
    // taken, provided Black's king does not have few neighbours.
    if (c.whiteRooks > 0 && c.edgeClass <= node.halfMovesLeft / 3 && c.blackOfficers == 0 && !HasMobileBlackPawn(node))
        SetBits(node, SH_SAVEQUEENROOK);
    else if (!few)
        SetBits(node, SH_DONTLOSEANYFIGURES);
    if (c.kingDistance == 2 && !few && !HasUndefendedBlackPawnNextToWhiteKing(node))
        SetBits(node, SH_DONTRECEDEBLACKKING);
    // May come on top of the figure rule chosen by DecidePromotedPieces; the closing steps then
    // drop this bit.
    if (c.blackPawns > 0)
        SetBits(node, SH_DONTLETPROMOTEDQUEENMOVE);
}

// The first pair of black pawns on neighbouring files that no white man holds up.
void FindBlackPawnPair(TChessboard& node, const TSetupCounts& c, uint16_t& word)
{
    if (c.whiteHeavy != 0 || c.blackPawns == 0)
        return;
    const int r = LowestBlackPawnRank(node);
    // The same time bound as in DecidePromotedPieces, here for the pawn nearest to promotion.
    if (r < 0 || node.halfMovesLeft / 2 < r + 1)
        return;
    // The lowest rank of a black pawn on the file (ranks 2 to 7), -1 for none.
    auto lowestPawn = [&](int f) {
        for (int rank = 1; rank <= 6; ++rank)
            if (IsBlackPawnCode(node.squares[MakeSquare(f, rank)]))
                return rank;
        return -1;
    };
    // Stops at file g, since the pair also needs file f + 1.
    for (int f = 0; f < 7; ++f) {
        const int low0 = lowestPawn(f), low1 = lowestPawn(f + 1);
        if (low0 < 0 || low1 < 0)
            continue;
        bool held = false;
        // For pawns on c5 and d4, a white pawn anywhere on files b to e holds the pair, and so
        // does a white piece on c1 to c5 or d1 to d4.
        for (int wf = std::max(f - 1, 0); wf <= std::min(f + 2, 7) && !held; ++wf)
            for (int rank = 0; rank < 8 && !held; ++rank)
                held = node.squares[MakeSquare(wf, rank)] == WHITE_PAWN;
        for (int rank = 0; rank <= low0 && !held; ++rank)
            held = IsWhitePiece(node.squares[MakeSquare(f, rank)]);
        for (int rank = 0; rank <= low1 && !held; ++rank)
            held = IsWhitePiece(node.squares[MakeSquare(f + 1, rank)]);
        if (held)
            continue;
        word |= SF_BLACKPAWNPAIR;
        // Files are tried from a to h, so with several free pairs the one nearest the a-file is
        // stored.
        node.analysisData->m_ucBlackPawnDuoFile = static_cast<uint8_t>(f);
        return;
    }
}

// Surround.
void DecideSurround(TChessboard& node, const TSetupCounts& c)
{
    if (c.edgeClass < 1)
        return;
    // More than two flights rule the surround out, except exactly three with at least four white
    // guards and no black officers.
    if (c.flights > 2 && !(c.flights == 3 && CollectWhiteGuardsOfBlackKingZone(node) >= 4 && c.blackOfficers == 0))
        return;
    if (c.whiteOfficers >= 3) {
        SetBits(node, SH_ASSERTBLACKKINGSURROUNDED);
    } else if (c.whiteOfficers == 2 && c.kingDistance <= 2 && c.men > 4) {
        // Two knights need more than the other pairs: a white pawn in the king's box, a promoting
        // pawn, or no flights together with a white pawn.
        if (c.whiteKnights != 2 || CountWhitePawnsInKingBox(node) != 0 || WillWhitePawnPromote(node) ||
            (c.flights == 0 && c.whitePawns > 0))
            SetBits(node, SH_ASSERTBLACKKINGSURROUNDED);
    }
}

// Two white knights alone track every black officer, at most eight figures.
void TrackBlackOfficersAgainstKnights(TChessboard& node)
{
    TThreadAnalysisData& data = *node.analysisData;
    ClearBits(node, kBands);
    // Read before the loop, which sets the bit itself. Only a list that was already active makes
    // the contents of blockedFigures worth comparing for duplicates.
    const bool listed = HasHeuristic(node, SH_DONTLETFIGUREUNBLOCK);
    bool first = true;
    for (int s = 0; s < 64 && data.m_ucTrackedFigureCount < kMaxTrackedFigures; ++s) {
        if (!IsBlackOfficer(node.squares[s]))
            continue;
        const Square square = static_cast<Square>(s);
        bool present = false;
        for (uint8_t tracked : node.blockedFigures)
            present |= tracked == square;
        if (listed && present)
            continue;
        // New squares are appended behind those already tracked, so the loop bound covers old and
        // new ones together.
        const uint8_t index = data.m_ucTrackedFigureCount;
        node.blockedFigures[index] = square;
        data.m_aucTrackedFigureSquares[index] = square;
        data.m_aucTrackedFigureInfo[index] = square;
        data.m_ucTrackedFigureCount = static_cast<uint8_t>(index + 1);
        data.m_bBlockedFiguresFound = 1;
        // The list's bit and markers need writing once, and only when a square was really added.
        if (first) {
            first = false;
            SetBits(node, SH_DONTLETFIGUREUNBLOCK);
            data.m_bTrackedBlackPawn = 0;
            if (node.parent == nullptr)
                data.m_bTrackedAtRoot = 1;
            data.m_usTrackedListPly = node.halfMovesLeft;
        }
    }
}

// The band is tried before it is kept, and loosened or given up when it fails.
void TryBand(TChessboard& node, HeuristicTrialCache* cache)
{
    TThreadAnalysisData& data = *node.analysisData;
    // The promotion rule takes part in the first two trials; the third tries the band without it.
    const uint32_t promoted = node.heuristics & SH_DONTLETPROMOTEDQUEENMOVE;
    RecomputeKey(node);
    if (TrialHeuristicSet(node, SH_DONTLETKINGOUTOFBAND | promoted, cache, 0))
        return;
    if (data.m_bKingBandExceptions == 0) {
        // Kept at 1 if this trial passes and put back to 0 if it fails. The key follows both
        // changes.
        data.m_bKingBandExceptions = 1;
        RecomputeKey(node);
        if (TrialHeuristicSet(node, SH_DONTLETKINGOUTOFBAND | promoted, cache, 0))
            return;
        data.m_bKingBandExceptions = 0;
        RecomputeKey(node);
    }
    // Set as soon as the band with its original strictness has failed, even if the looser form
    // passes below.
    data.m_bBandTrialFailed = 1;
    if (data.m_bKingBandStrict == 1) {
        // Unlike the exceptions, this is not put back when the trial fails; the band itself is
        // then given up.
        data.m_bKingBandStrict = 0;
        RecomputeKey(node);
        if (TrialHeuristicSet(node, SH_DONTLETKINGOUTOFBAND, cache, 0))
            return;
    }
    ClearBits(node, SH_DONTLETKINGOUTOFBAND);
    RecomputeKey(node);
    // Band two is probed alone, without the other heuristics and without the one-colour mode, so
    // both are saved here and restored whatever the outcome.
    const uint32_t set = node.heuristics;
    const uint8_t mode = node.colourMode;
    node.heuristics = SH_DONTLETKINGOUTOFBAND_TWO;
    node.colourMode = static_cast<uint8_t>(mode & ~CM_ONECOLOUR_MASK);
    RecomputeKey(node);
    bool passed = false;
    try {
        passed = ProbeHeuristicSetForMate(node, cache, 0);
    } catch (...) {
        // Without this, a throwing probe would leave the node with band two as its whole set.
        node.heuristics = set;
        node.colourMode = mode;
        RecomputeKey(node);
        throw;
    }
    node.heuristics = set;
    node.colourMode = mode;
    // Added to the restored set, so the earlier decisions stay; if the probe fails, neither band
    // remains.
    if (passed)
        SetBits(node, SH_DONTLETKINGOUTOFBAND_TWO);
    RecomputeKey(node);
}

}  // namespace

// Collects the counts for both set-ups. The node is not const because the black king is lifted for
// a moment while its flights are counted.
TSetupCounts CountSetupMaterial(TChessboard& node)
{
    TSetupCounts c{};
    c.whiteQueens = node.whiteQueenCount;
    c.whiteRooks = node.whiteRookCount;
    c.whiteBishops = node.whiteBishopCount;
    c.whiteKnights = node.whiteKnightCount;
    c.whitePawns = node.whitePawnCount;
    c.blackQueens = node.blackQueenCount;
    c.blackRooks = node.blackRookCount;
    c.blackBishops = node.blackBishopCount;
    c.blackKnights = node.blackKnightCount;
    c.blackPawns = node.blackPawnCount;
    // Weighs a queen 9, a rook 5, a minor piece 3 and a pawn 1, so queen, rook and two pawns make
    // 16. It is summed before the lost queen is taken off and keeps her 9 points; men keeps her as
    // well.
    c.whiteMaterial = 9 * c.whiteQueens + 5 * c.whiteRooks + 3 * (c.whiteBishops + c.whiteKnights) + c.whitePawns;
    c.blackMaterial = 9 * c.blackQueens + 5 * c.blackRooks + 3 * (c.blackBishops + c.blackKnights) + c.blackPawns;
    c.whiteOfficers = c.whiteQueens + c.whiteRooks + c.whiteBishops + c.whiteKnights;
    c.whiteHeavy = c.whiteQueens + c.whiteRooks;
    c.blackOfficers = c.blackQueens + c.blackRooks + c.blackBishops + c.blackKnights;
    CountPiecesAndPawns(node, c.pieces, c.pawns, c.whitePieces, c.whitePawnMen);
    c.men = c.pieces + c.pawns;
    c.queenLostOut = 0;
    // Asked only with exactly one white queen, so after a yes whiteQueens is 0.
    c.queenLost = c.whiteQueens == 1 && IsWhiteQueenLost(node, c.queenLostOut);
    if (c.queenLost) {
        --c.whiteQueens;
        --c.whiteHeavy;
        --c.whiteOfficers;
    }
    {
        // A king left on its square would shield the squares behind it from a line piece and make
        // them look like flights. The inner block puts it back before the values below are taken.
        const ScopedEmptySquare lifted(node, node.BlackKingSquare());
        c.flights = CountBlackKingFlights(node);
    }
    // 0 stands for a king on the edge, the case in which DecideBand looks for a corner.
    c.edgeClass = node.BlackKingEdgeDistance();
    c.kingDistance = KingDistance(node.WhiteKingSquare(), node.BlackKingSquare());
    return c;
}

// With finalMode set this is the whole set-up of a small position; with 0 it prepares the ground
// for the steps of the full one. Heuristic bits already in the node are kept unless a rule here
// clears them.
uint16_t PrepareHeuristicsReduced(TChessboard& node, uint8_t finalMode, uint8_t entryGlobalRegister,
    HeuristicTrialCache* cache)
{
    TThreadAnalysisData& data = *node.analysisData;
    if (finalMode)
        node.stateFlags |= SF_LONGTASKMARGIN;
    // Counts of its own: the men and, with the queen's second answer, Black's officers count
    // the lost queen's exchange as well.
    TSetupCounts c = CountSetupMaterial(node);
    if (c.queenLost) {
        --c.men;
        // The second answer removes one black officer as well, so men falls by two in all, which
        // can matter for the more-than-four-men rule of the surround.
        if (c.queenLostOut) {
            --c.men;
            --c.blackOfficers;
        }
    }
    const bool few = HasFewBlackNeighbours(node);
    uint16_t word = SF_LONGTASKMARGIN;
    if (IsWhiteAttackForceSmall(node))
        word |= SF_SMALLATTACKFORCE;
    if (node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount +
            node.blackPawnCount ==
        0)
        word |= SF_BAREBLACKKING;
    if (few)
        word |= SF_FEWBLACKNEIGHBOURS;
    // A list given from outside is kept; otherwise the blocked figures are searched for anew.
    if (!data.m_bBlockedListGiven)
        data.m_ucTrackedFigureCount = FindBlockedBlackFigures(node, data.m_aucTrackedFigureSquares, 0);
    // The material cases.
    bool rookAloneCase = false;
    // The cases look up bishops by square, so they are skipped when the node does not keep its
    // officers' squares.
    if (node.officerSquaresKept)
        DecideMaterialCases(node, c, finalMode, few, word, rookAloneCase);
    // The promoted pieces.
    DecidePromotedPieces(node, c);
    // The blocked-figure list.
    if (c.whiteHeavy <= 1 && data.m_ucTrackedFigureCount > 0)
        ApplyBlockedFigureList(node);
    // The kings near.
    DecideKingsNear(node, c, finalMode, cache);
    // The band.
    DecideBand(node, c, few);
    // A black pawn pair.
    FindBlackPawnPair(node, c, word);
    // The surround.
    DecideSurround(node, c);
    // A small start on the edge.
    if (c.edgeClass == 0 && node.problem) {
        const TChessProblem& problem = *node.problem;
        // Reads the problem's own totals for the men, but this position's counts for the pieces.
        const bool smallStart = problem.m_byAllMen <= 10 &&
            c.whiteQueens + c.whiteRooks + c.blackQueens + c.blackRooks < 2 &&
            !(c.whiteOfficers == 0 && c.blackOfficers > 0);
        if (smallStart || (problem.m_byWhiteMen == 2 && (c.whiteBishops > 0 || c.whitePawns > 0)))
            data.m_bReducedMaterialMarker = 1;
    }
    // The surround drops the receding rule.
    if (HasHeuristic(node, SH_ASSERTBLACKKINGSURROUNDED))
        ClearBits(node, SH_DONTRECEDEBLACKKING);
    // The band becomes band two.
    if ((rookAloneCase || HasHeuristic(node, SH_CAPTUREKNIGHT)) && c.blackPawns == 0 &&
        HasHeuristic(node, SH_DONTLETKINGOUTOFBAND))
        ReplaceBandByBandTwo(node);
    // No pawns and few officers: kings near.
    if (c.whitePawns + c.blackPawns == 0 && c.whiteOfficers <= 2 && c.whiteQueens == 0) {
        // Has to follow DecideSurround, whose bit it takes back.
        ClearBits(node, SH_ASSERTBLACKKINGSURROUNDED);
        SetBits(node, SH_AREKINGSNEAR);
    }
    // A rook against little: save queen and rook.
    if (HasHeuristic(node, SH_DONTLOSEANYFIGURES) && c.whiteRooks > 0 && c.blackPawns + c.blackOfficers <= 1) {
        // Changes one protection rule for the other, so it must come after the steps that may set
        // SH_DONTLOSEANYFIGURES.
        ClearBits(node, SH_DONTLOSEANYFIGURES);
        SetBits(node, SH_SAVEQUEENROOK);
    }
    // The final mode's edge class.
    if (finalMode) {
        // DecideBand sets no band for a king one square from the edge; this fills that gap when
        // White has a heavy piece or two knights.
        if (c.edgeClass == 1 && !HasHeuristic(node, kBands | SH_ASSERTBLACKKINGSURROUNDED) &&
            (c.whiteHeavy > 0 || c.whiteKnights >= 2))
            SetBits(node, SH_DONTLETKINGOUTOFBAND_TWO);
        if (HasHeuristic(node, SH_DONTLETPROMOTEDQUEENMOVE) && IsWhiteActivityDominant(node))
            data.m_bPromotedQueenRelaxable = 1;
    }
    // Two knights track the black officers.
    if (c.whiteKnights == 2 && c.whiteOfficers == 2 && c.whitePawns == 0)
        TrackBlackOfficersAgainstKnights(node);
    // Long tasks try the band.
    if (node.taskHalfMoves > 23 && HasHeuristic(node, SH_DONTLETKINGOUTOFBAND))
        TryBand(node, cache);
    // A strong White frees the promoted queen.
    if (HasHeuristic(node, SH_DONTLETPROMOTEDQUEENMOVE) &&
        HasHeuristic(node, SH_DONTLETKINGOUTOFBAND | SH_ASSERTBLACKKINGSURROUNDED) && c.whiteQueens > 0 &&
        c.whiteMaterial >= 3 * c.blackMaterial / 2)
        ClearBits(node, SH_DONTLETPROMOTEDQUEENMOVE);
    // When both promotion rules are set, the figure rule stays and the queen rule goes.
    if (HasHeuristic(node, SH_DONTLETPROMOTEDQUEENMOVE) && HasHeuristic(node, SH_DONTLETPROMOTEDFIGUREMOVE))
        ClearBits(node, SH_DONTLETPROMOTEDQUEENMOVE);
    // Rekey and apply the settings.
    RecomputeKey(node);
    // Comes last, so the problem's settings act on the finished set and none of the rules above
    // can undo them.
    if (node.problem)
        ApplyHeuristicSettings(*node.problem, node);
    return static_cast<uint16_t>(word | (entryGlobalRegister ? SF_GLOBALREGISTER : 0));
}
