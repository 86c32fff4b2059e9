/*
 * Shows the legal moves with their values, or the moves made and still to redo, in a panel beside
 * the board, and answers clicks there. TakeMovePanelFrame does the deciding: it reads the problem,
 * the board and the redo list and returns a frame of ready texts, colours and rectangles.
 * PaintMovePanel then draws that frame without looking at the board again. The same call refills
 * MovePanelFigures, the variant click regions and the move tooltips, and the click functions
 * interpret a point by those figures. A click is therefore measured against the frame taken last,
 * so layout changes must reach both the frame and the figures.
 */
#include "gui/move_panel.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

#include "board/make_move.h"
#include "board/move_text.h"
#include "board/position_state.h"
#include "globreg/global_register.h"
#include "gui/board_bitmaps.h"
#include "gui/board_mouse.h"
#include "gui/menu_state.h"
#include "gui/message_texts.h"
#include "gui/status_line.h"
#include "gui/tooltips.h"
#include "gui/variant_clicks.h"
#include "gui/view_state.h"
#include "gui/window_board_view.h"
#include "gui/window_state.h"
#include "problems/chess_problem.h"
#include "problems/problem_texts.h"
#include "registers/tablebase_moves.h"
#include "shell/language_texts.h"
#include "shell/running_problems.h"
#include "solve/checkmate.h"
#include "solve/precalc_commands.h"
#include "solve/window_analysis.h"
#include "tablebase/saved_tablebase_data.h"
#include "tablebase/tablebase_reply.h"
#include "threads/thread_analysis_data.h"

// The layout of the frame taken last, shared between TakeMovePanelFrame, which resets and fills
// it, and the click functions, which only read it.
TMovePanelFigures MovePanelFigures;

