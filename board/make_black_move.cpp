// Black's move on a search node, in all its variants, and the repetition probe of its
// key-white-figure step. The steps are numbered; a variant leaves out or changes whole steps
// (BlackStepsOf), never their order.

#include "board/make_move.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "board/attacks.h"
#include "board/checks.h"
#include "board/heuristics_key.h"
#include "board/make_move_steps.h"
#include "board/pawn_ending_tests.h"
#include "board/promotion_tests.h"
#include "board/repetition.h"
#include "board/setup_patterns.h"
#include "board/side_moves.h"
#include "board/single_queen_preparation.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/single_queen_mate.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_one.h"
#include "threads/thread_analysis_data.h"

using namespace make_move;

namespace {

enum class MinorCut : uint8_t { None, Full, ForRegister };

struct TBlackSteps {
    bool nullMovePlyCounter;  // the ply counter of a null move
    bool pawnRefusals;        // refused pawn moves
    bool promotionCount;      // SF_BLACKPROMOTIONS
    bool savedPiece;          // the saved piece
    bool fewNeighbours;       // the few-neighbours mark
    bool honoursSkip;         // the legality tests left out when the caller says the move is legal
    bool keyWhiteFigure;      // the key white figure's line
    bool kingBand;            // the king band
    bool pawnEndings;         // the pawn endings
    bool blockedFigures;      // tracked figures follow their moves
    MinorCut minorCut;        // the minor-piece endings
    bool wrongRookPawn;       // the wrong rook pawn
    bool registerStep;        // the register look-up
    bool singleQueen;         // the single-queen mate
    bool plyCounter;          // the ply counter
};

constexpr TBlackSteps BlackStepsOf(BlackMoveKind kind)
{
    switch (kind) {
    case BlackMoveKind::Full:
        return {true, true, true, true, true, true, true, true, true, true, MinorCut::Full, true, true, true, true};
    case BlackMoveKind::NoMinorPieceCuts:
        return {true, true, true, true, true, false, true, true, false, true, MinorCut::None, true, true, true, false};
    case BlackMoveKind::Replay:
        return {true, true, true, true, true, false, true, true, false, true, MinorCut::None, false, false, true,
            false};
    case BlackMoveKind::ForRegister:
        return {false, false, false, false, false, false, false, false, false, false, MinorCut::ForRegister, false,
            false, false, false};
    }
    return {};
}

// The slot of the blocked-figure list holding `square` takes `replacement`; false when none
// holds it.
bool ReplaceBlockedFigure(TChessboard& node, Square square, Square replacement)
{
    for (uint8_t& slot : node.blockedFigures)
        if (slot == square) {
            slot = replacement;
            return true;
        }
    return false;
}

// The move's finish without the blocked-figure step: the move is stored, White's check code
// computed and the half-move count lowered.
void FinishMove(TChessboard& node, const TMove& move, Square castlingRook, Square enPassantSquare)
{
    node.lastMove = move;
    node.whiteKingCheck = CheckCodeAfterMove<false>(node, move.from, move.to, castlingRook, enPassantSquare);
    --node.halfMovesLeft;
}

// The rook rule of the minor-piece endings: White must still mate within three half-moves.
template <MinorCut Cut>
bool WhiteStillMatesAgainstRooks(TChessboard& node)
{
    const int left = node.halfMovesLeft;
    if (Cut == MinorCut::ForRegister && left == 1)
        return IsMateInOne(node);
    if (left <= 3)
        return ProbeTemporaryRegister(node);
    // A mate-in-two question on a copy one slot down.
    TChessboard& copy = node.analysisData->ChildSlot(node.halfMovesLeft);
    copy = node;
    copy.halfMovesLeft = 3;
    copy.parent = node.parent;
    return ProbeTemporaryRegister(copy);
}

// Endings in which White is reduced to minor pieces and pawns. Answers true when the
// black move refutes the line; marks SF_BAREKINGENDING where the ending stays in play.
template <MinorCut Cut>
bool MinorPieceEndingRefutes(TChessboard& node, bool captured, bool whiteCapturedBefore)
{
    if (Cut == MinorCut::Full && node.halfMovesLeft <= 2)
        return false;
    const int whiteMinors = node.whiteBishopCount + node.whiteKnightCount;
    if (node.whiteQueenCount != 0 || node.whiteRookCount != 0 || whiteMinors > 2)
        return false;
    const Square king = node.BlackKingSquare();
    const bool onEdge = IsEdgeSquare(king);
    const int blackMinors = node.blackBishopCount + node.blackKnightCount;
    const int blackOfficers = blackMinors + node.blackRookCount + node.blackQueenCount;
    auto markEnding = [&node]() { node.stateFlags |= SF_BAREKINGENDING; };

    if (node.whiteKnightCount == 2) {
        if (node.whitePawnCount != 0)
            return false;
        if (node.blackPawnCount == 0) {
            if (blackOfficers == 0) {
                // Two knights mate a bare king only on the edge, and only right after a capture.
                if (!onEdge || !(captured || whiteCapturedBefore))
                    return true;
            } else if (blackMinors == 0) {
                if (!onEdge)
                    return true;
                if (node.blackRookCount == 0 ? !IsMateInOne(node) : !WhiteStillMatesAgainstRooks<Cut>(node))
                    return true;
            }
        }
        markEnding();
        return false;
    }
    if (whiteMinors == 0) {
        if (node.whitePawnCount == 0)
            return true;
        if (Cut == MinorCut::Full && AreWhitePawnsTooSlow(node))
            return true;
        return false;
    }
    if (node.whitePawnCount != 0 || whiteMinors != 1)
        return false;
    if (node.whiteBishopCount == 1) {
        // A lone bishop mates only a king boxed in by its own men.
        const int neighbours = CountBlackKingNeighbours(node);
        if (neighbours == 0)
            return true;
        if (!IsCorner(king) && neighbours < 2 && king != MakeSquare(6, 7) && king != MakeSquare(1, 7))
            return true;
        markEnding();
        return false;
    }
    // A lone knight.
    const int kf = node.blackKingFile;
    if ((!(kf == 0 || kf == 7) || !HasBlackPawnOnFile(node, kf)) && node.blackPawnCount + blackOfficers < 2)
        return true;
    if (node.blackPawnCount == 0) {
        int n = CountBlackKingNeighbours(node);
        if (onEdge)
            n += 3;
        if (IsCorner(king))
            n += 2;
        if (n < 4 || (n < 5 && KingDistance(node.WhiteKingSquare(), king) > 2))
            return true;
    }
    markEnding();
    return false;
}

// The wrong rook pawn. Answers true when the black move refutes the line.
bool WrongRookPawnRefutes(TChessboard& node)
{
    const bool loneBishop = node.whiteBishopCount == 1 && node.whiteKnightCount == 0 && node.whiteRookCount == 0 &&
        node.whiteQueenCount == 0;
    if (!(node.stateFlags & SF_WRONGROOKPAWN)) {
        if (loneBishop && node.whitePawnCount >= 1 && AreWhitePawnsOnOneRookFile(node)) {
            const Square pawn = FirstSquareOf(node, WHITE_PAWN), bishop = FirstSquareOf(node, WHITE_BISHOP);
            // An a-pawn with a bishop on dark squares, or an h-pawn with one on light squares.
            if (pawn != kNoSquare && bishop != kNoSquare &&
                ((FileOf(pawn) == 0 && SquareColour(bishop) == 0) || (FileOf(pawn) == 7 && SquareColour(bishop) == 1)))
                node.stateFlags |= SF_WRONGROOKPAWN;
        }
    } else if (node.whitePawnCount == 0 || node.whiteBishopCount != 1) {
        node.stateFlags &= ~SF_WRONGROOKPAWN;
    }
    if (!(node.stateFlags & SF_WRONGROOKPAWN))
        return false;
    Square last = kNoSquare;
    for (int s = 63; s >= 0 && last == kNoSquare; --s)
        if (node.squares[s] == WHITE_PAWN)
            last = static_cast<Square>(s);
    if (last == kNoSquare)
        return false;
    // The black king in front of the last pawn, free to shuffle in the corner.
    return node.blackKingRank >= 6 && std::abs(node.blackKingFile - FileOf(last)) <= 1 &&
        CountBlackKingNeighbours(node) == 0 && !CanWhitePawnCapture(node);
}

// A white man on the square is safe from black pawns: Black has none, the square is
// on the seventh or eighth rank, or each black pawn that could take there is pinned along
// another line than that diagonal.
bool IsSafeFromBlackPawns(const TChessboard& node, Square square)
{
    if (node.blackPawnCount == 0 || RankOf(square) >= 6)
        return true;
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    for (int side : {-1, +1}) {
        const int pf = FileOf(square) + side, pr = RankOf(square) + 1;
        if (!IsOnBoard(pf, pr) || !IsBlackPawnCode(node.squares[MakeSquare(pf, pr)]))
            continue;
        const int df = pf - kf, dr = pr - kr;
        const bool aligned = (df == 0 || dr == 0 || std::abs(df) == std::abs(dr)) && !(df == 0 && dr == 0);
        const int sf = Sign(df), sr = Sign(dr);
        // A pin along the diagonal of the capture does not stop the capture.
        const bool onCaptureDiagonal = (sf == side && sr == 1) || (sf == -side && sr == -1);
        // The pin is looked for only where the king's line goes on past the pawn.
        const bool lineGoesOn = aligned && IsOnBoard(pf + sf, pr + sr);
        if (!(aligned && !onCaptureDiagonal && lineGoesOn && IsLineOpenToBlackKing(node, pf, pr)))
            return false;
    }
    return true;
}

// The single-queen-mate step after a change of material.
void SingleQueenStep(TChessboard& node, bool capturedOrPromoted, Square captureSquare)
{
    TThreadAnalysisData& data = *node.analysisData;
    if (node.heuristics & SH_SINGLEQUEENMATE) {
        MarkGlobalRegisterCoverage<false>(node, capturedOrPromoted, captureSquare);
        return;
    }
    const int minors = node.whiteBishopCount + node.whiteKnightCount;
    if (minors > 1)
        return;
    Square liftedSquare = kNoSquare;
    PieceCode lifted = 0;
    if (minors == 1) {
        lifted = LiftLoneWhiteMinorPiece(node, liftedSquare);
        if (!lifted)
            return;
    }
    if (!DetectSingleQueenMate(node)) {
        if (lifted)
            PutPiece(node, liftedSquare, lifted);
        return;
    }
    if (!lifted) {
        BuildSingleQueenMateLists(node, data.m_aucSingleQueenMateList1, data.m_ucSingleQueenMateCount1,
            data.m_aucSingleQueenMateList2, data.m_ucSingleQueenMateCount2);
        MarkGlobalRegisterCoverage<false>(node, capturedOrPromoted, captureSquare);
        RecomputeKey(node);
        return;
    }
    // The pattern holds only without the minor piece: keep the queen and the piece instead.
    node.heuristics &= ~SH_SINGLEQUEENMATE;
    node.stateFlags |= SF_SINGLEQUEENDROPPED;
    const Square queen = FirstSquareOf(node, WHITE_QUEEN);
    if ((queen != kNoSquare && IsSafeFromBlackPawns(node, queen)) || IsSafeFromBlackPawns(node, liftedSquare)) {
        node.heuristics |= SH_DONTLOSEANYFIGURES;
        RecomputeKey(node);
    }
    PutPiece(node, liftedSquare, lifted);
}

// The king left the key white figure's line; the heuristic stays only while White
// has a checking move that forces the king straight back into a repetition.
void KeyWhiteFigureStep(TChessboard& node, const TMove& move, Square castlingRook)
{
    TThreadAnalysisData& data = *node.analysisData;
    const Square key = data.m_ucKeyWhiteFigureSquare;
    if (key >= 64)
        return;
    data.m_bKeyWhiteFigureBusy = 1;
    const int df = node.blackKingFile - FileOf(key), dr = node.blackKingRank - RankOf(key);
    const bool leftLine = data.m_bKeyFigureIsRook ? (df != 0 && dr != 0) : std::abs(df) != std::abs(dr);
    if (leftLine) {
        // Finish the move early so that White's replies can be tried on it.
        FinishMove(node, move, castlingRook, kNoSquare);
        node.blackKingCheck = kNoCheck;
        TMove kept[1];
        if (!(node.halfMovesLeft > 2 && RemoveMovesAllowingRepetitionInMakeBlackMove(node, kept) != 0)) {
            node.heuristics &= ~SH_KEYWHITEFIGURE;
            RecomputeKey(node);
        }
        ++node.halfMovesLeft;
    }
    data.m_bKeyWhiteFigureBusy = 0;
}

}  // namespace

