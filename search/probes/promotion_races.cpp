/*
 * Decides promotion races in two ways. The first is a recursion in which White and Black turns
 * call each other, each passing on one half-move less and a material balance seen from White: a
 * White turn needs one winning candidate, a Black turn needs every reply to fail. The second walks
 * only the black moves onto one square and judges each resulting position by pawn tests, without
 * recursion. Children are made in the slots below the node, so a child is valid only until the
 * next one is made there.
 */
#include "search/probes/promotion_races.h"

#include <cassert>
#include <cstdlib>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/evasions.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/moves_onto.h"
#include "board/reach.h"
#include "board/safe_arrivals.h"
#include "board/side_moves.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/checking_moves.h"
#include "heuristics/position/threat_position_tests.h"
#include "heuristics/replies/reply_check_tests.h"
#include "search/probes/black_reply_walk.h"
#include "search/probes/forcing_searches.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/material_gain.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr int kRaceWon = 4;
constexpr uint8_t kPromotionKinds[4] = {KIND_QUEEN, KIND_ROOK, KIND_BISHOP, KIND_KNIGHT};

// A child needs a half-move to spend, and the upper bound keeps the node within the depth of the
// node stack.
bool CanMakeMoves(const TChessboard& node) { return node.halfMovesLeft >= 1 && node.halfMovesLeft < kNodeStackSize; }

// Whether White, needing `bound` more, may try the three-half-move material search: the fewer
// black officers the bigger a gain can still be asked for.
bool OfficersAllowMaterialTry(const TChessboard& node, int bound)
{
    // No single capture brings this much, a queen being worth 9.
    if (bound >= 10)
        return false;
    if (bound <= 0)
        return true;
    const int officers = BlackOfficers(node);
    // One point can also come from a pawn, so a side with pawns and no officers still qualifies.
    if (bound == 1)
        return officers == 1 || (officers == 0 && node.blackPawnCount != 0);
    if (officers != 1)
        return false;
    // From here on Black has exactly one officer, so the counts tell which it is. Asking for 6 to
    // 9 takes a queen, 4 or 5 a queen or a rook, and 2 or 3 is met by any officer.
    if (bound >= 6)
        return node.blackQueenCount == 1;
    if (bound >= 4)
        return node.blackQueenCount + node.blackRookCount == 1;
    return true;
}

// `bound` is what White still lacks, kRaceWon less the balance. The officer count comes first
// because it spares the search when the gain is out of reach.
bool WinsMaterialInThree(TChessboard& node, int bound)
{
    return OfficersAllowMaterialTry(node, bound) && CanWhiteWinMaterial(node, 3, static_cast<int16_t>(bound), 0);
}

// A bounded candidate list without repeats.
struct TCandidates {
    TMove moves[kMaxMoves];
    int count = 0;
    // The same move can arrive from several sources, such as a capture of a defender that is also
    // a safe capture of an officer; keeping one copy avoids searching it twice and listing it
    // twice. Moves beyond kMaxMoves are dropped.
    void Add(const TMove& move)
    {
        for (int i = 0; i < count; ++i)
            if (moves[i].Equals(move))
                return;
        if (count < kMaxMoves)
            moves[count++] = move;
    }
    void AddAll(const TMove* list, int n)
    {
        for (int i = 0; i < n; ++i)
            Add(list[i]);
    }
};

// The captures of the black piece on `target`, or when there are none the moves that attack it.
void AddCapturesOrAttacks(TChessboard& node, Square target, TCandidates& candidates)
{
    TMove found[kMaxMoves];
    int n = CollectWhiteMovesOnto(node, target, found);
    if (n == 0)
        n = CollectWhiteMovesAttackingSquare(node, FileOf(target), RankOf(target), found);
    candidates.AddAll(found, n);
}

