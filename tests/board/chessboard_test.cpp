/*
 * Tests the board structure and the small helpers that read it. One group covers construction,
 * copying and PutPiece, which has to keep squares, piece counts, king coordinates and the kept
 * officer squares in step. Another covers lookups that use the kept squares or scan the board, and
 * a third covers questions about a node, its check state and the line above it. Several tests
 * write into the squares array directly, which leaves counts and kept squares unchanged, to show
 * which helpers depend on which data.
 */
#include "board/chessboard.h"

#include <gtest/gtest.h>

#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

TEST(TChessboard, FreshBoardHasNoKingsAndOnlyTheMarkedLineBit)
{
    TChessboard board(false);
    // 255 stands for no king, since real files and ranks run from 0 to 7.
    EXPECT_EQ(board.whiteKingFile, 255);
    EXPECT_EQ(board.blackKingRank, 255);
    for (uint8_t s : board.squares)
        EXPECT_EQ(s, 0);
    EXPECT_EQ(board.stateFlags, 0x40000u);
    EXPECT_EQ(board.relaxationStage, 1);
    EXPECT_EQ(board.parent, nullptr);
    EXPECT_EQ(board.analysisData, nullptr);
    for (uint8_t b : board.blockedFigures)
        EXPECT_EQ(b, 255);
}

TEST(TChessboard, CopyOwnsItsOwnAnalysisData)
{
    // The source lives on the heap so that it can outlast the copy and be destroyed explicitly at
    // the end.
    auto* source = new TOwnedChessboard;
    ASSERT_NE((*source)->analysisData, nullptr);
    EXPECT_EQ((*source)->analysisData->m_pRootNode, source->get());
    (*source)->analysisData->m_pNodeStack[5].halfMovesLeft = 7;
    {
        TOwnedChessboard copy(*source);
        ASSERT_NE(copy->analysisData, nullptr);
        EXPECT_NE(copy->analysisData, (*source)->analysisData);
        // The pointers back to the root and to the data block must be redirected to the copy.
        // Taken over unchanged, they would lead into the source's tree and dangle once it is gone.
        EXPECT_EQ(copy->analysisData->m_pRootNode, copy.get());
        EXPECT_EQ(copy->analysisData->m_pNodeStack[5].halfMovesLeft, 7);
        EXPECT_EQ(copy->analysisData->m_pNodeStack[5].analysisData, copy->analysisData);
    }
    // The copy is gone; the source's data is still whole (ASan would flag a double free).
    EXPECT_EQ((*source)->analysisData->m_pNodeStack[5].halfMovesLeft, 7);
    delete source;
}

TEST(PutPiece, ThirdRookIsCountedAndClearsTheKeptSquares)
{
    TChessboard board = BoardOf({"Ra1", "Rh1"}, {.derive = Derive::None});
    EXPECT_EQ(board.whiteRookSquares[0], Sq("a1"));
    EXPECT_EQ(board.whiteRookSquares[1], Sq("h1"));
    EXPECT_EQ(board.officerSquaresKept, 1);
    // There are two slots for rooks. The third is counted but gets no slot, and the flag drops to
    // 0 to tell readers that the slots no longer cover all the rooks.
    PlacePieces(board, {"Rd4"});
    EXPECT_EQ(board.whiteRookCount, 3);
    EXPECT_EQ(board.whiteRookSquares[0], Sq("a1"));
    EXPECT_EQ(board.whiteRookSquares[1], Sq("h1"));
    EXPECT_EQ(board.officerSquaresKept, 0);
}

TEST(PutPiece, SecondQueenKeepsTheFirstSquareAndClearsTheKeptSquares)
{
    TChessboard board = BoardOf({"Qd1"}, {.derive = Derive::None});
    EXPECT_EQ(board.whiteQueenSquare, Sq("d1"));
    // The queen has a single slot, so the second queen already clears the flag.
    PlacePieces(board, {"Qd8"});
    EXPECT_EQ(board.whiteQueenCount, 2);
    EXPECT_EQ(board.whiteQueenSquare, Sq("d1"));
    EXPECT_EQ(board.officerSquaresKept, 0);
}