void CountBlackPromotion(TChessboard& node, const TMove& move)
{
    // The pawn that may not advance is not counted among the pawns.
    if (node.squares[move.from] != BLACK_PAWN_FIXED)
        --node.blackPawnCount;
    switch (move.Promotion()) {
    case KIND_QUEEN: ++node.blackQueenCount; break;
    case KIND_ROOK: ++node.blackRookCount; break;
    case KIND_BISHOP: ++node.blackBishopCount; break;
    case KIND_KNIGHT: ++node.blackKnightCount; break;
    default: break;
    }
}

uint8_t CollectChecksForcingReturn(TChessboard& node, TMove* out, int most)
{
    // The two slots below the node are borrowed and given back as they were.
    TThreadAnalysisData& data = *node.analysisData;
    const uint16_t whiteLevel = node.halfMovesLeft, blackLevel = static_cast<uint16_t>(node.halfMovesLeft - 1);
    const TChessboard savedWhite = data.ChildSlot(whiteLevel), savedBlack = data.ChildSlot(blackLevel);
    TMove checks[kMaxMoves];
    const uint8_t count = GenerateWhiteCheckingMoves(node, checks);
    uint8_t kept = 0;
    for (uint8_t i = 0; i < count && kept < most; ++i) {
        TChessboard& afterWhite = NextNodeSlot(node);
        TMove check = checks[i];
        if (MakeWhiteMove(afterWhite, check) == kMoveRefused)
            continue;
        TMove replies[kMaxSideMoves];
        const int replyCount = GenerateAllBlackMoves(afterWhite, replies);
        bool rejected = false;
        for (int j = 0; j < replyCount && !rejected; ++j) {
            TChessboard& afterBlack = NextNodeSlot(afterWhite);
            TMove reply = replies[j];
            const uint8_t result = MakeBlackMove(afterBlack, reply, false);
            if (result == kMoveRefused)
                continue;
            const bool kingReturns = reply.from == node.lastMove.to && reply.to == node.lastMove.from;
            rejected = result == kMoveRefuted || !kingReturns || RepeatsEarlierPosition(afterBlack);
        }
        if (!rejected)
            out[kept++] = checks[i];
    }
    data.ChildSlot(whiteLevel) = savedWhite;
    data.ChildSlot(blackLevel) = savedBlack;
    return kept;
}