// The White turn's promotion area and safe captures of black officers.
void CollectRaceCandidates(TChessboard& node, TCandidates& candidates)
{
    // Pawns on the seventh rank, squares 48 to 55; the pawn on 52 promotes on 60.
    for (Square pawn = 48; pawn < 56; ++pawn) {
        if (node.squares[pawn] != WHITE_PAWN)
            continue;
        const Square promotion = static_cast<Square>(pawn + 8);
        uint8_t defenders[kMaxReachEntries];
        const uint8_t n = CollectBlackPiecesReachingWithXRay(node, FileOf(promotion), RankOf(promotion), defenders);
        // One White move seldom deals with two defenders, so such a pawn adds no candidates.
        if (n > 1)
            continue;
        // The entry carries more than the square, hence the mask before it is used as one.
        if (n == 1)
            AddCapturesOrAttacks(node, defenders[0] & ReachSquareMask, candidates);
        const PieceCode occupant = node.squares[promotion];
        // A white piece in the way may go anywhere, since each of its moves clears the square; a
        // black one has to be taken or attacked.
        if (IsWhitePiece(occupant)) {
            TMove moves[kMaxMoves];
            candidates.AddAll(moves, GenerateWhitePieceMoves(node, promotion, moves));
        } else if (IsBlackPiece(occupant)) {
            AddCapturesOrAttacks(node, promotion, candidates);
        }
    }
    for (int s = 0; s < 64; ++s) {
        const PieceCode code = node.squares[s];
        const uint8_t kind = code & KIND_MASK;
        if (!IsBlackPiece(code) || kind == KIND_KING || kind == KIND_PAWN)
            continue;
        uint8_t takers[kMaxReachEntries];
        const uint8_t n = CollectWhitePiecesReachingSafely(node, FileOf(s), RankOf(s), takers);
        for (uint8_t i = 0; i < n; ++i) {
            const Square from = takers[i];
            // A pawn taking from the seventh rank lands on the eighth, so the capture is entered
            // once for each promotion piece.
            if (node.squares[from] == WHITE_PAWN && from >= 48 && from < 56) {
                for (const uint8_t promotion : kPromotionKinds)
                    candidates.Add(MakeMove(from, static_cast<Square>(s), promotion));
            } else {
                candidates.Add(MakeMove(from, static_cast<Square>(s)));
            }
        }
    }
}

// `node` must be the position before the move, while the target still holds the taken piece. An
// empty target with score 1 is an en passant capture and counts as a pawn.
int CapturedValue(const TChessboard& node, const TMove& made)
{
    const PieceCode taken = node.squares[made.to];
    return taken == 0 ? (made.score == 1 ? 1 : 0) : PieceValue(taken);
}

// The pawn itself is given up: a queen brings 9 - 1 = 8, so a pawn that takes a rook and queens
// gains 5 + 8 = 13 in all.
int PromotionGain(const TMove& move) { return move.Promotion() ? PieceValue(move.Promotion()) - 1 : 0; }

uint8_t BlackRaceTurn(TChessboard& node, uint8_t halfMoves, int16_t balance);

