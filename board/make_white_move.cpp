// White's move on a search node, in all its variants. The steps are numbered; a variant
// leaves out or changes whole steps (WhiteStepsOf), never their order.

#include "board/make_move.h"

#include <cassert>
#include <cstdlib>

#include "board/attacks.h"
#include "board/capture_line_tests.h"
#include "board/heuristics_key.h"
#include "board/king_flights.h"
#include "board/make_move_steps.h"
#include "board/pawn_ending_tests.h"
#include "board/reach.h"
#include "board/setup.h"
#include "board/setup_patterns.h"
#include "heuristics/heuristic_flags.h"
#include "threads/thread_analysis_data.h"

using namespace make_move;

namespace {

struct TWhiteSteps {
    bool colourFields;       // WhiteFieldsOnly / BlackFieldsOnly
    bool bishopRemoval;      // SeparatedBlackBishop at the task's first move
    bool restrictedSquares;  // SeparatedBlackBishop square lists
    bool promotionMarks;     // the promotion marks
    bool singleQueenKing;    // the single-queen king test
    bool blackPromotions;    // Black's promotions
    bool bareKingMark;       // the SF_BAREBLACKKING mark
    bool bareKingRefusal;    // refusing one-coloured bishops against the bare king
    bool wrongRookPawn;      // the wrong rook pawn mark after a capture
    bool nodeSteps;          // the search node's heuristic and register steps
    bool knightsCut;         // the knights' ending cut
};

constexpr TWhiteSteps WhiteStepsOf(WhiteMoveKind kind)
{
    switch (kind) {
    case WhiteMoveKind::Full: return {true, true, true, true, true, true, true, true, true, true, true};
    case WhiteMoveKind::Quick: return {true, true, true, true, true, true, true, true, true, false, false};
    case WhiteMoveKind::QuickGui: return {true, false, true, true, false, true, true, false, true, false, false};
    case WhiteMoveKind::NoKnightsCut: return {true, false, true, true, false, true, true, false, true, true, false};
    case WhiteMoveKind::ForRegister:
        return {false, false, false, false, false, false, false, false, false, false, true};
    }
    return {};
}

// The kept square of a white officer follows it: the slot holding `from` (else slot 1).
void MoveOfficerSquare(TChessboard& node, PieceCode piece, Square from, Square to)
{
    uint8_t* slots = nullptr;
    switch (piece) {
    case WHITE_QUEEN: node.whiteQueenSquare = to; return;
    case WHITE_ROOK: slots = node.whiteRookSquares; break;
    case WHITE_BISHOP: slots = node.whiteBishopSquares; break;
    case WHITE_KNIGHT: slots = node.whiteKnightSquares; break;
    default: return;
    }
    (slots[0] == from ? slots[0] : slots[1]) = to;
}

// The move avoids the squares that SeparatedBlackBishop reserves.
bool RestrictedSquaresAllow(const TChessboard& node, const TWhiteCutLists& lists, PieceCode piece, Square from,
    Square to)
{
    if (lists.targets.Contains(to) || lists.path.Contains(to))
        return false;
    // Black's last move left a forbidden target square: every white reply is refused.
    if (node.parent && node.parent->parent && lists.targets.Contains(node.lastMove.from))
        return false;
    if (piece == WHITE_KING || piece == WHITE_KNIGHT)
        return true;
    const int df = FileOf(to) - FileOf(from), dr = RankOf(to) - RankOf(from);
    if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
        return true;
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = FileOf(from) + sf, r = RankOf(from) + sr; !(f == FileOf(to) && r == RankOf(to)); f += sf, r += sr)
        if (lists.path.Contains(MakeSquare(f, r)))
            return false;
    return true;
}

// White's bishops stand on both square colours.
bool HasBishopsOnBothColours(const TChessboard& node)
{
    bool colour[2] = {false, false};
    for (int s = 0; s < 64; ++s)
        if (node.squares[s] == WHITE_BISHOP)
            colour[SquareColour(static_cast<Square>(s))] = true;
    return colour[0] && colour[1];
}