namespace {

const QColor kMateInTime(42, 171, 10);
const QColor kMateTooLate(51, 63, 138);
const QColor kLoses(250, 5, 46);
const QColor kDrawColour(252, 173, 3);
const QColor kWins(0, 64, 0);
const QColor kChosenTab(62, 175, 247);
const QColor kOtherTab(160, 173, 184);
const QColor kChosenTabText(247, 176, 62);
const QColor kOtherTabText(184, 174, 160);
// A tab's caption keeps this many pixels off its frame, and is wrapped at its blanks.
constexpr int kTabCaptionMargin = 3;
constexpr int kTabCaptionFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip;
// The smallest font a caption is made smaller to, in points or, for a font sized in pixels, in
// pixels.
constexpr qreal kSmallestCaptionPoints = 6;
constexpr int kSmallestCaptionPixels = 8;

// `font`, made smaller step by step until `text`, wrapped, fits `room`.
QFont FittingFont(QFont font, const QRect& room, const QString& text)
{
    // The size falls on every pass and has a floor, so the loop ends. At the floor the font is
    // returned even if the text still does not fit; the caption flags then let it run over the
    // edge instead of being clipped.
    for (;;) {
        if (room.contains(QFontMetrics(font).boundingRect(room, kTabCaptionFlags, text)))
            return font;
        // A font sized in pixels reports a point size of -1, so the sign tells which of the two
        // sizes has to be reduced.
        if (font.pointSizeF() > 0) {
            if (font.pointSizeF() <= kSmallestCaptionPoints)
                return font;
            font.setPointSizeF(font.pointSizeF() - 0.5);
        } else {
            if (font.pixelSize() <= kSmallestCaptionPixels)
                return font;
            font.setPixelSize(font.pixelSize() - 1);
        }
    }
}
const QColor kMainVariantMove(0, 64, 0);
const QColor kOtherVariantMove(0, 0, 64);
const QColor kMainVariantRedo(166, 240, 166);
const QColor kOtherVariantRedo(166, 166, 240);
const QColor kPlainRedo(186, 186, 186);

// Marks a move without a known value. Like the two other extreme values below it is a sentinel and
// not a distance, so the value texts must test for it before they look at the sign.
constexpr int kNoValue = -32768;
constexpr int kMostPrecalculatedMen = 7;
constexpr int kNoMate = 32767;
constexpr int kTablebaseLoses = -32767;
// Counted in half-moves, not rows: from 25 half-moves on the list changes to the low rows.
constexpr int kShortRows = 25;
constexpr int kTallRow = 25;
constexpr int kShortRow = 16;
constexpr int kNumberWidth = 30;
constexpr int kMoveTextLeft = 475;
constexpr int kMoveColumnWidth = 80;
constexpr int kMoveTextWidth = 75;
constexpr int kDetailColumnWidth = 96;
constexpr int kDetailCellWidth = 96;
constexpr int kDetailRowHeight = 16;
// This and the next two are bitmap numbers for BoardBitmap; in a frame, 0 in their place means
// that no mark is drawn.
constexpr int kStartBoardMark = 359;
constexpr int kMainVariantMark = 357;
constexpr int kOtherLineMark = 358;
// The comment mark stands just left of the move text, the variant mark 14 pixels left and 2 down.
constexpr QSize kCommentMarkSize(18, 15);
constexpr int kVariantMarkLeft = 14;
constexpr int kVariantMarkDown = 2;
const QRect kLastMoveNote(440, 130, 192, 32);
const char* const kMoveCellHint =
    "Press the right mouse button to add a comment to the move (available only if the move is already a part of a "
    "variant). Press the left mouse button to make this move on the chessboard.";
const QRect kTabsArea(QPoint(429, 30), QPoint(623, 85));

bool BlackHasMenBesideKing(const TChessboard& board)
{
    for (const uint8_t code : board.squares) {
        if (IsBlackPiece(code) && (code & KIND_MASK) != KIND_KING)
            return true;
    }
    return false;
}

// The register of the position's type; positions the data cannot cover have none.
TGlobalRegister* DetailsRegister(TGlobalRegisterManager& manager, const TChessboard& board)
{
    // Null sends the callers on to the saved tablebase reply, so the cheap count of men comes
    // before the register is looked up.
    return PrecalculatedDataMayCover(board) ? GetGlobalSubregister(manager, board) : nullptr;
}

// The legal moves of `board` with their value texts, in the order they are listed.
std::vector<TPanelCell> CollectDetails(TChessboard& board)
{
    std::vector<TPanelCell> cells;
    const bool whiteToMove = board.IsWhiteToMove();
    const auto add = [&cells](const TMove& move, const std::string& text, const TValueText& value) {
        // The number of cells so far is the new cell's place in the grid, so the order of the
        // calls to add is the order on the screen.
        const int k = static_cast<int>(cells.size());
        cells.push_back({DetailCellRect(k), QString::fromStdString(text + " " + value.text), value.colour, move});
    };
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    TGlobalRegisterUse use(manager, DetailsRegister(manager, board));
    if (use.Get()) {
        TOutcomeMap outcomes;
        // A return value of 0 marks the special case in which PrecalcValueText writes "Draw" even
        // though Black has other men than the king.
        const bool special = ClassifyMovesByGlobalRegister(board, use.Get(), outcomes) == 0;
        const bool blackMen = BlackHasMenBesideKing(board);
        const auto list = [&](const std::pair<const int16_t, TMoveTextList>& group) {
            for (const TMoveText& entry : group.second.m_vecMoves)
                add(entry.move, entry.text, PrecalcValueText(group.first, board.halfMovesLeft, blackMen, special));
        };
        // The groups are keyed by value. Black's list runs through them backwards, because a value
        // is ordered from one side's point of view and the two players want opposite ends of it.
        if (whiteToMove)
            std::for_each(outcomes.begin(), outcomes.end(), list);
        else
            std::for_each(outcomes.rbegin(), outcomes.rend(), list);
        // A register settles the matter even when it yielded no move; the tablebase reply is
        // consulted only where there is no register.
        return cells;
    }
    const std::optional<TTablebaseReply> reply = FindSavedTablebaseReply(board);
    if (!reply)
        return cells;
    TTablebaseMovesByScore groups;
    if (!TablebaseMovesByScoreWithText(&*reply, groups, board))
        return cells;
    // These scores count half-moves while the register's count whole moves, hence a value text
    // function of its own.
    const auto list = [&](const std::pair<const int16_t, std::vector<TTablebaseMoveText>>& group) {
        for (const TTablebaseMoveText& entry : group.second)
            add(MakeMove(entry.move[0], entry.move[1], entry.move[2]), entry.text,
                TablebaseValueText(group.first, board.halfMovesLeft));
    };
    if (whiteToMove)
        std::for_each(groups.begin(), groups.end(), list);
    else
        std::for_each(groups.rbegin(), groups.rend(), list);
    return cells;
}

// Whether the position has details to show.
bool HasDetails(TChessboard& board)
{
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    TGlobalRegisterUse use(manager, DetailsRegister(manager, board));
    if (use.Get())
        return true;
    // A placeholder (a failed query, or one still asked) holds no answer.
    const std::optional<TTablebaseReply> reply = FindSavedTablebaseReply(board);
    // A negative move count marks such a placeholder. Without this test the tabs would appear for
    // a position whose values are not there yet.
    return reply && reply->moveCount >= 0;
}

struct TListedMove {
    TMove move;
    std::string text;
    // Null for moves to redo, so it may be followed only for made moves.
    TChessboard* node = nullptr;  // made moves: the position after it
};

// The names of `variants`.
TVariantNames NamesOf(const TVariantRefs& variants)
{
    TVariantNames names;
    for (const TProblemTexts* variant : variants)
        names.insert(variant->name);
    return names;
}

// What the problem's stored variants say about the listed line.
struct TLineVariants {
    // A count from the start of the line, so a half-move index belongs to the variant while it is
    // below it: with 3, the indexes 0, 1 and 2 match.
    uint16_t matchLanguage = 0;  // moves that follow the current language's main variant
    uint16_t matchAny = 0;       // ... the best-matching variant
    // Null when there is no such variant; Comment tests both pointers before using them.
    const TProblemTexts* main = nullptr;
    const TProblemTexts* best = nullptr;
    // Keyed by the position before the move, so a made move is looked up by its node's parent.
    std::map<const TChessboard*, TVariantRefs> branchOut;
    std::map<const TChessboard*, TVariantRefs> keepOut;