// Without `out` the first proof ends the search with 1. With it, the shortcuts are passed over so
// that each winning candidate is tried and written.
uint8_t WhiteRaceTurn(TChessboard& node, uint8_t halfMoves, TMove* out, int16_t balance)
{
    if (!CanMakeMoves(node))
        return 0;
    // Early answers.
    if (!out && node.halfMovesLeft > 1) {
        if (balance >= kRaceWon && BlackOfficers(node) == 0)
            return 1;
        // With a balance of 0 the search is asked for 4 points, which the officer test allows only
        // against a lone rook or queen.
        if (WinsMaterialInThree(node, kRaceWon - balance))
            return 1;
    }
    TCandidates candidates;
    if (!IsCheckCode(node.whiteKingCheck)) {
        // A safe promotion on the board settles the race without a search; when moves are being
        // collected, it ends the collection with none written.
        if (CanWhitePawnPromoteSafely(node))
            return out ? 0 : 1;
        // Reached with the balance won only when a single half-move is left, as the test above has
        // already answered for longer nodes. White must not be in check here.
        if (!out && balance >= kRaceWon && BlackOfficers(node) == 0)
            return 1;
        // On the last White turn no candidate is tried: only the tests above can win.
        if (halfMoves == 1)
            return 0;
        CollectRaceCandidates(node, candidates);
    } else {
        if (halfMoves == 1)
            return 0;
        // In check, the race goes on only if a white pawn stands on the seventh rank; all evasions
        // then become candidates, not just captures and promotion moves.
        bool pawnNearPromotion = false;
        for (Square s = 48; s < 64 && !pawnNearPromotion; ++s)
            pawnNearPromotion = node.squares[s] == WHITE_PAWN;
        if (!pawnNearPromotion)
            return 0;
        candidates.count = GenerateWhiteCheckEvasions(node, candidates.moves);
    }
    uint8_t wins = 0;
    for (int i = 0; i < candidates.count; ++i) {
        // A copy is made, so CapturedValue can read the score of the move as played while `out`
        // receives the candidate as it was generated.
        TMove move = candidates.moves[i];
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        const int reached = balance + CapturedValue(node, move) + PromotionGain(move);
        // halfMoves is odd and at least 3 here, so Black gets an even count of 2 or more and the
        // subtraction cannot wrap.
        if (BlackRaceTurn(child, static_cast<uint8_t>(halfMoves - 1), static_cast<int16_t>(reached)) == 0)
            continue;
        if (!out)
            return 1;
        if (wins < kMaxMoves)
            out[wins++] = candidates.moves[i];
    }
    return wins;
}

// The callback returns true when White copes with a reply and false to end the walk, so a single
// good reply for Black loses the race for White.
uint8_t BlackRaceTurn(TChessboard& node, uint8_t halfMoves, int16_t balance)
{
    if (!CanMakeMoves(node))
        return 0;
    bool replied = false;
    const ReplyWalk walk = WalkBlackReplies(node, replied, [&](TChessboard& child, const TMove& move) {
        const PieceCode taken = node.squares[move.to];
        // Black's gains are taken off: from a balance of 5, losing a knight leaves 2, and White
        // then has 2 more to win back.
        const int after = balance - PromotionGain(move) - CapturedValue(node, move);
        const uint8_t kind = taken & KIND_MASK;
        const bool tookOfficer = IsWhitePiece(taken) && kind != KIND_KING && kind != KIND_PAWN;
        // A lost officer must come back at once, or be answered by mate.
        if (tookOfficer && (after < kRaceWon || BlackOfficers(child) != 0)) {
            // With only 2 half-moves left the material search is not tried and mate in one is the
            // sole answer. Passing this test is not enough, as the reply still goes on to the
            // White turn below.
            const bool regained = halfMoves > 2 && WinsMaterialInThree(child, kRaceWon - after);
            if (!regained && !(CanMakeMoves(child) && IsMateInOne(child)))
                return false;
        }
        // A quiet check against a roomy king, with no promotion in sight, is not followed.
        const bool skip = IsCheckCode(child.whiteKingCheck) && taken == 0 && move.score != 1 &&
            child.blackQueenCount + child.blackRookCount == 0 && CountWhiteKingFreeSquares(child) >= 4 &&
            !CanWhitePawnPromoteAgainstChecker(child, move.to) && !CanWhitePawnPushToPromotion(child, move.to);
        return skip ||
            WhiteRaceTurn(child, static_cast<uint8_t>(halfMoves - 1), nullptr, static_cast<int16_t>(after)) != 0;
    });
    // Without any legal reply (mate or stalemate) the race is won.
    return walk == ReplyWalk::Done ? 1 : 0;
}

// A promotion square is safe: neither the black king nor another black piece can take there.
bool IsSafePromotionSquare(const TChessboard& node, Square square) { return !CanBlackTakeOnSquare(node, square); }

