/*
 * Answers two questions about a position: how each move of the side to move turns out, and which
 * White moves mate soonest. The first makes every move into a node slot, tries material rules on
 * Black's moves, reads precalculated registers by position, and turns the board over to ask
 * whether Black mates instead; half-move values become signed move counts that key the outcome
 * map. The second deepens by odd half-moves, 1 to 7, and stops at the first length that yields a
 * mate; a threat is the same search after a Black pass. Both write into slots below the given
 * board, so a child's text must be read before its slot is used again.
 */
#include "solve/window_analysis.h"

#include <algorithm>

#include "board/evasions.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/make_move_steps.h"
#include "board/move_text.h"
#include "board/pawn_ending_tests.h"
#include "board/position_tests.h"
#include "board/setup.h"
#include "board/setup_patterns.h"
#include "board/side_moves.h"
#include "globreg/global_register.h"
#include "problems/chess_problem.h"
#include "registers/register_probes.h"
#include "search/probes/compact_mate_searches.h"
#include "search/probes/mate_in_one.h"
#include "solve/checkmate.h"
#include "solve/material_verdicts.h"
#include "threads/thread_analysis_data.h"

void TMoveTextList::Add(const TMoveText& entry)
{
    // Only the move is compared, not its text, so the text listed first stays. The scan is linear
    // in the length of the list.
    if (m_bNoDuplicates && std::any_of(m_vecMoves.begin(), m_vecMoves.end(), [&entry](const TMoveText& held) {
            return held.move.Equals(entry.move);
        }))
        return;
    m_vecMoves.push_back(entry);
}

void TMoveTextEntry::Swap(TMoveTextEntry& other)
{
    if (this == &other)
        return;
    std::swap(move, other.move);
    text.swap(other.text);
    std::swap(flag, other.flag);
}

std::vector<TMoveTextEntry>::iterator FindMoveTextEntry(std::vector<TMoveTextEntry>::iterator first,
    std::vector<TMoveTextEntry>::iterator last, const TMoveTextEntry& entry)
{
    return std::find_if(first, last,
        [&entry](const TMoveTextEntry& held) { return held.move.Equals(entry.move) && held.flag == entry.flag; });
}

bool ProbeMateWithinThreeHalfMoves(TChessboard& node)
{
    // With no half-move left the answer is false without a probe, since White has no move to mate
    // with.
    if (node.halfMovesLeft <= 1)
        return node.halfMovesLeft == 1 && IsMateInOne(node);
    if (node.halfMovesLeft <= 3)
        return ProbeTemporaryRegister(node);
    return ProbeTemporaryRegister(CutNodeDepth(node, 3));
}

uint16_t GlobalRegisterValue(const TChessboard& board)
{
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    // The register stays held until the function returns, so the value is read before it is given
    // back.
    TGlobalRegisterUse use(manager, GetGlobalSubregister(manager, board));
    if (!use.Get())
        return kUnknownMate;
    return use.Get()->IsMateByIndex(board);
}