    // The comment of half-move `index` of the line: the main variant's, else the best match's.
    std::string Comment(size_t index) const
    {
        std::string comment;
        const auto at = static_cast<uint16_t>(index);
        if (main && index < matchLanguage)
            VariantMoveComment(*main, at, 0, comment);
        // The fallback also applies when the main variant covers the move but has no comment on
        // it.
        if (comment.empty() && best && index < matchAny)
            VariantMoveComment(*best, at, 0, comment);
        return comment;
    }
};

TLineVariants CollectVariantsOfLine(const TChessProblem& problem, const TChessboard& board,
    const std::vector<TMove>& continuation)
{
    TLineVariants line;
    // With everything reset after a failure, the moves are still listed, but in the plain colours
    // and without comments, variant marks or clickable regions.
    try {
        line.main = problem.GetLanguageTexts();
        line.matchLanguage = problem.CountMatchingMovesForLanguage(&board, continuation);
        line.matchAny = problem.CountMatchingMovesAnyLanguage(&board, continuation, &line.best);
        std::map<std::string, TVariantRefs> nextOut;
        CollectLineVariants(problem, &board, line.branchOut, line.keepOut, nextOut);
    } catch (const std::exception&) {
        // A failure leaves the collections empty.
        line = TLineVariants{};
    }
    return line;
}

}  // namespace

