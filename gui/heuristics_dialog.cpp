/*
 * Shows the heuristics of one board node in a dialog, lets the user change them, and describes the
 * passes that would follow. The controls come from one table and are found again by a name made
 * from their number, which ties building, filling and reading together. The constructor builds the
 * controls, then fills them from the node, its analysis data and its problem. OK and Show read
 * them back into the same node; Show then lists the relaxed passes. An exception in either closes
 * the dialog and is rethrown once its event loop has ended.
 */
#include "gui/heuristics_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "board/chessboard.h"
#include "board/heuristics_key.h"
#include "board/move_text.h"
#include "gui/dialog_fields.h"
#include "gui/heuristics_dialog_read.h"
#include "gui/main_window.h"
#include "gui/sort_indications_dialog.h"
#include "gui/startup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/setup/heuristic_relaxation.h"
#include "heuristics/setup/sea_snake_detection.h"
#include "platform/clock.h"
#include "problems/chess_problem.h"
#include "problems/heuristic_names.h"
#include "shell/language_texts.h"
#include "solve/white_move_analysis.h"
#include "threads/thread_analysis_data.h"

namespace {

// The controls in tab order, placed in dialog units of the 8-point dialog font.
enum class K : uint8_t { Check, Radio, Edit, FixedEdit, Static, Group, Button, DefaultButton };
// One row of the dialog. The id gives the widget's object name, by which the fill and the tool
// tips find it; x and y are the top left corner, counted from the dialog's own corner even for a
// control inside a group frame.
struct TControl {
    int id;
    K kind;
    const char* label;
    int x, y, width, height;
};
// The radio groups, the FindForcedMate types, the tool tips and FillHeuristicsDialog name the same
// ids as these rows, so an id changed here has to change there too.
const TControl kControls[] = {
    {1010, K::Check, "Don't let bl.king move (unless immed.mate)", 10, 10, 150, 12},
    {1015, K::Check, "allow exc", 162, 10, 40, 12},
    {1020, K::Check, "Don't let black king out of band", 10, 23, 110, 12},
    {1025, K::Check, "incl.b2/b7/g2/g7", 123, 23, 69, 12},
    {1032, K::Static, "Don't let bl.king", 10, 38, 52, 19},
    {1030, K::Check, "out of (sub)band", 62, 36, 68, 12},
    {1031, K::Check, "move unless on band", 130, 36, 80, 12},
    {1041, K::Check, "Keep king near corner, max.", 10, 49, 100, 12},
    {1042, K::Edit, "", 110, 49, 10, 12},
    {1043, K::Radio, "squares", 122, 49, 37, 12},
    {1044, K::Radio, "moves away", 159, 49, 50, 12},
    {1040, K::Check, "Assert black king surrounded", 10, 62, 170, 12},
    {1400, K::Group, "Dynamically relax band heuristics", 211, 10, 202, 102},
    {1407, K::Check, "on advanced pawn", 216, 25, 170, 12},
    {1410, K::Static, "on figure(s) captured", 216, 40, 105, 19},
    {1420, K::Edit, "", 313, 39, 20, 12},
    {1415, K::Static, "(0 = off)", 335, 40, 25, 19},
    {1430, K::Static, "defer check", 216, 55, 100, 19},
    {1440, K::Edit, "", 313, 54, 20, 12},
    {1435, K::Static, "moves", 335, 55, 25, 19},
    {1445, K::Check, "applicable for band&&subband version ONLY", 216, 68, 164, 12},
    {1450, K::Check, "skip defer check if balance change impossible", 216, 81, 164, 12},
    {1452, K::Check, "let program automatically dyn.relax heuristics", 216, 97, 165, 12},
    {1211, K::Check, "Sweeping white rook", 10, 78, 190, 12},
    {1060, K::Check, "Don't recede black king", 10, 91, 90, 12},
    {1050, K::Check, "Are kings near?", 105, 91, 90, 12},
    {1070, K::Check, "Save queen/rook", 10, 104, 180, 12},
    {1080, K::Check, "Don't lose any figures", 10, 117, 180, 12},
    {1082, K::Check, "including pawns", 190, 117, 70, 12},
    {1084, K::Check, "including promotable pawns", 260, 117, 120, 12},
    {1090, K::Check, "Don't leave main diagonal (wh.bishop)", 10, 130, 175, 12},
    {1092, K::Static, "Black piece not let leave main diagonal: ", 190, 131, 130, 12},
    {1091, K::Edit, "", 325, 129, 14, 12},
    {1100, K::Check, "Don't let promoted", 10, 150, 70, 12},
    {1102, K::Radio, "queen", 80, 150, 32, 12},
    {1104, K::Radio, "any figure move", 113, 150, 65, 12},
    {1106, K::Check, "strict (less exceptions)", 190, 150, 100, 12},
    {1110, K::Check, "Don't let black queen check twice", 10, 163, 180, 12},
    {1120, K::Check, "Don't let unblock figure", 10, 176, 180, 12},
    {1131, K::Edit, "", 190, 174, 14, 12},
    {1132, K::Edit, "", 208, 174, 14, 12},
    {1133, K::Edit, "", 226, 174, 14, 12},
    {1134, K::Edit, "", 244, 174, 14, 12},
    {1135, K::Edit, "", 262, 174, 14, 12},
    {1136, K::Edit, "", 280, 174, 14, 12},
    {1137, K::Edit, "", 298, 174, 14, 12},
    {1138, K::Edit, "", 316, 174, 14, 12},
    {1139, K::Check, "let program apply this heuristics dynamically", 190, 187, 167, 12},
    {1178, K::Check, "Try reduce pos.to global reg. (endgame tablebase)", 10, 195, 180, 12},
    {1180, K::Check, "Check position on 3 moves to mate", 10, 208, 190, 12},
    {1170, K::Check, "Single queen mate", 10, 221, 80, 12},
    {1172, K::Static, "", 190, 221, 50, 12},
    {1174, K::Check, "Skip worst wh.moves", 105, 221, 180, 12},
    {1175, K::Static, "", 190, 221, 50, 12},
    {1210, K::Check, "One color play possible", 10, 234, 95, 12},
    {1190, K::Check, "Key white figure", 10, 248, 180, 12},
    {1200, K::Edit, "", 190, 248, 20, 12},
    {1300, K::Check, "Key line (vertical)", 10, 261, 180, 12},
    {1310, K::Edit, "", 190, 261, 20, 12},
    {1320, K::Check, "Key diagonal", 10, 274, 180, 12},
    {1330, K::Edit, "", 190, 274, 20, 12},
    {1340, K::Edit, "", 215, 274, 20, 12},
    {1370, K::Check, "Zugzwang position to return to", 10, 287, 180, 12},
    {1372, K::Static, "after", 190, 289, 30, 12},
    {1371, K::Edit, "", 220, 288, 50, 12},
    {1350, K::Check, "Capture black knight", 10, 300, 180, 12},
    {1360, K::Check, "Sea snake", 10, 313, 180, 12},
    {1364, K::Static, "approach", 190, 315, 30, 12},
    {1362, K::FixedEdit, "", 225, 313, 15, 12},
    {1368, K::Static, "turn back", 245, 315, 30, 12},
    {1366, K::FixedEdit, "", 277, 313, 15, 12},
    {1373, K::Static, "pendulum", 190, 330, 34, 12},
    {1375, K::FixedEdit, "", 225, 328, 15, 12},
    {1374, K::Static, "-", 241, 330, 8, 12},
    {1376, K::FixedEdit, "", 245, 328, 15, 12},
    {1369, K::Static, "only after", 297, 330, 35, 12},
    {1377, K::Edit, "", 332, 328, 35, 12},
    {1613, K::Group, "", 3, 346, 421, 61},
    {1600, K::Check, "First run FindForcedMate", 10, 350, 90, 12},
    {1621, K::Radio, "No", 189, 376, 22, 12},
    {1620, K::Radio, "Yes", 211, 376, 25, 12},
    {1622, K::Radio, "Partially", 237, 376, 38, 12},
    {1623, K::Radio, "Partially + initial pass with band heur.", 276, 377, 130, 10},
    {1619, K::Static, "FFM with other heuristics", 21, 376, 100, 12},
    {1601, K::Radio, "check+excps", 190, 350, 55, 12},
    {1602, K::Radio, "threat #1", 245, 350, 39, 12},
    {1603, K::Radio, "#1+", 285, 350, 26, 12},
    {1604, K::Radio, "#2", 311, 350, 19, 12},
    {1605, K::Radio, "#2+", 332, 350, 25, 12},
    {1611, K::Radio, "#3", 357, 350, 19, 12},
    {1612, K::Radio, "#4", 379, 350, 19, 12},
    {1614, K::Radio, "#5", 401, 350, 19, 12},
    {1606, K::Check, "add captures of fig.in bl.king neighborh.in FFM #2/#2+...", 190, 362, 190, 12},
    {1630, K::Static, "Let relax FFM", 21, 392, 80, 12},
    {1631, K::Edit, "", 190, 390, 15, 12},
    {1632, K::Static, "time(s)", 210, 392, 100, 12},
    {1608, K::Check, "Let relax heuristics", 430, 15, 70, 12},
    {1256, K::Button, "Show", 510, 16, 22, 10},
    {1610, K::Check, "Let program run pass 2 (without heuristics)", 430, 27, 151, 12},
    {1609, K::Check, "Enable heur.fallback", 430, 39, 75, 12},
    {1255, K::Button, "Sort indications...", 430, 55, 80, 14},
    {1, K::DefaultButton, "&OK", 430, 75, 30, 14},
    {2, K::Button, "&Cancel", 430, 95, 50, 14},
};
// The count is fixed so that a row lost or doubled in editing fails to build; adding a control
// means changing the number too.
static_assert(std::size(kControls) == 103);

// Dialog units to pixels: a quarter of the dialog font's average character width across, an
// eighth of its height down.
constexpr int kDialogWidth = 580;
constexpr int kDialogHeight = 420;
// The most the controls are widened for a wide font: the dialog stays on a 1280-pixel screen.
constexpr double kMostWidening = 1.25;
// Turns dialog units into pixels for one font. Both conversions round to the nearest pixel by
// adding half the divisor first, and expect units of zero or more.
struct TDialogUnits {
    int averageWidth;
    int height;
    // With an average width of 6, 13 units give (78 + 2) / 4 = 20 pixels, 19.5 rounded up.
    int Across(int units) const { return (units * averageWidth + 2) / 4; }
    int Down(int units) const { return (units * height + 4) / 8; }
};
TDialogUnits UnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The string has 52 letters, so letters / 26 is twice the average width; adding 1 and halving
    // rounds it. A total of 338 pixels gives 13, then 14 / 2 = 7, where the exact average is 6.5.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

// The radio groups: a click checks the button and clears the others of its group.
const int kRadioGroups[][8] = {
    {1043, 1044},
    {1102, 1104},
    {1621, 1620, 1622, 1623},
    {1601, 1602, 1603, 1604, 1605, 1611, 1612, 1614},
};

// The FindForcedMate type each type radio button stands for.
struct TTypeRadio {
    int id;
    uint8_t type;
};
// The ids jump from 1605 to 1611 between types 6 and 7, so the type cannot be computed from the
// id. A type outside 2 to 9 has no button and leaves the whole group blank.
constexpr TTypeRadio kFfmTypeRadios[] = {{1601, 2}, {1602, 3}, {1603, 4}, {1604, 5}, {1605, 6}, {1611, 7}, {1612, 8},
    {1614, 9}};

constexpr const char* kKeyLineTip =
    "This is a 'legacy'/obsolete heuristics, not used currently. For example it helped to find out that in composition "
    "133 from file sample_problems.cp #17 mate is refuted with 2...Rh5! ";
struct TToolTip {
    int id;
    const char* text;
};
// The order of the rows does not matter, since each control is looked up by id. A control without
// a row here gets no tool tip from this table.
const TToolTip kToolTips[] = {
    {1010,
        "In a pass with this heuristics on checkmate is considered doubtful after any move by black king (when there "
        "is no immediate mate after such move)"},
    {1015,
        "When this option is on, black king is supposed to be forced to move back immediately after any its move "
        "(there is an exception for moves by ultimately blocked black pawns); otherwise checkmate is considered "
        "doubtful.\nExamples of such problems can be found in file sample_problems.cp, e.g. 9233, 2578, 10773"},
    {1020,
        "When this option is on, black king is supposed to stay on the edge line of the chessboard); otherwise "
        "checkmate is considered doubtful (unless immediate mate)"},
    {1030,
        "When this option is on, black king is supposed to stay on the edge line of the chessboard or its adjacent "
        "line); otherwise checkmate is considered doubtful (unless immediate mate)"},
    {1031,
        "When this option is on, black king is supposed to stay on the line adjacent to the chessboard edge line or "
        "move to the chessboard edge line only; otherwise checkmate is considered doubtful (unless immediate mate)"},
    {1041,
        "When this option is on, black king is supposed to stay near the corner of the chessboard; otherwise checkmate "
        "is considered doubtful (unless immediate mate).\n\nThis heuristics requires additionally:\n1) to enter the "
        "maximum allowed distance\n2) mark the radio button to specify, if distance is in squares (e.g. c2 is 3 is "
        "squares from the corner) or moves (c2 is 2 moves by King from the corner)"},
    {1040,
        "In a pass with this heuristics on checkmate is considered doubtful when there are more than three unattacked "
        "fields around black king (there is quite a large set of quite precisely tailored exceptions)"},
    {1211,
        "This heuristics is for zugzwang position type in which white rook operates (usually) on line 1 and it forces "
        "black pawns to advance and be captured (see e.g. problems 579 and 417 in file sample_problems.cp)"},
    {1050,
        "This heuristics assumes that white king has to be adjacent to black king in the final mating position. Thus, "
        "mate is considered doubtful as soon as this is impossible (white king is too far from black king to approach "
        "it on time). This heuristics is usually suitable for miniatures only, like positions 26, 28, 114 in file "
        "sample_problems.cp"},
    {1060,
        "This heuristics assumes that white king should not step back from black king. Otherwise mate is considered "
        "doubtful. This heuristics is usually suitable for miniatures only, like position 1700 in file "
        "sample_problems.cp"},
    {1070,
        "With this heuristics on checkmate is considered doubtful as soon as the last white major piece is captured. "
        "There is a set of exceptions, for example an incoming promotion like in position 454 in file "
        "sample_problems.cp"},
    {1080,
        "When this heuristics is on, checkmate is considered doubtful as soon as any of white figures is captured "
        "(there is a set of exceptions, like immediate mate etc.)\nOptionally, also capture of white pawns or white "
        "pawns that are near promotion triggers mate doubtful.\nThis heuristics makes a big difference for example "
        "when solving problem 208 from file sample_problems.cp"},
    {1090,
        "White bishop that occupies main diagonal cannot leave it - otherwise checkmate is considered doubtful. This "
        "heuristic is useful only in very specific positions like 28 and 4656 from file sample_problems.cp. Another "
        "use was for problem 133 - and this composition proved to be cooked"},
    {1100,
        "When this heuristics is on, checkmate is considered doubtful as soon as a black promoted figure/queen can "
        "move (without en prise, immediate mate etc.)"},
    {1110,
        "When this heuristics is on, checkmate is considered doubtful as soon as a black queen checks white king for "
        "the second time (without en prise, immediate mate etc.)"},
    {1120,
        "When this heuristics is on, black figure or a set of them is not supposed to move from its initial position "
        "more than 1 field (without en prise, immediate mate etc.)\n\nIt is worth to distinguish two logically "
        "different cases:\na) a figure that is really blocked and we don't want to let it go free, see e.g. position "
        "138, 206, 207, 212, 294 in file sample_problems.cp\nb) a figure that is not blocked but it is not supposed to "
        "be let move, see e.g. position 296 from file sample_problems.cp\nSometimes there is a mix of such figures, "
        "like in case of positon 269"},
    {1139,
        "This option lets set SH_DONTLETFIGUREUNBLOCK dynamically, that is during analysis. Sometimes the initial "
        "position is not the most suitable for setting this heurisitics (or at least for some of the black "
        "pieces).\nThis is option is on by default. When this option is off, analysis is slightly simplified (but is "
        "not necesserily the most efficient one), so that the program stability may be increased.\n\nAn example of a "
        "composition that can be solved efficiently after this heuristics is applied dynamically is position 193 from "
        "file sample_problems.cp: after first 5 moves, when black king occupies b2, all the major black pieces can be "
        "considered blocked.\nAlso in case of problem 369, this heuristics is applied after first 3 moves: when black "
        "king occupies b7 and blocks its figures."},
    {1178,
        "This heuristics involves analysis of a simplified/reduced position - without some white pieces. Checkmate is "
        "assumed doubtful, if even without these pieces mate is impossible (using lookup to Nalimov endgame "
        "tablebases). This heuristics is useful only for miniatures without stalemate motive and only if endgame "
        "tablebases are available/downloaded (in a default installation package only 3-piece endgames are included: "
        "KkQ, KkR etc.)"},
    {1180,
        "This heuristics works only on all subpositions with final #3 and checks if checkmate #3 looks possible. This "
        "heuristics can be selective (enhance speed) only for specific type of positions but usually should make no "
        "harm, so it is set on by default for majority of problems."},
    {1170,
        "This heuristics is for a specific position type in which all pieces - except for white queen and black king - "
        "are engaged in defending roles and, thus, are immovable. Checkmate can be made at a specific field(s) that "
        "may be called cul-de-sacs in a virtual chessboard (carved by immovable pieces).\n\nExamples of such "
        "compositions can be found in file sample_problems.cp: position 378, 486, 491, 581, 294, 453, 1116, 1147, 1157 "
        "etc.\n\nIt is worth noting that this position type is suitable for custom precalculated endgame tablebases "
        "(some of them are included in the installation package). The process of generation of this data can be a "
        "little tricky in positions with movable black pawns (in such case data file with this pawn on the "
        "final/blocked position must be generated first)"},
    {1174,
        "This is an experimental heuristics (actually never set/detected automatically by the engine). Its purpose is "
        "to skip analysis of white moves that are considered the worst ones in order to speed up analysis."},
    {1210,
        "This is a 'legacy' heuristics dedicated to specific positions with opposite-colored bishops: it allows to "
        "simplify analysis by assuming that: 1) white pieces move only on the fields that are unreachable for black "
        "bishops 2) moves by black bishop are skipped (thus, black 'no move' is allowed).\n\nOne of the modes of this "
        "heuristics is still useful when solving p.656 from file sample_problems.cp"},
    {1190,
        "This heuristics is useful when there is a safely located white figure that pins an important black figure "
        "(and black king is immovable, so the position is stable as far as the pinning is concerned). The main "
        "advantage of this heuristics is that moves by the key white figure (and non-safe captures of the pinned "
        "figure in particular) are usually not considered/not analyzed when this heuristics is on.\n\nThere are quite "
        "many positions that qualify to this heuristics. You can find them in file sample_problems.cp: for example "
        "position 655, 1895, 2976, 3072, 3117 or 3414 (you can also use search by heuristics, although it is slightly "
        "time-consuming)"},
    {1300, kKeyLineTip},
    {1320, kKeyLineTip},
    {1370,
        "This heuristics is for detection a specific type of zugwang positions. In particular it is very useful in "
        "case of a composion like problem 344 from file sample_problems.cp "},
    {1350,
        "This heuristics should be set in positions when the prerequisite for checkmate is capturing a black "
        "knight.\nCurrently it can be considered a legacy/obsolete heuristics.\nOriginally it was designed to let "
        "improve solving for example the following compositions from sample_problems.cp: 590, 1894"},
    {1360,
        "This heuristics is for a specific dual zugzwang position type (both white and black are in zugzwang) in which "
        "black have a \"pendulum\" piece (a piece that have only two available fields). Usually white king has to walk "
        "in order to perform a tempo-loss manoeuvre on a triangle consisting of three adjacent available "
        "fields.\n\nThis is a relatively complex heuristics; for example white king's turn-back fields may dynamically "
        "change dependent on position of black pawns.\nAs a result of this complexity, this heuristics will probably "
        "not work as expected, if set manually (only if detected by the engine, all the internal structures are sure "
        "to be filled properly to make it work)\n\nExamples of such positions can be found in file sample_problems.cp: "
        "positions 371, 1737, 1995, 1996/9, 2524, 2563, 2564, 2565, 2728, 2783, 2893, 2894, 2895, 2905, 2933, 2941, "
        "2943, 3066, 3117, 3735, 3749, 3750, 3752, 4175, 4895, 4896 etc. Search by tag 'wąż morski' (Polish for 'sea "
        "snake') may be used (or even search by heuristics, although the latter is more time-consuming)."},
    {1600,
        "This heuristics lets considerably speed up analysis by reducing number of moves by white: only moves that "
        "check and/or cause a mate threat are considered. There is a set of predefined/built-in exceptions. This "
        "heuristics is very useful for a very broad range of moremovers."},
    {1622,
        "This is a 'pragmatic' approach that proved to be useful (default setting in case of majority of compositions "
        "that qualify to FindForcedMate heuristics). 'Partially with other heuristics' means that these additional "
        "heuristics will be considered only near the end of the analysis (when making first moves of the analysis, "
        "only FindForcedMate heuristics will be applied)"},
    {1623,
        "This options lets use a pragmatic mixture of FindForcedMate passes: first FFM run with a selected set of "
        "heuristics is performed, then it is relaxed into a standard run 'partially with other heuristics' (see "
        "tooltip for this option for details)"},
    {1631,
        "Use this field to instruct the engine how many FindForcedMate runs are needed. For example if #1 is selected "
        "and this field specifies to perform 2 relaxations, also passes FFM#1+ and FFM#2 will be run. After last FFM "
        "run, this heuristics will be taken off."},
    {1608,
        "Heuristics dialog window displays set of heuristics used in Pass 1. However these set of heuristics may prove "
        "to be too restrictive/selective and some solution(s) may be missed in this run. This is why, when this option "
        "is on (recommended), program tries to relax set of heuristics as soon as this pass is complete. Subsequent "
        "passes with heuristics are called 1, 1b, 1c, 1d etc. There is a small button 'Show' just on the right of this "
        "check box: you can use it in order to display the whole path of heuristics relaxation. Heuristics relaxation "
        "is currently a fully automated process and there is no possibility to change its order."},
    {1610,
        "While passes with heuristics are numbered 1, 1b, 1c and so on, pass 2 is a pass without heuristics (so it is "
        "expected to run very slow, but it will find all the solutions that might be missed in runs with "
        "heuristics)\n\nNote that there is an important exception: there is also an implicit heuristics called 'Quick "
        "mode' (set in Options dialog) and if quick mode is on, this implicit heuristics is used also in Pass "
        "2.\nThus, in order to perform a run that is really without any heuristics, Safe mode should be used (Quick "
        "mode should be off)."},
    {1609,
        "This option enables dynamic heuristics fallback. Heuristics fallback is an operation opposite to heuristics "
        "relaxation: after a few/several moves the position type may change so significantly that it may be reasonable "
        "to use stricter heuristics in the remaining variant in order to obtain solution in an efficient way "
        "(fast).\n\nAn example is position 4472 from file sample_problems.cp: after first five moves position type "
        "changes: white king occupies a good position blocking black pawn near promotion, while black king is forced "
        "to edge of the chessboard. Now more strict heuristics not to let black king move can be applied (any move by "
        "black king without immediate mate will now mean 'mate doubtful')"},
    {1255,
        "Sort indications sometimes help to speed up solving. They let to improve sorting moves by white only. For "
        "example in regression tests the following problems use sort indications (see file sample_problems.cp):\n1920: "
        "1.Kd4-e5; 2.Nf6-g8; 3.Ng8-h6; 4.Nh6-f5; 5.Nf5-e3; 6.Ne3:f1\n3402: 5.Bc5-b4\n7374: 1.Bh4-f2\n\nNote that there "
        "is a simpler alternative to use the option 'Use main variant as sort indications'."},
    {1407,
        "Dynamic heuristics relaxation is a relaxation during the analysis (removal or using a less strict one) after "
        "some event in the position occurs.\n\nIn this case the dynamic heuristics relaxation (removal of having to "
        "keep the black king near the border of the chessboard) can take place as soon as white have an advanced pawn "
        "near promotion.\n\nThere is also another option to dynamically relax heuristics as soon as some black figures "
        "are captured (a number of black figures has to be specified).\n\nThere is also a possibility to defer check - "
        "which means that when the heuristics is violated (e.g. black king is able to leave the border of the "
        "chessboard), it is not immediately triggered (checkmate isn't immediately considered doubtful) but the "
        "evaluation is postponed in order to make sure if white are able to meet the target (have promotable black "
        "pawn or capture black figure(s)) that would let dynamically relax heuristics (let avoid considering checkmate "
        "doubtful). Example of such composition is problem 475 from file sample_problems.cp. In this position white "
        "queen sometimes lets black king move to c2 (while black rook on c1), but in such case there is Qe2+ and black "
        "king has to return or black rook is lost (because after Kc3 there is Qb2+)"},
    {1452,
        "Dynamic heuristics relaxation is a relaxation during the analysis (removal or using a less strict one) after "
        "some event in the position occurs.\n\nThe engine should also by able to perform such dynamic relaxation "
        "automatically in specific positions it finds suitable, so this option should be on. It can be off only if, "
        "for some reason, in need to increase stability."},
    {1445,
        "If this checkbox is selected, then the dynamic relaxation will apply only to 'Don't black king out of "
        "(sub)band' (and will NOT apply to 'Don't let king out of band' version of heuristics)"},
};
static_assert(std::size(kToolTips) == 39);

// Shown instead of a pass list when the node has no heuristic bit set.
constexpr const char* kNoHeuristicsText = "No heuristics selected.";
// Explains the asterisk behind a pass letter; it is added once at the end, however many passes
// carry one.
constexpr const char* kTimeDependentNote =
    "\n\n* time-dependent relaxation (non-deterministic) - possible, but actually occurs only if all previous passes "
    "are completed in a short time";
// Sea-snake sets of this many moves or more are not listed one by one.
constexpr size_t kListedSeaSnakeMoves = 64;

// The width a control's text needs: a check box's or radio button's indicator, the spacing
// and the text; a button's text inside its margins; a label's widest line. 0 without text.
int NeededWidth(const QWidget* widget)
{
    const QStyle* style = widget->style();
    const QFontMetrics metrics(widget->font());
    // A push button is an abstract button as well, so it has to be tested before the general case
    // below.
    if (const auto* push = qobject_cast<const QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(push);
        // The button margin stands for both sides together, while the frame width counts one side
        // and is doubled.
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, push) +
            2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, push);
        // The & of a mnemonic is not drawn, so it must not count: "&Cancel" is measured as
        // "Cancel".
        return metrics.horizontalAdvance(QString(push->text()).remove('&')) + margin;
    }
    // Qt's size hint already holds the indicator and its spacing, so neither is added here.
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text().isEmpty() ? 0 : button->sizeHint().width();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text().isEmpty() ? 0 : metrics.horizontalAdvance(label->text());
    // Line edits and group frames end here, so they have no say in how far the dialog is widened.
    return 0;
}