TEST(PutPiece, KingsSetCoordinatesAndOtherCodesOnlyTheSquare)
{
    TChessboard board = BoardOf({"Ke1", "kg8"}, {.derive = Derive::None, .keepOfficers = false});
    EXPECT_EQ(board.whiteKingFile, 4);
    EXPECT_EQ(board.whiteKingRank, 0);
    EXPECT_EQ(board.blackKingFile, 6);
    EXPECT_EQ(board.blackKingRank, 7);
    // The fixed pawn is the black pawn code 0x82 with bit 0x20 added. It goes onto the square but
    // is not counted as a pawn.
    PutPiece(board, Sq("c5"), BLACK_PAWN_FIXED);
    EXPECT_EQ(board.squares[Sq("c5")], 0xA2);
    EXPECT_EQ(board.blackPawnCount, 0);
}

TEST(RebuildWhitePieceSquares, TakesTheLowestSquaresInOrder)
{
    TChessboard board = BoardOf({"Nh8", "Nb1", "Ng1", "Bf1", "Qd1"}, {.derive = Derive::None, .keepOfficers = false});
    board.whiteKnightCount = 3;
    RebuildWhitePieceSquares(board);
    // Squares are taken in board order, not in the order of placing: b1 is 1, g1 is 6 and h8 is
    // 63. The third knight gets no slot, yet the flag is set here, unlike after PutPiece with a
    // third rook.
    EXPECT_EQ(board.whiteKnightSquares[0], Sq("b1"));
    EXPECT_EQ(board.whiteKnightSquares[1], Sq("g1"));
    EXPECT_EQ(board.whiteBishopSquares[0], Sq("f1"));
    EXPECT_EQ(board.whiteQueenSquare, Sq("d1"));
    EXPECT_EQ(board.officerSquaresKept, 1);
}

TEST(FirstSquareOf, AnswersTheLowestSquareFromTheStartSquare)
{
    const TChessboard board = BoardOf({"Ke1", "kg8", "Ph3", "Pc2", "Pa7", "qd8"});
    EXPECT_EQ(FirstSquareOf(board, WHITE_PAWN), Sq("c2"));
    // The start square is included in the search, so a loop over all pawns must continue from the
    // last hit plus one.
    EXPECT_EQ(FirstSquareOf(board, WHITE_PAWN, Sq("c2") + 1), Sq("h3"));
    EXPECT_EQ(FirstSquareOf(board, WHITE_PAWN, Sq("a7")), Sq("a7"));
    EXPECT_EQ(FirstSquareOf(board, WHITE_PAWN, Sq("a7") + 1), kNoSquare);
    EXPECT_EQ(FirstSquareOf(board, BLACK_QUEEN), Sq("d8"));
    EXPECT_EQ(FirstSquareOf(board, WHITE_QUEEN), kNoSquare);
    // 64 is a valid start and means that nothing is left, so a loop may step past h8 without a
    // test of its own.
    EXPECT_EQ(FirstSquareOf(board, WHITE_KING, 64), kNoSquare);
}

TEST(WhiteQueenSquare, TrustsTheKeptSquareOnlyWhileTheQueenStandsOnIt)
{
    TChessboard board = BoardOf({"Ke1", "kg8", "Qd1"});
    // The flag has to be 1 here, or the stale-square case below would not be exercised.
    ASSERT_EQ(board.officerSquaresKept, 1);
    EXPECT_EQ(WhiteQueenSquare(board), Sq("d1"));
    // The queen moved by hand: the kept square is stale and the board answers.
    board.squares[Sq("d1")] = 0;
    board.squares[Sq("a4")] = WHITE_QUEEN;
    EXPECT_EQ(WhiteQueenSquare(board), Sq("a4"));
    // With no queen left, neither the stale slot nor the flag may produce a square.
    board.squares[Sq("a4")] = 0;
    EXPECT_EQ(WhiteQueenSquare(board), kNoSquare);
}