bool PrecalculatedDataMayCover(const TChessboard& board)
{
    // Counts the men of both colours; at most 7 are enough for a yes. Above that the answer rests
    // on the analysis data, and a board without such data gets a no.
    int men = 0;
    for (const uint8_t code : board.squares)
        men += (IsWhitePiece(code) || IsBlackPiece(code)) ? 1 : 0;
    if (men <= kMostPrecalculatedMen)
        return true;
    // The byte is signed in use: its undecided value reads as negative.
    return board.analysisData && static_cast<int8_t>(board.analysisData->m_ucSingleQueenMateState) >= 0;
}

TValueText TablebaseValueText(int h, uint16_t halfMovesLeft)
{
    // The sentinels come first, as the sign tests below would turn them into huge mate distances.
    if (h == kNoValue)
        return {"n.a.", Qt::black};
    if (h == kTablebaseLoses)
        return {"Lose", kLoses};
    if (h == kNoMate)
        return {"Win", kWins};
    // The score is in half-moves and the text in whole moves: 5 gives 5 / 2 + 1, so "#3". It is in
    // time with 5 or more half-moves left and too late with 4.
    if (h > 0)
        return {std::string("#").append(std::to_string(h / 2 + 1)), halfMovesLeft >= h ? kMateInTime : kMateTooLate};
    // A loss is rounded the same way after the sign is dropped: -4 gives 4 / 2 + 1, so "L#3".
    if (h < 0)
        return {std::string("L#").append(std::to_string(-h / 2 + 1)), kLoses};
    return {"Draw", kDrawColour};
}

TValueText PrecalcValueText(int n, uint16_t halfMovesLeft, bool blackHasMen, bool special)
{
    if (n == kNoValue)
        return {"n.a.", Qt::black};
    // Both values mean that no mate is forced. "Draw" is written when Black has only the king or
    // in the special case, otherwise the more cautious "No #".
    if (n == 0 || n == kNoMate)
        return {blackHasMen && !special ? "No #" : "Draw", kDrawColour};
    // Here the value is already in whole moves. A mate in n takes 2n - 1 half-moves, as the
    // opponent does not answer the last one: "#3" needs 5 left.
    if (n > 0)
        return {std::string("#").append(std::to_string(n)), halfMovesLeft >= 2 * n - 1 ? kMateInTime : kMateTooLate};
    return {std::string("L#").append(std::to_string(-n)), kLoses};
}

QRect DetailCellRect(int k)
{
    // Cells fill a column from top to bottom before the next one starts: cell kDetailRows is the
    // top cell of the second column.
    const int column = k / kDetailRows;
    const int row = k % kDetailRows;
    return QRect(QPoint(kMoveListLeft + kDetailColumnWidth * column, kMoveListTop + kDetailRowHeight * row),
        QSize(kDetailCellWidth, kDetailRowHeight));
}

// 24 half-moves get rows 25 pixels high, 25 half-moves rows of 16.
int MoveListRowHeight(size_t halfMoves) { return halfMoves < kShortRows ? kTallRow : kShortRow; }

std::string MoveMark(TChessboard& node, bool lastListed, bool solving)
{
    // Mate is looked for only at the end of the list, since no move can follow it, and not while
    // solving. It is tested before check because a mating move also gives check and should show
    // only "x".
    if (lastListed && !solving && IsCheckmate(node, false) != kNotCheckmate)
        return "x";
    const uint8_t check = CheckKind(node);
    if (check == kInDoubleCheck)
        return "++";
    return check == kInCheck ? "+" : "";
}