// Builds the controls at their places in dialog units, widened evenly where the font's texts
// need more room than the units give (a wider font than the dialog was drawn for): the answer
// is that factor, by which the dialog's width grows too.
double BuildControls(QDialog* dialog, const TDialogUnits& units)
{
    // Keeps each widget with its table row between the two passes: the first finds the widening
    // over all rows, and only then can the second place any of them.
    struct TBuilt {
        const TControl* control;
        QWidget* widget;
    };
    std::vector<TBuilt> built;
    QButtonGroup* groups[std::size(kRadioGroups)];
    for (size_t g = 0; g < std::size(kRadioGroups); ++g) {
        // Not exclusive, so that the fill may show any combination; clicks keep one checked.
        groups[g] = new QButtonGroup(dialog);
        groups[g]->setExclusive(false);
        // Qt sends buttonClicked for the user's clicks and not for setChecked, so the fill does
        // not come through here. In a group that is not exclusive, a click on a checked button
        // switches it off; the loop switches it on again and clears the rest.
        QObject::connect(groups[g], &QButtonGroup::buttonClicked, dialog,
            [group = groups[g]](QAbstractButton* clicked) {
                for (QAbstractButton* button : group->buttons())
                    button->setChecked(button == clicked);
            });
    }
    // The group whose row names the id, or null. Rows shorter than eight are padded with zeros,
    // which match nothing because no control has the id 0.
    const auto groupOf = [&groups](int id) -> QButtonGroup* {
        for (size_t g = 0; g < std::size(kRadioGroups); ++g)
            for (const int member : kRadioGroups[g])
                if (member == id)
                    return groups[g];
        return nullptr;
    };
    for (const TControl& c : kControls) {
        QWidget* widget = nullptr;
        switch (c.kind) {
        case K::Check: widget = new QCheckBox(c.label, dialog); break;
        case K::Radio: {
            auto* radio = new QRadioButton(c.label, dialog);
            // Qt makes radio buttons of one parent exclude each other by default; all of these
            // share the dialog as parent, so the button groups decide instead.
            radio->setAutoExclusive(false);
            // Takes the radio buttons out of the Tab order; a mouse click still gives them the
            // focus.
            radio->setFocusPolicy(Qt::ClickFocus);
            if (QButtonGroup* group = groupOf(c.id))
                group->addButton(radio, c.id);
            widget = radio;
            break;
        }
        case K::Edit:
        case K::FixedEdit: widget = new QLineEdit(dialog); break;
        case K::Static: widget = new QLabel(c.label, dialog); break;
        case K::Group: widget = new QGroupBox(c.label, dialog); break;
        case K::Button:
        case K::DefaultButton: {
            auto* button = new QPushButton(c.label, dialog);
            // Qt gives push buttons in a dialog autoDefault, with which Enter would press
            // whichever of them has the focus. With it switched off, Enter goes to the default
            // button, OK.
            button->setAutoDefault(false);
            button->setDefault(c.kind == K::DefaultButton);
            widget = button;
            break;
        }
        }
        // After this function returns, the lookups by findChild depend on this name, so two rows
        // must not share an id.
        widget->setObjectName(ControlName(c.id));
        // The controls in a frame are its siblings, not its children, so the frame is put at the
        // bottom of the stack, where it neither covers them nor takes their clicks.
        if (c.kind == K::Group)
            widget->lower();
        built.push_back({&c, widget});
    }
    // A control reaching past the frame (1610 by one unit) is cut at its edge, as the frame cuts it.
    const auto rightOf = [](const TControl& c) { return std::min(c.x + c.width, kDialogWidth); };
    double widen = 1.0;
    // The control with the tightest room sets one factor for the whole dialog. A text of 120
    // pixels in a room of 100 asks for 1.2; texts that fit leave the factor at 1.0, so it never
    // shrinks anything. A room of 0 is left out, as it would divide by zero.
    for (const TBuilt& b : built) {
        const int room = units.Across(rightOf(*b.control)) - units.Across(b.control->x);
        if (const int needed = NeededWidth(b.widget); needed > room && room > 0)
            widen = std::max(widen, static_cast<double>(needed) / room);
    }
    // The limit on the dialog's width comes first: at the cap, the longest text may still not fit
    // its room.
    widen = std::min(widen, kMostWidening);
    // Rounds up after widening. An edge shared by two controls goes through the same sum for both
    // and so falls on one pixel.
    const auto across = [&](int x) { return static_cast<int>(std::ceil(units.Across(x) * widen)); };
    // QRect's two-point form takes the last pixel inside, hence the - 1 below. With an average
    // width of 6 and no widening, 1601 ends at unit 245, pixel 368, so its last pixel is 367 and
    // 1602 starts on 368.
    for (const TBuilt& b : built) {
        const TControl& c = *b.control;
        // Edges are converted, not sizes, so that controls that touch in dialog units still touch.
        QRect place(QPoint(across(c.x), units.Down(c.y)),
            QPoint(across(rightOf(c)) - 1, units.Down(c.y + c.height) - 1));
        // A label shows its text at the top left, as the dialog's static texts do; its box is only
        // as large as the text, so that it reaches over no neighbour.
        if (auto* label = qobject_cast<QLabel*>(b.widget)) {
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // A label without text, such as 1172, keeps the full box of its row, because its text
            // comes later with the fill.
            if (!label->text().isEmpty()) {
                const QFontMetrics metrics(label->font());
                place.setWidth(std::min(place.width(), NeededWidth(label) + 1));
                place.setHeight(std::min(place.height(), metrics.height()));
            }
        }
        b.widget->setGeometry(place);
    }
    for (const TToolTip& tip : kToolTips)
        if (QWidget* control = dialog->findChild<QWidget*>(ControlName(tip.id)))
            SetDialogToolTip(control, tip.text);
    return widen;
}