TEST(NodeHelpers, SquaresOfAPosition)
{
    TChessboard board = BoardOf({"Ke1", "Qd1", "Rh1", "Pa2", "kh8", "ra8", "pb7", "nb8"});
    // Written past PutPiece, so this pawn shows up in square lookups but not in the counts.
    board.squares[Sq("c7")] = BLACK_PAWN_FIXED;
    struct Case {
        int file, rank;
        PieceCode code;
        bool whitePawn, blackPawn, blackEnters, shutForBlack;
        int fromBlackKing;
    };
    // Distances are the larger of the file and rank differences: from h8 to a2 that is max(7, 6) =
    // 7. Off the board the code reads as 0, but the square is shut and cannot be entered. Shut is
    // not the opposite of enterable: h8 is neither, because it holds the king and not a pawn.
    const Case cases[] = {
        {0, 1, WHITE_PAWN, true, false, true, false, 7},        // a2
        {1, 6, BLACK_PAWN, false, true, false, true, 6},        // b7
        {2, 6, BLACK_PAWN_FIXED, false, true, false, true, 5},  // c7
        {7, 7, BLACK_KING, false, false, false, false, 0},      // h8
        {4, 4, 0, false, false, true, false, 3},                // e5
        {-1, 3, 0, false, false, false, true, 8},               // off the board
        {3, 8, 0, false, false, false, true, 4},                // off the board
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << "," << c.rank);
        EXPECT_EQ(CodeAt(board, c.file, c.rank), c.code);
        EXPECT_EQ(IsWhitePawnOn(board, c.file, c.rank), c.whitePawn);
        EXPECT_EQ(IsBlackPawnOn(board, c.file, c.rank), c.blackPawn);
        EXPECT_EQ(CanBlackEnter(board, c.file, c.rank), c.blackEnters);
        EXPECT_EQ(IsShutForBlack(board, c.file, c.rank), c.shutForBlack);
        EXPECT_EQ(BlackKingDistance(board, c.file, c.rank), c.fromBlackKing);
    }
    EXPECT_EQ(BlackKingDistance(board, Sq("f6")), 2);
    EXPECT_EQ(KingsDistance(board), 7);
    EXPECT_TRUE(IsBlackKingInCorner(board));
    // The queen on d1 and the rook on h1 count, but the black rook on a8 does not.
    EXPECT_EQ(WhiteHeavyPieces(board), 2);
    EXPECT_FALSE(HasNoHeavyPieces(board));
    EXPECT_EQ(MenBesideKings(board), 6);
    EXPECT_EQ(MenOnBoard(board), 8);
    // The fixed pawn on c7 was put down by hand: it has no count.
    EXPECT_EQ(CountOccupiedSquares(board), 9);
    EXPECT_EQ(KeptSquaresOf(board, WHITE_ROOK), board.whiteRookSquares);
    // The queen has one square field and no array, so callers must be ready for a null pointer.
    EXPECT_EQ(KeptSquaresOf(board, WHITE_QUEEN), nullptr);
    EXPECT_TRUE(HasNoHeavyPieces(BoardOf({"Ke1", "Bc1", "ke8", "nb8"})));
}

TEST(NodeHelpers, StateOfTheNode)
{
    // A node is the task root when its remaining half-moves equal those of the task, so 5 of 7 is
    // not and 7 of 7 is.
    TChessboard board = BoardOf({"Ke1", "ke8"}, {.halfMoves = 5, .task = 7});
    EXPECT_FALSE(IsTaskRoot(board));
    board.halfMovesLeft = 7;
    EXPECT_TRUE(IsTaskRoot(board));
    board.whiteKingCheck = kNoCheck;
    board.blackKingCheck = Sq("e2");
    EXPECT_FALSE(IsWhiteInCheck(board));
    EXPECT_TRUE(IsBlackInCheck(board));
    board.whiteKingCheck = kDoubleCheck;
    EXPECT_TRUE(IsWhiteInCheck(board));
    // One shared bit is enough: 0x6 matches 0x5 through bit 0x4, although bit 0x2 is not set.
    board.heuristics = 0x5;
    EXPECT_TRUE(HasHeuristic(board, 0x4));
    EXPECT_TRUE(HasHeuristic(board, 0x6));
    EXPECT_FALSE(HasHeuristic(board, 0x2));
}

