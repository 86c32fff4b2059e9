/*
 * Decides whether a long problem should give up quick mode, by walking an ordered chain of rules
 * about mobile men, material, tracked figures and the key figure. ShouldForceSafeMode returns the
 * answer of the first rule that matches; the sea snake and a white king in check each hand the
 * whole decision to a helper. A positive answer goes through Force, which also marks the problem,
 * so later calls answer 0 while that mark stands. The chain is not a pure query: one rule may
 * track another black man and change the node's heuristics and the thread's fields, even when the
 * answer is 0. One late rule plays trial moves in the child node slots.
 */
#include "heuristics/setup/forced_safe_mode.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_sets.h"
#include "board/attacks.h"
#include "board/evasions.h"
#include "board/heuristics_key.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/position/single_queen_mate.h"
#include "heuristics/setup/mobile_men.h"
#include "problems/chess_problem.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/white_mobility.h"
#include "threads/thread_analysis_data.h"

namespace {

// Serves both as the search range in IsTracked and as the limit checked before a figure is added,
// so it must not exceed the length of node.blockedFigures.
constexpr int kMaxTrackedFigures = 8;

// Sets the flag and returns the answer together, so that no rule can answer 1 and leave quick mode
// on. The flag belongs to the problem, not the node, and so holds for every node that shares the
// problem.
uint8_t Force(TChessboard& node)
{
    node.problem->m_bQuickModeOff = 1;
    return 1;
}

// Searches all eight slots rather than the counted ones. Values of 64 and above are turned away
// first, so an off-board marker can never match a slot that holds the same value.
bool IsTracked(const TChessboard& node, Square s)
{
    return s < 64 &&
        std::find(node.blockedFigures, node.blockedFigures + kMaxTrackedFigures, s) !=
        node.blockedFigures + kMaxTrackedFigures;
}

bool ListsCode(const TChessboard& node, const TSquareList64& list, PieceCode code)
{
    for (int i = 0; i < list.count; ++i)
        if (node.squares[list.squares[i]] == code)
            return true;
    return false;
}

// Closes the gap by shifting the later squares down, which keeps their order. Only the list's own
// count changes: callers that hold a separate count of movers must lower it themselves.
void RemoveSquare(TSquareList64& list, Square s)
{
    for (int i = 0; i < list.count; ++i) {
        if (list.squares[i] != s)
            continue;
        for (int j = i + 1; j < list.count; ++j)
            list.squares[j - 1] = list.squares[j];
        --list.count;
        return;
    }
}

// Rule 2: the sea snake needs Black's pawns to have no spare tempo.
uint8_t DecideSeaSnake(TChessboard& node)
{
    // A single loose man settles the answer as 0 before any pawn is looked at.
    if (node.analysisData->m_SeaSnakeLooseMen.count != 0)
        return 0;
    for (int f = 0; f < 8; ++f) {
        for (int r = 1; r <= 6; ++r) {
            if (!IsBlackPawnCode(node.squares[MakeSquare(f, r)]) || node.squares[MakeSquare(f, r - 1)] != 0)
                continue;
            bool takeable = false;
            for (int cf : {f - 1, f + 1})
                if (cf >= 0 && cf < 8 && IsWhitePiece(node.squares[MakeSquare(cf, r - 1)]))
                    takeable = true;
            if (takeable)
                continue;
            // Counts the black pawns behind this one on its file, up to the first white pawn;
            // other men do not stop the count. With a2 empty, nothing to take on b2 and black
            // pawns on a3, a5 and a6, the pawn on a3 has two behind it and the answer is 0. A
            // white pawn on a4 would end the count at 0, and the scan would go on.
            int above = 0;
            for (int ar = r + 1; ar <= 6; ++ar) {
                const PieceCode c = node.squares[MakeSquare(f, ar)];
                if (c == WHITE_PAWN)
                    break;
                if (IsBlackPawnCode(c))
                    ++above;
            }
            if (above >= 2)
                return 0;
        }
    }
    return Force(node);
}

// Rule 7a: Black's one mobile man joins the tracked figures when White can take away every
// black move; a figure the trial keeps switches the band on strictly.
void TrackLastMobileBlackMan(TChessboard& node, Square x, HeuristicTrialCache* cache)
{
    TThreadAnalysisData& data = *node.analysisData;
    const PieceCode c = node.squares[x];
    const bool pawn = IsBlackPawnCode(c);
    // A node without a parent counts as the root, as does the thread's recorded root node. Only
    // there may a first black pawn be tracked; elsewhere a pawn is accepted only once
    // m_bTrackedBlackPawn is set.
    const bool root = !node.parent || data.m_pRootNode == &node;
    if (c == BLACK_KING || IsTracked(node, x) || (pawn && !data.m_bTrackedBlackPawn && !root))
        return;
    // The caller must have checked that the count is below kMaxTrackedFigures: the index is at
    // most 7 then, and the writes below do no checking of their own.
    const uint8_t index = data.m_ucTrackedFigureCount;
    node.blockedFigures[index] = data.m_aucTrackedFigureSquares[index] = data.m_aucTrackedFigureInfo[index] = x;
    data.m_ucTrackedFigureCount = static_cast<uint8_t>(index + 1);
    if (pawn)
        data.m_bTrackedBlackPawn = 1;
    // The key is brought up to date with the new figure before the trial runs on the node, and
    // computed again at the end because the heuristics change once more.
    node.heuristicsKey = ComputeHeuristicsKey(node);
    if (PruneTrackedFigures(node, index, cache) != 0)
        return;
    // The band replaces both the surround heuristic and the second band variant, so the three are
    // not left set side by side.
    node.heuristics =
        (node.heuristics & ~(SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETKINGOUTOFBAND_TWO)) | SH_DONTLETKINGOUTOFBAND;
    data.m_bKingBandStrict = 1;
    data.m_bKingBandExceptions = 1;
    node.heuristicsKey = ComputeHeuristicsKey(node);
}

// Rule 8a's pin: the white bishop, rook or queen on the square pins a black piece.
bool PinsBlackPiece(const TChessboard& node, Square s)
{
    const PieceCode c = node.squares[s];
    return (c == WHITE_BISHOP || c == WHITE_ROOK || c == WHITE_QUEEN) && FindBlackPiecePinnedBy(node, s) != 0;
}

// Rule 8e: white pieces in the 3 x 3 box around the black king.
int WhitePiecesAroundBlackKing(const TChessboard& node)
{
    int count = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = node.blackKingFile + df, r = node.blackKingRank + dr;
            if (IsOnBoard(f, r) && IsWhitePiece(node.squares[MakeSquare(f, r)]))
                ++count;
        }
    return count;
}