// The wrong rook pawn mark after a capture.
void UpdateWrongRookPawn(TChessboard& node, bool pawnCapture, Square to)
{
    const int tf = FileOf(to);
    if (pawnCapture && (node.stateFlags & SF_WRONGROOKPAWN) && tf != 0 && tf != 7) {
        node.stateFlags &= ~SF_WRONGROOKPAWN;
        return;
    }
    if (node.whiteBishopCount != 1 || node.whiteRookCount != 0 || node.whiteKnightCount != 0 ||
        node.whiteQueenCount != 0)
        return;
    const Square bishop = FirstSquareOf(node, WHITE_BISHOP);
    if (bishop == kNoSquare)
        return;
    // The promotion square of a rook file: a8 is light (colour 1), h8 dark (colour 0).
    auto promotionColour = [](int file) { return SquareColour(MakeSquare(file, 7)); };
    bool wrong = false;
    if (pawnCapture) {
        wrong = (tf == 0 || tf == 7) && SquareColour(bishop) != promotionColour(tf);
    } else if (node.whitePawnCount > 0) {
        const Square pawn = FirstSquareOf(node, WHITE_PAWN);
        wrong = pawn != kNoSquare && SquareColour(bishop) != promotionColour(FileOf(pawn));
    }
    if (wrong && AreWhitePawnsOnOneRookFile(node))
        node.stateFlags |= SF_WRONGROOKPAWN;
}

// The checking white man on `square` can be taken: by the king when it is next to it and
// undefended, or by another black man.
bool CanCheckerBeTaken(const TChessboard& node, uint8_t checker)
{
    if (checker == kDoubleCheck)
        return false;  // only king steps answer a double check; the flight test covers them
    if (KingDistance(node.BlackKingSquare(), checker) <= 1 &&
        !IsSquareAttackedByWhite(node, FileOf(checker), RankOf(checker)))
        return true;
    uint8_t entry;
    return FindBlackPieceReaching(node, FileOf(checker), RankOf(checker), &entry);
}

// A capture in an ending of king and at most two knights against king and at most
// one officer, or against rooks and queens, stands only when it leads to a mate.
bool KnightsEndingStands(TChessboard& node)
{
    if (node.halfMovesLeft <= 1 || node.whitePawnCount != 0 || node.blackPawnCount != 0 || node.whiteBishopCount != 0 ||
        node.whiteRookCount != 0 || node.whiteQueenCount != 0 || node.whiteKnightCount > 2)
        return true;
    const int minors = node.blackBishopCount + node.blackKnightCount;
    const int officers = minors + node.blackRookCount + node.blackQueenCount;
    if (minors != 0)
        return true;  // one minor piece, or a mixed force: no cut
    const Square king = node.BlackKingSquare();
    const bool inCheck = IsCheckCode(node.blackKingCheck);
    auto noFlight = [&]() { return !BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank); };
    if (officers == 0)
        return node.whiteKnightCount == 2 && IsEdgeSquare(king) && inCheck && noFlight();
    if (IsCorner(king) && (node.blackRookCount == 0 ? inCheck : noFlight()))
        return true;
    return inCheck && noFlight() && !CanCheckerBeTaken(node, node.blackKingCheck);
}

// The relaxations after a capture, dropping the band: not while Black can win a queen or rook, nor with a black pawn
// on its first two ranks.
void DropBand(TChessboard& node)
{
    if (IsWhiteQueenOrRookEnPrise(node, kNoSquare))
        return;
    for (int s = 0; s < 16; ++s)
        if (node.squares[s] == BLACK_PAWN)
            return;
    if (node.heuristics & SH_ASSERTBLACKKINGSURROUNDED) {
        node.heuristics &= ~SH_ASSERTBLACKKINGSURROUNDED;
    } else {
        node.heuristics &= ~SH_DONTLETKINGOUTOFBAND;
        node.heuristics |= SH_DONTLETKINGOUTOFBAND_TWO;
    }
    if (node.whiteRookCount + node.whiteQueenCount == 1)
        node.heuristics |= SH_SAVEQUEENROOK;
    RecomputeKey(node);
}