namespace {

constexpr uint16_t kUnknownValue = kUnknownMate;

// The position with the colours exchanged and the board turned over, one half-move more: asks
// whether the side that just moved mates instead. False when it cannot be set up.
bool TurnOver(const TChessboard& position, TChessboard& copy)
{
    copy = position;
    FlipBoardAndSwapColours(copy);
    // The exchanged board is set up again before use. A refusal leaves `copy` half prepared, so
    // callers must not read it after false.
    if (!TrySetUpPosition(copy, true))
        return false;
    ++copy.halfMovesLeft;
    return true;
}

// A range test, not a colour test: it keeps a `to` value of 64 or more from being used as an index
// into squares[].
bool IsWhiteSquareSet(Square s) { return s < 64; }

// Black men on the squares next to the black king.
int BlackMenBesideKing(const TChessboard& board) { return CountBlackKingNeighbours(board); }

enum class MinorVerdict : uint8_t { Nothing, Escape, Mark };

// The minor-piece rules of a Black move (`board` before it, `child` after it): whether the
// material alone lets Black escape the mate. Marks the child where the ending stays in play.
bool MinorPieceRulesEscape(const TChessboard& board, TChessboard& child, const TMove& move)
{
    // The rules speak only when White has no queen or rook and at most two minor pieces. False
    // does not mean that White mates, only that the caller has to look further.
    const int whiteMinors = child.whiteBishopCount + child.whiteKnightCount;
    if (child.whiteQueenCount != 0 || child.whiteRookCount != 0 || whiteMinors > 2)
        return false;
    const Square king = child.BlackKingSquare();
    const uint8_t edge = child.BlackKingEdgeDistance();
    const auto mark = [&child] { child.stateFlags |= SF_BAREKINGENDING; };
    const int blackMinors = child.blackBishopCount + child.blackKnightCount;
    const int blackOfficers = blackMinors + child.blackRookCount + child.blackQueenCount;

    if (child.whiteKnightCount == 2) {
        if (child.whitePawnCount != 0)
            return false;
        // A Black pawn keeps two knights in play, so the child is marked and left to the register.
        if (child.blackPawnCount != 0) {
            mark();
            return false;
        }
        // Against a queen a mate must come at once; against rooks within three half-moves.
        const auto againstQueens = [&] {
            if (IsMateInOne(child)) {
                mark();
                return false;
            }
            return true;
        };
        const auto againstRooks = [&] {
            if (ProbeMateWithinThreeHalfMoves(child)) {
                mark();
                return false;
            }
            return true;
        };
        // Two knights against a bare king: off the edge Black escapes. On the edge he escapes too,
        // unless Black's move or the White move before it was a capture, in which case the
        // position is marked and looked up.
        if (blackOfficers == 0) {
            if (edge != 0)
                return true;
            const bool blackCaptured = board.squares[move.to] != 0;
            const TChessboard* beforeWhite = board.parent;
            // White's last move captured if its target square was occupied in the parent position.
            // Without a parent, or with a target off the board, it counts as no capture.
            const bool whiteCaptured =
                beforeWhite && IsWhiteSquareSet(board.lastMove.to) && beforeWhite->squares[board.lastMove.to] != 0;
            if (blackCaptured || whiteCaptured) {
                mark();
                return false;
            }
            return true;
        }
        // A single minor piece keeps the ending in play wherever the king stands; a single queen
        // or rook matters only with the king on the edge, and then a probe decides.
        if (blackOfficers == 1) {
            if (blackMinors == 1) {
                mark();
                return false;
            }
            if (edge != 0)
                return true;
            return child.blackQueenCount == 1 ? againstQueens() : againstRooks();
        }
        if (blackMinors != 0) {
            mark();
            return false;
        }
        if (edge != 0)
            return true;
        // Only queens and rooks remain here. One rook among them is enough to choose the longer
        // three half-move probe, even beside a queen.
        return child.blackRookCount == 0 ? againstQueens() : againstRooks();
    }
    // A bare White king cannot mate, so Black escapes; with pawns left the question stays open.
    if (whiteMinors == 0)
        return child.whitePawnCount == 0;
    if (whiteMinors != 1 || child.whitePawnCount != 0)
        return false;
    // The mark is set before the verdict, so it stays on the child even when Black escapes. A lone
    // bishop needs a Black man beside the king; a single one is enough only with the king in a
    // corner or on b8 or g8, otherwise two are needed.
    if (child.whiteBishopCount == 1) {
        mark();
        const int beside = BlackMenBesideKing(child);
        if (beside == 0)
            return true;
        if (IsCorner(king) || beside >= 2 || king == MakeSquare(6, 7) || king == MakeSquare(1, 7))
            return false;
        return true;
    }
    // One White knight.
    mark();
    const int kingFile = child.blackKingFile;
    if ((kingFile == 0 || kingFile == 7) && HasBlackPawnOnFile(child, kingFile))
        return false;
    // Apart from the rook-file pawn case above, a lone knight needs at least two Black men besides
    // the king to have a chance.
    if (child.blackPawnCount + blackOfficers <= 1)
        return true;
    if (child.blackPawnCount != 0)
        return false;
    // Scores how hemmed in the king is; reaching the limit keeps the ending in play. A king on the
    // edge outside the corner with one man beside it scores 3 + 1 = 4: an escape when the White
    // king is more than two squares away (limit 5), not when it is nearer (limit 4). A cornered
    // king scores at least 5 and so always stays in play.
    int score = BlackMenBesideKing(child);
    if (IsCorner(king))
        score += 2;
    if (edge == 0)
        score += 3;
    const int limit = KingDistance(child.WhiteKingSquare(), king) > 2 ? 5 : 4;
    return score < limit;
}

// One White move made on `child`; answers its key and clears `exact` where data lack.
int16_t ClassifyWhiteMove(TChessboard& child, uint8_t& exact)
{
    // Each reply's outcome.
    int32_t u = 1;
    bool replied = false, unknown = false, blackMates = false;
    TMove replies[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(child, replies);
    for (int i = 0; i < count && u != 0 && !unknown; ++i) {
        TChessboard& reply = NextNodeSlot(child);
        const uint8_t made = MakeBlackMoveNoMinorPieceCuts(reply, replies[i], false);
        if (made == kMoveRefused)
            continue;
        replied = true;
        if (made == kMoveRefuted) {
            u = 0;
            continue;
        }
        // The register is consulted only when castling and en passant are ruled out; otherwise the
        // reply counts as unknown.
        if (!AreCastlingAndEnPassantImpossible(reply)) {
            unknown = true;
            continue;
        }
        uint16_t w = GlobalRegisterValue(reply);
        // Without a register value a mate in one is still found by search. Failing that, a
        // material verdict of 0 counts as an escape and any other verdict as missing data.
        if (w == kUnknownValue) {
            if (IsMateInOne(reply)) {
                w = 1;
            } else {
                if (MaterialMateVerdict(reply) != 0)
                    unknown = true;
                else
                    u = 0;
                continue;
            }
        }
        if (w == 0)
            u = 0;
        else if (static_cast<int16_t>(w) > u)
            u = static_cast<int16_t>(w);
    }
    // Black escapes: does Black mate instead?
    if (replied && !unknown && u == 0) {
        // In the copy the side to move is White, standing for Black, so a register value v > 0
        // means that Black mates in v half-moves. Where the data lack, the outcome stays no mate
        // and only `exact` is cleared.
        TChessboard copy;
        if (TurnOver(child, copy)) {
            TGlobalRegisterManager& manager = GlobalRegisterManager();
            TGlobalRegisterUse use(manager, GetGlobalSubregisterUnchecked(manager, copy));
            if (use.Get()) {
                if (AreCastlingAndEnPassantImpossible(copy)) {
                    const uint16_t v = GlobalRegisterValue(copy);
                    if (v == kUnknownValue) {
                        exact = 0;
                    } else if (v > 0) {
                        u = -static_cast<int32_t>(v);
                        blackMates = true;
                    }
                } else {
                    exact = 0;
                }
            } else if (MaterialMateVerdict(copy) != 0) {
                exact = 0;
            }
        } else {
            exact = 0;
        }
    }
    // Without a reply mate or stalemate.
    if (!replied)
        return IsCheckCode(child.blackKingCheck) ? 1 : kOutcomeNoMate;
    if (unknown)
        return kOutcomeUnknown;
    // Half-moves become moves, with Black to move: v = 1 gives -1 / 2 - 1 = -1, and v = 3 gives -3
    // / 2 - 1 = -2, as the division truncates towards zero.
    if (blackMates)
        return static_cast<int16_t>(u / 2 - 1);
    // Adds White's move just made to the mate that follows the slowest reply: u = 1 gives 2, u = 3
    // gives 3.
    if (u > 0)
        return static_cast<int16_t>(u / 2 + 2);
    return kOutcomeNoMate;
}

// A Black move after which White does not get mated by force; does Black mate
// instead? `child` is the position after the Black move; it is overwritten by the trial moves.
int16_t ClassifyBlackEscape(TChessboard& child, bool unknown, uint8_t& exact)
{
    const int16_t lacking = unknown ? kOutcomeUnknown : kOutcomeNoMate;
    TChessboard copy;
    if (!TurnOver(child, copy)) {
        exact = 0;
        return lacking;
    }
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    TGlobalRegisterUse use(manager, GetGlobalSubregisterUnchecked(manager, copy));
    if (!use.Get()) {
        exact = 0;
        return lacking;
    }
    // In the turned copy the replies are really White's. Black mates only if every one of them
    // loses, so one reply with value 0 ends the loop.
    TMove replies[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(copy, replies);
    const bool inCheck = IsCheckCode(copy.blackKingCheck);
    int32_t u = count == 0 ? (inCheck ? 1 : 0) : 1;
    bool lackingData = false, replied = false;
    for (int i = 0; i < count && u != 0; ++i) {
        TChessboard& second = NextNodeSlot(copy);
        const uint8_t made = MakeBlackMoveNoMinorPieceCuts(second, replies[i], false);
        if (made == kMoveRefused)
            continue;
        replied = true;
        if (made == kMoveRefuted) {
            u = 0;
            continue;
        }
        if (!AreCastlingAndEnPassantImpossible(second)) {
            lackingData = true;
            continue;
        }
        const uint16_t w = GlobalRegisterValue(second);
        if (w == kUnknownValue)
            lackingData = true;
        else if (w == 0)
            u = 0;
        else if (static_cast<int32_t>(w) + 1 > u)
            u = static_cast<int32_t>(w) + 1;
    }
    if (lackingData) {
        exact = 0;
        return lacking;
    }
    // Moves were generated but all were refused: mate if in check, otherwise stalemate.
    if (count != 0 && !replied)
        u = inCheck ? 1 : 0;
    // The extra 1 is the Black move that led here. No reply while in check gives u = 1 and -1; a
    // mate in one after the best reply gives u = 2 and -2.
    return u > 0 ? static_cast<int16_t>(-(u / 2) - 1) : kOutcomeNoMate;
}

// One Black move on `board`; answers false when it gets no entry.
bool ClassifyBlackMove(TChessboard& board, TMove move, int16_t& key, std::string& text, uint8_t& exact)
{
    TChessboard& child = NextNodeSlot(board);
    const uint8_t made = MakeBlackMoveNoMinorPieceCuts(child, move, false);
    if (made == kMoveRefused)
        return false;
    // The text is taken now because ClassifyBlackEscape may overwrite the child's slot.
    text = LastMoveText(child);
    // A refuted move is no mate.
    if (made == kMoveRefuted) {
        exact = 0;
        key = kOutcomeNoMate;
        return true;
    }
    bool escape = MinorPieceRulesEscape(board, child, move);
    bool unknown = false;
    uint16_t u = 0;
    // The register's value of the position.
    if (!escape) {
        if (AreCastlingAndEnPassantImpossible(child)) {
            u = GlobalRegisterValue(child);
            if (u == kUnknownValue) {
                if (IsMateInOne(child))
                    u = 1;
                else
                    unknown = true;
            } else if (u == 0) {
                escape = true;
            }
        } else {
            unknown = true;
        }
    }
    // An escape, else the register's key.
    if (escape)
        key = ClassifyBlackEscape(child, unknown, exact);
    else
        key = unknown ? kOutcomeUnknown : static_cast<int16_t>(u / 2 + 1);
    return true;
}

}  // namespace

uint8_t ClassifyMovesByGlobalRegister(TChessboard& board, TGlobalRegister* reg, TOutcomeMap& outcomes)
{
    // A register taken here is given back on every path.
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    // Holds the board's register for the whole run when the caller passes none; the values
    // themselves are fetched position by position in GlobalRegisterValue.
    TGlobalRegisterUse held(manager,
        !reg && AreCastlingAndEnPassantImpossible(board) ? GetGlobalSubregister(manager, board) : nullptr);
    // Nothing at the end.
    if (board.halfMovesLeft <= 1)
        return 0;
    // One flag is shared by all moves: the helpers only ever clear it, so a single inexact outcome
    // makes the whole answer 0.
    uint8_t exact = 1;
    TMove moves[kMaxSideMoves];
    if (board.IsWhiteToMove()) {
        // Classify White's moves.
        const int count = GenerateAllWhiteMoves(board, moves);
        for (int i = 0; i < count; ++i) {
            TChessboard& child = NextNodeSlot(board);
            if (MakeWhiteMoveNoKnightsCut(child, moves[i]) == kMoveRefused)
                continue;
            // The text is stored before classification, which tries Black's replies from this
            // child.
            const TMoveText entry{moves[i], LastMoveText(child)};
            outcomes[ClassifyWhiteMove(child, exact)].Add(entry);
        }
    } else {
        // Classify Black's moves.
        const int count = GenerateAllBlackMoves(board, moves);
        for (int i = 0; i < count; ++i) {
            int16_t key = kOutcomeNoMate;
            std::string text;
            if (ClassifyBlackMove(board, moves[i], key, text, exact))
                outcomes[key].Add({moves[i], text});
        }
    }
    // Whether every value was exact.
    return exact;
}

uint16_t CollectShortestMates(TChessboard& board, uint16_t bound, TThreatMap& threats)
{
    // The register keeps its size while a search of the problem runs: a new slot count would
    // free the slots under the solving threads.
    if (TChessProblem* problem = board.problem) {
        // The table size follows the task of the whole analysis where a root node is known, not
        // that of the board at hand.
        const TChessboard* root = board.analysisData ? board.analysisData->m_pRootNode : nullptr;
        const uint16_t task = root ? root->taskHalfMoves : board.taskHalfMoves;
        const uint32_t slots = task < 15 ? 0x4000 : 0x80000;
        if (problem->m_regTemporary.HashTableSize() != slots && problem->m_ctl.m_bIdle.load() != 0)
            problem->m_regTemporary.SetHashTableSize(slots, true);
    }
    // White's moves up to the bound.
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(board, moves);
    // Levels are odd because White makes the first and the last move. With bound 7 and four
    // half-moves left, top is 4 and only levels 1 and 3 are tried.
    const uint16_t top = std::min<uint16_t>(std::min<uint16_t>(bound, 7), board.halfMovesLeft);
    for (uint16_t level = 1; level <= top; level += 2) {
        uint16_t recorded = 0;
        for (int i = 0; i < count; ++i) {
            TChessboard& child = NextNodeSlot(board);
            if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
                continue;
            bool mates = false;
            if (level == 1) {
                mates = IsCheckCode(child.blackKingCheck) && !BlackHasLegalMove(child);
            } else {
                TMove replies[kMaxSideMoves];
                const int generated = GenerateAllBlackMoves(child, replies);
                // The count is passed as a byte, so it is capped at 255 rather than allowed to
                // wrap round.
                const uint8_t legal =
                    FilterLegalBlackMoves(child, replies, static_cast<uint8_t>(std::min(generated, 255)));
                bool replied = false;
                // No legal reply is no mate here: a checkmate would already have ended the search
                // at level 1, so this is stalemate.
                mates = legal != 0;
                for (int r = 0; r < legal && mates; ++r) {
                    TChessboard& reply = NextNodeSlot(child);
                    const uint8_t made = MakeBlackMove(reply, replies[r], true);
                    if (made == kMoveRefused)
                        continue;
                    if (made == kMoveRefuted) {
                        mates = false;
                        break;
                    }
                    replied = true;
                    if (level == 3)
                        mates = IsMateInOne(reply);
                    else if (level == 5)
                        mates = ProbeMateWithinThreeHalfMoves(reply);
                    else
                        mates = FindMateInTwo(reply);
                }
                // If every reply was refused when made, the move counts as a mate only when it
                // gives check.
                mates = mates && (IsCheckCode(child.blackKingCheck) || replied);
            }
            if (!mates)
                continue;
            // The text is taken again: the trial replies used the slots below the child only.
            threats[level].Add({moves[i], LastMoveText(child)});
            // Counts the move even if the list drops it as a duplicate.
            ++recorded;
        }
        // The recorded length.
        if (recorded != 0)
            return recorded;
    }
    return 0;
}

uint16_t ThreatensMateWithinPlies(TChessboard& node, uint16_t plies, TThreatMap& threats)
{
    // A side in check may not pass, so there is no threat to measure.
    if (node.halfMovesLeft == 0 || IsCheckCode(node.blackKingCheck))
        return 0;
    // Steps of two keep the bound odd if it was odd: with four half-moves left 7 becomes 5, then
    // 3. The test for at least 2 keeps the unsigned value from wrapping.
    while (plies > node.halfMovesLeft && plies >= 2)
        plies -= 2;
    // Black passes: the king "moves" to its own square.
    TChessboard& child = NextNodeSlot(node);
    --child.halfMovesLeft;
    const Square king = node.BlackKingSquare();
    child.lastMove = MakeMove(king, king);
    if (child.analysisData)
        child.analysisData->m_ausPlyValue[child.halfMovesLeft + 1] = 0;
    child.whiteKingCheck = kNoCheck;
    return CollectShortestMates(child, plies, threats);
}

uint16_t ThreatAfterWhiteMove(TChessboard& board, const TMove& move, TThreatMap& threats)
{
    if (board.halfMovesLeft <= 1)
        return 0;
    TChessboard& child = NextNodeSlot(board);
    TMove made = move;
    if (MakeWhiteMove(child, made) == kMoveRefused)
        return 0;
    if (IsCheckmate(child, false) != kNotCheckmate)
        return 0;
    // A White move that gives check also answers 0, because the pass is refused there.
    return ThreatensMateWithinPlies(child, 7, threats);
}