// Rule 8. 2 goes on with rule 9; 0 and 1 are answers.
constexpr uint8_t kGoOnWithRuleNine = 2;
// Expects fewer than two black and three white movers, with the key figure already taken out of
// lw. The caller tracks the last mobile black man before this call, so a man added there already
// counts as tracked in the first test.
uint8_t DecideFewMovers(TChessboard& node, const TSquareList& lb, const TSquareList64& lw)
{
    const TChessboard& n = node;
    // A single tracked black mover against few white ones.
    if (lb.count == 1 && (n.heuristics & SH_DONTLETFIGUREUNBLOCK) && IsTracked(n, lb.squares[0])) {
        // One white mover or none is enough. Two are accepted only if one of them is a bishop,
        // rook or queen that pins a black piece.
        if (lw.count < 2 || (lw.count == 2 && (PinsBlackPiece(n, lw.squares[0]) || PinsBlackPiece(n, lw.squares[1]))))
            return Force(node);
    }
    const bool heavyMobile = ListsCode(n, lw, WHITE_QUEEN) || ListsCode(n, lw, WHITE_ROOK);
    // Past the first test the white king is known to be a mover, so a count of 2 or more means
    // that another man, neither queen nor rook, can move beside it.
    if (!heavyMobile) {
        // No white king among the movers.
        if (lw.count == 0 || !ListsCode(n, lw, WHITE_KING))
            return Force(node);
        // The kings two apart and no flight.
        if (lw.count >= 2 && KingDistance(n.WhiteKingSquare(), n.BlackKingSquare()) == 2 &&
            !BlackKingHasFlight(node, n.blackKingFile, n.blackKingRank))
            return Force(node);
        // Bishop against knight.
        const bool bishopAgainstKnight = n.blackBishopCount == 1 && n.blackKnightCount == 0 && n.blackRookCount == 0 &&
            n.blackQueenCount == 0 && n.whiteKnightCount == 1 && n.whiteBishopCount == 0 && n.whiteRookCount == 0 &&
            n.whiteQueenCount == 0;
        // The two counts are added: four and two make 6 and pass, three and two make 5 and do not.
        // The material must also be exactly a black bishop against a white knight, pawns aside.
        if (CountBlackPiecesAroundKing(n) + WhitePiecesAroundBlackKing(n) > 5 && bishopAgainstKnight)
            return Force(node);
    }
    // Only the kings move, with many officers.
    if (lw.count == 1 && n.squares[lw.squares[0]] == WHITE_KING && lb.count == 1 &&
        n.squares[lb.squares[0]] == BLACK_KING && LiftedBlackKingFlights(node) == 1 && WhiteOfficers(n) >= 3 &&
        BlackOfficers(n) >= 3)
        return Force(node);
    return kGoOnWithRuleNine;
}