// Writes to a line edit or, failing that, to a label with this id. An id of another kind or an
// unknown id changes nothing and gives no sign of it.
void SetText(QWidget* dialog, int id, const std::string& text)
{
    if (auto* edit = dialog->findChild<QLineEdit*>(ControlName(id)))
        edit->setText(QString::fromStdString(text));
    else if (auto* label = dialog->findChild<QLabel*>(ControlName(id)))
        label->setText(QString::fromStdString(text));
}

// Moves as the long notation on `node`, one blank between them.
template <typename Moves>
std::string MoveListText(const TChessboard& node, const Moves& moves)
{
    // The moves are read against `node`: the piece comes from the origin square and a non-empty
    // target square makes it a capture, so they must all start from this position and not follow
    // one another.
    std::string text;
    for (const TMove& move : moves) {
        if (!text.empty())
            text += ' ';
        text += FormatMove(move, node.squares[move.from], node.squares[move.to] != 0);
    }
    return text;
}

// The sea-snake fields: approach, turn back, pendulum 1 and pendulum 2.
void ShowSeaSnakeSquares(QWidget* dialog, const TThreadAnalysisData& data)
{
    // The stored order differs from the dialog's: entry 2 is the approach square, entry 3 the
    // turn-back square, and the pendulum's pair is shown with entry 1 before entry 0.
    SetText(dialog, 1362, SquareToText(data.m_aucSeaSnakeSquares[2]));
    SetText(dialog, 1366, SquareToText(data.m_aucSeaSnakeSquares[3]));
    SetText(dialog, 1375, SquareToText(data.m_aucSeaSnakeSquares[1]));
    SetText(dialog, 1376, SquareToText(data.m_aucSeaSnakeSquares[0]));
}