// A line of three nodes by hand: the root, then moves onto e4 and d5.
TEST(NodeHelpers, LineAboveTheNode)
{
    TChessboard root = BoardOf({"Ke1", "ke8"});
    root.parent = nullptr;
    root.lastMove = MakeMove(Sq("a1"), Sq("c3"));  // the root's last move is none of the line's
    TChessboard child = root;
    // The parent is set after the copy, because copying a node brings along the parent pointer of
    // its source.
    child.parent = &root;
    child.lastMove = MakeMove(Sq("e2"), Sq("e4"));
    TChessboard grandchild = child;
    grandchild.parent = &child;
    grandchild.lastMove = MakeMove(Sq("d7"), Sq("d5"));
    EXPECT_EQ(AncestorOf(grandchild, 0), &grandchild);
    EXPECT_EQ(AncestorOf(grandchild, 2), &root);
    // Three steps lead above the root, and the answer is null.
    EXPECT_EQ(AncestorOf(grandchild, 3), nullptr);
    EXPECT_TRUE(IsLineMoveTarget(grandchild, Sq("d5")));
    EXPECT_TRUE(IsLineMoveTarget(grandchild, Sq("e4")));
    EXPECT_FALSE(IsLineMoveTarget(grandchild, Sq("c3")));
    // The search only goes upwards, so a node does not see the move of its own child.
    EXPECT_FALSE(IsLineMoveTarget(child, Sq("d5")));
}

TEST(PieceCountKey, Examples)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        uint64_t key;
    };
    // Each man adds a hexadecimal digit, stronger kinds first and White before Black, and the
    // result is doubled. Queen against rook is digits 1 and 7: 0x17 = 23, and 23 * 2 = 46. Kings
    // are left out. Five men still give a key, but six give 0, the same answer as bare kings.
    const Case cases[] = {
        {"QueenAgainstRook", {"Ke1", "ke8", "Qd1", "rd8"}, 46},
        {"QueenAgainstBareKing", {"Ke1", "ke8", "Qd1"}, 2},
        {"BareKings", {"Ke1", "ke8"}, 0},
        {"FiveMen", {"Ke1", "ke8", "Qd1", "Ra1", "Bc1", "Nb1", "pa7"},
            ((((1ull * 16 + 2) * 16 + 3) * 16 + 4) * 16 + 10) * 2},
        {"SixMen", {"Ke1", "ke8", "Qd1", "Ra1", "Bc1", "Nb1", "Pa2", "pa7"}, 0},
        {"PairsOfAKind", {"Ke1", "ke8", "Ra1", "Rh1", "pa7", "pb7"}, 0x22aa * 2},
        {"FivePawns", {"Ke1", "ke8", "Pa2", "Pb2", "Pc2", "Pd2", "Pe2"}, 0x55555ull * 2},
        {"FiveBlackMenAfterAQueen", {"Ke1", "ke8", "Qd1", "nb8", "nc8", "pa7", "pb7"}, 0x199aa * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard board = BoardOf(c.pieces, {.derive = Derive::None, .keepOfficers = false});
        EXPECT_EQ(PieceCountKey(board), c.key);
    }
}

TEST(PieceTables, LettersAndCodes)
{
    // Letters E and e mark what is no ordinary piece: E for an empty square or an unknown code
    // such as 0x4D, e for the fixed black pawn.
    EXPECT_EQ(LetterOfPieceCode[0], 'E');
    EXPECT_EQ(LetterOfPieceCode[0xA2], 'e');
    EXPECT_EQ(LetterOfPieceCode[0x41], 'K');
    EXPECT_EQ(LetterOfPieceCode[0x8C], 'q');
    EXPECT_EQ(LetterOfPieceCode[0x90], 'n');
    EXPECT_EQ(LetterOfPieceCode[0x4D], 'E');
    // Unknown letters give 0, the code of an empty square. The cast keeps the index from going
    // negative where char is signed.
    EXPECT_EQ(PieceCodeOfLetter[static_cast<uint8_t>('x')], 0);
    EXPECT_EQ(PieceCodeOfLetter[static_cast<uint8_t>('N')], 0x50);
    EXPECT_EQ(PieceCodeOfLetter[static_cast<uint8_t>('p')], 0x82);
}

TEST(ChessException, CarriesItsMessageThroughCopies)
{
    try {
        ChessException original("Illegal number of kings.");
        ChessException copy(original);
        // The thrown object is made from the copy, so the text has to survive more than one
        // transfer.
        throw copy;
    } catch (const ChessException& e) {
        EXPECT_EQ(e.Message(), "Illegal number of kings.");
    }
}
