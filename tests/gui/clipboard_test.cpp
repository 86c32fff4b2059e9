/*
 * Sends chess problems through Qt's clipboard in both directions and checks the board, the
 * problem's fields and the message boxes. The usual path is: start the program on a known problem,
 * put a text or picture on the clipboard, send a command or key press, then read back the current
 * problem or the clipboard. The scripted prompt collects boxes over a whole test, so counts grow
 * from one paste to the next. Refused input has to add a box and leave the position as it was.
 */
#include "gui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/fen.h"
#include "gui/commands.h"
#include "gui/view_state.h"
#include "menu_fixture.h"
#include "problems/problem_text.h"
#include "problems/problem_texts.h"
#include "shell/running_problems.h"

namespace {

constexpr uint16_t kPaste = 620;
constexpr uint16_t kPasteMirrored = 134;
constexpr uint16_t kCopy = 610;
constexpr uint16_t kCopyFen = 612;
constexpr uint16_t kCopyMovesFull = 135;
constexpr uint16_t kCopyMovesShort = 136;

constexpr const char* kExtraFenNote =
    "Note: Program does not consider additional information about castling or en passant (problems are solved in "
    "a standard way: all available castlings are treated as possible; en passant is not possible in the first move)";

class ClipboardTest : public MenuFixture {
protected:
    // The tests keep this reference across pastes and read the result through it, so a paste has
    // to change the current problem in place instead of putting another object there.
    TChessProblem& StartOne()
    {
        StartWith(1);
        return *CurrentProblemPtr();
    }
    static void SetClipboard(const std::string& text)
    {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    }
    static std::string Clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }
    static std::string Placement(const TChessboard& board) { return ToFENString(board, true); }
    // The texts of the boxes shown since the test began.
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const ScriptedPrompt::Box& box : prompt->Boxes())
            texts.push_back(box.text);
        return texts;
    }
    void Paste(const std::string& text, uint16_t command = kPaste)
    {
        SetClipboard(text);
        ExecuteCommand(command);
    }
};

// The program starts on 6k1/5ppp/8/8/8/8/8/R5K1, where the rook mates on a8 because the king is
// shut in by its own pawns. The copied line marks the mate with a final x.
TEST_F(ClipboardTest, CopiedMovesOfAMatingLineEndWithX)
{
    StartOne();
    Paste("1. Ra1-a8");
    ASSERT_NE(DisplayedBoard->parent, nullptr);
    ExecuteCommand(kCopyMovesFull);
    EXPECT_EQ(Clipboard(), "1. Ra1-a8x ");
    ExecuteCommand(kCopyMovesShort);
    const std::string text = Clipboard();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("1. ", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "x ") << text;
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ClipboardTest, CopyAsksAboutEnPassantOnlyOffTheStart)
{
    TChessProblem& problem = StartOne();
    Paste("#5\n{  Description: pawns\n  FEN: 6k1/5ppp/8/8/3p4/8/4P3/R5K1\n}");
    ASSERT_EQ(Placement(*problem.m_pStartBoard), "6k1/5ppp/8/8/3p4/8/4P3/R5K1");
    EXPECT_EQ(problem.m_wsDescription, "pawns");
    ExecuteCommand(kCopy);
    EXPECT_TRUE(BoxTexts().empty());
    // The pasted text had no number; the copy puts the problem's own number 1 in front. What
    // follows the brace is not compared.
    EXPECT_EQ(Clipboard().rfind("1 #5\n{  Description: pawns\n  FEN: 6k1/5ppp/8/8/3p4/8/4P3/R5K1\n}", 0), 0u)
        << Clipboard();

    // The double step lands beside the black pawn on d4, which could now take on e3 en passant. A
    // bare placement cannot say so, hence the second box about another reading of the position.
    Paste("1. e2-e4");
    ASSERT_NE(DisplayedBoard->parent, nullptr);
    ExecuteCommand(kCopy);
    const std::vector<std::string> texts = BoxTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("Current position is not a starting position", 0), 0u);
    EXPECT_EQ(texts[1].rfind("Current position treated independently can be interpreted in another way", 0), 0u);
    EXPECT_EQ(Clipboard().rfind("1 #5\n{  Description: After 1* move(s): pawns\n", 0), 0u) << Clipboard();
}