// Shows the sea snake in one of three states: already set on the node, detected now for some first
// moves, or absent. Detection runs when the bit is not set, and its result comes back through the
// problem's m_setSeaSnakeMoves. This function leaves SH_SEASNAKE itself alone even when it checks
// the box for a detected one.
void FillSeaSnake(QWidget* dialog, TChessboard& node, uint8_t moveCount, const TMove* moves, TSeaSnakeDetector detect)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const bool set = (node.heuristics & SH_SEASNAKE) != 0;
    SetDlgCheck(dialog, 1360, set);
    if (set) {
        ShowSeaSnakeSquares(dialog, data);
        return;
    }
    FindSeaSnakeMoves(node, moveCount, moves, detect);
    const TMoveSet& found = node.problem->m_setSeaSnakeMoves;
    if (found.empty())
        return;
    // The sea snake then applies after these first moves only.
    SetText(dialog, 1377, MoveListText(node, found));
    SetDlgCheck(dialog, 1360, true);
    ShowSeaSnakeSquares(dialog, data);
    // Approach and turn back are locked in this state; the two pendulum fields and the move list
    // stay open to editing.
    for (const int id : {1362, 1366})
        if (QWidget* field = dialog->findChild<QWidget*>(ControlName(id)))
            field->setEnabled(false);
    // FindForcedMate is taken off when the sea snake was just detected. The heuristics key is
    // computed from the node, so it has to be renewed when the bits change, or it would still
    // describe the old set. Merely opening the dialog can therefore change the node.
    if (node.heuristics & SH_FINDFORCEDMATE) {
        node.heuristics &= ~SH_FINDFORCEDMATE;
        node.heuristicsKey = ComputeHeuristicsKey(node);
    }
}

}  // namespace