// Some seventh-rank pawn promotes on the reply node.
bool CanSeventhRankPawnPromote(TChessboard& node)
{
    for (Square pawn = 48; pawn < 56; ++pawn) {
        if (node.squares[pawn] != WHITE_PAWN)
            continue;
        const int file = FileOf(pawn);
        const Square ahead = static_cast<Square>(pawn + 8);
        if (node.squares[ahead] == 0) {
            // With the pawn off its square, black lines that run through it are seen as well. The
            // pawn returns when the scope ends.
            ScopedEmptySquare lifted(node, pawn);
            if (IsSafePromotionSquare(node, ahead) && !IsWhiteMovePinned(node, pawn, ahead))
                return true;
        }
        for (const int side : {-1, 1}) {
            // Keeps the target on the eighth rank: from the pawn on 48, side -1 would otherwise
            // give 55, on the other edge one rank lower.
            if (file + side < 0 || file + side > 7)
                continue;
            const Square target = static_cast<Square>(ahead + side);
            if (!IsBlackPiece(node.squares[target]))
                continue;
            // The result is carried out of the block so that the pawn is back on the board for the
            // pin test.
            bool safe = false;
            {
                ScopedEmptySquare lifted(node, pawn);
                safe = IsSafePromotionSquare(node, target);
            }
            if (safe && !IsWhiteMovePinned(node, pawn, target))
                return true;
            if (safe || !CanWhitePawnCaptureOn(node, FileOf(target), RankOf(target)))
                continue;
            // Two white pawns bear on the square: count its defenders with the other one lifted.
            const int otherFile = file + 2 * side;
            uint8_t defenders[kMaxReachEntries];
            uint8_t n = 0;
            if (otherFile >= 0 && otherFile < 8 && node.squares[MakeSquare(otherFile, 6)] == WHITE_PAWN) {
                ScopedEmptySquare lifted(node, MakeSquare(otherFile, 6));
                n = CollectBlackPiecesAndKingReachingWithXRay(node, FileOf(target), RankOf(target), defenders);
            } else {
                n = CollectBlackPiecesAndKingReachingWithXRay(node, FileOf(target), RankOf(target), defenders);
            }
            // A single defender can take the first pawn but leaves nothing to guard against the
            // recapture.
            if (n < 2)
                return true;
        }
    }
    return false;
}

// White, checked by a single piece on the eighth rank, takes it with a seventh-rank pawn.
bool CanSeventhRankPawnTakeChecker(TChessboard& node)
{
    const uint8_t checker = node.whiteKingCheck;
    // One capture cannot end a double check, and the code for it is not a square that could be
    // looked up.
    if (checker == kDoubleCheck || RankOf(checker) != 7)
        return false;
    for (const int side : {-1, 1}) {
        const int file = FileOf(checker) + side;
        if (file < 0 || file > 7)
            continue;
        // A checker on 59 can be taken by pawns on 50 and 52.
        const Square pawn = MakeSquare(file, 6);
        if (node.squares[pawn] != WHITE_PAWN)
            continue;
        ScopedEmptySquare lifted(node, pawn);
        if (IsSafePromotionSquare(node, checker) && !IsWhiteMovePinned(node, pawn, checker))
            return true;
    }
    return false;
}

