/*
 * Tests the searches for the men of one side that reach a target square, in their Find form (first
 * man) and Collect form (list). Entries runs either form behind one interface and returns the
 * written bytes, each a square plus optional marks for a pinned man or one standing behind
 * another. Hand-made examples fix the order of the lists. A slow reference written from the chess
 * rules, ReferenceReach with ReferencePinned, then checks the content on random boards, driven by
 * the flags in kVariants. The wrappers that empty one square are compared with the plain searches
 * on a board where that square is really empty.
 */
#include "board/reach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/random_board.h"
#include "support/test_position.h"

namespace {

using FindFn = bool (*)(const TChessboard&, int, int, uint8_t*);
using CollectFn = uint8_t (*)(const TChessboard&, int, int, uint8_t*);

// One pointer is set and the other null, which is how Entries chooses the call. With both null, as
// from {}, there is no function, so test find before running it.
struct Member {
    const char* name;
    FindFn find;
    CollectFn collect;
};
#define FIND(fn)                                                                                                       \
    Member { #fn, &fn, nullptr }
#define COLLECT(fn)                                                                                                    \
    Member { #fn, nullptr, &fn }

constexpr uint8_t kUnwritten = 0xEE;

// Runs a member and returns its entries; checks that nothing was written past them.
std::vector<int> Entries(const Member& m, const TChessboard& board, Square target)
{
    // The four extra bytes lie beyond the longest list allowed, so an overrun lands inside the
    // array and shows up as a changed filler byte.
    uint8_t out[kMaxReachEntries + 4];
    std::memset(out, kUnwritten, sizeof out);
    int n;
    if (m.find)
        n = m.find(board, FileOf(target), RankOf(target), out) ? 1 : 0;
    else
        n = m.collect(board, FileOf(target), RankOf(target), out);
    EXPECT_LE(n, kMaxReachEntries) << m.name;
    // Starts at the number of entries, not at the limit, so a Find that answers false must leave
    // its output byte untouched too.
    for (int i = n; i < static_cast<int>(sizeof out); ++i)
        EXPECT_EQ(out[i], kUnwritten) << m.name << " wrote past its last entry";
    return std::vector<int>(out, out + n);
}

int P(const char* square) { return Sq(square) + ReachMarkPinned; }
// A man behind a pinned one keeps this mark even where the pinned man is dropped. With king e1,
// black bishop a5 and rooks d2 and d1, the bishop pins d2, and the x-ray list for d5 holds just
// X("d1").
int X(const char* square) { return Sq(square) + ReachMarkXRay; }
// One entry can carry both marks: seen from d4, the rook on d7 stands behind the one on d6 and is
// pinned along the seventh rank between the white rook a7 and its king on h7.
int PX(const char* square) { return Sq(square) + ReachMarkPinned + ReachMarkXRay; }

// Every member, each with the flags a reference needs.
struct Variant {
    // white selects the side, king lets its king be an entry, keepPinned lists pinned men with a
    // mark where they would otherwise be dropped, and xray adds men standing behind others of
    // their side.
    bool white, king, keepPinned, xray;
    Member collect;
    Member find;  // the Find member with the same search, or none
};
// ReferenceReach sees the flags and not the function, so a row whose flags do not fit its member
// fails on correct code. Rows ending in {} have no Find to compare.
const Variant kVariants[] = {
    {false, false, false, false, COLLECT(CollectBlackPiecesReaching), FIND(FindBlackPieceReaching)},
    {false, true, false, false, COLLECT(CollectBlackPiecesAndKingReaching), FIND(FindBlackPieceOrKingReaching)},
    {false, false, true, false, COLLECT(CollectBlackPiecesReachingMarkPinned), FIND(FindBlackPieceReachingMarkPinned)},
    {false, true, true, false, COLLECT(CollectBlackPiecesAndKingReachingMarkPinned),
        FIND(FindBlackPieceOrKingReachingMarkPinned)},
    {false, false, false, true, COLLECT(CollectBlackPiecesReachingWithXRay), {}},
    {false, true, false, true, COLLECT(CollectBlackPiecesAndKingReachingWithXRay), {}},
    {false, false, true, true, COLLECT(CollectBlackPiecesReachingWithXRayMarkPinned), {}},
    {false, true, true, true, COLLECT(CollectBlackPiecesAndKingReachingWithXRayMarkPinned), {}},
    {true, false, false, false, COLLECT(CollectWhitePiecesReaching), FIND(FindWhitePieceReaching)},
    {true, true, false, false, COLLECT(CollectWhitePiecesAndKingReaching), FIND(FindWhitePieceOrKingReaching)},
    {true, false, true, false, COLLECT(CollectWhitePiecesReachingMarkPinned), FIND(FindWhitePieceReachingMarkPinned)},
    {true, true, true, false, COLLECT(CollectWhitePiecesAndKingReachingMarkPinned),
        FIND(FindWhitePieceOrKingReachingMarkPinned)},
    {true, false, false, true, COLLECT(CollectWhitePiecesReachingWithXRay), {}},
    {true, true, false, true, COLLECT(CollectWhitePiecesAndKingReachingWithXRay),
        FIND(FindWhitePieceOrKingReachingWithXRay)},
};

}  // namespace

TEST(ReachFamily, Examples)
{
    struct Case {
        const char* name;
        // An initializer_list refers to its array without owning it, so the named lists below have
        // to outlive the table that uses them.
        std::initializer_list<std::string_view> pieces;
        const char* target;
        Member member;
        std::vector<int> expected;
    };
    // The full search orders around one target: pawns, knights, diagonals, lines.
    const std::initializer_list<std::string_view> blackOrder = {"kh8", "Ka6", "pd5", "ng3", "nc5", "bh7", "qh1", "bb1",
        "re1", "re7", "qa4", "rh4"};
    // The knights are expected as f6, c3 because that is the order they are put down in here, and
    // the kept squares preserve it.
    const std::initializer_list<std::string_view> whiteOrder = {"Kh2", "kh8", "Pc4", "Pe4", "Nf6", "Nc3", "Bg8", "Qa8",
        "Rd1", "Rd8"};
    // With x-ray and marks: king, left pawn (pinned), the pieces behind it, right pawn, the piece
    // behind it, the pinned knight, a diagonal with a piece behind, a file with a piece behind,
    // the pinned rook.
    const std::initializer_list<std::string_view> xrayOrder = {"kd5", "Kh8", "pc5", "bb6", "qa7", "pe5", "bf6", "nf3",
        "qe3", "bf2", "rd2", "rd1", "rc4", "Ra5", "Bh1", "Qa2"};
    // A pinned man may still move along its pin line: with king b7, pawn d5 and white bishop f3,
    // the pawn reaches e4 on that diagonal but not c4. The two sides search the diagonals in
    // different orders, so from d4 Black finds b6 before f2 and White f2 before b6. The wrap cases
    // guard the board's edge: counted rank by rank from a1 as 0, h4 is 31 and a6 is 40, the same
    // step of 9 as from d4 to e5, so arithmetic on square numbers alone would find a pawn across
    // the edge.
    const Case cases[] = {
        {"PawnCapturesAlongItsPinLine", {"kb7", "Kh1", "pd5", "Bf3"}, "e4", FIND(FindBlackPieceReaching), {Sq("d5")}},
        {"PinnedPawnCannotLeaveTheLine", {"kb7", "Kh1", "pd5", "Bf3"}, "c4", FIND(FindBlackPieceReaching), {}},
        {"PinnedRookTakesThePinner", {"ka8", "Kh3", "ra4", "Ra1"}, "a1", FIND(FindBlackPieceReaching), {Sq("a4")}},
        {"PinnedRookMovesAlongTheFile", {"ka8", "Kh3", "ra4", "Ra1"}, "a2", FIND(FindBlackPieceReaching), {Sq("a4")}},
        {"PinnedRookCannotLeaveTheFile", {"ka8", "Kh3", "ra4", "Ra1"}, "b4", FIND(FindBlackPieceReaching), {}},
        {"PinnedKnightDropped", {"ke8", "Ka1", "ne7", "Re1"}, "d5", FIND(FindBlackPieceReaching), {}},
        {"PinnedKnightMarked", {"ke8", "Ka1", "ne7", "Re1"}, "d5", COLLECT(CollectBlackPiecesReachingMarkPinned),
            {P("e7")}},
        {"PinnedKnightFoundMarked", {"ke8", "Ka1", "ne7", "Re1"}, "d5", FIND(FindBlackPieceReachingMarkPinned),
            {P("e7")}},
        {"PawnBeforeKnight", {"ke8", "Ka1", "pd5", "nf6"}, "e4", FIND(FindBlackPieceReaching), {Sq("d5")}},
        {"PawnThenKnight", {"ke8", "Ka1", "pd5", "nf6"}, "e4", COLLECT(CollectBlackPiecesReaching),
            {Sq("d5"), Sq("f6")}},
        {"BlackUpLeftBeforeDownRight", {"kh8", "Ka1", "bf2", "qb6"}, "d4", FIND(FindBlackPieceReaching), {Sq("b6")}},
        {"WhiteDownRightBeforeUpLeft", {"Kh8", "ka1", "Bf2", "Qb6"}, "d4", FIND(FindWhitePieceReaching), {Sq("f2")}},
        {"KingFirstThoughDefended", {"ke8", "Ka1", "Rd1", "nf6"}, "d7", FIND(FindBlackPieceOrKingReaching), {Sq("e8")}},
        {"KingThenKnight", {"ke8", "Ka1", "Rd1", "nf6"}, "d7", COLLECT(CollectBlackPiecesAndKingReaching),
            {Sq("e8"), Sq("f6")}},
        {"KnightWithoutKing", {"ke8", "Ka1", "Rd1", "nf6"}, "d7", FIND(FindBlackPieceReaching), {Sq("f6")}},
        {"KingOnTheTargetCounts", {"ke8", "Ka1"}, "e8", FIND(FindBlackPieceOrKingReaching), {Sq("e8")}},
        {"WhiteKingFirst", {"Ke1", "kh8", "Rd8"}, "d2", COLLECT(CollectWhitePiecesAndKingReaching),
            {Sq("e1"), Sq("d8")}},
        {"RookOnlyInFront", {"kh8", "Ka1", "rd2", "rd1"}, "d5", COLLECT(CollectBlackPiecesReaching), {Sq("d2")}},
        {"RookBehindRook", {"kh8", "Ka1", "rd2", "rd1"}, "d5", COLLECT(CollectBlackPiecesReachingWithXRay),
            {Sq("d2"), X("d1")}},
        {"BishopBehindPawn", {"ka1", "Kh3", "pe6", "bf7"}, "d5", COLLECT(CollectBlackPiecesReachingWithXRay),
            {Sq("e6"), X("f7")}},
        {"NoBishopBehindPawnWithoutXRay", {"ka1", "Kh3", "pe6", "bf7"}, "d5", COLLECT(CollectBlackPiecesReaching),
            {Sq("e6")}},
        {"PinnedWhiteRookNotListed", {"Ke1", "kh8", "ba5", "Rd2", "Rd1"}, "d5", COLLECT(CollectWhitePiecesReaching),
            {}},
        {"PinnedWhiteRookNotFound", {"Ke1", "kh8", "ba5", "Rd2", "Rd1"}, "d5", FIND(FindWhitePieceReaching), {}},
        {"RookBehindPinnedRook", {"Ke1", "kh8", "ba5", "Rd2", "Rd1"}, "d5", COLLECT(CollectWhitePiecesReachingWithXRay),
            {X("d1")}},
        {"PinnedWhiteRookMarked", {"Ke1", "kh8", "ba5", "Rd2", "Rd1"}, "d5",
            COLLECT(CollectWhitePiecesReachingMarkPinned), {P("d2")}},
        {"FindBehindPinnedRook", {"Ke1", "kh8", "ba5", "Rd2", "Rd1"}, "d5", FIND(FindWhitePieceOrKingReachingWithXRay),
            {X("d1")}},
        {"PinnedWhitePawnDropped", {"Kd1", "kh8", "rd8", "Pd4", "Bc3"}, "e5", FIND(FindWhitePieceReaching), {}},
        {"FindBehindPinnedPawn", {"Kd1", "kh8", "rd8", "Pd4", "Bc3"}, "e5", FIND(FindWhitePieceOrKingReachingWithXRay),
            {X("c3")}},
        {"BishopBehindPinnedPawn", {"Kd1", "kh8", "rd8", "Pd4", "Bc3"}, "e5",
            COLLECT(CollectWhitePiecesReachingWithXRay), {X("c3")}},
        {"PinnedPawnMarked", {"Kd1", "kh8", "rd8", "Pd4", "Bc3"}, "e5", FIND(FindWhitePieceOrKingReachingMarkPinned),
            {P("d4")}},
        {"UnpinnedPawnBeforeBishopBehind", {"Kh1", "kh8", "Pd4", "Bc3"}, "e5",
            FIND(FindWhitePieceOrKingReachingWithXRay), {Sq("d4")}},
        {"PinnedRookBehindRookMarked", {"kh7", "Ka1", "Ra7", "rd6", "rd7"}, "d4",
            COLLECT(CollectBlackPiecesReachingWithXRayMarkPinned), {Sq("d6"), PX("d7")}},
        {"PinnedRookBehindRookDropped", {"kh7", "Ka1", "Ra7", "rd6", "rd7"}, "d4",
            COLLECT(CollectBlackPiecesReachingWithXRay), {Sq("d6")}},
        {"BlackLeftPawnOnly", {"kh8", "Ka1", "pb5"}, "a4", FIND(FindBlackPieceReaching), {Sq("b5")}},
        {"BlackRightPawnOnly", {"kh8", "Ka1", "pg5"}, "h4", FIND(FindBlackPieceReaching), {Sq("g5")}},
        {"NoWrapFromTheHFile", {"kh8", "Ka1", "pa6"}, "h4", FIND(FindBlackPieceReaching), {}},
        {"NoWrapFromTheAFile", {"kh8", "Ka1", "ph4"}, "a4", FIND(FindBlackPieceReaching), {}},
        {"WhiteNoWrap", {"Kh8", "ka8", "Ph2"}, "a4", FIND(FindWhitePieceReaching), {}},
        {"BlackPawnDoesNotPush", {"kh8", "Ka1", "pe5"}, "e4", FIND(FindBlackPieceReaching), {}},
        {"WhitePawnDoesNotCaptureBackwards", {"Kh8", "ka8", "Pe5"}, "d4", FIND(FindWhitePieceReaching), {}},
        {"BlackFullOrder", blackOrder, "e4", COLLECT(CollectBlackPiecesReaching),
            {Sq("d5"), Sq("g3"), Sq("c5"), Sq("h7"), Sq("h1"), Sq("b1"), Sq("e1"), Sq("e7"), Sq("a4"), Sq("h4")}},
        {"BlackFindTakesThePawn", blackOrder, "e4", FIND(FindBlackPieceReaching), {Sq("d5")}},
        {"WhiteFullOrderKeptKnights", whiteOrder, "d5", COLLECT(CollectWhitePiecesReaching),
            {Sq("c4"), Sq("e4"), Sq("f6"), Sq("c3"), Sq("g8"), Sq("a8"), Sq("d1"), Sq("d8")}},
        {"XRayListOrder", xrayOrder, "d4", COLLECT(CollectBlackPiecesAndKingReachingWithXRayMarkPinned),
            {Sq("d5"), P("c5"), X("b6"), X("a7"), Sq("e5"), X("f6"), P("f3"), Sq("e3"), X("f2"), Sq("d2"), X("d1"),
                P("c4")}},
        {"XRayListOrderPinnedDropped", xrayOrder, "d4", COLLECT(CollectBlackPiecesAndKingReachingWithXRay),
            {Sq("d5"), X("b6"), X("a7"), Sq("e5"), X("f6"), Sq("e3"), X("f2"), Sq("d2"), X("d1")}},
        {"XRayListOrderWithoutXRay", xrayOrder, "d4", COLLECT(CollectBlackPiecesAndKingReachingMarkPinned),
            {Sq("d5"), P("c5"), Sq("e5"), P("f3"), Sq("e3"), Sq("d2"), P("c4")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.member.name);
        const TChessboard board = BoardOf(c.pieces);
        EXPECT_EQ(Entries(c.member, board, Sq(c.target)), c.expected);
    }
}

TEST(ReachFamily, WhiteKnightsFromKeptSquaresOrFromTheBoard)
{
    // Kept squares give the knights in the order they were put down; the board in table order.
    TChessboard kept = BoardOf({"Kh2", "kh8", "Nf6", "Nc3"}, {.keepOfficers = true});
    ASSERT_TRUE(kept.officerSquaresKept);
    const TChessboard scanned = BoardOf({"Kh2", "kh8", "Nf6", "Nc3"}, {.keepOfficers = false});
    EXPECT_EQ(Entries(COLLECT(CollectWhitePiecesReaching), kept, Sq("d5")), (std::vector<int>{Sq("f6"), Sq("c3")}));
    EXPECT_EQ(Entries(COLLECT(CollectWhitePiecesReaching), scanned, Sq("d5")), (std::vector<int>{Sq("c3"), Sq("f6")}));
    // The two boards may find different knights first, so just the presence of an answer is
    // compared. Both knights reach d5 and e4, f6 alone reaches g8, c3 alone reaches b1, and none
    // reaches a1.
    for (const char* target : {"d5", "e4", "g8", "a1", "b1"})
        EXPECT_EQ(Entries(FIND(FindWhitePieceReaching), kept, Sq(target)).size(),
            Entries(FIND(FindWhitePieceReaching), scanned, Sq(target)).size())
            << target;

    // The kept list is trusted: the board is not read for the knights.
    kept.squares[Sq("c3")] = 0;
    // The knight is gone from c3, yet it is still reported for b1. Code that writes squares
    // directly must therefore bring the kept list up to date before a search uses it.
    EXPECT_EQ(Entries(FIND(FindWhitePieceReaching), kept, Sq("b1")), (std::vector<int>{Sq("c3")}));
}

// Lines are followed outwards from the target, so a man on it blocks nothing. It cannot change a
// pin either: a target on the line through king and pinned man is a move along that line, which
// the pin allows.
TEST(ReachFamily, TargetContentIsNotLookedAt)
{
    const std::initializer_list<std::string_view> pieces = {"kd5", "Kh8", "pc5", "bb6", "qa7", "pe5", "bf6", "nf3",
        "qe3", "bf2", "rd2", "rd1", "rc4", "Ra5", "Bh1", "Qa2", "Nh6", "Pg2"};
    for (const char* target : {"d4", "e4", "g7", "b4", "c3"}) {
        const TChessboard empty = BoardOf(pieces);
        ASSERT_EQ(empty.squares[Sq(target)], 0) << target;
        for (const Variant& v : kVariants) {
            for (PieceCode code : {WHITE_KNIGHT, BLACK_QUEEN, BLACK_PAWN}) {
                TChessboard occupied = empty;
                occupied.squares[Sq(target)] = code;  // only the byte: the counts stay as they were
                EXPECT_EQ(Entries(v.collect, occupied, Sq(target)), Entries(v.collect, empty, Sq(target)))
                    << target << " " << v.collect.name << " " << int(code);
                if (v.find.find) {
                    EXPECT_EQ(Entries(v.find, occupied, Sq(target)), Entries(v.find, empty, Sq(target)))
                        << target << " " << v.find.name;
                }
            }
        }
    }
}

TEST(ReachFamily, FixedBlackPawnIsNoCandidate)
{
    TChessboard board = BoardOf({"kh8", "Ka1", "bf7"});
    // An ordinary black pawn on e6 would be listed for d5 and would let the bishop on f7 count as
    // x-ray behind it. The fixed pawn has a code of its own and does neither, so it acts as a
    // plain blocker.
    PutPiece(board, Sq("e6"), BLACK_PAWN_FIXED);
    PutPiece(board, Sq("c6"), BLACK_PAWN);
    // d5: the fixed pawn on e6 is skipped, and nothing behind it counts as x-ray.
    EXPECT_EQ(Entries(COLLECT(CollectBlackPiecesReachingWithXRayMarkPinned), board, Sq("d5")),
        (std::vector<int>{Sq("c6")}));
}

TEST(ReachFamily, VacatedWrappersEmptyOneSquareAndPutItBack)
{
    TChessboard board = BoardOf({"kh8", "Ka1", "rd8", "Nd6"});
    uint8_t out = kUnwritten;
    EXPECT_FALSE(FindBlackPieceReaching(board, 3, 3, &out));
    EXPECT_EQ(out, kUnwritten);
    // With the knight on d6 taken away, the rook on d8 sees down the file to d4, given here as
    // file 3, rank 3.
    EXPECT_TRUE(FindBlackPieceReachingVacated(board, 3, 3, &out, Sq("d6")));
    EXPECT_EQ(out, Sq("d8"));
    EXPECT_EQ(board.squares[Sq("d6")], WHITE_KNIGHT);
    EXPECT_EQ(board.whiteKnightCount, 1);

    // Emptying e4 opens the e-file: the knight on e7 becomes pinned.
    TChessboard pin = BoardOf({"ke8", "Ka1", "ne7", "Pe4", "Re1"});
    EXPECT_TRUE(FindBlackPieceOrKingReachingMarkPinned(pin, 3, 4, &out));
    EXPECT_EQ(out, Sq("e7"));
    EXPECT_TRUE(FindBlackPieceOrKingReachingMarkPinnedVacated(pin, 3, 4, &out, Sq("e4")));
    EXPECT_EQ(out, P("e7"));
    // This member drops pinned men instead of marking them, so the knight that was just reported
    // with a mark is no answer here.
    EXPECT_FALSE(FindBlackPieceReachingVacated(pin, 3, 4, &out, Sq("e4")));
    EXPECT_EQ(pin.squares[Sq("e4")], WHITE_PAWN);
    // The target is e7, the knight's own square. The king beside it is the entry, and it carries
    // no mark.
    EXPECT_TRUE(FindBlackPieceOrKingReachingMarkPinnedVacated(pin, 4, 6, &out, Sq("e4")));
    EXPECT_EQ(out, Sq("e8"));
}

namespace {

// The pin rule from its definition: the piece stands on a line with its king, nothing between,
// the move leaves the line, and beyond the piece the first man is an enemy line piece of that kind.
bool ReferencePinned(const TChessboard& b, bool white, Square from, Square to)
{
    const int kf = white ? b.whiteKingFile : b.blackKingFile;
    const int kr = white ? b.whiteKingRank : b.blackKingRank;
    const int df = FileOf(from) - kf, dr = RankOf(from) - kr;
    // A man that shares no line with its king cannot be pinned, and the walks below would not end
    // on such a pair of squares.
    if ((df == 0 && dr == 0) || !(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
        return false;
    // Cross product of the steps king to target and king to man; equal sides mean the target is on
    // the same line. With king b7 (1, 6) and pawn d5 (3, 4), the step to the man is (2, -2). For
    // e4 both sides are -6, so the move stays on the line; for c4 they are -2 and -6, so it leaves
    // it.
    if ((FileOf(to) - kf) * dr == (RankOf(to) - kr) * df)
        return false;
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = kf + sf, r = kr + sr; MakeSquare(f, r) != from; f += sf, r += sr)
        if (b.squares[MakeSquare(f, r)])
            return false;
    for (int f = FileOf(from) + sf, r = RankOf(from) + sr; IsOnBoard(f, r); f += sf, r += sr) {
        const PieceCode c = b.squares[MakeSquare(f, r)];
        if (!c)
            continue;
        const bool enemy = white ? IsBlackPiece(c) : IsWhitePiece(c);
        const uint8_t kind = (sf == 0 || sr == 0) ? KIND_ROOK : KIND_BISHOP;
        // The first man met decides, whatever stands behind him. A queen carries the bits of rook
        // and bishop, so she passes on either sort of line.
        return enemy && (c & kind) && (c & KIND_MASK) != KIND_KNIGHT;
    }
    return false;
}

// Which pieces reach the target, from the definition, in no particular order.
std::vector<int> ReferenceReach(const TChessboard& b, const Variant& v, Square t)
{
    const bool white = v.white;
    const uint8_t colour = white ? COLOUR_WHITE : COLOUR_BLACK;
    const PieceCode pawn = white ? WHITE_PAWN : BLACK_PAWN;
    const PieceCode knight = white ? WHITE_KNIGHT : BLACK_KNIGHT;
    const uint8_t diagonalMask = white ? WHITE_DIAGONAL_MASK : BLACK_DIAGONAL_MASK;
    const uint8_t orthogonalMask = white ? WHITE_ORTHOGONAL_MASK : BLACK_ORTHOGONAL_MASK;
    // Looks back from the target: a white pawn captures upwards and so stands one rank below it, a
    // black one stands one rank above.
    const int pawnRank = RankOf(t) + (white ? -1 : +1);
    std::vector<int> entries;
    const int kf = white ? b.whiteKingFile : b.blackKingFile;
    const int kr = white ? b.whiteKingRank : b.blackKingRank;
    // Distance 0 passes too, so a king on the target counts as reaching it. Whether the target is
    // defended plays no part.
    if (v.king && std::abs(kf - FileOf(t)) <= 1 && std::abs(kr - RankOf(t)) <= 1)
        entries.push_back(MakeSquare(kf, kr));
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = b.squares[s];
        if (!(c & colour) || (c & KIND_MASK) == KIND_KING || s == t)
            continue;
        const int df = FileOf(s) - FileOf(t), dr = RankOf(s) - RankOf(t);
        int mark = -1;
        if (c == pawn) {
            if (RankOf(s) == pawnRank && std::abs(df) == 1)
                mark = 0;
        } else if (c == knight) {
            // A product of 2 comes just from steps of 1 and 2, which is the knight's move.
            if (std::abs(df * dr) == 2)
                mark = 0;
        } else {
            const bool orthogonal = df == 0 || dr == 0;
            const bool diagonal = std::abs(df) == std::abs(dr);
            const uint8_t mask = orthogonal ? orthogonalMask : diagonalMask;
            if ((!orthogonal && !diagonal) || (c & mask) != mask)
                continue;
            // Between the target and the piece: empty, or with x-ray the side's movers of this
            // line's kind, and on a pawn's capture diagonal the side's pawn next to the target.
            bool clear = true, behind = false;
            const int sf = Sign(df), sr = Sign(dr);
            for (int i = 1, f = FileOf(t) + sf, r = RankOf(t) + sr; MakeSquare(f, r) != s; ++i, f += sf, r += sr) {
                const PieceCode between = b.squares[MakeSquare(f, r)];
                if (!between)
                    continue;
                behind = true;
                const bool mover = (between & mask) == mask;
                // A pawn lets men behind it through only where it could itself capture on the
                // target. For d5 the black pawn rank is the sixth, so a pawn on e6 opens the
                // diagonal to a bishop on f7, while a pawn on e4 closes it.
                const bool pawnInFront = diagonal && i == 1 && between == pawn && r == pawnRank;
                if (!v.xray || !(mover || pawnInFront))
                    clear = false;
            }
            if (clear)
                mark = behind ? ReachMarkXRay : 0;
        }
        if (mark < 0)
            continue;
        // The pin is tested for each man by itself, after the line: a man behind a pinned one is
        // neither dropped nor marked for that pin.
        if (ReferencePinned(b, white, static_cast<Square>(s), t)) {
            if (!v.keepPinned)
                continue;
            mark += ReachMarkPinned;
        }
        entries.push_back(s + mark);
    }
    return entries;
}

// Takes a copy, because the caller still needs the first entry of the unsorted list.
std::vector<int> Sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST(ReachFamily, AgreesWithTheDefinitionOnRandomPositions)
{
    // The fixed seed repeats the same sequence in each run. The draws for the vacated square come
    // from the same generator, so adding or removing one changes the boards that follow.
    std::mt19937 rng(20240517);
    for (int position = 0; position < 300; ++position) {
        TChessboard board = RandomBoard(rng);
        const TChessboard before = board;
        for (int t = 0; t < 64; ++t) {
            const Square target = static_cast<Square>(t);
            for (const Variant& v : kVariants) {
                const std::vector<int> listed = Entries(v.collect, board, target);
                // The reference has no search order, so both lists are sorted here; the order
                // itself is fixed by the examples above.
                ASSERT_EQ(Sorted(listed), Sorted(ReferenceReach(board, v, target)))
                    << "position " << position << " target " << t << " " << v.collect.name;
                if (v.find.find) {
                    const std::vector<int> found = Entries(v.find, board, target);
                    // Find must give what Collect lists first, or nothing when the list is empty,
                    // so this also ties the search orders of the two forms together.
                    const std::vector<int> first = listed.empty() ? std::vector<int>{} : std::vector<int>{listed[0]};
                    ASSERT_EQ(found, first) << "position " << position << " target " << t << " " << v.find.name;
                }
            }
            // The vacated wrappers answer as the plain member on a board without that square.
            const Square vacated = static_cast<Square>(rng() % 64);
            // Just the byte is cleared, with counts and king fields left alone. The square may be
            // empty, hold a king or be the target itself, and the wrapper must agree in those
            // cases too.
            TChessboard emptied = board;
            emptied.squares[vacated] = 0;
            // Both bytes start equal, so when both calls answer false the comparison still catches
            // a write by one of them.
            uint8_t out = kUnwritten, expected = kUnwritten;
            ASSERT_EQ(FindBlackPieceReachingVacated(board, FileOf(target), RankOf(target), &out, vacated),
                FindBlackPieceReaching(emptied, FileOf(target), RankOf(target), &expected));
            ASSERT_EQ(out, expected);
            ASSERT_EQ(FindBlackPieceOrKingReachingMarkPinnedVacated(board, FileOf(target), RankOf(target), &out,
                          vacated),
                FindBlackPieceOrKingReachingMarkPinned(emptied, FileOf(target), RankOf(target), &expected));
            ASSERT_EQ(out, expected);
            // The wrappers empty a square on the board they are given, so this proves that they
            // put it back, down to the last byte.
            ASSERT_EQ(std::memcmp(&board, &before, sizeof board), 0);
        }
    }
}