// Writes the node's state into the controls. Some boxes follow a heuristic bit alone, some a bit
// together with a setting, and others a setting that is shown even while its heuristic is off. It
// uses node.analysisData and node.problem directly, so both must be set.
void FillHeuristicsDialog(QWidget* dialog, TChessboard& node, uint8_t moveCount, const TMove* moves,
    TSeaSnakeDetector detect)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const TChessProblem& problem = *node.problem;
    // A copy of the bits as they were on entry. The lines before FillSeaSnake use it;
    // FindForcedMate is read from the node afterwards, because this copy would still show a bit
    // that has been removed.
    const uint32_t set = node.heuristics;
    const auto has = [set](uint32_t bit) { return (set & bit) != 0; };
    const auto check = [dialog](int id, bool state) { SetDlgCheck(dialog, id, state); };
    const auto number = [](int value) { return std::to_string(value); };

    // The king band.
    const bool band = has(SH_DONTLETKINGOUTOFBAND), subband = has(SH_DONTLETKINGOUTOFBAND_TWO);
    // One bit covers both king rules: with m_bKingBandStrict it checks 1010, without it 1020, so
    // the two are not checked together. 1015 needs the strict form as well.
    check(1010, band && data.m_bKingBandStrict);
    check(1015, band && data.m_bKingBandStrict && data.m_bKingBandExceptions);
    check(1020, band && !data.m_bKingBandStrict);
    check(1025, data.m_bBandInclCorner);
    // The sub-band bit is split the same way by m_bKingBandUnlessOnBand, into 1031 with it and
    // 1030 without.
    check(1030, subband && !data.m_bKingBandUnlessOnBand);
    check(1031, subband && data.m_bKingBandUnlessOnBand);
    check(1041, has(SH_KEEPKINGNEARCORNER));
    // The sign carries the unit: a negative value counts king moves, zero or more counts squares.
    // So -2 shows 2 with "moves away" checked, and 3 shows 3 with "squares" checked.
    SetText(dialog, 1042, number(std::abs(data.m_cKingNearCorner)));
    check(1043, data.m_cKingNearCorner >= 0);
    check(1044, data.m_cKingNearCorner < 0);
    check(1040, has(SH_ASSERTBLACKKINGSURROUNDED));
    // The band's dynamic relaxation.
    check(1407, data.m_bBandRelaxOnPawn);
    // These settings are shown as stored, whether or not a band heuristic is set, so they stay
    // visible while the band is off.
    SetText(dialog, 1420, number(data.m_ucBandRelaxCaptures));
    SetText(dialog, 1440, number(data.m_usDeferCheckMoves));
    check(1445, data.m_bBandSubbandOnly);
    check(1450, data.m_bSkipDeferCheck);
    check(1452, data.m_bAutoRelax);
    // The heuristics of the left column.
    check(1211, has(SH_SWEEPINGWHITEROOK));
    check(1060, has(SH_DONTRECEDEBLACKKING));
    check(1050, has(SH_AREKINGSNEAR));
    check(1070, has(SH_SAVEQUEENROOK));
    check(1080, has(SH_DONTLOSEANYFIGURES));
    // The mode is shown only while the heuristic is set: 0 checks neither box, 1 checks the pawns,
    // and 2 or more checks the promotable pawns.
    check(1082, has(SH_DONTLOSEANYFIGURES) && data.m_ucLoseNoFiguresMode == 1);
    check(1084, has(SH_DONTLOSEANYFIGURES) && data.m_ucLoseNoFiguresMode >= 2);
    check(1090, has(SH_DONTLEAVEMAINDIAGONAL));
    SetText(dialog, 1091, SquareToText(data.m_ucDiagonalPieceSquare));
    // One check box stands for two bits, and the radio buttons tell which. With both bits set,
    // both radio buttons are checked, which the groups allow because they are not exclusive.
    check(1100, has(SH_DONTLETPROMOTEDQUEENMOVE) || has(SH_DONTLETPROMOTEDFIGUREMOVE));
    check(1102, has(SH_DONTLETPROMOTEDQUEENMOVE));
    check(1104, has(SH_DONTLETPROMOTEDFIGUREMOVE));
    check(1106, data.m_bPromotedStrict);
    check(1110, has(SH_DONTLETBLACKQUEENCHECKTWICE));
    check(1120, has(SH_DONTLETFIGUREUNBLOCK));
    if (has(SH_DONTLETFIGUREUNBLOCK)) {
        // The fields are 1131 to 1138, so entry i goes to 1131 + i and entry 7 to the last one; a
        // higher count is cut at 8, because 1139 is already a check box.
        const int count = data.m_ucTrackedFigureCount < 8 ? data.m_ucTrackedFigureCount : 8;
        for (int i = 0; i < count; ++i)
            SetText(dialog, 1131 + i, SquareToText(data.m_aucTrackedFigureSquares[i]));
    }
    check(1139, data.m_bFigureUnblockDynamic);
    check(1178, has(SH_REDUCTIONTOGLOBREGPOS));
    check(1180, has(SH_3MOVESTOMATE));
    check(1170, has(SH_SINGLEQUEENMATE));
    if (has(SH_SINGLEQUEENMATE)) {
        std::string squares;
        // The list ends at the first kNoSquare or at the end of the array. The separator goes
        // before each square but the first, so none is left over at the end.
        for (const uint8_t square : data.m_uiSingleQueenMateSquares) {
            if (square == kNoSquare)
                break;
            if (!squares.empty())
                squares += ", ";
            squares += SquareText(square);
        }
        SetText(dialog, 1172, squares);
    }
    check(1174, has(SH_SKIPWORSTWHITEMOVES));
    check(1210, has(SH_ONECOLORPLAYPOSSIBLE));
    check(1190, has(SH_KEYWHITEFIGURE));
    if (has(SH_KEYWHITEFIGURE))
        SetText(dialog, 1200, SquareToText(data.m_ucKeyWhiteFigureSquare));
    check(1300, has(SH_KEYLINE));
    // Files 0 to 7 become the letters A to H, so 3 shows D; a number of 8 or more leaves the field
    // blank.
    if (has(SH_KEYLINE))
        SetText(dialog, 1310,
            problem.m_byKeyLineFile < 8 ? std::string(1, static_cast<char>('A' + problem.m_byKeyLineFile)) : "");
    check(1320, has(SH_KEYDIAGONAL));
    if (has(SH_KEYDIAGONAL)) {
        // Two squares share one 16-bit value, the first in the low byte and the second in the high
        // byte: 0x1C0C puts 0x0C in field 1330 and 0x1C in 1340.
        const auto diagonal = static_cast<uint16_t>(problem.m_shKeyDiagonal);
        SetText(dialog, 1330, SquareToText(static_cast<uint8_t>(diagonal & 0xFF)));
        SetText(dialog, 1340, SquareToText(static_cast<uint8_t>(diagonal >> 8)));
    }
    check(1370, has(SH_ZUGZWANG));
    // The keys are asked for only when the problem has root-move boards: the pointer may be null
    // or the list empty, and the field then stays blank.
    if (has(SH_ZUGZWANG) && problem.m_pRootMoveBoards && !problem.m_pRootMoveBoards->empty())
        SetText(dialog, 1371, ZugzwangKeysText(node));
    check(1350, has(SH_CAPTUREKNIGHT));
    // The sea snake, before FindForcedMate: its detection may take FindForcedMate off the node.
    FillSeaSnake(dialog, node, moveCount, moves, detect);
    check(1600, (node.heuristics & SH_FINDFORCEDMATE) != 0);
    // Three values make four choices: 0 is No, 1 is Yes, and -1 is Partially, which
    // m_bFfmPreliminaryPass splits into the plain form and the one with an initial pass. For -1
    // with the flag at 1, only 1623 of the four is checked.
    check(1621, data.FfmWithOtherHeuristics == 0);
    check(1620, data.FfmWithOtherHeuristics == 1);
    check(1622, data.FfmWithOtherHeuristics == -1 && data.m_bFfmPreliminaryPass == 0);
    check(1623, data.FfmWithOtherHeuristics == -1 && data.m_bFfmPreliminaryPass == 1);
    for (const TTypeRadio& radio : kFfmTypeRadios)
        check(radio.id, data.FfmType == radio.type);
    check(1606, data.m_bFfmAddKingAreaCaptures);
    SetText(dialog, 1631, number(data.m_ucFfmRelaxCount));
    check(1608, data.m_bLetRelaxHeuristics);
    check(1610, data.m_bRunPass2);
    check(1609, data.m_bHeuristicFallback);
}