// A number in the shared set stands in for a running solve, so no thread is needed. It is taken
// out right after the paste because the set outlives the test.
TEST_F(ClipboardTest, PasteDuringASolveChangesNothing)
{
    TChessProblem& problem = StartOne();
    const std::string before = Placement(*problem.m_pStartBoard);
    RunningProblems.numbers.insert(problem.m_nNumber);
    Paste("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    RunningProblems.numbers.clear();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Analysis pending - position cannot be modified"});
    EXPECT_EQ(Placement(*problem.m_pStartBoard), before);
}

// King on e1 and rook on h1 look ready to castle, but the dash denies it. The position is still
// taken over, and the note says that castling will be treated as possible anyway.
TEST_F(ClipboardTest, FenThatDeniesCastlingGetsTheNote)
{
    TChessProblem& problem = StartOne();
    Paste("4k3/8/8/8/8/8/8/4K2R w - - 0 1");
    EXPECT_EQ(Placement(*problem.m_pStartBoard), "4k3/8/8/8/8/8/8/4K2R");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kExtraFenNote});
    EXPECT_EQ(DisplayedBoard, problem.m_pStartBoard);

    Paste("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    EXPECT_EQ(BoxTexts().size(), 1u);
    ExecuteCommand(kCopyFen);
    EXPECT_EQ(Clipboard(), "4k3/8/8/8/8/8/8/4K2R");
}