// Rule 12c: the squares next to the black king on the line beside its edge.
bool IsBesideEdgeSquare(const TChessboard& node, int f, int r)
{
    // Meant for neighbours of the king only. For a king on a4 it picks b3, b4 and b5; for one on
    // a1 it picks b1, b2 and a2, since both edges count there.
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    return ((f == 1 || f == 6) && (kf == 0 || kf == 7)) || ((r == 1 || r == 6) && (kr == 0 || kr == 7));
}

// Rule 12.
uint8_t DecideKeyFigure(TChessboard& node)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const bool inCheck = IsCheckCode(node.whiteKingCheck);
    // Black must have exactly one man with a legal move, or exactly two while White is in check;
    // any other number answers 0.
    if ((node.heuristics & SH_KEYWHITEFIGURE) == 0 || CountBlackMenWithLegalMove(node) != (inCheck ? 2 : 1))
        return 0;
    // White's mobile men and the key squares.
    TSquareList64 l3;
    int mw2 = ListMobileWhiteMenKingFirst(node, 0, l3);
    const Square key = data.m_ucKeyWhiteFigureSquare, pinned = data.m_ucKeyPinnedSquare;
    // The key figure is not counted as a free mover. List and count are lowered together, because
    // the count is tested next and the list is walked at the end.
    if (key < 64 && l3.Contains(key)) {
        RemoveSquare(l3, key);
        --mw2;
    }
    // Fewer than two white movers.
    if (mw2 < 2)
        return Force(node);
    // A key rook on the edge pinning on the edge.
    if ((node.heuristics & SH_DONTLETKINGOUTOFBAND) == 0 || node.BlackKingEdgeDistance() != 0 || key >= 64 ||
        pinned >= 64 || node.squares[key] != WHITE_ROOK || !IsEdgeSquare(key) || !IsEdgeSquare(pinned))
        return 0;
    // Only the alignment is tested, not that the king stands between the two. With the rook on a1
    // and the pinned man on a7, a king on a4 passes; if the files differ, the king's rank must
    // equal the rook's.
    const bool throughKing =
        FileOf(key) == FileOf(pinned) ? node.blackKingFile == FileOf(key) : node.blackKingRank == RankOf(key);
    if (!throughKing)
        return 0;
    Square collected[8];
    int collectedCount = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = node.blackKingFile + df, r = node.blackKingRank + dr;
            if ((df != 0 || dr != 0) && IsOnBoard(f, r) && IsBesideEdgeSquare(node, f, r))
                collected[collectedCount++] = MakeSquare(f, r);
        }
    // Counts the white movers that attack none of the collected squares; a man standing on such a
    // square does not attack it by that. With four movers of which three attack one, only one is
    // free, and safe mode is forced.
    int free = 0;
    for (int i = 0; i < l3.count; ++i) {
        const Square e = l3.squares[i];
        bool attacked = false;
        for (int j = 0; j < collectedCount && !attacked; ++j)
            attacked = collected[j] != e && DoesPieceAttackSquare(node, e, collected[j]);
        if (!attacked)
            ++free;
    }
    return l3.count == 0 || free < 2 ? Force(node) : 0;
}