// Builds the text by running the relaxation on the node itself, step by step, and writing down its
// heuristics after each step. The node and its problem's two ticks therefore change during the
// call, while m_ucRelaxLogValue is put back. A caller that needs the original set must keep it or
// read it again, as OK does from the controls.
std::string HeuristicsPassesText(TChessboard& node, uint8_t moveCount, const TMove* moves, TSeaSnakeDetector detect)
{
    TThreadAnalysisData& data = *node.analysisData;
    TChessProblem& problem = *node.problem;
    // The set of the preliminary pass with band heuristics.
    ApplyPreliminaryFfmSet(node);
    // Pass 1, split in two when the sea snake applies after some first moves only.
    std::string text;
    // The letter of the next pass. It starts at b because the first pass has none, and moves to c
    // when the sea snake has already used 1b.
    char letter = 'b';
    // With the bit already set, the sea snake belongs to the whole of pass 1 and there is nothing
    // to split.
    if (!(node.heuristics & SH_SEASNAKE)) {
        FindSeaSnakeMoves(node, moveCount, moves, detect);
        const TMoveSet& found = problem.m_setSeaSnakeMoves;
        if (!found.empty()) {
            std::string list;
            // 63 moves are still listed with their numbers; 64 are summed up as "some moves".
            if (found.size() >= kListedSeaSnakeMoves) {
                list = "some moves";
            } else {
                size_t n = 0;
                for (const TMove& move : found)
                    list += std::to_string(++n) + ". " + MoveToText(move, node.squares);
            }
            // The node lacks the sea-snake bit in this branch, so its own text serves for pass 1b,
            // and pass 1 is the same text with the sea snake added by hand.
            text = "Pass 1: " + HeuristicsText(node) + ", SH_SEASNAKE(after " + list +
                " only)\n\nPass 1b: " + HeuristicsText(node);
            letter = 'c';
        }
    }
    // Still empty when the sea snake is already set or was not found: pass 1 is then a single one.
    if (text.empty())
        text = "Pass 1: " + HeuristicsText(node);
    // A time-dependent step counts as possible from now.
    const uint64_t now = problem.m_runClock.Now();
    problem.m_ullRelaxBaseTick = now;
    problem.m_ullRunTick = now;
    // Remembered because the trial relaxations may move it; restoring it after the loop keeps this
    // preview out of the value.
    const uint8_t step = data.m_ucRelaxLogValue;
    // The special relaxations' passes.
    bool timeDependent = false;
    // Each call takes one relaxation step on the node. 0 ends the loop, a positive answer is a
    // plain step, and a negative one is a time-dependent step, marked with an asterisk. Two steps,
    // the second time-dependent, add "Pass 1b: ..." and "Pass 1c*: ..." to the text.
    for (int8_t answer = TryRelaxSpecialHeuristics(node); answer != 0; answer = TryRelaxSpecialHeuristics(node)) {
        text += "\n\nPass 1";
        text += letter++;
        if (answer < 0) {
            text += '*';
            timeDependent = true;
        }
        text += ": " + HeuristicsText(node);
    }
    data.m_ucRelaxLogValue = step;
    // Note a time-dependent pass.
    if (timeDependent)
        text += kTimeDependentNote;
    return text;
}