// Relaxations after capturing a black officer.
void RelaxAfterCapture(TChessboard& node, const TThreadAnalysisData& data, PieceCode captured)
{
    const uint32_t h = node.heuristics;
    if (!(h & (SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETKINGOUTOFBAND))) {
        if ((h & SH_CAPTUREKNIGHT) && captured == BLACK_KNIGHT) {
            node.heuristics &= ~(SH_CAPTUREKNIGHT | SH_DONTLETKINGOUTOFBAND_TWO);
            RecomputeKey(node);
        }
        return;
    }
    const int blackMinors = node.blackBishopCount + node.blackKnightCount;
    const int blackOfficers = blackMinors + node.blackRookCount + node.blackQueenCount;
    const int whiteOfficers =
        node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount;
    if (node.halfMovesLeft <= 9 || ((h & SH_DONTLETKINGOUTOFBAND) && data.m_bKingBandStrict) ||
        node.whiteQueenCount + node.whiteRookCount == 0 ||
        !(blackOfficers == 0 || (blackOfficers == 1 && blackMinors == 1 && node.whiteQueenCount > 0)) ||
        !data.m_bRelaxBandWhenBlackBare)
        return;
    bool drop = !(h & SH_ASSERTBLACKKINGSURROUNDED) &&
        (node.whiteQueenCount > 0 || (node.blackPawnCount < 5 && CountBlackPawnsNearKing(node) < 3));
    if (!drop && data.m_bRelaxBandWhenKingsNear)
        drop = whiteOfficers > 1 ||
            (node.whiteQueenCount > 0 && KingDistance(node.WhiteKingSquare(), node.BlackKingSquare()) <= 3);
    if (drop)
        DropBand(node);
}

// A promoted queen that checks along the black king's line, safe where it stands,
// ends the band heuristics.
void RelaxAfterQueenPromotion(TChessboard& node, const TThreadAnalysisData& data, Square to)
{
    const uint32_t bands = data.m_bKingBandStrict
        ? SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETKINGOUTOFBAND_TWO
        : SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETKINGOUTOFBAND | SH_DONTLETKINGOUTOFBAND_TWO;
    if (!(node.heuristics & bands) || data.m_bNoQueenPromotionRelax)
        return;
    if (node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount <= 1)
        return;
    const Square king = node.BlackKingSquare();
    const int tf = FileOf(to), tr = RankOf(to);
    if ((tf != node.blackKingFile && tr != node.blackKingRank) || !DoesPieceAttackSquare(node, king, to))
        return;
    if (KingDistance(king, to) <= 1 && !IsSquareAttackedByWhite(node, tf, tr))
        return;
    uint8_t entry;
    if (FindBlackPieceReaching(node, tf, tr, &entry))
        return;
    node.heuristics &= ~(SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETKINGOUTOFBAND | SH_DONTLETKINGOUTOFBAND_TWO);
    RecomputeKey(node);
}

}  // namespace

void CountWhitePromotion(TChessboard& node, const TMove& move)
{
    --node.whitePawnCount;
    const Square to = move.to;
    const bool kept = node.officerSquaresKept != 0;
    switch (move.Promotion()) {
    case KIND_QUEEN:
        if (kept) {
            if (node.whiteQueenCount == 0)
                node.whiteQueenSquare = to;
            else
                node.officerSquaresKept = 0;
        }
        ++node.whiteQueenCount;
        break;
    case KIND_ROOK:
    case KIND_KNIGHT: {
        const bool rook = move.Promotion() == KIND_ROOK;
        uint8_t& count = rook ? node.whiteRookCount : node.whiteKnightCount;
        uint8_t* slots = rook ? node.whiteRookSquares : node.whiteKnightSquares;
        if (kept) {
            if (count <= 1)
                slots[count] = to;
            else
                node.officerSquaresKept = 0;
        }
        ++count;
        break;
    }
    case KIND_BISHOP:
        if (kept) {
            // Two kept bishops stand on squares of different colours.
            if (node.whiteBishopCount == 0)
                node.whiteBishopSquares[0] = to;
            else if (node.whiteBishopCount == 1 && SquareColour(to) != SquareColour(node.whiteBishopSquares[0]))
                node.whiteBishopSquares[1] = to;
            else
                node.officerSquaresKept = 0;
        }
        ++node.whiteBishopCount;
        break;
    default: break;
    }
}

