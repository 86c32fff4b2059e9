/*
 * Checks the dialog for a node's heuristics in both directions: what it shows for given node data,
 * and what OK writes to the node and its problem. The usual test builds a root with Root, sets
 * controls by their numeric ids inside Confirm, which presses OK, and then compares the dialog's
 * result, the recorded message boxes and the stored fields. Result 1 means the values were taken
 * and 0 that they were refused with the dialog still open. Other tests call the fill, the square
 * reader or the pass listing directly, with sea-snake detectors of their own. The language id is
 * shared by the program, so the fixture sets it before a test and restores it afterwards.
 */
#include "gui/heuristics_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board/heuristics_key.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "gui/dialog_fields.h"
#include "gui/heuristics_dialog_read.h"
#include "gui/sort_indications_dialog.h"
#include "heuristics/heuristic_flags.h"
#include "modal_dialog.h"
#include "problems/program_options.h"
#include "scripted_prompt.h"
#include "support/notation.h"
#include "view_fixture.h"

namespace {

// googletest makes a new fixture for each test, so the recorded boxes and the count of those
// already seen start afresh, while the problem counter in Root runs on through all tests of the
// process.
class HeuristicsDialogTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // The expected messages are the English ones. Dialogs read the language when they are
        // built, so it has to be set before a test makes one.
        LanguageId = 1;
    }
    void TearDown() override
    {
        LanguageId = m_language;
        ViewFixture::TearDown();
    }

    // The start board of a new problem of `moves` moves: a root with analysis data, White to move.
    static TChessboard& Root(const PositionText& pieces, int moves = 3)
    {
        // The counter is shared by all calls, so two roots never get the same problem number, even
        // within one test that loops over a table.
        static uint32_t number = 0;
        return *AddProblem(++number, pieces, moves).PrepareAnalysisData();
    }
    static TThreadAnalysisData& Data(TChessboard& node) { return *node.analysisData; }

    // A missing field ends only this helper, not the test that called it, because a googletest
    // ASSERT returns from the function it stands in. That is also why the helper returns nothing.
    static void Type(QWidget* dialog, int id, const char* text)
    {
        QLineEdit* edit = dialog->findChild<QLineEdit*>(ControlName(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->setText(QString::fromUtf8(text));
    }
    // Looks for an input field first and a static text second, as the fill writes to both kinds. A
    // missing control gives a marker text, so it cannot be mistaken for an empty field.
    static std::string Shown(QWidget* dialog, int id)
    {
        if (auto* edit = dialog->findChild<QLineEdit*>(ControlName(id)))
            return edit->text().toStdString();
        if (auto* label = dialog->findChild<QLabel*>(ControlName(id)))
            return label->text().toStdString();
        return "<no control>";
    }
    // Goes through the button's own click, so the dialog's handlers run as for a user; Qt ignores
    // the click on a disabled button. The control must exist, as the pointer is used unchecked.
    static void Click(QWidget* dialog, int id) { dialog->findChild<QAbstractButton*>(ControlName(id))->click(); }
    static bool Enabled(QWidget* dialog, int id) { return dialog->findChild<QWidget*>(ControlName(id))->isEnabled(); }

    // The texts of the boxes shown since the last call.
    std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        const auto boxes = m_prompt.Boxes();
        for (size_t i = m_seen; i < boxes.size(); ++i)
            texts.push_back(boxes[i].text);
        // Moving the mark to the end makes each message count once: a test with several Confirm
        // calls sees just the boxes of the latest step, provided it asked after the earlier ones.
        m_seen = boxes.size();
        return texts;
    }

    // Opens a dialog on `node`, lets `edit` set its controls and presses OK; answers the dialog's
    // result (0 while it stays open).
    int Confirm(TChessboard& node, const std::function<void(QWidget*)>& edit)
    {
        // The dialog is new on each call and filled from the node, so controls that the edit
        // leaves alone carry what the previous OK stored. A second Confirm on one node therefore
        // starts from the first one's result. No event loop runs here; the button press alone
        // triggers the reading.
        HeuristicsDialog dialog(node, 0, nullptr);
        edit(&dialog);
        Click(&dialog, 1);
        return dialog.result();
    }

    // Taken while the fixture is being constructed, which is before SetUp changes the language, so
    // it holds the value to restore.
    const int32_t m_language = LanguageId;
    ScriptedPrompt m_prompt;
    size_t m_seen = 0;
};

constexpr const char* kRookPosition = "Kg1 Ra1 Rb1 kh8";

TEST_F(HeuristicsDialogTest, HasTheControlsOfTheTemplateInTabOrder)
{
    TChessboard& node = Root(kRookPosition);
    HeuristicsDialog dialog(node, 0, nullptr);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Selection of heuristics");
    int controls = 0;
    // Only direct children are walked, and the name prefix picks the controls that carry a numeric
    // id, so helper objects without such a name do not disturb the count.
    for (QObject* child : dialog.children())
        if (child->isWidgetType() && child->objectName().startsWith('c'))
            ++controls;
    EXPECT_EQ(controls, 103);
    EXPECT_EQ(dialog.findChild<QAbstractButton*>("c1445")->text().toStdString(),
        "applicable for band&&subband version ONLY");
    EXPECT_TRUE(dialog.findChild<QPushButton*>("c1")->isDefault());
    EXPECT_EQ(dialog.findChild<QWidget*>("c1631")->toolTipDuration(), 32000);
    EXPECT_TRUE(dialog.findChild<QWidget*>("c1320")->toolTip().contains("2...Rh5!"));

    // The caption follows the language; the Ukrainian one keeps its trailing blank.
    LanguageId = 2;
    // A second dialog is needed because the caption is fixed when a dialog is built; the first one
    // stays English after the language changes.
    HeuristicsDialog ukrainian(node, 0, nullptr);
    EXPECT_EQ(ukrainian.windowTitle().toStdString(), "Вибір евристики ");
    LanguageId = 0;
    HeuristicsDialog polish(node, 0, nullptr);
    EXPECT_EQ(polish.windowTitle().toStdString(), "Wybór heurystyk");
}