// The legal black replies in the node, evasions when Black is in check; at most kMaxMoves.
uint8_t CollectLegalBlackReplies(TChessboard& node, TMove* out)
{
    if (IsCheckCode(node.blackKingCheck)) {
        const uint8_t count = GenerateBlackCheckEvasions(node, out);
        return FilterLegalBlackMoves(node, out, count);
    }
    // Each piece's moves are filtered in a scratch array and then appended. The cap on the total
    // keeps the writes inside the caller's array, which must hold kMaxMoves entries.
    uint8_t total = 0;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(node.squares[s]))
            continue;
        TMove moves[kMaxMoves];
        uint8_t count = GenerateBlackPieceMoves(node, static_cast<Square>(s), moves);
        count = FilterLegalBlackMoves(node, moves, count);
        for (int i = 0; i < count && total < kMaxMoves; ++i)
            out[total++] = moves[i];
    }
    return total;
}

// After the white move in `child`: every legal reply gives check or allows a mate in one, and
// Black has a reply or is mated.
bool AreAllRepliesAnswered(TChessboard& child)
{
    TMove replies[kMaxMoves];
    const uint8_t count = CollectLegalBlackReplies(child, replies);
    // Without a legal reply, mate counts as success and stalemate as failure.
    if (count == 0)
        return IsCheckCode(child.blackKingCheck);
    for (int i = 0; i < count; ++i) {
        TChessboard& grandchild = NextNodeSlot(child);
        const uint8_t made = MakeBlackMove(grandchild, replies[i]);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return false;
        // A reply that checks White passes without a mate being looked for, so a true answer is
        // weaker than a proven mate in two.
        if (IsCheckCode(grandchild.whiteKingCheck))
            continue;
        if (!IsMateInOne(grandchild))
            return false;
    }
    return true;
}

// The generated white moves are not filtered for legality beforehand; a refused one simply fails
// here.
bool TriesWhiteMove(TChessboard& node, TMove move)
{
    TChessboard& child = NextNodeSlot(node);
    return MakeWhiteMove(child, move) != kMoveRefused && AreAllRepliesAnswered(child);
}

}  // namespace

bool HasWhiteMateInTwoAllReplies(TChessboard& node)
{
    // A white move, a black reply and the mating move take three half-moves, so fewer cannot hold
    // the line.
    if (!node.IsWhiteToMove() || node.halfMovesLeft < 3)
        return false;
    TMove moves[kMaxMoves];
    if (IsCheckCode(node.whiteKingCheck)) {
        const uint8_t count = GenerateWhiteCheckEvasions(node, moves);
        for (int i = 0; i < count; ++i)
            if (TriesWhiteMove(node, moves[i]))
                return true;
        return false;
    }
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(node.squares[s]))
            continue;
        const uint8_t count = GenerateWhitePieceMoves(node, static_cast<Square>(s), moves);
        for (int i = 0; i < count; ++i)
            if (TriesWhiteMove(node, moves[i]))
                return true;
    }
    return false;
}