template <BlackMoveKind Kind>
uint8_t MakeBlackMoveAs(TChessboard& node, TMove& move, bool skip)
{
    constexpr TBlackSteps S = BlackStepsOf(Kind);
    if constexpr (!S.honoursSkip)
        skip = false;
    assert(node.analysisData && !node.IsWhiteToMove());
    TThreadAnalysisData& data = *node.analysisData;
    const Square from = move.from, to = move.to;

    // The null move.
    if (from == to) {
        --node.halfMovesLeft;
        // The child's own repetition-horizon entry: the one at the parent's level.
        if constexpr (S.nullMovePlyCounter)
            data.m_ausPlyValue[node.halfMovesLeft + 1] = 0;
        node.lastMove = move;
        node.whiteKingCheck = kNoCheck;
        return kMoveMade;
    }

    const PieceCode piece = node.squares[from];
    const bool pawnMove = IsBlackPawnCode(piece);
    // Pawns that may not move.
    if constexpr (S.pawnRefusals) {
        if (piece == BLACK_PAWN_FIXED && FileOf(from) == FileOf(to))
            return kMoveRefused;
        if (pawnMove && (node.heuristics & SH_USEBLOCKBLACKPAWNSLEVEL) &&
            node.halfMovesLeft == data.m_usPinnedRookProbePly.load(std::memory_order_relaxed))
            return kMoveRefused;
    }

    // En passant.
    const TMove previous = node.parent ? node.parent->lastMove : TMove{};
    PieceCode captured = node.squares[to];
    Square enPassantSquare = kNoSquare;
    Square captureSquare = to;
    if (pawnMove && FileOf(from) != FileOf(to) && captured == 0) {
        if (!IsEnPassantAllowed<false>(node, from, to))
            return kMoveRefused;
        move.score = 1;
        captured = WHITE_PAWN;
        enPassantSquare = MakeSquare(FileOf(to), RankOf(from));
        captureSquare = enPassantSquare;
        node.squares[enPassantSquare] = 0;
        if (node.heuristics & SH_DONTLETFIGUREUNBLOCK)
            ReplaceBlockedFigure(node, enPassantSquare, kNoSquare);
    } else {
        move.score = 0;
    }

    // The man moves; a promotion puts the new piece down.
    const uint8_t promotion = move.Promotion();
    if (promotion) {
        node.squares[to] = static_cast<PieceCode>(COLOUR_BLACK + promotion);
        CountBlackPromotion(node, move);
        data.m_bBlackReplyLoopFlag = 0;
        // The promotion count stops at 3.
        if constexpr (S.promotionCount) {
            if ((node.stateFlags & SF_BLACKPROMOTIONS) != SF_BLACKPROMOTIONS)
                node.stateFlags += SF_BLACKPROMOTIONS_ONE;
        }
    } else {
        node.squares[to] = piece;
    }
    node.squares[from] = 0;

    // Castling.
    const bool kingMove = piece == BLACK_KING;
    Square castlingRook = kNoSquare;
    if (kingMove && FileOf(from) == 4 && std::abs(FileOf(to) - 4) > 1) {
        const Square rookHome = MakeSquare(FileOf(to) == 6 ? 7 : 0, RankOf(from));
        if (!IsRookHomeUntouched(node, rookHome))
            return kMoveRefused;
        castlingRook = MakeSquare(FileOf(to) == 6 ? 5 : 3, RankOf(from));
        node.squares[castlingRook] = BLACK_ROOK;
        node.squares[rookHome] = 0;
        if (node.heuristics & SH_DONTLETFIGUREUNBLOCK)
            ReplaceBlockedFigure(node, rookHome, castlingRook);
    }
    if (kingMove) {
        // The king's coordinates follow at once: the tests below look around the king.
        node.blackKingFile = FileOf(to);
        node.blackKingRank = RankOf(to);
    }

    // Captures.
    if (captured) {
        LowerCount(node, captured);
        RecordCapture(node, false, captured, captureSquare);
        if (captured >= WHITE_BISHOP) {
            if (node.officerSquaresKept) {
                // The taken officer's slot 0 takes the square of slot 1.
                auto closeUp = [to](uint8_t* slots, uint8_t left) {
                    if (left != 0 && slots[0] == to)
                        slots[0] = slots[1];
                };
                if (captured == WHITE_ROOK)
                    closeUp(node.whiteRookSquares, node.whiteRookCount);
                else if (captured == WHITE_BISHOP)
                    closeUp(node.whiteBishopSquares, node.whiteBishopCount);
                else if (captured == WHITE_KNIGHT)
                    closeUp(node.whiteKnightSquares, node.whiteKnightCount);
            } else if (node.whiteQueenCount <= 1 && node.whiteRookCount <= 2 && node.whiteBishopCount <= 2 &&
                node.whiteKnightCount <= 2 && AreWhiteBishopsOnBothColours(node)) {
                RebuildWhitePieceSquares(node);
            }
            // A flagged capture of a rook or queen under SH_SAVEQUEEN/ROOK.
            if constexpr (S.savedPiece) {
                if ((captured & KIND_ROOK) && (move.flags & MOVE_BLACK_MARK) && (node.heuristics & SH_SAVEQUEENROOK)) {
                    // A deadline armed without a limit (0) marks the line apart from a running one.
                    node.stateFlags |= data.m_usDeferCheckBound == 0 ? SF_BLACKSAVEDPIECE_B : SF_BLACKSAVEDPIECE_A;
                    RecomputeKey(node);
                }
            }
            // Few black neighbours of the king.
            if constexpr (S.fewNeighbours) {
                if (!(node.stateFlags & SF_FEWBLACKNEIGHBOURS) && HasFewBlackNeighbours(node))
                    node.stateFlags |= SF_FEWBLACKNEIGHBOURS;
            }
        }
    }

    if (kingMove) {
        // The king's square and edge distance.
        const uint32_t edge = std::min(EdgeDistance(FileOf(to)), EdgeDistance(RankOf(to)));
        node.stateFlags = (node.stateFlags & ~SF_BLACKKINGEDGEDISTANCE) | (edge << SF_BLACKKINGEDGEDISTANCE_SHIFT);
        // The king may not step into attack.
        if (!skip && IsSquareAttackedByWhite(node, FileOf(to), RankOf(to)))
            return kMoveRefused;
        // The key white figure follows the king.
        if constexpr (S.keyWhiteFigure) {
            if ((node.heuristics & SH_KEYWHITEFIGURE) && !data.m_bKeyWhiteFigureBusy)
                KeyWhiteFigureStep(node, move, castlingRook);
        }
        // A flagged king move may leave the band.
        if constexpr (S.kingBand) {
            if (move.flags & MOVE_BLACK_MARK) {
                if ((node.heuristics & SH_DONTLETKINGOUTOFBAND) &&
                    (data.m_bKingBandStrict ? !IsCorner(to) : !IsEdgeSquare(to)))
                    node.stateFlags |= SF_BLACKKINGOUTOFBAND;
                if ((node.heuristics & SH_DONTLETKINGOUTOFBAND_TWO) && edge > 1)
                    node.stateFlags |= SF_BLACKKINGOUTOFBAND;
                if (node.stateFlags & SF_BLACKKINGOUTOFBAND) {
                    RecomputeKey(node);
                    const int limit = node.halfMovesLeft - 2 * data.m_usDeferCheckMoves;
                    data.m_usDeferCheckLevel = static_cast<uint16_t>(std::max(1, limit));
                }
            }
        }
        // King and pawn (and maybe a bishop) against the bare king: a drawn ending refutes.
        if constexpr (S.pawnEndings) {
            if ((node.stateFlags & SF_BAREBLACKKING) && node.whitePawnCount == 1 && node.whiteKnightCount == 0 &&
                node.whiteRookCount == 0 && node.whiteQueenCount == 0 && node.whiteBishopCount <= 1 &&
                (node.whiteBishopCount == 0 ? IsLonePawnEndingDrawnForBlack(node)
                                            : IsRookPawnWithWrongBishopDrawn(node))) {
                // The refuted node is left complete for callers that read it.
                FinishMove(node, move, castlingRook, enPassantSquare);
                node.blackKingCheck = kNoCheck;
                return kMoveRefuted;
            }
        }
    } else if (!skip) {
        // Own-king safety.
        if (!IsCheckCode(node.blackKingCheck)) {
            if ((enPassantSquare != kNoSquare && ExposesOwnKing<false>(node, enPassantSquare)) ||
                ExposesOwnKing<false>(node, from))
                return kMoveRefused;
        } else if (IsSquareAttackedByWhite(node, node.blackKingFile, node.blackKingRank)) {
            return kMoveRefused;
        }
    }

    // Finish the move.
    FinishMove(node, move, castlingRook, enPassantSquare);
    // Tracked figures follow their moves; a rook or queen leaving the key field's
    // neighbourhood decides SH_KEYFIELD.
    if constexpr (S.blockedFigures) {
        if ((node.heuristics & SH_DONTLETFIGUREUNBLOCK) && ReplaceBlockedFigure(node, from, to) &&
            (node.heuristics & SH_KEYFIELD) && data.m_ucKeyFieldSquare < 64 &&
            KingDistance(from, data.m_ucKeyFieldSquare) == 1 && (piece & KIND_ROOK)) {
            node.heuristics &= ~SH_KEYFIELD;
            node.stateFlags &= ~SF_KEYFIELDPIECE;
            RecomputeKey(node);
        }
    }
    node.blackKingCheck = kNoCheck;

    // White's previous move: did it capture or promote?
    const TChessboard* beforeWhite = node.parent ? node.parent->parent : nullptr;
    const bool whiteCapturedBefore =
        beforeWhite && previous.from != previous.to && (beforeWhite->squares[previous.to] != 0 || previous.score == 1);
    const bool capturedOrPromoted = captured != 0 || promotion != 0;
    const Square registerSquare = captured ? captureSquare : kNoSquare;
    const bool gate = captured != 0 || (node.stateFlags & (SF_BAREKINGENDING | SF_WRONGROOKPAWN)) ||
        previous.Promotion() == KIND_BISHOP || previous.Promotion() == KIND_KNIGHT;
    if (gate) {
        // Minor-piece endings that refute.
        if constexpr (S.minorCut != MinorCut::None) {
            if (MinorPieceEndingRefutes<S.minorCut>(node, captured != 0, whiteCapturedBefore))
                return kMoveRefuted;
        }
        // The wrong rook pawn.
        if constexpr (S.wrongRookPawn) {
            if (WrongRookPawnRefutes(node))
                return kMoveRefuted;
        }
    }
    // After a capture (inside the gate) or a promotion.
    if constexpr (S.registerStep) {
        if (capturedOrPromoted)
            MarkGlobalRegisterCoverage<false>(node, true, registerSquare);
    }
    // The single-queen mate after a change of material.
    if constexpr (S.singleQueen) {
        if (node.halfMovesLeft >= 10 && node.relaxationStage == 1 && node.whiteQueenCount == 1 &&
            node.whitePawnCount == 0 && node.whiteRookCount == 0 &&
            (captured || whiteCapturedBefore || previous.Promotion() != 0) && data.m_ucQuickerMateNesting == 0 &&
            data.m_ucSingleQueenMateStep == 0)
            SingleQueenStep(node, capturedOrPromoted, registerSquare);
    }
    // The child's own repetition-horizon entry: the one at the parent's level.
    if constexpr (S.plyCounter)
        data.m_ausPlyValue[node.halfMovesLeft + 1] = 0;
    return kMoveMade;
}