TEST_F(ClipboardTest, RefusedTextsLeaveBoardTagsAndVariants)
{
    TChessProblem& problem = StartOne();
    // Three of the refused texts bring a tag of their own, so a reader that stored tags before it
    // had checked the body would be caught here.
    problem.m_setTags = {"kept"};
    TProblemTexts variant;
    variant.name = "v";
    problem.m_mapLanguageTexts["v"] = variant;
    const std::string before = Placement(*problem.m_pStartBoard);
    const std::string description = problem.m_wsDescription;
    // A problem text (a body in braces) that is refused says why. A single line the readers
    // refuse (a bad FEN, words) is refused with a box too: only several lines are read as a
    // database text. Board, tags, variants and description stay as they were.
    const std::string refused = std::string("Operation failed:\n") + InvalidChessboardDefinitionText();
    // The table keeps the pointer from refused.c_str(), so that string has to outlive the loop.
    // Among the bad FENs are a last rank of 4 + 1 + 2 = 7 files, a ninth rank, a missing black
    // king and the letter X.
    const struct {
        const char* text;
        bool box;
        const char* boxText;      // null: any text
        const char* description;  // null: unchanged
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K2 w - -", true, nullptr, nullptr},
        {"s#2\n//#TAGS\n//#new\n{ W: Kd1 B: Ke8 }", true, refused.c_str(), nullptr},
        {"#2\n//#TAGS\n//#new\n{ W: Kd1, Qd1 B: Ke8 }", true, "Operation failed:\nField d1 already occupied.", nullptr},
        {"#2\n//#TAGS\n//#new\n{ W: Kd1 B: Ke8, Ke7 }", true, "Operation failed:\nIllegal number of kings.", nullptr},
        {"", true, nullptr, nullptr},
        {"4k3/8/8/8/8/8/8/4K2 w - - 0 1", true, nullptr, nullptr},
        {"4k3/8/8/8/8/8/8/8/4K3 w - - 0 1", true, nullptr, nullptr},
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", true, nullptr, nullptr},
        {"4k3/8/8/8/8/8/8/4X3 w - - 0 1", true, nullptr, nullptr},
        {"just some words", true, nullptr, nullptr},
        {"Smith, John 1985", true, nullptr, nullptr},
        {"no record\nin these lines", true, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const size_t boxes = prompt->Boxes().size();
        Paste(c.text);
        ASSERT_EQ(prompt->Boxes().size(), boxes + (c.box ? 1 : 0));
        if (c.box && *c.text != '\0') {
            EXPECT_EQ(prompt->Boxes().back().text.rfind("Operation failed:\n", 0), 0u) << prompt->Boxes().back().text;
        }
        if (c.boxText) {
            EXPECT_EQ(prompt->Boxes().back().text, c.boxText);
        }
        EXPECT_EQ(Placement(*problem.m_pStartBoard), before);
        EXPECT_EQ(problem.m_setTags, std::set<std::string>{"kept"});
        EXPECT_EQ(problem.m_mapLanguageTexts.size(), 1u);
        EXPECT_EQ(problem.m_wsDescription, c.description ? c.description : description.c_str());
    }
}

// A FEN with Black to move is refused with a box in the user's language; with White to move the
// same position pastes.
TEST_F(ClipboardTest, BlackToMoveFenIsRefused)
{
    MainWindow* window = StartWith(1);
    TChessProblem& problem = *CurrentProblemPtr();
    const std::string before = Placement(*problem.m_pStartBoard);
    const struct {
        int32_t language;
        const char* text;
    } cases[] = {
        {0, "Operation failed:\nKod FEN podaje ruch czarnych, a zadanie zaczyna się ruchem białych."},
        {1, "Operation failed:\nThe FEN code gives Black to move, but a problem starts with White to move."},
        {2, "Operation failed:\nКод FEN задає хід чорних, а задача починається ходом білих."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        LanguageId = c.language;
        const size_t boxes = prompt->Boxes().size();
        SetClipboard("R5k1/8/5K2/8/8/8/1r6/1R6 b - - 0 1");
        QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(prompt->Boxes().size(), boxes + 1);
        EXPECT_EQ(prompt->Boxes().back().text, c.text);
        EXPECT_EQ(Placement(*problem.m_pStartBoard), before);
    }
    // The black king on g8 is in check from a8 although White is to move, and the paste is
    // accepted nonetheless. Three boxes in total means one for each language above and none for
    // this paste.
    SetClipboard("R5k1/8/5K2/8/8/8/1r6/1R6 w - - 0 1");
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Placement(*problem.m_pStartBoard), "R5k1/8/5K2/8/8/8/1r6/1R6");
    EXPECT_EQ(prompt->Boxes().size(), 3u);
}

TEST_F(ClipboardTest, NumberedProblemTextAndDatabaseText)
{
    TChessProblem& problem = StartOne();
    Paste("12 #3\n{  Description: numbered\n  FEN: 4k3/8/4K3/8/8/8/8/7R\n}");
    EXPECT_TRUE(BoxTexts().empty());
    // Plies count the moves of both sides up to White's mating move: #3 gives 2 * 3 - 1 = 5, and
    // the #2 below gives 3.
    EXPECT_EQ(problem.m_shPlies, 5);
    EXPECT_EQ(problem.m_wsDescription, "numbered");

    // This text has no board, so the position of the previous paste stays while description and
    // length are replaced.
    Paste("Die Schwalbe 1234\nSmith, John\nSource 1985\n#2\n");
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(problem.m_wsDescription, "John Smith, 1985, Y1234");
    EXPECT_EQ(problem.m_shPlies, 3);
    EXPECT_EQ(Placement(*problem.m_pStartBoard), "4k3/8/4K3/8/8/8/8/7R");
}

// The program's own copy with the answer line of a problem-file entry added pastes back with
// Ctrl+V into a new problem, answer included.
TEST_F(ClipboardTest, ProblemTextWithAnAnswerLinePastes)
{
    MainWindow* window = StartWith(1);
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    std::string text = Clipboard();
    // The insertion below goes one character before the end, so the copy has to end with the
    // closing brace for the answer to land inside the body.
    ASSERT_EQ(text.substr(text.size() - 2), "\n}") << text;
    text.insert(text.size() - 1, "  Answer: Ra1-a8\n");

    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    TChessProblem& problem = *CurrentProblemPtr();
    ASSERT_NE(problem.m_nNumber, 1u);
    SetClipboard(text);
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    EXPECT_EQ(Placement(*problem.m_pStartBoard), "6k1/5ppp/8/8/8/8/8/R5K1");
    EXPECT_EQ(problem.m_wsDescription, "problem 1");
    EXPECT_NE(problem.m_wFlags & PF_ANSWERGIVEN, 0);
    ASSERT_EQ(problem.m_vecAnswer.moves.size(), 1u);
    // Squares count from a1 = 0 along each rank, so a8 is 7 * 8 + 0 = 56.
    EXPECT_TRUE(problem.m_vecAnswer.moves[0].Equals(MakeMove(0, 56)));
}

// File f becomes 7 - f and ranks stay: the kings go from e (4) to d (3), the rook from a (0) to h
// (7).
TEST_F(ClipboardTest, MirroredPasteMirrorsBoardAndDescription)
{
    TChessProblem& problem = StartOne();
    Paste("#2\n{  Description: left\n  FEN: 4k3/8/4K3/8/8/8/8/R7\n}", kPasteMirrored);
    EXPECT_EQ(Placement(*problem.m_pStartBoard), "3k4/8/3K4/8/8/8/8/7R");
    EXPECT_EQ(problem.m_wsDescription, "Mirror: left");
}

// A diagram of eight squares of 40 pixels a side with a black rook on a4 and a white one on h5,
// drawn in 24 bits a pixel.
QImage DiagramPicture()
{
    constexpr int kSide = 40;
    QImage image(8 * kSide + 20, 8 * kSide + 20, QImage::Format_RGB888);
    image.fill(QColor(255, 255, 255));
    // Picture rows run downwards, so 7 - y / kSide is the rank. An even sum of file and rank makes
    // a dark square, as for a1 with 0 + 0.
    for (int y = 0; y < 8 * kSide; ++y)
        for (int x = 0; x < 8 * kSide; ++x)
            if ((x / kSide + 7 - y / kSide) % 2 == 0)
                image.setPixelColor(10 + x, 10 + y, QColor(160, 160, 160));
    auto rook = [&](int file, int rank, bool white) {
        // A rook is a block of 10 by 20 pixels centred in its square: 15 + 10 + 15 = 40 across and
        // 10 + 20 + 10 = 40 down. On a4 its corner is at x = 25, y = 180.
        const int x0 = 10 + file * kSide + 15, y0 = 10 + (7 - rank) * kSide + 10;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 10; ++x) {
                // Both rooks stand on light squares, so the white one differs from its background
                // only by this black outline.
                const bool outline = x == 0 || x == 9 || y == 0 || y == 19;
                image.setPixelColor(x0 + x, y0 + y, white && !outline ? QColor(255, 255, 255) : QColor(0, 0, 0));
            }
    };
    rook(0, 3, false);
    rook(7, 4, true);
    return image;
}