// The order of the rules matters, since an early 0 is as final as a 1. Exactly 13 half-moves left
// still enters the chain, 12 does not. The cache is only passed on to the trial of a newly tracked
// figure.
uint8_t ShouldForceSafeMode(TChessboard& node, uint8_t snakeAsked, HeuristicTrialCache* cache)
{
    TThreadAnalysisData& data = *node.analysisData;
    // Quick mode on and long enough.
    if (!node.problem || node.problem->m_bQuickModeOff || node.halfMovesLeft < 13)
        return 0;
    // The sea snake.
    if ((node.heuristics & SH_SEASNAKE) || snakeAsked)
        return DecideSeaSnake(node);
    // A lone white pawn.
    if (node.whitePawnCount == 1 && WhiteOfficers(node) == 0)
        return 0;
    // The sweeping rook, or one black officer alone.
    if ((node.heuristics & SH_SWEEPINGWHITEROOK) || (node.blackPawnCount == 0 && BlackOfficers(node) == 1))
        return Force(node);
    // White in check.
    if (IsCheckCode(node.whiteKingCheck))
        return DecideKeyFigure(node);
    // The mobile men.
    TSquareList lb;
    TSquareList64 lw;
    const int mb = ListMobileBlackMen(node, 0, lb);
    int mw = ListMobileWhiteMen(node, 1, lw);
    const bool unblock = (node.heuristics & SH_DONTLETFIGUREUNBLOCK) != 0;
    // This has to come before the tracking step below; a man tracked there would otherwise satisfy
    // the test at once and end the chain with 0.
    if (mb == 1 && unblock && IsTracked(node, lb.squares[0]) && ListsCode(node, lw, WHITE_PAWN))
        return 0;
    // The key figure leaves both the list and the count, as the few-movers gate reads mw and the
    // rule behind it reads lw.count. Three movers including the key figure thus become two and
    // pass the gate.
    if ((node.heuristics & SH_KEYWHITEFIGURE) && lw.Contains(data.m_ucKeyWhiteFigureSquare)) {
        RemoveSquare(lw, data.m_ucKeyWhiteFigureSquare);
        --mw;
    }
    // The material.
    bool fewMoversRule = true;
    const int w = WhiteMaterial(node), b = BlackMaterial(node);
    if (w < b) {
        // Track the last mobile black man.
        if (mb == 1 && unblock && data.m_ucTrackedFigureCount < kMaxTrackedFigures &&
            MinBlackMobilityAfterWhiteMove(node) == 0)
            TrackLastMobileBlackMan(node, lb.squares[0], cache);
        // Black far ahead with many movers.
        if ((node.heuristics & SH_DONTLETFIGUREUNBLOCK) == 0 && b >= 4 * w && mb >= 6) {
            // For example, a lone white knight is worth 3, so Black needs at least 12 and six
            // mobile men to get here.
            if (WhiteOfficers(node) == 1)
                return Force(node);
            fewMoversRule = false;
        }
    }
    // Few movers.
    if (fewMoversRule && mb < 2 && mw < 3) {
        // The value 2 is only a signal between the two functions and must not reach the caller,
        // who expects 0 or 1.
        const uint8_t answer = DecideFewMovers(node, lb, lw);
        if (answer != kGoOnWithRuleNine)
            return answer;
    }
    // A king on the edge against few minors.
    if (node.BlackKingEdgeDistance() == 0 && node.whiteBishopCount + node.whiteKnightCount < 3 &&
        node.whiteRookCount == 0 && node.whiteQueenCount == 0 &&
        data.m_ausPreparationValues[kWhiteMaterialValue] < data.m_ausPreparationValues[kBlackMaterialValue] &&
        !BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank) &&
        CountWhitePieceGuardsOfBlackKingZone(node) != 0)
        return Force(node);
    // Only the black king moves.
    if (mb == 1 && node.squares[lb.squares[0]] == BLACK_KING) {
        // The two lists are filled only because the counting calls need them; the rule reads the
        // counts and not the squares.
        TSquareList onCaptures, movable;
        if (ListMobileBlackMenOnCaptures(node, onCaptures) == 1 && CountBlackMenMovableOnCaptures(node, movable) >= 2 &&
            LiftedBlackKingFlights(node) == 1 && WhiteOfficers(node) < 3 && !DetectSingleQueenMate(node))
            return Force(node);
    }
    // Many tracked figures against heavy pieces.
    if (data.m_ucTrackedFigureCount > 6 && data.m_BandFigureSquares.count > 6 &&
        node.whiteRookCount + node.whiteQueenCount >= 2)
        return Force(node);
    // The flight test stands first so that the trial search, which plays white moves and the
    // replies to them until one succeeds, is run only for a king that can move.
    if (BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank) && HasWhiteMateInTwoAllReplies(node))
        return Force(node);
    // The key figure decides.
    return DecideKeyFigure(node);
}