template uint8_t MakeBlackMoveAs<BlackMoveKind::Full>(TChessboard&, TMove&, bool);
template uint8_t MakeBlackMoveAs<BlackMoveKind::NoMinorPieceCuts>(TChessboard&, TMove&, bool);
template uint8_t MakeBlackMoveAs<BlackMoveKind::Replay>(TChessboard&, TMove&, bool);
template uint8_t MakeBlackMoveAs<BlackMoveKind::ForRegister>(TChessboard&, TMove&, bool);

BlackKingStep TestBlackKingStep(TChessboard& node, const TMove& move)
{
    const Square from = move.from, to = move.to;
    if (from == to || node.squares[from] != BLACK_KING || node.squares[to] != 0)
        return BlackKingStep::Other;
    // Castling moves a rook too, which may shield the king's new square.
    if (FileOf(from) == 4 && std::abs(FileOf(to) - 4) > 1)
        return BlackKingStep::Other;
    // The square left behind no longer blocks a line through it; the king's own new square is
    // not read by the test.
    const ScopedEmptySquare lifted(node, from);
    return IsSquareAttackedByWhite(node, FileOf(to), RankOf(to)) ? BlackKingStep::IntoAttack : BlackKingStep::Safe;
}

bool MinorEndingRefutesForRegister(TChessboard& node, bool captured, bool whiteCapturedBefore)
{
    return MinorPieceEndingRefutes<MinorCut::ForRegister>(node, captured, whiteCapturedBefore);
}