// The screenshot: every control lies inside the dialog and no two inputs cover each other (the
// two static texts at one place and the group boxes excepted).
TEST_F(HeuristicsDialogTest, ControlsFitTheDialogWithoutCoveringEachOther)
{
    TChessboard& node = Root(kRookPosition);
    HeuristicsDialog dialog(node, 0, nullptr);
    const QImage shot = dialog.grab().toImage();
    // The picture is measured in device pixels and the dialog in logical ones, so this holds on a
    // platform whose pixel ratio is 1.
    EXPECT_EQ(shot.size(), dialog.size());
    // The picture is written only when the variable names a directory; an ordinary run leaves no
    // file behind.
    if (const QByteArray dir = qgetenv("BRENNACK_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(QString::fromUtf8(dir) + "/heuristics_dialog.png");
    std::vector<QWidget*> inputs;
    // A control's geometry is relative to its parent, so only direct children can be compared with
    // the dialog's rectangle and with each other.
    for (QWidget* control : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(dialog.rect().contains(control->geometry()))
            << "[" << control->objectName().toStdString() << "] " << control->metaObject()->className();
        // Buttons cover check boxes and radios as well. Labels and group boxes are neither buttons
        // nor line edits, so they drop out of the overlap check but still have to lie inside the
        // dialog.
        if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control))
            inputs.push_back(control);
    }
    for (size_t i = 0; i < inputs.size(); ++i)
        for (size_t j = i + 1; j < inputs.size(); ++j)
            EXPECT_FALSE(inputs[i]->geometry().intersects(inputs[j]->geometry()))
                << inputs[i]->objectName().toStdString() << " " << inputs[j]->objectName().toStdString();
}