// The dialog goes on using the node and the moves after construction, through OnOk and OnShow, so
// both must outlive it.
HeuristicsDialog::HeuristicsDialog(TChessboard& node, uint8_t moveCount, const TMove* moves, QWidget* parent)
    : QDialog(parent), m_rNode(node), m_ucMoveCount(moveCount), m_pMoves(moves)
{
    setObjectName("heuristicsDialog");
    setWindowTitle(TextForLanguage("Wybór heurystyk", "Selection of heuristics", "Вибір евристики "));
    // The font is set before anything is built: the units are taken from it and the controls
    // inherit it, so a later change would leave texts and boxes out of step.
    QFont font = this->font();
    font.setPointSize(8);
    setFont(font);
    const TDialogUnits units = UnitsOf(font);
    const double widen = BuildControls(this, units);
    // The width is scaled with the factor from BuildControls and rounded up as its edges are, so
    // that the right edge of the dialog matches the widened controls. The height is not widened.
    setFixedSize(static_cast<int>(std::ceil(units.Across(kDialogWidth) * widen)), units.Down(kDialogHeight));
    // The lookups for 1, 2, 1255 and 1256 are used directly, so these ids must stay push buttons
    // in kControls.
    connect(findChild<QPushButton*>(ControlName(1)), &QPushButton::clicked, this, &HeuristicsDialog::OnOk);
    connect(findChild<QPushButton*>(ControlName(2)), &QPushButton::clicked, this, &HeuristicsDialog::reject);
    connect(findChild<QPushButton*>(ControlName(1255)), &QPushButton::clicked, this,
        &HeuristicsDialog::OnSortIndications);
    connect(findChild<QPushButton*>(ControlName(1256)), &QPushButton::clicked, this, &HeuristicsDialog::OnShow);
    FillHeuristicsDialog(this, node, moveCount, moves);
    findChild<QWidget*>(ControlName(1010))->setFocus();
}