TEST_F(ClipboardTest, PictureOfADiagramIsRead)
{
    TChessProblem& problem = StartOne();
    QGuiApplication::clipboard()->setImage(DiagramPicture());
    ExecuteCommand(kPaste);
    EXPECT_TRUE(BoxTexts().empty());
    // A picture without any king is accepted, whereas a FEN that lacks the black king is refused
    // in the table above.
    EXPECT_EQ(Placement(*problem.m_pStartBoard), "8/8/8/7R/r7/8/8/8");

    const std::string before = Placement(*problem.m_pStartBoard);
    QImage blank(200, 200, QImage::Format_RGB888);
    blank.fill(QColor(255, 255, 255));
    QGuiApplication::clipboard()->setImage(blank);
    ExecuteCommand(kPaste);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Image was not recognized properly"});
    EXPECT_EQ(Placement(*problem.m_pStartBoard), before);
}

// The result tells whether the text was changed, not whether it is a FEN: the second case is a FEN
// without outer blanks and gives false.
TEST(TrimSearchTextIfFen, OnlyAFenLosesItsBlanks)
{
    const struct {
        const char* text;
        bool trimmed;
        const char* after;
    } cases[] = {
        {" 4k3/8/8/8/8/8/8/4K3 w - - 0 1 ", true, "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", false, "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {" mate in two ", false, " mate in two "},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(TrimSearchTextIfFen(text), c.trimmed) << c.text;
        EXPECT_EQ(text, c.after);
    }
}

}  // namespace