TEST_F(HeuristicsDialogTest, FillShowsTheNodesSettings)
{
    // A row changes the node before the dialog is built and lists only the controls it cares
    // about; an id that is not listed is not checked. The texts may belong to input fields or
    // static labels.
    struct Case {
        const char* name;
        std::function<void(TChessboard&)> set;
        std::map<int, bool> checked;
        std::map<int, std::string> texts;
    };
    // The corner distance carries its unit in its sign: -3 shows as 3 with the moves radio 1044
    // on, while 0 shows as 0 with the squares radio 1043 on. The number appears even when the
    // heuristic's own box 1041 is off.
    const Case cases[] = {
        {"CornerDistanceInMoves", [](TChessboard& n) { Data(n).m_cKingNearCorner = -3; }, {{1043, false}, {1044, true}},
            {{1042, "3"}}},
        {"CornerDistanceZeroWithoutTheBit", [](TChessboard& n) { Data(n).m_cKingNearCorner = 0; },
            {{1041, false}, {1043, true}, {1044, false}}, {{1042, "0"}}},
        {"BandNotStrict",
            [](TChessboard& n) {
                // The exceptions flag is set here as well, yet box 1015 must stay off: exceptions
                // belong to the strict form, and a band that is not strict shows as box 1020
                // alone.
                n.heuristics = SH_DONTLETKINGOUTOFBAND;
                Data(n).m_bKingBandStrict = 0;
                Data(n).m_bKingBandExceptions = 1;
            },
            {{1010, false}, {1015, false}, {1020, true}}, {}},
        {"BandStrictWithExceptions",
            [](TChessboard& n) {
                // The same bit as in the row above, but now the strictness flag moves the tick
                // from 1020 to 1010 and lets the exceptions show in 1015.
                n.heuristics = SH_DONTLETKINGOUTOFBAND;
                Data(n).m_bKingBandStrict = 1;
                Data(n).m_bKingBandExceptions = 1;
            },
            {{1010, true}, {1015, true}, {1020, false}}, {}},
        {"BothPromotedBits",
            [](TChessboard& n) { n.heuristics = SH_DONTLETPROMOTEDQUEENMOVE | SH_DONTLETPROMOTEDFIGUREMOVE; },
            {{1100, true}, {1102, true}, {1104, true}}, {}},
        {"PawnModeWithoutTheBit", [](TChessboard& n) { Data(n).m_ucLoseNoFiguresMode = 1; },
            {{1080, false}, {1082, false}, {1084, false}}, {}},
        {"PawnModeThreeWithTheBit",
            [](TChessboard& n) {
                // The mode counts only together with this bit: in the row above, mode 1 without it
                // ticks nothing. With the bit, mode 3 ticks 1084 next to the main box 1080 and
                // leaves 1082 off.
                n.heuristics = SH_DONTLOSEANYFIGURES;
                Data(n).m_ucLoseNoFiguresMode = 3;
            },
            {{1080, true}, {1082, false}, {1084, true}}, {}},
        {"FfmTypeZero", [](TChessboard& n) { Data(n).FfmType = 0; },
            {{1601, false}, {1602, false}, {1603, false}, {1604, false}, {1605, false}, {1611, false}, {1612, false},
                {1614, false}},
            {}},
        {"FfmTypeOne", [](TChessboard& n) { Data(n).FfmType = 1; },
            {{1601, false}, {1602, false}, {1603, false}, {1604, false}, {1605, false}, {1611, false}, {1612, false},
                {1614, false}},
            {}},
        {"FfmTypeFive", [](TChessboard& n) { Data(n).FfmType = 5; }, {{1604, true}, {1601, false}}, {}},
        {"FfmPartiallyWithBandPass",
            [](TChessboard& n) {
                // The value -1 stands for the partial combination, and the preliminary pass then
                // decides between two radios: with it on, 1623 is ticked and 1622 is not.
                Data(n).FfmWithOtherHeuristics = -1;
                Data(n).m_bFfmPreliminaryPass = 1;
            },
            {{1622, false}, {1623, true}, {1620, false}, {1621, false}}, {}},
        {"SingleQueenSquares",
            [](TChessboard& n) {
                n.heuristics = SH_SINGLEQUEENMATE;
                // The value 255 ends the list, so a1 behind it must not show and the field reads
                // \"e4, d6\". In the next row 255 comes first and the field stays empty.
                const uint8_t squares[4] = {Sq("e4"), Sq("d6"), 255, Sq("a1")};
                std::copy(std::begin(squares), std::end(squares), Data(n).m_uiSingleQueenMateSquares);
            },
            {{1170, true}}, {{1172, "e4, d6"}}},
        {"SingleQueenWithoutSquares",
            [](TChessboard& n) {
                n.heuristics = SH_SINGLEQUEENMATE;
                Data(n).m_uiSingleQueenMateSquares[0] = 255;
            },
            {}, {{1172, ""}}},
        {"TwoBlockedFigures",
            [](TChessboard& n) {
                n.heuristics = SH_DONTLETFIGUREUNBLOCK;
                // Here a count rules how many squares are shown: two fields are filled, in
                // capitals, and the fields from the third on stay empty.
                Data(n).m_ucTrackedFigureCount = 2;
                Data(n).m_aucTrackedFigureSquares[0] = Sq("h8");
                Data(n).m_aucTrackedFigureSquares[1] = Sq("b2");
            },
            {{1120, true}}, {{1131, "H8"}, {1132, "B2"}, {1133, ""}, {1138, ""}}},
        {"KeyLineAndDiagonal",
            [](TChessboard& n) {
                n.heuristics = SH_KEYLINE | SH_KEYDIAGONAL;
                n.problem->m_byKeyLineFile = 0;
                // The two ends share one number, the first in the low byte and the second in the
                // high byte. 0x1200 splits into 0x00, which is a1, and 0x12 = 18 = 2 * 8 + 2,
                // which is c3.
                n.problem->m_shKeyDiagonal = 0x1200;
            },
            {{1300, true}, {1320, true}}, {{1310, "A"}, {1330, "A1"}, {1340, "C3"}}},
        {"MainDiagonalNone", [](TChessboard& n) { Data(n).m_ucDiagonalPieceSquare = 255; }, {}, {{1091, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard& node = Root(kRookPosition);
        // The change has to come before the dialog is made, because the constructor already fills
        // the controls.
        c.set(node);
        HeuristicsDialog dialog(node, 0, nullptr);
        for (const auto& [id, state] : c.checked)
            EXPECT_EQ(IsDlgChecked(&dialog, id), state) << id;
        for (const auto& [id, text] : c.texts)
            EXPECT_EQ(Shown(&dialog, id), text) << id;
    }
}

// The sea-snake detection of the tests: the move to a3 sets up a snake.
void DetectSnakeAfterA3(TChessboard& node, TSeaSnakeRecord& snake, TSnakeRegionRecord&)
{
    if (node.lastMove.to == Sq("a3"))
        snake = TSeaSnakeRecord{{Sq("h5"), Sq("h6"), Sq("a3"), Sq("g1")}, BLACK_BISHOP};
}

TEST_F(HeuristicsDialogTest, FillOfAFoundSeaSnakeTakesFindForcedMateOff)
{
    TChessboard& node = Root("Ke1 kh8 Pa2 Pb2 Pc2 Ra1 Rb1", 8);
    // Both bits are set so that the test can tell the removal of one bit from a loss of all
    // settings.
    node.heuristics = SH_FINDFORCEDMATE | SH_SAVEQUEENROOK;
    const TMove moves[] = {ParseMoveText(node, "a2-a3"), ParseMoveText(node, "b2-b3")};
    HeuristicsDialog dialog(node, 0, nullptr);
    // The constructor filled the dialog with no candidate moves, so this second fill is the one
    // that can find a snake. Of the two moves only a2-a3 satisfies the detector, hence the single
    // move in field 1377.
    FillHeuristicsDialog(&dialog, node, 2, moves, DetectSnakeAfterA3);
    EXPECT_TRUE(IsDlgChecked(&dialog, 1360));
    EXPECT_EQ(Shown(&dialog, 1377), "a2-a3");
    EXPECT_FALSE(Enabled(&dialog, 1362));
    EXPECT_FALSE(Enabled(&dialog, 1366));
    EXPECT_TRUE(Enabled(&dialog, 1375));
    EXPECT_TRUE(Enabled(&dialog, 1377));
    EXPECT_FALSE(IsDlgChecked(&dialog, 1600));
    // The fill changes the node and not just the box: the FindForcedMate bit is gone and the other
    // one has stayed. The snake that was found has not set its own bit, since nothing has been
    // confirmed yet.
    EXPECT_EQ(node.heuristics, SH_SAVEQUEENROOK);
    // The record holds h5, h6, a3 and g1 in that order, but the fields show them differently: the
    // third square goes to 1362, the second to 1375 and the first to 1376.
    EXPECT_EQ(Shown(&dialog, 1362), "A3");
    EXPECT_EQ(Shown(&dialog, 1375), "H6");
    EXPECT_EQ(Shown(&dialog, 1376), "H5");
}

TEST_F(HeuristicsDialogTest, AnUntouchedDialogReadsBackWithoutAMessage)
{
    TChessboard& node = Root(kRookPosition);
    // The settings are chosen so that several fields have to survive the way through the controls
    // and back: a band that is not strict, a mate type and a relaxation count.
    node.heuristics = SH_DONTLETKINGOUTOFBAND | SH_FINDFORCEDMATE;
    Data(node).m_bKingBandStrict = 0;
    Data(node).FfmType = 5;
    Data(node).m_ucFfmRelaxCount = 1;
    EXPECT_EQ(Confirm(node, [](QWidget*) {}), HeuristicsDialog::kConfirmed);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(node.heuristics, SH_DONTLETKINGOUTOFBAND | SH_FINDFORCEDMATE);
    EXPECT_EQ(Data(node).FfmType, 5);
    // The base type is not set by the test; OK derives it from the type shown.
    EXPECT_EQ(Data(node).m_ucFfmBaseType, 5);
    // The stored key must match one computed anew from the node, so OK has to refresh it after its
    // last change to the settings.
    EXPECT_EQ(node.heuristicsKey, ComputeHeuristicsKey(node));
}

TEST_F(HeuristicsDialogTest, BandConflictsRefuseBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        // Each row also ticks the corner heuristic 1041, whose distance is filled in below. It is
        // valid by itself, so its bit would turn up in the node if it were written before the
        // conflict is noticed.
        std::vector<int> boxes;
        const char* message;
    };
    const Case cases[] = {
        {"SubbandTwice", {1030, 1031, 1041},
            "Conflict of heuristics: select only one of 'Don't let black king out of (sub)band' and '(Don't let "
            "black king) move unless on band'"},
        {"MoveAndBand", {1010, 1020, 1041},
            "Conflict of heuristics (\"Don't let black king move\" and \"Don't let black king out of band and/or "
            "subband\") "},
        {"ExceptionsWithoutStrict", {1015, 1041},
            "Heuristics 'Don't let black king move' is off, while 'allow exc' is on.\nIt requires correction."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard& node = Root(kRookPosition);
        EXPECT_EQ(Confirm(node,
                      [&](QWidget* d) {
                          for (const int id : c.boxes)
                              SetDlgCheck(d, id, true);
                          // Two is accepted both as squares and as moves, so the refusal can come
                          // only from the band boxes.
                          Type(d, 1042, "2");
                      }),
            0);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        // A new root starts without heuristics, so zero shows that not even the valid corner
        // setting got through.
        EXPECT_EQ(node.heuristics, 0u);
    }
}

TEST_F(HeuristicsDialogTest, BandBoxesSetTheStrictness)
{
    TChessboard& node = Root(kRookPosition);
    ASSERT_EQ(Confirm(node, [](QWidget* d) { SetDlgCheck(d, 1010, true), SetDlgCheck(d, 1015, true); }), 1);
    EXPECT_TRUE(node.heuristics & SH_DONTLETKINGOUTOFBAND);
    EXPECT_EQ(Data(node).m_bKingBandStrict, 1);
    EXPECT_EQ(Data(node).m_bKingBandExceptions, 1);
    // This dialog opens with 1010 and 1015 ticked, as the first OK stored them. Both must be
    // cleared before 1020 is ticked, or the move and band conflict would refuse the input.
    ASSERT_EQ(Confirm(node,
                  [](QWidget* d) {
                      SetDlgCheck(d, 1010, false);
                      SetDlgCheck(d, 1015, false);
                      SetDlgCheck(d, 1020, true);
                  }),
        1);
    // The bit is the same for both forms; only the two flags tell a strict band from one that is
    // not.
    EXPECT_TRUE(node.heuristics & SH_DONTLETKINGOUTOFBAND);
    EXPECT_EQ(Data(node).m_bKingBandStrict, 0);
    EXPECT_EQ(Data(node).m_bKingBandExceptions, 0);
}

TEST_F(HeuristicsDialogTest, CornerDistanceIsReadBySquaresOrMoves)
{
    // Distances in squares are stored as they are and distances in moves with a minus sign, so 2
    // moves become -2. Zero is never a valid distance, which frees it to mark the refused rows.
    struct Case {
        const char* text;
        bool squares;
        int expected;  // 0: refused
    };
    // The rows sit at the limits: 5 squares pass and 6 do not, 2 moves pass and 3 do not. Reading
    // stops at the first character that is no digit, so 2x counts as 2.
    const Case cases[] = {
        {"5", true, 5},
        {"2", false, -2},
        {"3", false, 0},
        {"0", true, 0},
        {"-1", true, 0},
        {"", true, 0},
        {"6", true, 0},
        {"2x", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TChessboard& node = Root(kRookPosition);
        // A valid distance is stored beforehand, so that after a refusal the test can see it was
        // left untouched.
        Data(node).m_cKingNearCorner = 1;
        const int result = Confirm(node, [&](QWidget* d) {
            SetDlgCheck(d, 1041, true);
            Type(d, 1042, c.text);
            // Both radios are set in each row, so that the unit does not depend on what the fill
            // has ticked for the stored 1.
            SetDlgCheck(d, 1043, c.squares);
            SetDlgCheck(d, 1044, !c.squares);
        });
        if (c.expected == 0) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(Messages(),
                std::vector<std::string>{"Invalid maximum distance from corner in the parameter of "
                                         "heuristics 'Keep king near corner'"});
            EXPECT_EQ(Data(node).m_cKingNearCorner, 1);
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(Data(node).m_cKingNearCorner, c.expected);
            EXPECT_TRUE(node.heuristics & SH_KEEPKINGNEARCORNER);
        }
    }
}

TEST_F(HeuristicsDialogTest, RelaxationCountsNeedDigitsOrTheTextZero)
{
    // The same rules are tried on two fields of different width: 1420 goes into a byte, so 256 is
    // refused, and 1440 into 16 bits, so 65536 is refused. An empty or wordy text must not pass
    // for the number 0; only a written 0 gives zero.
    struct Case {
        int id;
        const char* text;
        int expected;  // -1: refused
    };
    const Case cases[] = {
        {1420, "0", 0},
        {1420, "", -1},
        {1420, "256", -1},
        {1420, " 3 ", 3},
        {1420, "-1", 255},
        {1440, "0", 0},
        {1440, "abc", -1},
        {1440, "65536", -1},
        {1440, "7", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " '" + c.text + "'");
        TChessboard& node = Root(kRookPosition);
        const int result = Confirm(node, [&](QWidget* d) {
            SetDlgCheck(d, 1407, true);  // a trigger, so that a defer count is meaningful
            Type(d, c.id, c.text);
        });
        // The id selects which of the two stored numbers belongs to the row.
        const int stored = c.id == 1420 ? Data(node).m_ucBandRelaxCaptures : Data(node).m_usDeferCheckMoves;
        if (c.expected < 0) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(Messages(),
                std::vector<std::string>{c.id == 1420 ? "Invalid number of figures to capture for "
                                                        "relaxation of band heuristics"
                                                      : "Invalid number of moves to defer"});
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(stored, c.expected);
        }
    }
}

TEST_F(HeuristicsDialogTest, DeferringNeedsATrigger)
{
    // The same count is tried twice on one node. The refused attempt stores nothing that would
    // help the second, so the trigger box 1407 alone makes the difference.
    TChessboard& node = Root(kRookPosition);
    EXPECT_EQ(Confirm(node, [](QWidget* d) { Type(d, 1440, "2"); }), 0);
    EXPECT_EQ(Messages(),
        std::vector<std::string>{"Defer check is meaningful only when 'on advanced pawn' or 'on "
                                 "figure captured' selected."});
    EXPECT_EQ(Confirm(node,
                  [](QWidget* d) {
                      Type(d, 1440, "2");
                      SetDlgCheck(d, 1407, true);
                  }),
        1);
}

TEST_F(HeuristicsDialogTest, PawnOptionsOfDontLoseAnyFigures)
{
    TChessboard& node = Root(kRookPosition);
    // The two pawn options exclude each other, so ticking both is refused with one message. The
    // test checks the number of boxes and not their wording.
    EXPECT_EQ(Confirm(node, [](QWidget* d) { SetDlgCheck(d, 1082, true), SetDlgCheck(d, 1084, true); }), 0);
    EXPECT_EQ(Messages().size(), 1u);
    // The main box 1080 is cleared on purpose: a pawn option alone is enough to switch the
    // heuristic on, and option 1082 is stored as mode 1.
    EXPECT_EQ(Confirm(node, [](QWidget* d) { SetDlgCheck(d, 1080, false), SetDlgCheck(d, 1082, true); }), 1);
    EXPECT_TRUE(node.heuristics & SH_DONTLOSEANYFIGURES);
    EXPECT_EQ(Data(node).m_ucLoseNoFiguresMode, 1);
}

TEST_F(HeuristicsDialogTest, SquareFieldsReadTwoCharactersOrAPieceAndTwo)
{
    // Squares are numbered from a1 = 0 to h8 = 63. In a text of three characters the first is
    // taken as a piece letter and skipped, so Qh8 gives 63, while a10 leaves 10, which is no
    // square.
    struct Case {
        const char* text;
        uint8_t square;
    };
    const Case cases[] = {
        {"h8", 63},
        {"H8", 63},
        {"Qh8", 63},
        {" a1 ", 0},
        {"Bd4", Sq("d4")},
        {"i1", kSquareFieldRefused},
        {"a9", kSquareFieldRefused},
        {"a", kSquareFieldRefused},
        {"a10", kSquareFieldRefused},
        {"abcd", kSquareFieldRefused},
        {"", kSquareFieldRefused},
    };
    TChessboard& node = Root(kRookPosition);
    // One dialog serves all rows, as the reader is called directly and no OK is pressed; the field
    // is overwritten before each reading.
    HeuristicsDialog dialog(node, 0, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Type(&dialog, 1200, c.text);
        // The last argument says whether an empty field is allowed. Here it is not, so the row
        // with the empty text is refused like a wrong square.
        EXPECT_EQ(ReadSquareField(&dialog, 1200, "Key white figure", false), c.square);
        const std::vector<std::string> shown = Messages();
        if (c.square == kSquareFieldRefused)
            EXPECT_EQ(shown, std::vector<std::string>{"Invalid piece (Key white figure)"});
        else
            EXPECT_TRUE(shown.empty());
    }
    Type(&dialog, 1200, "  ");
    // With empty input allowed, blanks alone count as empty. That answer has a value of its own,
    // so a caller can tell a field left out from a wrong one, and no message appears.
    EXPECT_EQ(ReadSquareField(&dialog, 1200, "Key white figure", true), kSquareFieldEmpty);
    EXPECT_TRUE(Messages().empty());
    LanguageId = 2;
    Type(&dialog, 1200, "z9");
    // Only the message matters here, so the answer is dropped. The permission to be empty does not
    // excuse wrong text, and the field's name is put into the translated message just as the
    // caller gave it.
    ReadSquareField(&dialog, 1200, "Key white figure", true);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Недійсна фігура (Key white figure)"});
}

TEST_F(HeuristicsDialogTest, MainDiagonalFieldNeedsABlackPieceOnALongDiagonal)
{
    struct Case {
        const char* text;
        uint8_t stored;  // kSquareFieldRefused: refused with the message
    };
    // The long diagonals run from a1 to h8 and from h1 to a8. Black pieces on d4 and e4 lie on one
    // of them and pass; the black pawn on e3 lies on neither; a1 and c3 are on a diagonal but hold
    // white pieces.
    const Case cases[] = {
        {"", 255},
        {"e4", Sq("e4")},
        {"d4", Sq("d4")},
        {"Bd4", Sq("d4")},
        {"e3", kSquareFieldRefused},
        {"a1", kSquareFieldRefused},
        {"c3", kSquareFieldRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TChessboard& node = Root("Kg1 Ra1 Bc3 kh8 be4 bd4 pe3");
        // The earlier value differs from all expected ones, so the row with the empty field proves
        // that 255 is really written and not just left over.
        Data(node).m_ucDiagonalPieceSquare = 7;
        const int result = Confirm(node, [&](QWidget* d) { Type(d, 1091, c.text); });
        if (c.stored == kSquareFieldRefused) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(Messages(),
                std::vector<std::string>{"Improper field (Black figure not let leave main diagonal)"});
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(Data(node).m_ucDiagonalPieceSquare, c.stored);
        }
    }
}

TEST_F(HeuristicsDialogTest, BlockedFiguresAreListedInFieldOrder)
{
    TChessboard& node = Root("Kg1 Ra1 kh8 bh7 pb7 ng8");
    // The second field is left empty on purpose. The stored list closes the gap: h7 and b7 end up
    // at positions 0 and 1, the count is 2 and the next entry is 255.
    EXPECT_EQ(Confirm(node,
                  [](QWidget* d) {
                      SetDlgCheck(d, 1120, true);
                      Type(d, 1131, "h7");
                      Type(d, 1133, "b7");
                  }),
        1);
    EXPECT_TRUE(node.heuristics & SH_DONTLETFIGUREUNBLOCK);
    EXPECT_EQ(Data(node).m_ucTrackedFigureCount, 2);
    EXPECT_EQ(Data(node).m_aucTrackedFigureSquares[0], Sq("h7"));
    EXPECT_EQ(Data(node).m_aucTrackedFigureSquares[1], Sq("b7"));
    EXPECT_EQ(Data(node).m_aucTrackedFigureSquares[2], 255);
    // The list is kept twice, in the analysis data and on the node itself, and both copies have to
    // agree.
    EXPECT_EQ(node.blockedFigures[1], Sq("b7"));
    // Set because one of the listed squares, b7, holds a black pawn.
    EXPECT_EQ(Data(node).m_bTrackedBlackPawn, 1);
    EXPECT_EQ(Data(node).m_bBlockedListGiven, 1);

    // The fill shows the list again; the first field must be filled.
    EXPECT_EQ(Confirm(node,
                  [](QWidget* d) {
                      // What was typed into the third field now shows in the second, since the
                      // fill works from the closed-up list.
                      EXPECT_EQ(Shown(d, 1132), "B7");
                      Type(d, 1131, "");
                  }),
        0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid piece (Figure not let unblock #1)"});
    EXPECT_EQ(Confirm(node,
                  [](QWidget* d) {
                      // The first field is valid again and the gaps behind it are allowed, so the
                      // reading gets as far as the fourth field, where a1 holds a white rook. The
                      // message counts the field on the screen and not the place in the list.
                      Type(d, 1131, "g8");
                      Type(d, 1132, "");
                      Type(d, 1134, "a1");
                  }),
        0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Improper field: Figure not let unblock #4"});
}

TEST_F(HeuristicsDialogTest, KeyWhiteFigureFindsThePinnedPiece)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* field;
        // A row with a square here expects success, and a null pointer expects a refusal, so
        // message is looked at only in the second case.
        const char* pinned;  // null: refused with `message`
        const char* message;
    };
    // The line runs from the white piece towards the black king: from a4 to h4 it meets the bishop
    // on d4, and from b1 to f5 the rook on d3. It does not stop at the king, so with the king on
    // f4 the bishop on h4 is still found. From c1 no diagonal leads to e4. In the last row a rook
    // does stand between, but a rook on a rook's line is not accepted as pinned.
    const Case cases[] = {
        {"RookPinsBishop", "Kg1 Ra4 kh4 bd4", "a4", "d4", nullptr},
        {"WalkPassesTheKing", "Kg1 Ra4 kf4 bh4", "a4", "h4", nullptr},
        {"BishopPinsRook", "Kg1 Bb1 kf5 rd3", "b1", "d3", nullptr},
        {"Knight", "Kg1 Nb1 kh8", "b1", nullptr, "Invalid key white figure"},
        {"BlackPiece", "Kg1 kh8 rb1", "b1", nullptr, "Invalid key white figure"},
        {"EmptySquare", "Kg1 kh8", "b1", nullptr, "Invalid key white figure"},
        {"NoLine", "Kg1 Bc1 ke4 rd2", "c1", nullptr, "Invalid key white figure (pinned piece not found)"},
        {"NothingOnTheLine", "Kg1 Ra4 kh4 rd4", "a4", nullptr, "Invalid key white figure (pinned piece not found)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard& node = Root(c.pieces);
        const int result = Confirm(node, [&](QWidget* d) {
            SetDlgCheck(d, 1190, true);
            Type(d, 1200, c.field);
        });
        if (c.pinned) {
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(node.heuristics & SH_KEYWHITEFIGURE);
            EXPECT_EQ(Data(node).m_ucKeyWhiteFigureSquare, Sq(c.field));
            EXPECT_EQ(Data(node).m_ucKeyPinnedSquare, Sq(c.pinned));
            // Derived from the piece on the key square, so the rows with a rook expect 1 and the
            // row with a bishop 0.
            EXPECT_EQ(Data(node).m_bKeyFigureIsRook, node.squares[Sq(c.field)] == WHITE_ROOK ? 1 : 0);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
            // A new root has no key figure, and a refusal has to leave it that way.
            EXPECT_EQ(Data(node).m_ucKeyWhiteFigureSquare, 255);
        }
    }
}

TEST_F(HeuristicsDialogTest, KeyLineAndKeyDiagonal)
{
    // The table serves two heuristics, and box tells them apart: 1300 reads one file letter, 1320
    // reads two squares. For the key line, second stays null and its field is not touched.
    struct Case {
        int box;
        const char* first;
        const char* second;
        int stored;  // -1: refused with `message`
        const char* message;
    };
    // Files count from a = 0, so e is stored as 4, in either case and with blanks around it. For
    // the diagonal the second square goes into the high byte: a1 and c3 give 0x1200, and c3 twice
    // gives 0x1212. The squares a1 and b3 share no diagonal and are refused.
    const Case cases[] = {
        {1300, "e", nullptr, 4, nullptr},
        {1300, " E ", nullptr, 4, nullptr},
        {1300, "", nullptr, -1, "Invalid field Key line"},
        {1300, "ee", nullptr, -1, "Invalid field Key line"},
        {1300, "i", nullptr, -1, "Invalid field Key line"},
        {1320, "a1", "c3", 0x1200, nullptr},
        {1320, "c3", "c3", 0x1212, nullptr},
        {1320, "a1", "b3", -1, "Invalid field Key diagonal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        TChessboard& node = Root(kRookPosition);
        const int result = Confirm(node, [&](QWidget* d) {
            SetDlgCheck(d, c.box, true);
            Type(d, c.box == 1300 ? 1310 : 1330, c.first);
            if (c.second)
                Type(d, 1340, c.second);
        });
        const int stored =
            c.box == 1300 ? node.problem->m_byKeyLineFile : static_cast<uint16_t>(node.problem->m_shKeyDiagonal);
        if (c.stored < 0) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(stored, c.stored);
        }
    }
    // Both diagonal fields are read before either is judged.
    TChessboard& node = Root(kRookPosition);
    // Neither field is filled in, so a reader that stopped at the first failure would show one box
    // instead of two.
    EXPECT_EQ(Confirm(node, [](QWidget* d) { SetDlgCheck(d, 1320, true); }), 0);
    EXPECT_EQ(Messages(),
        (std::vector<std::string>{"Invalid piece (Key diagonal - field 1)", "Invalid piece (Key diagonal - field 2)"}));
}

TEST_F(HeuristicsDialogTest, SeaSnakeSquaresAndMoves)
{
    TChessboard& node = Root("Ke1 kh8 Pa2 Pb2 Ra1 bh6", 8);
    // Builds the edit step for Confirm. The inner function runs after this one has returned, so it
    // holds copies of the two pointers; they point to string literals, which outlive it.
    const auto snake = [](const char* approach, const char* moves) {
        return [=](QWidget* d) {
            SetDlgCheck(d, 1360, true);
            Type(d, 1362, approach);
            Type(d, 1366, "");
            Type(d, 1375, "h6");
            Type(d, 1376, "h5");
            Type(d, 1377, moves);
        };
    };
    // The same move twice is kept once.
    EXPECT_EQ(Confirm(node, snake("a3", "a2-a3 a2-a3")), 1);
    EXPECT_EQ(node.problem->m_setSeaSnakeMoves.size(), 1u);
    // The stored order differs from the order of the fields: 1376, 1375, 1362 and then 1366. The
    // last field is left empty, which is stored as 255.
    const uint8_t kept[4] = {Sq("h5"), Sq("h6"), Sq("a3"), 255};
    EXPECT_TRUE(std::equal(std::begin(kept), std::end(kept), Data(node).m_aucSeaSnakeSquares));
    // The box set the bit while the set of moves was empty.
    EXPECT_TRUE(node.heuristics & SH_SEASNAKE);

    // A refused square leaves the four squares as they were.
    EXPECT_EQ(Confirm(node, snake("", "")), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid piece (Sea snake - approach field)"});
    EXPECT_TRUE(std::equal(std::begin(kept), std::end(kept), Data(node).m_aucSeaSnakeSquares));

    // A word that is no legal move: the field's message, the set as it was.
    EXPECT_EQ(Confirm(node, snake("b3", "b2-b3 xx")), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid move: \nSea snake: Only after\""});
    EXPECT_EQ(node.problem->m_setSeaSnakeMoves.size(), 1u);

    // With FindForcedMate checked the squares and moves are stored, then refused.
    EXPECT_EQ(Confirm(node,
                  [&](QWidget* d) {
                      snake("b3", "b2-b3")(d);
                      SetDlgCheck(d, 1600, true);
                  }),
        0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"FindForcedMate cannot be used together with SeaSnake."});
    // This refusal differs from the two before it: it comes after the writing, so the node has b3
    // in place of a3 although the dialog stays open. A caller cannot take result 0 as a sign that
    // nothing changed.
    EXPECT_EQ(Data(node).m_aucSeaSnakeSquares[2], Sq("b3"));
    ASSERT_EQ(node.problem->m_setSeaSnakeMoves.size(), 1u);
    EXPECT_EQ(node.problem->m_setSeaSnakeMoves.begin()->to, Sq("b3"));

    // While the set holds moves the box leaves the bit alone.
    EXPECT_EQ(Confirm(node,
                  [&](QWidget* d) {
                      // The helper ticks box 1360, so clearing it has to come afterwards.
                      snake("b3", "b2-b3")(d);
                      SetDlgCheck(d, 1360, false);
                  }),
        1);
    EXPECT_TRUE(node.heuristics & SH_SEASNAKE);
    // The box has its own flag, which follows the tick even while the heuristic's bit stays set
    // because of the moves.
    EXPECT_EQ(Data(node).m_bSeaSnakeSelected, 0);

    // Without moves the snake applies without precondition.
    EXPECT_EQ(Confirm(node, snake("a3", "")), 1);
    EXPECT_TRUE(node.heuristics & SH_SEASNAKE);
    EXPECT_TRUE(node.problem->m_setSeaSnakeMoves.empty());
    EXPECT_EQ(Data(node).m_bSeaSnakeNoPendulumList, 1);
}

TEST_F(HeuristicsDialogTest, ZugzwangPositionsAreRebuiltOnlyFromAChangedField)
{
    TChessboard& node = Root("Ke1 kh8 Pa2 Pb2 Ra1", 8);
    const auto zugzwang = [](const char* text) {
        return [=](QWidget* d) {
            SetDlgCheck(d, 1370, true);
            Type(d, 1371, text);
        };
    };
    EXPECT_EQ(Confirm(node, zugzwang("a2-a3 b2-b4")), 1);
    // The reference is kept through the following OK presses, so the test relies on the map being
    // emptied and refilled in place and not replaced by a new one.
    auto& map = *node.problem->m_pRootMoveBoards;
    ASSERT_EQ(map.size(), 2u);
    // The first board is the position after a2-a3, with the pawn already on its new square.
    EXPECT_EQ(map.begin()->second.squares[Sq("a3")], WHITE_PAWN);

    // The field as the fill shows it: the map stays, even a record changed since.
    map.begin()->second.blackPawns.Add(Sq("h7"));
    EXPECT_EQ(Confirm(node, [](QWidget*) {}), 1);
    // The added pawn is a mark: boards built again from the position would not have it, as there
    // is no black pawn on h7.
    EXPECT_EQ(map.begin()->second.blackPawns.count, 1);

    // There is no piece on e2, so the second move is invalid. The field has changed, so the old
    // boards go first, and the valid a2-a3 before the wrong word leaves no board either.
    EXPECT_EQ(Confirm(node, zugzwang("a2-a3 e2-e4")), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid move for SH_ZUGZWANG"});
    EXPECT_TRUE(map.empty());
    // An empty field with the box still ticked is accepted without a message and leaves the map
    // empty.
    EXPECT_EQ(Confirm(node, zugzwang("")), 1);
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(HeuristicsDialogTest, FindForcedMateTypeAndRelaxations)
{
    struct Case {
        int radio;
        const char* count;
        bool letRelax;
        int result;
        const char* message;  // null: none
    };
    // The limit depends on the mate type: 1604 allows 4 relaxations, so 5 is refused, while 1614
    // allows none. The count must consist of digits alone, so even a leading blank is refused,
    // unlike in field 1420. With relaxation switched off, the count is still stored and the
    // message is only a note.
    const Case cases[] = {
        {1604, "4", true, 1, nullptr},
        {1604, "5", true, 0, "Number of heuristics relaxations for FFM is too large (max = 4 => #5)"},
        {1614, "1", true, 0, "Number of heuristics relaxations for FFM is too large (max = 0 => #5)"},
        {1614, "0", true, 1, nullptr},
        {1601, "", true, 0, "Invalid value in field with number of heuristics relaxations for FFM (FindForcedMate)"},
        {1601, "1a", true, 0, "Invalid value in field with number of heuristics relaxations for FFM (FindForcedMate)"},
        {1601, " 1", true, 0, "Invalid value in field with number of heuristics relaxations for FFM (FindForcedMate)"},
        {1601, "2", false, 1, "Note: relaxation of heuristics is off, so setting for FFM (2 time(s)) will be ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.radio) + " '" + c.count + "'");
        TChessboard& node = Root(kRookPosition);
        const int result = Confirm(node, [&](QWidget* d) {
            SetDlgCheck(d, 1600, true);
            SetDlgCheck(d, c.radio, true);
            SetDlgCheck(d, 1608, c.letRelax);
            Type(d, 1631, c.count);
        });
        EXPECT_EQ(result, c.result);
        // A message does not always mean a refusal: the last row gets a box and result 1, so both
        // are compared.
        EXPECT_EQ(Messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        if (c.result == 1) {
            EXPECT_EQ(Data(node).m_ucFfmRelaxCount, std::atoi(c.count));
        }
    }
    // No type radio checked reads as check+excps.
    TChessboard& node = Root(kRookPosition);
    // A type other than 2 is stored first, so that the 2 at the end must come from this reading
    // and not from an earlier value.
    Data(node).FfmType = 7;
    EXPECT_EQ(Confirm(node,
                  [](QWidget* d) {
                      SetDlgCheck(d, 1600, true);
                      // Clears the radio ticked for the stored type, which leaves the group with
                      // none selected.
                      SetDlgCheck(d, 1611, false);
                  }),
        1);
    EXPECT_EQ(Data(node).FfmType, 2);
}

TEST_F(HeuristicsDialogTest, FindForcedMateWithOtherHeuristics)
{
    struct Case {
        int radio;
        int with;
        uint8_t preliminary;
        uint8_t custom;
    };
    // Both partial radios store -1 and differ only in the preliminary pass. The radio 1620 stores
    // 1 and is the only one that clears the custom flag; the others leave it as it was.
    const Case cases[] = {{1622, -1, 0, 1}, {1623, -1, 1, 1}, {1620, 1, 0, 0}, {1621, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        TChessboard& node = Root(kRookPosition);
        // Set beforehand, because a flag that is already 0 could not show which choice clears it.
        Data(node).m_bFfmCustom = 1;
        EXPECT_EQ(Confirm(node,
                      [&](QWidget* d) {
                          for (const int id : {1620, 1621, 1622, 1623})
                              SetDlgCheck(d, id, id == c.radio);
                      }),
            1);
        EXPECT_EQ(Data(node).FfmWithOtherHeuristics, c.with);
        EXPECT_EQ(Data(node).m_bFfmPreliminaryPass, c.preliminary);
        EXPECT_EQ(Data(node).m_bFfmCustom, c.custom);
    }
}

TEST_F(HeuristicsDialogTest, ARadioClickClearsTheOthersOfItsGroup)
{
    TChessboard& node = Root(kRookPosition);
    HeuristicsDialog dialog(node, 0, nullptr);
    Click(&dialog, 1044);
    EXPECT_TRUE(IsDlgChecked(&dialog, 1044));
    EXPECT_FALSE(IsDlgChecked(&dialog, 1043));
    // A second click on a radio that is already on must not switch it off.
    Click(&dialog, 1044);
    EXPECT_TRUE(IsDlgChecked(&dialog, 1044));
    Click(&dialog, 1612);
    EXPECT_TRUE(IsDlgChecked(&dialog, 1612));
    EXPECT_FALSE(IsDlgChecked(&dialog, 1601));
    // The click on 1612 concerned another group, so the unit of the corner distance keeps its
    // choice.
    EXPECT_TRUE(IsDlgChecked(&dialog, 1044));
}

TEST_F(HeuristicsDialogTest, ShowListsThePassesOfTheRelaxation)
{
    // A FindForcedMate #1+ with one relaxation: #2, then the time-dependent widening to #2+, then
    // FindForcedMate goes and Skip worst white moves is left.
    TChessboard& node = Root(kRookPosition, 12);
    HeuristicsDialog dialog(node, 0, nullptr);
    SetDlgCheck(&dialog, 1600, true);
    SetDlgCheck(&dialog, 1601, false);
    SetDlgCheck(&dialog, 1603, true);
    Type(&dialog, 1631, "1");
    SetDlgCheck(&dialog, 1174, true);
    SetDlgCheck(&dialog, 1608, true);
    Click(&dialog, 1256);
    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    const std::string& text = shown[0];
    const std::string note =
        "\n\n* time-dependent relaxation (non-deterministic) - possible, but actually occurs only if all previous "
        "passes are completed in a short time";
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // text begins.
    EXPECT_EQ(text.rfind("Pass 1: SH_FINDFORCEDMATE(#1+)", 0), 0u) << text;
    EXPECT_NE(text.find("\n\nPass 1b: SH_FINDFORCEDMATE(#2)"), std::string::npos) << text;
    // The star ties this pass to the note at the end of the text; the other passes looked for here
    // have none.
    EXPECT_NE(text.find("\n\nPass 1c*: SH_FINDFORCEDMATE(#2+)"), std::string::npos) << text;
    EXPECT_NE(text.find("\n\nPass 1d: SH_SKIPWORSTWHITEMOVES"), std::string::npos) << text;
    // The list has to end with 1d; a further pass would mean that the relaxation went on after its
    // last step.
    EXPECT_EQ(text.find("Pass 1e"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with(note)) << text;
    EXPECT_EQ(dialog.result(), 0);  // Show does not close the dialog
}

TEST_F(HeuristicsDialogTest, ShowWithoutRelaxationShowsPassOneOnly)
{
    // Relaxation is switched off in the dialog and not in the node, so the single pass proves that
    // Show reads the controls as they stand.
    TChessboard& node = Root(kRookPosition);
    HeuristicsDialog dialog(node, 0, nullptr);
    SetDlgCheck(&dialog, 1608, false);
    SetDlgCheck(&dialog, 1070, true);
    Click(&dialog, 1256);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Pass 1: SH_SAVEQUEEN/ROOK"});
    // The ticked box must not reach the node, since only OK stores settings there.
    EXPECT_EQ(node.heuristics, 0u);

    SetDlgCheck(&dialog, 1070, false);
    Click(&dialog, 1256);
    EXPECT_EQ(Messages(), std::vector<std::string>{"No heuristics selected."});
}

TEST_F(HeuristicsDialogTest, ShowSplitsPassOneAroundTheSeaSnakeMoves)
{
    TChessboard& node = Root("Ke1 kh8 Pa2 Pb2 Pc2 Ra1 Rb1", 8);
    node.heuristics = SH_SAVEQUEENROOK;
    Data(node).m_bLetRelaxHeuristics = 0;
    // The detector reports a snake after a2-a3 only. The snake therefore holds for part of the
    // first pass, which is listed with its condition, followed by a pass 1b without the snake.
    const TMove moves[] = {ParseMoveText(node, "a2-a3"), ParseMoveText(node, "b2-b3")};
    EXPECT_EQ(HeuristicsPassesText(node, 2, moves, DetectSnakeAfterA3),
        "Pass 1: SH_SAVEQUEEN/ROOK, SH_SEASNAKE(after 1. a2-a3 only)\n\nPass 1b: SH_SAVEQUEEN/ROOK");
    // The call uses up the settings it is given: the node went in with one bit set and comes back
    // with none. Whoever still needs the heuristics has to keep a copy.
    EXPECT_EQ(node.heuristics, 0u);
}

// The sea-snake detection of the tests that finds a snake after every move.
void DetectSnakeAfterEveryMove(TChessboard& node, TSeaSnakeRecord& snake, TSnakeRegionRecord&)
{
    snake = TSeaSnakeRecord{{Sq("h5"), Sq("h6"), node.lastMove.to, Sq("g1")}, BLACK_BISHOP};
}

TEST_F(HeuristicsDialogTest, ShowNamesALongSetOfSeaSnakeMovesSomeMoves)
{
    // A position with many open lines for White, chosen for the number of moves and not for its
    // play.
    TChessboard& node = Root("Ka1 Qd1 Rc4 Re3 Rb5 Bf1 Bg3 Nb1 kh8 pg7 ph7", 8);
    node.heuristics = SH_SAVEQUEENROOK;
    Data(node).m_bLetRelaxHeuristics = 0;
    std::vector<TMove> moves;
    for (int square = 0; square < 64; ++square) {
        if (!IsWhitePiece(node.squares[square]))
            continue;
        // The generator works piece by piece and fills this buffer from the start each time, so
        // its moves are copied out before the next piece.
        TMove some[kMaxMoves];
        const uint8_t n = GenerateWhitePieceMoves(node, static_cast<Square>(square), some);
        moves.insert(moves.end(), some, some + n);
    }
    const std::string text =
        HeuristicsPassesText(node, static_cast<uint8_t>(moves.size()), moves.data(), DetectSnakeAfterEveryMove);
    // Guards the premise of the test: with a short set the moves would be named one by one, and
    // the expected text would fail for the wrong reason.
    ASSERT_GE(node.problem->m_setSeaSnakeMoves.size(), 64u);
    EXPECT_EQ(text, "Pass 1: SH_SAVEQUEEN/ROOK, SH_SEASNAKE(after some moves only)\n\nPass 1b: SH_SAVEQUEEN/ROOK");
}

TEST_F(HeuristicsDialogTest, CancelEscapeAndCloseAnswerTwo)
{
    TChessboard& node = Root(kRookPosition);
    const std::function<void(HeuristicsDialog&)> ways[] = {
        [](HeuristicsDialog& d) { Click(&d, 2); },
        [](HeuristicsDialog& d) { d.reject(); },
        [](HeuristicsDialog& d) { d.close(); },
    };
    for (const auto& way : ways) {
        HeuristicsDialog dialog(node, 0, nullptr);
        // An unsaved change is made first; otherwise the check for unchanged heuristics would
        // prove nothing.
        SetDlgCheck(&dialog, 1070, true);
        // QDialog turns a close into a reject only while it is visible, so the third way needs the
        // dialog on the screen.
        dialog.show();
        way(dialog);
        EXPECT_EQ(dialog.result(), HeuristicsDialog::kCancelled);
        EXPECT_EQ(node.heuristics, 0u);
    }
}

// The sort-indications dialog opened from here edits the node's own problem, on the GUI thread.
TEST_F(HeuristicsDialogTest, SortIndicationsOpenForTheNodesProblem)
{
    TChessboard& node = Root(kRookPosition);
    // A second problem, added later, shows that the dialog goes by its node and not by the problem
    // added last.
    TChessboard& other = Root("Kg1 Qa1 kh8");
    HeuristicsDialog dialog(node, 0, nullptr);
    const SortIndicationsDialog* opened = nullptr;
    // The first function presses the button that opens the inner dialog, and the second works on
    // that dialog and ends it with OK. The pointer kept in opened is used only in there, while the
    // inner dialog exists.
    EXPECT_TRUE(DriveModal([&] { Click(&dialog, 1255); },
        [&](QWidget* modal) {
            opened = qobject_cast<SortIndicationsDialog*>(modal);
            ASSERT_NE(opened, nullptr);
            EXPECT_EQ(opened->Problem(), node.problem);
            EXPECT_EQ(modal->thread(), QCoreApplication::instance()->thread());
            modal->findChild<QLineEdit*>(ControlName(1007))->setText("1.Ra1-a8");
            Click(modal, 1);
        }));
    EXPECT_FALSE(node.problem->m_sortIndications.empty());
    EXPECT_TRUE(other.problem->m_sortIndications.empty());
    // OK in the inner dialog ends only that one; the heuristics dialog is still open without a
    // result.
    EXPECT_EQ(dialog.result(), 0);
}

}  // namespace