template <WhiteMoveKind Kind>
uint8_t MakeWhiteMoveAs(TChessboard& node, TMove& move)
{
    constexpr TWhiteSteps S = WhiteStepsOf(Kind);
    assert(node.analysisData && node.IsWhiteToMove());
    TThreadAnalysisData& data = *node.analysisData;
    const Square from = move.from, to = move.to;
    const uint8_t mode = node.colourMode & CM_ONECOLOUR_MASK;

    // One-colour play: targets of the mode's colour only, and no double steps.
    if constexpr (S.colourFields) {
        if (mode == CM_WHITEFIELDSONLY || mode == CM_BLACKFIELDSONLY) {
            if (SquareColour(to) != (mode & 1))
                return kMoveRefused;
            if (node.squares[from] == WHITE_PAWN && to == from + 16)
                return kMoveRefused;
        }
    }
    // SeparatedBlackBishop takes the first black bishop off at the task's first move.
    if constexpr (S.bishopRemoval) {
        if (mode == CM_SEPARATEDBLACKBISHOP && node.halfMovesLeft == node.taskHalfMoves) {
            const Square bishop = FirstSquareOf(node, BLACK_BISHOP);
            if (bishop != kNoSquare) {
                node.squares[bishop] = 0;
                --node.blackBishopCount;
            }
        }
    }
    // SeparatedBlackBishop: reserved squares.
    if constexpr (S.restrictedSquares) {
        if (mode == CM_SEPARATEDBLACKBISHOP &&
            !RestrictedSquaresAllow(node, data.m_aWhiteCutLists, node.squares[from], from, to))
            return kMoveRefused;
    }

    // The man moves; a promotion puts the new piece down.
    const PieceCode piece = node.squares[from];
    const PieceCode onTarget = node.squares[to];
    PieceCode captured = onTarget;
    const uint8_t promotion = move.Promotion();
    const bool enPassant = piece == WHITE_PAWN && onTarget == 0 && FileOf(from) != FileOf(to);
    move.score = enPassant ? 1 : 0;
    if (enPassant && !IsEnPassantAllowed<true>(node, from, to))
        return kMoveRefused;
    if (promotion) {
        node.squares[to] = static_cast<PieceCode>(COLOUR_WHITE + promotion);
        CountWhitePromotion(node, move);
    } else {
        node.squares[to] = piece;
    }
    node.squares[from] = 0;

    // Promotion marks.
    if constexpr (S.promotionMarks) {
        if (promotion) {
            if (promotion == KIND_QUEEN)
                node.stateFlags |= SF_WHITEQUEENPROMOTED;
            if ((promotion & KIND_ROOK) || ((node.stateFlags & SF_FEWBLACKNEIGHBOURS) && !HasFewBlackNeighbours(node)))
                node.stateFlags &= ~SF_FEWBLACKNEIGHBOURS;
        }
    }

    // Castling: the rights come from the line, then the rook moves.
    const bool kingMove = piece == WHITE_KING;
    Square castlingRook = kNoSquare;
    if (kingMove && FileOf(from) == 4 && std::abs(FileOf(to) - 4) == 2) {
        const Square rookHome = MakeSquare(FileOf(to) == 6 ? 7 : 0, RankOf(from));
        if (!IsRookHomeUntouched(node, rookHome))
            return kMoveRefused;
        castlingRook = MakeSquare(FileOf(to) == 6 ? 5 : 3, RankOf(from));
        node.squares[castlingRook] = node.squares[rookHome];
        node.squares[rookHome] = 0;
        MoveOfficerSquare(node, WHITE_ROOK, rookHome, castlingRook);
    }

    // SH_SINGLEQUEENMATE keeps the king on the squares of its first list.
    if constexpr (S.singleQueenKing) {
        if (kingMove && (node.heuristics & SH_SINGLEQUEENMATE) &&
            IsSquareListed(data.m_aucSingleQueenMateList1, data.m_ucSingleQueenMateCount1, from))
            return kMoveRefused;
    }

    Square enPassantSquare = kNoSquare;
    Square captureSquare = to;
    if (kingMove) {
        // The king may not step into attack.
        if (IsSquareAttackedByBlack(node, FileOf(to), RankOf(to)))
            return kMoveRefused;
        node.whiteKingFile = FileOf(to);
        node.whiteKingRank = RankOf(to);
    } else {
        // Other men: kept squares, the pawn taken en passant, own-king safety.
        MoveOfficerSquare(node, piece, from, to);
        if (enPassant) {
            enPassantSquare = MakeSquare(FileOf(to), RankOf(from));
            node.squares[enPassantSquare] = 0;
            captured = BLACK_PAWN;
            captureSquare = enPassantSquare;
        }
        if (IsCheckCode(node.whiteKingCheck)) {
            if (IsSquareAttackedByBlack(node, node.whiteKingFile, node.whiteKingRank))
                return kMoveRefused;
        } else if ((enPassant && ExposesOwnKing<true>(node, enPassantSquare)) || ExposesOwnKing<true>(node, from)) {
            return kMoveRefused;
        }
    }

    if (captured) {
        // Counts and the capture record.
        LowerCount(node, captured);
        RecordCapture(node, true, captured, captureSquare);
        // A captured piece that came from a black pawn lowers the promotion count.
        if constexpr (S.blackPromotions) {
            const uint32_t promotions = node.stateFlags & SF_BLACKPROMOTIONS;
            if (!IsBlackPawnCode(captured) &&
                (promotions == SF_BLACKPROMOTIONS_ONE || promotions == 2 * SF_BLACKPROMOTIONS_ONE) && node.parent &&
                CameFromBlackPawn(*node.parent, to))
                node.stateFlags -= SF_BLACKPROMOTIONS_ONE;
        }
        // Black left with the bare king.
        if constexpr (S.bareKingMark) {
            if (node.blackPawnCount + node.blackKnightCount + node.blackBishopCount + node.blackRookCount +
                    node.blackQueenCount ==
                0) {
                // Bishops of one colour (or nothing) cannot mate.
                if (S.bareKingRefusal &&
                    node.whiteQueenCount + node.whiteRookCount + node.whiteKnightCount + node.whitePawnCount == 0 &&
                    !HasBishopsOnBothColours(node))
                    return kMoveRefused;
                node.stateFlags |= SF_BAREBLACKKING;
            }
        }
        // The wrong rook pawn.
        if constexpr (S.wrongRookPawn)
            UpdateWrongRookPawn(node, piece == WHITE_PAWN, to);
    }

    // The move is stored and Black's check code computed.
    node.lastMove = move;
    if (node.halfMovesLeft >= 1)
        node.blackKingCheck = CheckCodeAfterMove<true>(node, from, to, castlingRook, enPassantSquare);
    // One half-move less.
    --node.halfMovesLeft;

    if constexpr (S.nodeSteps) {
        if (captured) {
            // A captured tracked figure leaves the list; a rook or queen taken next to the
            // key field decides SH_KEYFIELD.
            if (node.heuristics & SH_DONTLETFIGUREUNBLOCK) {
                bool found = false;
                for (uint8_t& slot : node.blockedFigures)
                    if (slot == captureSquare) {
                        slot = kNoSquare;
                        found = true;
                        break;
                    }
                if (found && (node.heuristics & SH_KEYFIELD) && data.m_ucKeyFieldSquare < 64 &&
                    KingDistance(to, data.m_ucKeyFieldSquare) == 1 && (onTarget & KIND_ROOK)) {
                    node.heuristics &= ~SH_KEYFIELD;
                    node.stateFlags &= ~SF_KEYFIELDPIECE;
                    RecomputeKey(node);
                }
            }
            // Global-register coverage after a capture.
            MarkGlobalRegisterCoverage<true>(node, true, captureSquare);
        }
    }
    // Knights-only endings.
    if constexpr (S.knightsCut) {
        if (captured && !KnightsEndingStands(node))
            return kMoveRefused;
    }
    if constexpr (S.nodeSteps) {
        // Relaxations after capturing a black officer.
        if (captured && data.m_ucBandRelaxCaptures != 0 && !IsBlackPawnCode(captured))
            RelaxAfterCapture(node, data, captured);
        // An unmarked move ends the marked line.
        if (!(move.flags & MOVE_WHITE_MARK))
            node.stateFlags &= ~SF_WHITEMARKEDLINE;
        // After a promotion.
        if (promotion) {
            MarkGlobalRegisterCoverage<true>(node, true, captured ? captureSquare : kNoSquare);
            if (promotion == KIND_QUEEN)
                RelaxAfterQueenPromotion(node, data, to);
            if (!(node.whiteBishopCount == 1 && node.whitePawnCount >= 1))
                node.stateFlags &= ~SF_WRONGROOKPAWN;
        }
        // The child's own repetition-horizon entry: the one at the parent's level.
        data.m_ausPlyValue[node.halfMovesLeft + 1] = 0;
    }
    // White is never in check after its own move.
    node.whiteKingCheck = kNoCheck;
    return kMoveMade;
}

template uint8_t MakeWhiteMoveAs<WhiteMoveKind::Full>(TChessboard&, TMove&);
template uint8_t MakeWhiteMoveAs<WhiteMoveKind::Quick>(TChessboard&, TMove&);
template uint8_t MakeWhiteMoveAs<WhiteMoveKind::QuickGui>(TChessboard&, TMove&);
template uint8_t MakeWhiteMoveAs<WhiteMoveKind::NoKnightsCut>(TChessboard&, TMove&);
template uint8_t MakeWhiteMoveAs<WhiteMoveKind::ForRegister>(TChessboard&, TMove&);
