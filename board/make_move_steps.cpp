/*
 * Supplies the steps that both colours' make-move routines share: the en-passant and castling
 * rights, the own-king test, the check code, the capture record and the register mark. The rights
 * are not stored but read from the parent chain and the thread's root node, so each node must have
 * its `parent` set first. The two line tests read the updated board and use the piece counts only
 * to leave out walks that cannot succeed. Captures go into lists the whole thread shares, while
 * the number of valid entries travels with the node.
 */
#include "board/make_move_steps.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/line_steps.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position_tests.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/single_queen_mate.h"
#include "packing/random_access_lzw_buffer.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "threads/thread_analysis_data.h"

namespace make_move {

// Rows 0 and 1 hold the squares of Black's and White's captures, rows 2 and 3 the codes in the
// same order, so a square and its code share one column.
uint8_t* CaptureSquares(TThreadAnalysisData& data, bool white) { return data.m_aucCaptureSquares[white ? 1 : 0]; }
uint8_t* CaptureCodes(TThreadAnalysisData& data, bool white) { return data.m_aucCaptureSquares[white ? 3 : 2]; }

void LowerCount(TChessboard& node, PieceCode captured)
{
    switch (captured) {
    case WHITE_QUEEN: --node.whiteQueenCount; break;
    case WHITE_ROOK: --node.whiteRookCount; break;
    case WHITE_BISHOP: --node.whiteBishopCount; break;
    case WHITE_KNIGHT: --node.whiteKnightCount; break;
    case WHITE_PAWN: --node.whitePawnCount; break;
    case BLACK_QUEEN: --node.blackQueenCount; break;
    case BLACK_ROOK: --node.blackRookCount; break;
    case BLACK_BISHOP: --node.blackBishopCount; break;
    case BLACK_KNIGHT: --node.blackKnightCount; break;
    case BLACK_PAWN: --node.blackPawnCount; break;
    default: break;  // the pawn that may not advance is not counted
    }
}

void RecordCapture(TChessboard& node, bool white, PieceCode captured, Square square)
{
    const uint8_t mask = white ? CM_WHITECAPTURES_MASK : CM_BLACKCAPTURES_MASK;
    const int shift = white ? CM_WHITECAPTURES_SHIFT : CM_BLACKCAPTURES_SHIFT;
    // The count lives in the node and the lists in the thread. Returning to an earlier node
    // therefore brings back its smaller count, and the next capture overwrites the stale entry.
    // With n = 1 the capture goes to slot 1 and the count becomes 2; from 3 on nothing is written,
    // so the addition never carries the count past 3.
    const int n = (node.colourMode & mask) >> shift;
    if (n >= 3)
        return;
    TThreadAnalysisData& data = *node.analysisData;
    CaptureSquares(data, white)[n] = square;
    CaptureCodes(data, white)[n] = captured;
    node.colourMode = static_cast<uint8_t>(node.colourMode + (1 << shift));
}

template <bool White>
bool IsEnPassantAllowed(const TChessboard& node, Square from, Square to)
{
    const TChessboard* before = node.parent;
    // The captured pawn shares the target's file and the mover's rank: for e5 to d6 it is the pawn
    // on d5.
    const Square taken = MakeSquare(FileOf(to), RankOf(from));
    if (before == nullptr)
        return false;
    const PieceCode pawn = before->squares[taken];
    // Black pawns have more than one code, hence the helper; White's have a single one.
    const bool enemyPawn = White ? IsBlackPawnCode(pawn) : pawn == WHITE_PAWN;
    return enemyPawn && WasDoubleStepOnto(*before, taken, !White);
}

template bool IsEnPassantAllowed<true>(const TChessboard&, Square, Square);
template bool IsEnPassantAllowed<false>(const TChessboard&, Square, Square);

bool IsRookHomeUntouched(const TChessboard& node, Square rookSquare)
{
    // Two tests are needed. A rook that left for good shows as a difference from the root; one
    // that left and came back, or another man standing there now, looks the same as the root but
    // has a move ending on the square. Neither test asks whether a rook stands there, so the
    // castling move must come from the generator.
    const TChessboard* root = node.analysisData->m_pRootNode;
    // The node still holds the parent's square there.
    if (root && root->squares[rookSquare] != node.squares[rookSquare])
        return false;
    // The node's own lastMove is still the parent's copy: the walk starts at the parent, and
    // the line's first node has no move of its own.
    for (const TChessboard* n = node.parent; n && n->parent; n = n->parent)
        if (n->lastMove.to == rookSquare)
            return false;
    return true;
}

template <bool White>
bool ExposesOwnKing(const TChessboard& node, Square through)
{
    const int kf = White ? node.whiteKingFile : node.blackKingFile;
    const int kr = White ? node.whiteKingRank : node.blackKingRank;
    const int df = FileOf(through) - kf, dr = RankOf(through) - kr;
    const bool line = df == 0 || dr == 0;
    // The king's own square and squares off its lines end here. With the king on e1, h4 (3, 3) is
    // on a diagonal, while f3 (1, 2) is on no line.
    if ((df == 0 && dr == 0) || (!line && std::abs(df) != std::abs(dr)))
        return false;
    // White's routine lowers the counts only after this test, so a man just captured may still be
    // counted. That costs at most a needless walk, since the board decides.
    const int queens = White ? node.blackQueenCount : node.whiteQueenCount;
    const int kind = line ? (White ? node.blackRookCount : node.whiteRookCount)
                          : (White ? node.blackBishopCount : node.whiteBishopCount);
    if (queens + kind == 0)
        return false;
    const uint8_t mask = line ? (White ? BLACK_ORTHOGONAL_MASK : WHITE_ORTHOGONAL_MASK)
                              : (White ? BLACK_DIAGONAL_MASK : WHITE_DIAGONAL_MASK);
    const int sf = Sign(df), sr = Sign(dr);
    // The walk starts next to the king, not at `through`, so a nearer man still shields it. With
    // the white king on e1, e4 vacated and a black rook on e8 the answer is true; a pawn on e2
    // makes it false. A pinned man that moved along its line is met first and also answers false.
    for (int f = kf + sf, r = kr + sr; IsOnBoard(f, r); f += sf, r += sr)
        if (const PieceCode c = node.squares[MakeSquare(f, r)])
            return (c & mask) == mask;
    // The walk left the board without meeting a man.
    return false;
}

template <bool White>
uint8_t CheckCodeAfterMove(const TChessboard& node, Square from, Square to, Square castlingRook, Square enPassant)
{
    const int kf = White ? node.blackKingFile : node.whiteKingFile;
    const int kr = White ? node.blackKingRank : node.whiteKingRank;
    const Square king = MakeSquare(kf, kr);
    uint8_t code = kNoCheck;
    // A second checker on another square makes a double check.
    auto add = [&code](Square s) { code = (code == kNoCheck || code == s) ? s : kDoubleCheck; };

    // A king gives no check itself; its move can only uncover one or bring the castling rook into
    // play.
    if ((node.squares[to] & KIND_MASK) != KIND_KING && DoesPieceAttackSquare(node, king, to))
        add(to);
    // This rook can be found again below. With the black king on a1, White's short castling puts
    // the rook on f1, and the walk through the vacated e1 meets it too; `add` sees the same square
    // and keeps a single check.
    if (castlingRook != kNoSquare && DoesPieceAttackSquare(node, king, castlingRook))
        add(castlingRook);

    const int queens = White ? node.whiteQueenCount : node.blackQueenCount;
    const bool orthogonal = queens + (White ? node.whiteRookCount : node.blackRookCount) > 0;
    const bool diagonal = queens + (White ? node.whiteBishopCount : node.blackBishopCount) > 0;
    // The first man met walking from the king through the vacated square, when it is an own
    // line piece of that line's kind other than the moved man. A square on the board's edge
    // ends every line that does not run along that edge, so nothing lies behind it there.
    auto discovered = [&](Square vacated) {
        const uint8_t kind = LineStepTable[king][vacated].kind;
        const bool line = kind == kLineOrthogonal;
        if (kind == 0 || !(line ? orthogonal : diagonal))
            return;
        const int df = FileOf(vacated) - kf, dr = RankOf(vacated) - kr;
        const uint8_t mask = line ? (White ? WHITE_ORTHOGONAL_MASK : BLACK_ORTHOGONAL_MASK)
                                  : (White ? WHITE_DIAGONAL_MASK : BLACK_DIAGONAL_MASK);
        const int sf = Sign(df), sr = Sign(dr);
        for (int f = kf + sf, r = kr + sr; IsOnBoard(f, r); f += sf, r += sr) {
            const Square s = MakeSquare(f, r);
            if (const PieceCode c = node.squares[s]) {
                // The man on `to` was already tested as a direct checker. Whatever stands first on
                // the line ends the walk, because it hides everything behind it.
                if (s != to && (c & mask) == mask)
                    add(s);
                return;
            }
        }
    };
    // The pawn taken en passant opens its rank, file or diagonal as well.
    if (enPassant != kNoSquare)
        discovered(enPassant);
    // After e5xd6 en passant with the black king on a5 and a white rook on h5, both vacated
    // squares lead to h5, which still counts as one checker.
    discovered(from);
    return code;
}

template <bool White>
void MarkGlobalRegisterCoverage(TChessboard& node, bool capturedOrPromoted, Square captureSquare)
{
    TThreadAnalysisData& data = *node.analysisData;
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    const int left = node.halfMovesLeft;
    // Kings are not in the sum, so five men here means seven pieces on the board.
    const int men = node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount +
        node.whitePawnCount + node.blackQueenCount + node.blackRookCount + node.blackBishopCount +
        node.blackKnightCount + node.blackPawnCount;
    const bool consult = NodeOptions(node).MaxMemRatioForPrecalculatedData != 0;
    const bool singleQueen = (node.heuristics & SH_SINGLEQUEENMATE) != 0;
    // At the task's full depth the capture-or-promotion condition and the broken-frame test are
    // both waived.
    const bool atRoot = node.halfMovesLeft == node.taskHalfMoves;
    auto mark = [&node](bool on) {
        if (on)
            node.stateFlags |= SF_GLOBALREGISTER;
        else
            node.stateFlags &= ~SF_GLOBALREGISTER;
    };

    // Positions of more than five men are looked up only as single-queen-mate positions.
    auto accepted = [&](bool probe) {
        if (singleQueen)
            return true;
        if (!atRoot && !capturedOrPromoted)
            return false;
        if (White && probe) {
            const int blackOfficers =
                node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount;
            // Here the blocking tests are made with the white queen off the board. Her count of
            // one must agree with the board, or no square is found to lift from.
            if (left > 7 && blackOfficers >= 2 && node.whiteQueenCount == 1) {
                Square queen = kNoSquare;
                for (int s = 0; s < 64 && queen == kNoSquare; ++s)
                    if (node.squares[s] == WHITE_QUEEN)
                        queen = static_cast<Square>(s);
                TLiftedPiece lifted;
                LiftPieceScoped(lifted, node, queen);
                TSquareList work{};
                const bool blocked = AreAllBlackPiecesBlocked(node, work) && AreWhitePiecesBlockedByBlackPawns(node);
                // The queen has to be back before returning, since the node lives on after this
                // test.
                PutPiece(node, lifted.square, lifted.code);
                return blocked;
            }
            return IsSingleQueenMatePosition(node, 1);
        }
        return IsSingleQueenMatePosition(node, 0) || IsSingleQueenMatePosition(node, 1);
    };
    // Without a queen, or after a capture that breaks the single-queen frame, the mark goes.
    auto frameBroken = [&]() {
        if (atRoot)
            return false;
        // A capture breaks the frame only on a square in the first list and not in the second; a
        // square in both, or in neither, leaves it whole.
        return node.whiteQueenCount == 0 ||
            (captureSquare != kNoSquare &&
                IsSquareListed(data.m_aucSingleQueenMateList1, data.m_ucSingleQueenMateCount1, captureSquare) &&
                !IsSquareListed(data.m_aucSingleQueenMateList2, data.m_ucSingleQueenMateCount2, captureSquare));
    };
    // Only a register already loaded in memory, plain, covers the node.
    auto fallback = [&]() {
        // With 3 or 4 half-moves left the register is asked only if White has a queen; from 5 on
        // it is asked either way, and below 3 never.
        if (left < 3 || (left < 5 && node.whiteQueenCount == 0)) {
            mark(false);
            return;
        }
        // Answered under the manager's lock: another thread may evict the register at any time.
        mark(manager.IsLoadedPlainInMemory(node));
    };

    // A quicker-mate probe counting additional moves ignores the depth thresholds.
    if (data.m_ucQuickerMateNesting != 0 && data.m_ashQuickerMateBounds[0] != 0) {
        if (consult && (men <= 5 || accepted(true))) {
            if (men > 5 && frameBroken()) {
                mark(false);
                return;
            }
            // Finding no register here does not clear the mark yet; the fallback decides.
            if (TGlobalRegister* reg = GetGlobalSubregister(manager, node)) {
                mark(true);
                manager.StampAccess(reg, false);
                return;
            }
        }
        fallback();
        return;
    }
    // Long enough lines.
    if (left >= 11 && consult) {
        TGlobalRegister* reg = nullptr;
        if (men <= 5) {
            reg = GetGlobalSubregisterForNode(manager, node);
        } else if (accepted(false)) {
            // A broken frame is final: the mark is cleared and the fallback is not asked.
            if (frameBroken()) {
                mark(false);
                return;
            }
            reg = GetGlobalSubregisterForNode(manager, node);
        }
        if (reg) {
            const RandomAccessLZWBuffer::CRandomAccessPackedBufferBase* packed = reg->GetPackedBuffer();
            const bool fromFile = reg->IsOnDisk() || (packed && packed->IsFileBacked());
            // The access is stamped even if the mark is then withheld. With 11 or 12 half-moves
            // left a file-backed register clears the mark and one held in memory sets it; from 13
            // on both set it. The fallback is skipped in either case.
            manager.StampAccess(reg, false);
            // Near the end of a line a register read from disk costs more than it saves.
            mark(!(fromFile && left < 13));
            return;
        }
    }
    fallback();
}

// The template bodies stand in this file alone, so both colours are instantiated here for the
// make-move files to link against.
template bool ExposesOwnKing<true>(const TChessboard&, Square);
template bool ExposesOwnKing<false>(const TChessboard&, Square);
template uint8_t CheckCodeAfterMove<true>(const TChessboard&, Square, Square, Square, Square);
template uint8_t CheckCodeAfterMove<false>(const TChessboard&, Square, Square, Square, Square);
template void MarkGlobalRegisterCoverage<true>(TChessboard&, bool, Square);
template void MarkGlobalRegisterCoverage<false>(TChessboard&, bool, Square);

}  // namespace make_move

TChessboard& NextNodeSlot(TChessboard& node)
{
    // The slot depends only on the half-moves left, so sibling moves reuse it and each copy
    // overwrites the one before. The count is still the parent's; the make-move routine lowers it.
    TChessboard& child = node.analysisData->ChildSlot(node.halfMovesLeft);
    child = node;
    // This must follow the copy, which would otherwise leave the link pointing at the grandparent.
    // The child keeps a plain pointer, so `node` must stay in place while the child is in use.
    child.parent = &node;
    return child;
}