// Runs the work of a button. An exception is kept in m_failure and the dialog ends with kFailed,
// so that exec() returns normally and RunHeuristicsDialog can throw it from plain code.
template <typename Work>
void HeuristicsDialog::Guarded(Work work)
{
    // An exception must not leave a Qt handler: the prompting thread rethrows it.
    try {
        work();
    } catch (...) {
        m_failure = std::current_exception();
        done(kFailed);
    }
}

// The dialog closes as confirmed only when the controls could be read; after a false answer it
// stays open with the user's entries.
void HeuristicsDialog::OnOk()
{
    Guarded([this] {
        if (ReadHeuristicsDialog(m_rNode, this))
            done(kConfirmed);
    });
}

// Qt calls reject for Escape and for the window's close button too, so these also end with
// kCancelled instead of Qt's own code.
void HeuristicsDialog::reject() { done(kCancelled); }

// Shows the passes for what the controls say now, not for the set the dialog opened with: the
// controls are first read into the node, and a failed reading shows no pass list.
// HeuristicsPassesText then relaxes that node, so its set may differ from the one on the screen
// until the controls are read again.
void HeuristicsDialog::OnShow()
{
    Guarded([this] {
        if (!ReadHeuristicsDialog(m_rNode, this))
            return;
        // Without a heuristic there is nothing to relax, so the pass list is not built and the
        // node is left as it was read.
        ShowHeuristicsMessage(this,
            m_rNode.heuristics == 0 ? kNoHeuristicsText : HeuristicsPassesText(m_rNode, m_ucMoveCount, m_pMoves));
    });
}

void HeuristicsDialog::OnSortIndications() { ShowSortIndicationsDialog(m_rNode); }

// Runs the dialog to its end and returns its result code. An exception caught inside a button
// comes out here, after exec() has returned, and the dialog is destroyed on the way out.
int RunHeuristicsDialog(TChessboard& node, uint8_t moveCount, const TMove* moves)
{
    // Qt allows widgets only under a QApplication. The cast is null both without an application
    // and with one that has no widgets, such as a console one, and no dialog is attempted.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return HeuristicsDialog::kFailed;
    HeuristicsDialog dialog(node, moveCount, moves, ProgramMainWindow());
    const int result = dialog.exec();
    if (dialog.Failure())
        std::rethrow_exception(dialog.Failure());
    return result;
}