// A sixth-rank pawn runs through.
bool CanSixthRankPawnRun(TChessboard& node)
{
    if (node.halfMovesLeft <= 1 || !CanMakeMoves(node))
        return false;
    for (Square pawn = 40; pawn < 48; ++pawn) {
        if (node.squares[pawn] != WHITE_PAWN)
            continue;
        const int file = FileOf(pawn);
        const Square seventh = static_cast<Square>(pawn + 8), eighth = static_cast<Square>(pawn + 16);
        // With the black king beside the promotion square, White must control both squares of the
        // run and no black piece may reach either of them.
        if (node.blackKingRank == 7 && std::abs(node.blackKingFile - file) == 1) {
            ScopedEmptySquare lifted(node, pawn);
            uint8_t found = 0;
            if (IsSquareAttackedByWhite(node, file, 6) && IsSquareAttackedByWhite(node, file, 7) &&
                !IsWhiteMovePinned(node, pawn, seventh) && !FindBlackPieceReachingMarkPinned(node, file, 6, &found) &&
                !FindBlackPieceReachingMarkPinned(node, file, 7, &found))
                return true;
        }
        // The pawn has at most three ways forward, two captures and the straight run. From 44, a
        // black piece on 53 with 61 empty gives the target 61; the straight run needs 52 and 60
        // empty.
        Square targets[3];
        int n = 0;
        for (const int side : {-1, 1})
            if (file + side >= 0 && file + side < 8 && IsBlackPiece(node.squares[seventh + side]) &&
                node.squares[eighth + side] == 0)
                targets[n++] = static_cast<Square>(eighth + side);
        if (node.squares[seventh] == 0 && node.squares[eighth] == 0)
            targets[n++] = eighth;
        for (int i = 0; i < n; ++i) {
            const Square below = static_cast<Square>(targets[i] - 8);
            // The seventh-rank square is tested before the move is made, which saves making steps
            // that just lose the pawn.
            if (IsSquareAttackedByBlack(node, FileOf(below), RankOf(below)))
                continue;
            TMove step = MakeMove(pawn, below);
            TChessboard& child = NextNodeSlot(node);
            if (MakeWhiteMove(child, step) == kMoveRefused)
                continue;
            const int tf = FileOf(targets[i]), tr = RankOf(targets[i]);
            // Black has one move before the pawn promotes, so it must neither guard the square
            // now, nor be able to with that move, nor gain time by a check.
            if (!IsSquareAttackedByBlack(child, tf, tr) && !CanBlackAttackSquareNextMove(child, tf, tr) &&
                !BlackHasCheckingMoveFast(child))
                return true;
        }
    }
    return false;
}

// White, on the reply node, answers the reply.
bool IsReplyAnswered(TChessboard& reply)
{
    const bool inCheck = IsCheckCode(reply.whiteKingCheck);
    // The branches matter: in check a pawn push does not count unless it deals with the check, so
    // only taking the checker or an unstoppable pawn will do.
    if (!inCheck ? CanSeventhRankPawnPromote(reply) : CanSeventhRankPawnTakeChecker(reply))
        return true;
    if (!inCheck && CanSixthRankPawnRun(reply))
        return true;
    if (inCheck && HasUnstoppableWhitePawnOnSeventh(reply))
        return true;
    return HasUnstoppablePassedWhitePawn(reply);
}

}  // namespace

uint8_t CollectWhiteMovesWinningRace(TChessboard& node, uint8_t halfMoves, TMove* out, int16_t balance)
{
    if (halfMoves == 0)
        return 0;
    if (node.IsWhiteToMove()) {
        // The parity makes White's last turn fall on exactly 1, where the recursion stops; with an
        // even count that value would be stepped over.
        assert((halfMoves & 1) != 0);
        return WhiteRaceTurn(node, halfMoves, out, balance);
    }
    assert((halfMoves & 1) == 0);
    // `out` is not filled for Black to move; the result is just 1 or 0.
    return BlackRaceTurn(node, halfMoves, balance);
}

bool DoAllBlackMovesToSquareAllowPromotion(TChessboard& node, Square square)
{
    assert(!node.IsWhiteToMove());
    // Where no reply can be made nothing is proven, so the answer is no.
    if (!CanMakeMoves(node))
        return false;
    bool replied = false;
    // Moves to other squares are screened out before being made. If none lands on the square the
    // walk still completes, and the result is true.
    const ReplyWalk walk = WalkBlackReplies(
        node, replied, [](TChessboard& reply, const TMove&) { return IsReplyAnswered(reply); },
        [square](const TMove& move) { return move.to == square ? ReplyScreen::Make : ReplyScreen::Skip; });
    return walk == ReplyWalk::Done;
}