TMovePanelFrame TakeMovePanelFrame(TChessProblem& problem, TChessboard& board, bool moveMode, bool solving)
{
    TMovePanelFrame frame;
    // Cleared before any early return, so that clicks cannot hit cells or variants of the previous
    // frame.
    MovePanelFigures = TMovePanelFigures{};
    VariantClicks().regions.clear();
    if (!moveMode)
        return frame;
    // Details and tabs.
    if (!solving && HasDetails(board)) {
        frame.tabs = true;
        MovePanelFigures.tabs = true;
        // The details page returns before the move cells are laid out, so the old move tooltips
        // have to go here; for the moves page they are filled again below.
        for (int i = 0; i < kMoveCellToolTips; ++i)
            ClearToolTipText(i);
        if (WindowState().panel.positionDetailsTab) {
            frame.details = true;
            frame.detailCells = CollectDetails(board);
            frame.lastMoveNote = frame.detailCells.empty() && board.halfMovesLeft < 2;
            // Kept for ClickMoveLists, which finds the clicked move by these rectangles.
            MovePanelFigures.detailCells = frame.detailCells;
            return frame;
        }
    }
    // The line from the start board, then the moves to redo (the next one last in the list).
    std::vector<TListedMove> made;
    // Walks from the shown board back to the start board, which itself has no move in the list. A
    // move's text needs the squares before the move, hence the parent's.
    for (TChessboard* node = &board; node && node != problem.m_pStartBoard && node->parent; node = node->parent)
        made.push_back({node->lastMove, MoveToText(node->lastMove, node->parent->squares), node});
    std::reverse(made.begin(), made.end());
    std::vector<TListedMove> redo;
    // Keeps the stored order, next move last, for the variant comparison, while redo is turned
    // round so that the next move follows straight after the made ones.
    std::vector<TMove> continuation;
    if (const auto found = ViewState().redoList.find(problem.m_nNumber); found != ViewState().redoList.end()) {
        continuation.reserve(found->second.size());
        for (const TRedoEntry& entry : found->second)
            continuation.push_back(entry.move);
        for (auto entry = found->second.rbegin(); entry != found->second.rend(); ++entry)
            redo.push_back({entry->move, entry->text, nullptr});
    }
    if (made.empty() && redo.empty())
        return frame;
    frame.moveList = true;
    const TLineVariants variants = CollectVariantsOfLine(problem, board, continuation);

    // The room: far redo moves go first, then the earliest made moves.
    const size_t total = made.size() + redo.size();
    // The column of the first move, 0 for left and 1 for right. An odd number of half-moves at the
    // start means White begins, as in a mate in 3 with its 5 half-moves; an even number shifts
    // every move one cell on.
    const int whiteFirst = (ShownStartBoard(problem)->halfMovesLeft & 1) != 0 ? 0 : 1;
    // With an even kMoveListRoom this makes a list whose early moves are cut begin in the left
    // column, so that the move pairs stay in their rows.
    const size_t room = (total + whiteFirst) % 2 == 1 ? kMoveListRoom - 1 : kMoveListRoom;
    size_t redoShown = redo.size();
    bool redoCut = false;
    // Redo moves are dropped only down to room - 20; after that made moves give way. Were the room
    // 50, with 40 made and 36 to redo: redo falls by twos to 30, then the first 20 made moves go,
    // and 20 + 30 fill the room.
    while (made.size() + redoShown > room && redoShown > room - 20) {
        const size_t cut = std::min<size_t>(room == kMoveListRoom ? 2 : 1, redoShown - (room - 20));
        redoShown -= std::max<size_t>(cut, 1);
        redoCut = true;
    }
    size_t firstMade = 0;
    if (made.size() + redoShown > room)
        firstMade = made.size() + redoShown - room;
    const size_t listed = made.size() - firstMade + redoShown;
    // Taken from all moves, not only the listed ones.
    const int rowHeight = MoveListRowHeight(total);

    // The cells; rows follow the half-move index from the start.
    const size_t firstIndex = firstMade;
    // Rows on the screen count from here, while the move numbers go on counting from the start of
    // the line.
    int firstRowIndex = static_cast<int>((firstIndex + whiteFirst) / 2);
    int lastRow = -1;
    int lastColumn = 0;
    int firstMadeRowTop = -1;
    std::vector<QString> toolTips;
    for (size_t i = 0; i < listed; ++i) {
        const size_t index = firstIndex + i;
        const bool isMade = index < made.size();
        const TListedMove& entry = isMade ? made[index] : redo[index - made.size()];
        // With whiteFirst 0 and the first 20 moves cut, index 20 has slot 20: top row, left
        // column, number 11. With whiteFirst 1, index 0 has slot 1: top row, right column, number
        // 1.
        const int slot = static_cast<int>(index) + whiteFirst;
        const int row = slot / 2 - firstRowIndex;
        const int column = slot % 2;
        const int top = kMoveListTop + rowHeight * row;
        // The first cell gets a number even in the right column, where the left cell of its row
        // stays blank.
        if (column == 0 || i == 0) {
            const int number = slot / 2 + 1;
            frame.numbers.push_back(
                {QRect(kMoveListLeft, top, kNumberWidth, rowHeight), QString::number(number) + ".", Qt::black, {}});
        }
        std::string text = entry.text;
        // A move counts as the last one only if no redo move is listed after it.
        if (isMade)
            text += MoveMark(*entry.node, index + 1 == made.size() && redoShown == 0, solving);
        // The dots tell that further redo moves were left out.
        if (redoCut && i + 1 == listed)
            text += "...";
        QColor colour;
        // The main variant of the language wins over the best match when the move lies in both;
        // redo moves take the pale shade of the same colour.
        if (index < variants.matchLanguage)
            colour = isMade ? kMainVariantMove : kMainVariantRedo;
        else if (index < variants.matchAny)
            colour = isMade ? kOtherVariantMove : kOtherVariantRedo;
        else
            colour = isMade ? QColor(Qt::black) : kPlainRedo;
        const QRect cell(kMoveTextLeft + kMoveColumnWidth * column, top, kMoveTextWidth, rowHeight);
        frame.moves.push_back({cell, QString::fromStdString(text), colour, entry.move});
        const std::string comment = variants.Comment(index);
        if (!comment.empty())
            frame.marks.push_back(
                {QPoint(cell.left() - kCommentMarkSize.width(), top + (rowHeight - kCommentMarkSize.height()) / 2),
                    kCommentMark});
        // One entry for each cell of frame.moves, in the same order; the loop below pairs them by
        // index.
        toolTips.push_back(comment.empty() ? QString(kMoveCellHint) : QString::fromStdString(comment));
        // The variants that leave the line at this move make it clickable.
        if (isMade && entry.node->parent) {
            const auto branch = variants.branchOut.find(entry.node->parent);
            if (branch != variants.branchOut.end() && !branch->second.empty()) {
                frame.marks.push_back({QPoint(cell.left() - kVariantMarkLeft, top + kVariantMarkDown), kVariantMark});
                const auto kept = variants.keepOut.find(entry.node->parent);
                VariantClicks().regions.push_back({cell, {NamesOf(branch->second)},
                    kept != variants.keepOut.end() ? NamesOf(kept->second) : TVariantNames{}});
            }
        }
        if (isMade && firstMadeRowTop < 0)
            firstMadeRowTop = top;
        lastRow = row;
        lastColumn = column;
    }
    // The cells' tooltips; those past the list say nothing.
    for (size_t i = 0; i < static_cast<size_t>(kMoveCellToolTips); ++i) {
        // Listed moves beyond the number of tooltip records simply get no tooltip.
        if (i < frame.moves.size()) {
            ToolTips().moveCells[i].rect = frame.moves[i].rect;
            ToolTips().moveCells[i].body = toolTips[i];
        } else {
            ClearToolTipText(static_cast<int>(i));
            ToolTips().moveCells[i].rect = QRect();
        }
    }
    // ClickMoveLists turns a point back into a move with these figures, so they have to match the
    // cells laid out above.
    MovePanelFigures.rowHeight = rowHeight;
    MovePanelFigures.lastRow = lastRow;
    MovePanelFigures.lastColumn = lastColumn;
    MovePanelFigures.redoShown = static_cast<int>(redoShown);
    MovePanelFigures.firstRow = firstRowIndex;
    MovePanelFigures.whiteFirst = whiteFirst;

    // The main-variant mark.
    frame.mainVariantY = firstMadeRowTop < 0 ? kMoveListTop + 1 : firstMadeRowTop + 1;
    if (problem.m_pCurrentBoard == problem.m_pStartBoard)
        frame.mainVariantMark = kStartBoardMark;
    else
        frame.mainVariantMark = problem.IsLineMainVariant() ? kMainVariantMark : kOtherLineMark;
    return frame;
}

