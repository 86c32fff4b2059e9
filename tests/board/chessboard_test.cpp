#include "board/chessboard.h"

#include <gtest/gtest.h>

#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

TEST(TChessboard, FreshBoardHasNoKingsAndOnlyTheMarkedLineBit)
{
    TChessboard board(false);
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
    auto* source = new TOwnedChessboard;
    ASSERT_NE((*source)->analysisData, nullptr);
    EXPECT_EQ((*source)->analysisData->m_pRootNode, source->get());
    (*source)->analysisData->m_pNodeStack[5].halfMovesLeft = 7;
    {
        TOwnedChessboard copy(*source);
        ASSERT_NE(copy->analysisData, nullptr);
        EXPECT_NE(copy->analysisData, (*source)->analysisData);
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
    PutPiece(board, Sq("c5"), BLACK_PAWN_FIXED);
    EXPECT_EQ(board.squares[Sq("c5")], 0xA2);
    EXPECT_EQ(board.blackPawnCount, 0);
}

TEST(RebuildWhitePieceSquares, TakesTheLowestSquaresInOrder)
{
    TChessboard board = BoardOf({"Nh8", "Nb1", "Ng1", "Bf1", "Qd1"}, {.derive = Derive::None, .keepOfficers = false});
    board.whiteKnightCount = 3;
    RebuildWhitePieceSquares(board);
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
    EXPECT_EQ(FirstSquareOf(board, WHITE_PAWN, Sq("c2") + 1), Sq("h3"));
    EXPECT_EQ(FirstSquareOf(board, WHITE_PAWN, Sq("a7")), Sq("a7"));
    EXPECT_EQ(FirstSquareOf(board, WHITE_PAWN, Sq("a7") + 1), kNoSquare);
    EXPECT_EQ(FirstSquareOf(board, BLACK_QUEEN), Sq("d8"));
    EXPECT_EQ(FirstSquareOf(board, WHITE_QUEEN), kNoSquare);
    EXPECT_EQ(FirstSquareOf(board, WHITE_KING, 64), kNoSquare);
}

TEST(WhiteQueenSquare, TrustsTheKeptSquareOnlyWhileTheQueenStandsOnIt)
{
    TChessboard board = BoardOf({"Ke1", "kg8", "Qd1"});
    ASSERT_EQ(board.officerSquaresKept, 1);
    EXPECT_EQ(WhiteQueenSquare(board), Sq("d1"));
    // The queen moved by hand: the kept square is stale and the board answers.
    board.squares[Sq("d1")] = 0;
    board.squares[Sq("a4")] = WHITE_QUEEN;
    EXPECT_EQ(WhiteQueenSquare(board), Sq("a4"));
    board.squares[Sq("a4")] = 0;
    EXPECT_EQ(WhiteQueenSquare(board), kNoSquare);
}

TEST(PieceCountKey, Examples)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        uint64_t key;
    };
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
    EXPECT_EQ(LetterOfPieceCode[0], 'E');
    EXPECT_EQ(LetterOfPieceCode[0xA2], 'e');
    EXPECT_EQ(LetterOfPieceCode[0x41], 'K');
    EXPECT_EQ(LetterOfPieceCode[0x8C], 'q');
    EXPECT_EQ(LetterOfPieceCode[0x90], 'n');
    EXPECT_EQ(LetterOfPieceCode[0x4D], 'E');
    EXPECT_EQ(PieceCodeOfLetter[static_cast<uint8_t>('x')], 0);
    EXPECT_EQ(PieceCodeOfLetter[static_cast<uint8_t>('N')], 0x50);
    EXPECT_EQ(PieceCodeOfLetter[static_cast<uint8_t>('p')], 0x82);
}

TEST(ChessException, CarriesItsMessageThroughCopies)
{
    try {
        ChessException original("Illegal number of kings.");
        ChessException copy(original);
        throw copy;
    } catch (const ChessException& e) {
        EXPECT_EQ(e.Message(), "Illegal number of kings.");
    }
}