void ClearToolTipText(int index)
{
    // An index outside the records is ignored. Only the text is emptied; the rectangle stays as it
    // was.
    if (index < 0 || index >= kMoveCellToolTips)
        return;
    TToolTipRecord& record = ToolTips().moveCells[static_cast<size_t>(index)];
    if (!record.body.isEmpty())
        record.body.clear();
}

void DrawTabFrame(QPainter& painter, const QRect& rect, const QColor& colour)
{
    painter.setPen(colour);
    // The bottom side is left out, so the chosen tab opens into the page below it.
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

QString MovePanelTabCaption(int tab)
{
    static constexpr TLanguageText kCaptions[2] = {
        {"Dotychczasowe ruchy", "Moves made so far", "Зроблені ходи"},
        {"Szczegóły pozycji", "Position details", "Подробиці позиції"},
    };
    // Any tab other than 1 gets the caption of the moves tab, in line with the room chosen in
    // MovePanelTabCaptionRoom.
    return QString::fromUtf8(TextForLanguage(kCaptions[tab == 1 ? 1 : 0]));
}

QRect MovePanelTabCaptionRoom(int tab)
{
    // Used both to fit the font and to draw the caption, so the text is measured against the very
    // room it is drawn in.
    return (tab == 1 ? kDetailsTab : kMovesTab)
        .adjusted(kTabCaptionMargin, kTabCaptionMargin, -kTabCaptionMargin, -kTabCaptionMargin);
}

void DrawMovePanelTabs(QPainter& painter, bool detailsChosen)
{
    painter.save();
    painter.fillRect(kTabsArea, Qt::white);
    const QRect tabs[2] = {kMovesTab, kDetailsTab};
    // Each caption is fitted from this font; starting from the painter's current one would carry a
    // reduction for the first tab over to the second.
    const QFont font = painter.font();
    for (int i = 0; i < 2; ++i) {
        const bool chosen = (i == 1) == detailsChosen;
        if (chosen) {
            DrawTabFrame(painter, tabs[i], kChosenTab);
        } else {
            painter.setPen(kOtherTab);
            // QPainter draws a rectangle outline one pixel wider and higher than the given size,
            // so it is shrunk by one to stay within the tab.
            painter.drawRect(tabs[i].adjusted(0, 0, -1, -1));
        }
        // The caption keeps off the frame: a font too large for the tab is made smaller.
        const QRect room = MovePanelTabCaptionRoom(i);
        const QString caption = MovePanelTabCaption(i);
        painter.setFont(FittingFont(font, room, caption));
        painter.setPen(chosen ? kChosenTabText : kOtherTabText);
        painter.drawText(room, kTabCaptionFlags, caption);
    }
    painter.restore();
}

void PaintMovePanel(QPainter& painter, const TMovePanelFrame& frame)
{
    painter.save();
    if (frame.details) {
        for (const TPanelCell& cell : frame.detailCells) {
            painter.setPen(cell.colour);
            painter.drawText(cell.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cell.text);
        }
        if (frame.lastMoveNote) {
            painter.setPen(Qt::black);
            // Built in English and translated only here, while painting, so it follows the current
            // language.
            painter.drawText(kLastMoveNote, Qt::TextWordWrap, LocalMessageQText("Last move - details unavailable"));
        }
    } else if (frame.moveList) {
        painter.setPen(Qt::black);
        for (const TPanelCell& cell : frame.numbers)
            painter.drawText(cell.rect, Qt::AlignLeft | Qt::AlignVCenter, cell.text);
        for (const TPanelCell& cell : frame.moves) {
            painter.setPen(cell.colour);
            painter.drawText(cell.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cell.text);
        }
        for (const TPanelMark& mark : frame.marks)
            painter.drawPixmap(mark.at, BoardBitmap(mark.bitmap));
        if (frame.mainVariantMark != 0)
            painter.drawPixmap(QPoint(kMainVariantMarkLeft, frame.mainVariantY), BoardBitmap(frame.mainVariantMark));
    }
    painter.restore();
}

bool ClickMovePanelTabs(const QPoint& point)
{
    // Without tabs in the last frame their area is free for other uses, so the click is passed on.
    if (!MovePanelFigures.tabs)
        return false;
    if (kMovesTab.contains(point)) {
        // Only the choice is stored; the page itself changes when the repaint takes a new frame.
        WindowState().panel.positionDetailsTab = false;
        RepaintWindow();
        return true;
    }
    if (kDetailsTab.contains(point)) {
        WindowState().panel.positionDetailsTab = true;
        RepaintWindow();
        return true;
    }
    return false;
}

bool ClickMoveLists(const QPoint& point)
{
    // The result tells whether the click was dealt with: true also covers clicks that hit the list
    // but change nothing. During a drag, a running solve or a variant animation the click is left
    // alone, as the board must not change then.
    TChessProblem* problem = CurrentProblemPtr();
    TChessboard* board = DisplayedBoard;
    if (!problem || !board || WindowState().board.dragSourceSquare >= 0 || IsCurrentProblemRunning() ||
        VariantAnimationState.load() != 0)
        return false;
    if (WindowState().panel.positionDetailsTab) {
        for (const TPanelCell& cell : MovePanelFigures.detailCells) {
            if (!cell.rect.contains(point))
                continue;
            // The stipulation is rebuilt from its half-moves: 5 gives 5 / 2 + 1, so "#3".
            if (board->halfMovesLeft == 0) {
                SetStatusText("No more moves can be made because of stipulation #" +
                    std::to_string(board->taskHalfMoves / 2 + 1));
                return true;
            }
            TMove move = cell.move;
            // The cell comes from the last frame, so its move is checked against the board as it
            // is now.
            if (!IsLegalMove(*board, move))
                return true;
            TChessboard& child = NextNodeSlot(*board);
            std::string text;
            // A refused move ends here, before the redo list or the shown board is touched.
            if (MakeWindowMove(*problem, child, move, false, text) == kMoveRefused)
                return true;
            UpdateRedoMoves(move, problem->m_nNumber);
            ShowBoardNode(&child, false);
            SetStatusText(text);
            RepaintWindow();
            RefreshMenuState();
            return true;
        }
        return false;
    }
    // A negative last row means that no move list was laid out.
    if (MainVariantShowState.load() != 0 || MovePanelFigures.lastRow < 0)
        return false;
    const int height = MovePanelFigures.rowHeight;
    if (point.x() < kMoveListLeft || point.x() > 600 || point.y() < kMoveListTop ||
        point.y() > kMoveListTop + kDetailRows * height)
        return false;
    const int row = (point.y() - kMoveListTop) / height;
    const int column = (point.x() - kMoveListLeft) / kMoveColumnWidth;
    // Cells are numbered row by row from the first listed row, in the same way as the last listed
    // cell, so the two can be subtracted.
    const int cell = 2 * row + column;
    const int last = 2 * MovePanelFigures.lastRow + MovePanelFigures.lastColumn;
    if (cell > last)
        return true;
    // The current position stands redoShown cells before the last one. With last 9 and 3 redo
    // moves shown it is cell 6: a click on cell 8 gives 2 and redoes two moves, cell 4 gives -2
    // and takes two back, and cell 6 gives 0 and changes nothing.
    const int d = cell - last + MovePanelFigures.redoShown;
    IBoardView& view = WindowBoardView();
    // At most one of the two loops runs, depending on the sign of d.
    for (int i = 0; i < d; ++i)
        RedoMove(view);
    for (int i = 0; i > d; --i)
        TakeBackMove(view, true);
    return true;
}
