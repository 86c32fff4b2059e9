/*
 * Turns boards, move lines and descriptions into clipboard text and reads clipboard contents back
 * into a problem. Copying builds the text under DisplayLock and hands it to CopyTextToClipboard
 * once the lock is released. Pasting tries readers in a fixed order: a picture if there is no
 * text, then moves from the current board, then the start board's readers (FEN, identifier,
 * problem text, database record), and ends in FinishPaste. Boxes are opened only while DisplayLock
 * is not held here, because painting takes that lock too. A hovered progress line, kept in
 * WindowState().panel, takes precedence over the shown board in most of the copy commands.
 */
#include "gui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "board/fen.h"
#include "board/move_text.h"
#include "board/setup.h"
#include "gui/board_view.h"
#include "gui/commands.h"
#include "gui/dialog_fields.h"
#include "gui/menu_state.h"
#include "gui/prompt.h"
#include "gui/variants.h"
#include "gui/view_state.h"
#include "gui/window_board_view.h"
#include "gui/window_state.h"
#include "platform/text_utils.h"
#include "problems/diagram_recognition.h"
#include "problems/problem_source_text.h"
#include "problems/problem_text.h"
#include "problems/program_options.h"
#include "shell/edit_refusals.h"
#include "shell/language_texts.h"
#include "shell/running_problems.h"
#include "solve/checkmate.h"
#include "solve/move_sequences.h"
#include "solve/precalc_commands.h"
#include "solve/window_helpers.h"
#include "tablebase/tablebase_queries.h"

namespace {

constexpr const char* kOperationFailed = "Operation failed";
constexpr const char* kNoTextData = "No text data in clipboard";
constexpr const char* kFenUnavailable = "FEN code is unavailable";
constexpr const char* kAnalysisPending = "Analysis pending - position cannot be modified";
constexpr const char* kNotStartPosition =
    "Current position is not a starting position of the problem.\nDo you want to continue?";
constexpr const char* kReadDifferently =
    "Current position treated independently can be interpreted in another way than the original/starting "
    "position (castling and/or en-passant issues)\nDo you want to continue?";
constexpr const char* kMirrorCastlingText = "Note: in the mirror position possibilities of castling are changed";
constexpr const char* kMirrorCastlingPictureText = "Note: in mirror position possiblities of castling are changed";
constexpr const char* kVariantsNotMirrored =
    "Some variants that position contains were not rotated properly (castling)";
constexpr const char* kExtraFenInformation =
    "Note: Program does not consider additional information about castling or en passant (problems are solved in "
    "a standard way: all available castlings are treated as possible; en passant is not possible in the first move)";
constexpr const char* kMirrorPrefix = "Mirror: ";

// Without a window prompt the text is dropped silently, so callers cannot rely on the user having
// seen it.
void Inform(const std::string& text)
{
    if (platform::IPrompt* prompt = WindowPrompt())
        prompt->Ask(InformationCaption(), text, platform::PromptIcon::Information, platform::PromptButtons::Ok);
}

// A missing prompt counts as No, so an action that needs consent is given up rather than done
// unasked.
bool AskYesNo(const char* text)
{
    platform::IPrompt* prompt = WindowPrompt();
    return prompt &&
        prompt->Ask("Question", text, platform::PromptIcon::Question, platform::PromptButtons::YesNo) ==
        platform::PromptAnswer::Yes;
}

// Move numbers removed: a digit at the start or after a blank starts a number that runs to the
// next "." or blank, which goes too.
std::string WithoutMoveNumbers(const std::string& text)
{
    // "1. e4 e5 2. Nf3" becomes " e4 e5  Nf3": the blanks around a number stay. The 4 in "e4"
    // follows a letter and therefore starts no number.
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const bool numberStart = text[i] >= '0' && text[i] <= '9' && (i == 0 || text[i - 1] == ' ');
        if (!numberStart) {
            out += text[i++];
            continue;
        }
        while (i < text.size() && text[i] != '.' && text[i] != ' ')
            ++i;
        // Steps over the closing "." or blank; a number that ends the text has none, and the index
        // must not pass the end.
        if (i < text.size())
            ++i;
    }
    return out;
}

// A leading problem number before "#": "12 #2 ..." becomes "#2 ...".
std::string WithoutProblemNumber(const std::string& text)
{
    // CopyProblemToClipboard puts such a number in front of its text, so a copied problem can be
    // pasted again. Without the "#" right after the first blank, or with a non-digit before it,
    // the text comes back unchanged.
    const size_t blank = text.find(' ');
    if (blank == std::string::npos || blank == 0 || blank + 1 >= text.size() || text[blank + 1] != '#')
        return text;
    for (size_t i = 0; i < blank; ++i)
        if (text[i] < '0' || text[i] > '9')
            return text;
    return text.substr(blank + 1);
}

// The start board mirrored, with its notes; `pictureWording` takes the picture's wording.
void MirrorStartBoard(TChessProblem& problem, bool pictureWording)
{
    bool castlingKept = true;
    {
        // The inner block releases DisplayLock before the notes below open their boxes; a repaint
        // behind an open box needs the lock.
        std::lock_guard guard(DisplayLock);
        castlingKept = MirrorFiles(*problem.m_pStartBoard);
    }
    if (!castlingKept)
        Inform(pictureWording ? kMirrorCastlingPictureText : kMirrorCastlingText);
    // The stored variants have to be mirrored along with the board, or their moves would no longer
    // fit it. An empty map has nothing to turn and gives no note.
    if (!problem.m_mapLanguageTexts.empty() && !MirrorVariantMap(problem.m_mapLanguageTexts))
        Inform(kVariantsNotMirrored);
    if (ShowMainVariant != 0)
        ShowStoredMainVariant(false, true, false, true);
}

// The end of every paste: panels, menus, the picture and a tablebase query for the shown board.
void FinishPaste(bool refit)
{
    if (refit)
        RefitProgressPanel();
    // DisplayedBoard may be null, which this and the query below both check for.
    if (DisplayedBoard)
        ShowPrecalculatedDataInfo(WindowBoardView(), *DisplayedBoard);
    RepaintWindow();
    RefreshMenuState();
    // A new query starts only when none is in flight and the problem list box is closed; otherwise
    // the paste ends without one.
    if (DisplayedBoard && TablebaseQueriesInFlight.load() == 0 && !ViewState().problemListBoxOpen.load())
        StartTablebaseQueryOfShownBoard(*DisplayedBoard);
}

// The end of a text paste into the start board; answers the description a problem text gave
// and whether the FEN carried castling or en-passant information the solver ignores.
std::string ReadTextIntoStartBoard(TChessProblem& problem, const std::string& text, bool& extraFenInformation)
{
    // The readers run from the strictest form to the loosest, and the first that accepts the text
    // wins. Only the problem-text reader yields a description; the others answer an empty string.
    // Failure is an exception, and the guard gives DisplayLock back before the caller's handler
    // opens its box.
    TChessboard& start = *problem.m_pStartBoard;
    std::lock_guard guard(DisplayLock);
    // The start board has White to move: a FEN with Black to move would be solved as another
    // problem.
    if (FenGivesBlackToMove(text) && IsValidFEN(text))
        throw std::runtime_error(TextForLanguage(kBlackToMoveFenText));
    bool castlingMismatch = false, enPassantGiven = false;
    if (ParseFEN(start, text, castlingMismatch, enPassantGiven)) {
        extraFenInformation = castlingMismatch || enPassantGiven;
        return std::string();
    }
    uint8_t squares[64];
    // An identifier contains no blank, so a text with one skips this reader. If the identifier or
    // its position is rejected, the text goes on to the problem-text reader.
    if (text.find(' ') == std::string::npos && PositionFromIdText(squares, text)) {
        // Only a position the rules accept replaces the board.
        TChessboard scratch = start;
        std::memcpy(scratch.squares, squares, sizeof squares);
        if (TrySetUpPosition(scratch, true)) {
            start = scratch;
            return std::string();
        }
    }
    try {
        return ParseProblemText(start, WithoutProblemNumber(text));
    } catch (...) {
        // A text with a body in braces is a problem text: its own error says what is wrong with
        // it, where the database reader would take its lines for authors and a stipulation.
        if (text.find('{') != std::string::npos)
            throw;
        // Every clipboard text here arrives as Unicode, also a FEN or words typed by hand. A
        // database record is copied as several lines; a single line (a bad FEN would give the
        // code "Y1" from its move number) gets the problem-text reader's error.
        if (text.find('\n') == std::string::npos)
            throw;
        const TProblemSourceRecord record = ParseProblemSourceText(text);
        // Still inside the handler, so this rethrows the problem-text reader's error when the
        // database reader finds no record either.
        if (!record.found)
            throw;
        ApplyProblemSourceRecord(start, record);
        return std::string();
    }
}

// Drops the problem's redo list, so a caller that may have to bring it back must copy it first, as
// PasteFromClipboard does.
void ShowStartBoard(TChessProblem& problem)
{
    ViewState().redoList[problem.m_nNumber].clear();
    ShowBoardNode(problem.m_pStartBoard, false);
}

// Reached only when the clipboard holds no text. The recogniser writes into the problem under
// DisplayLock; the mirroring and the boxes come after that lock has ended.
void PastePicture(TChessProblem& problem, const QImage& image, bool mirror)
{
    ShowStartBoard(problem);
    // Refused before anything is converted: the recogniser holds no larger picture.
    bool recognised = false;
    if (IsDiagramSizeAccepted(image.width(), image.height())) {
        // RGB32 gives one 32-bit value per pixel, the layout the cast below depends on. A failed
        // conversion gives a null image, which counts as not recognised.
        const QImage picture = image.convertToFormat(QImage::Format_RGB32);
        if (!picture.isNull()) {
            std::lock_guard guard(DisplayLock);
            recognised = RecognizeDiagram(picture.width(), picture.height(),
                reinterpret_cast<const uint32_t*>(picture.constBits()),
                static_cast<size_t>(picture.bytesPerLine()) / sizeof(uint32_t), problem);
        }
    }
    if (!recognised) {
        Inform(kDiagramNotRecognizedText);
        return;
    }
    if (mirror)
        MirrorStartBoard(problem, true);
    FinishPaste(false);
}

}  // namespace

void CopyTextToClipboard(const std::string& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        Inform(kOperationFailed);
        return;
    }
    clipboard->setText(QString::fromStdString(text));
}

std::string GetClipboardText()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        Inform(kOperationFailed);
        return std::string();
    }
    const QMimeData* data = clipboard->mimeData();
    if (!data || !data->hasText()) {
        Inform(kNoTextData);
        return std::string();
    }
    return clipboard->text().toStdString();
}

std::string HoveredPositionText(const TChessProblem& problem)
{
    if (WindowState().panel.hoverIndex < 0 || WindowState().panel.hoverPly < 0 || !problem.m_pStartBoard)
        return std::string();
    // hoverPly counts from zero. With 5 half-moves in the task and hoverPly 1, the position has 2
    // played and 3 left; hoverPly 5 would make 6 played and is turned away. This check also keeps
    // the number left from going below zero, where the cast to uint16_t would wrap.
    const int total = problem.m_pStartBoard->taskHalfMoves;
    if (WindowState().panel.hoverPly + 1 > total)
        return std::string();
    return ProblemTextForPosition(static_cast<uint16_t>(WindowState().panel.hoverPly + 1),
        static_cast<uint16_t>(total - WindowState().panel.hoverPly - 1), WindowState().panel.hoverSquares,
        problem.m_wsDescription);
}

void CopyProblemToClipboard(TChessboard* board, bool withVariants, bool withTags)
{
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem)
        return;
    std::string text;
    // Both questions may be asked in turn, and a No to either leaves the clipboard untouched. They
    // come before the lock is taken, as the user may take any time to answer.
    if (board) {
        // Confirm a position away from the start.
        if (!IsShownStartBoard(*problem, board) && !AskYesNo(kNotStartPosition))
            return;
        if (board->parent && IsBarePositionReadDifferently(*board) && !AskYesNo(kReadDifferently))
            return;
        // The problem's text.
        std::lock_guard guard(DisplayLock);
        text = ProblemToText(*board, withVariants, true, withTags);
    } else {
        text = HoveredPositionText(*problem);
        if (text.empty())
            return;
    }
    // Copy it.
    CopyTextToClipboard(std::to_string(problem->m_nNumber) + " " + text);
}

void CopyFenToClipboard(bool placementOnly)
{
    // For a hovered line only the squares are at hand, which is enough for the placement but not
    // for a full FEN.
    if (WindowState().panel.hoverIndex >= 0) {
        if (placementOnly)
            CopyHoveredFenToClipboard();
        else
            Inform(kFenUnavailable);
        return;
    }
    std::string fen;
    {
        // The text is made under the lock and copied after it; with no board shown the clipboard
        // keeps its contents.
        std::lock_guard guard(DisplayLock);
        if (!DisplayedBoard)
            return;
        fen = ToFENString(*DisplayedBoard, placementOnly);
    }
    CopyTextToClipboard(fen);
}

void CopyHoveredFenToClipboard()
{
    std::string fen;
    {
        std::lock_guard guard(DisplayLock);
        if (!DisplayedBoard)
            return;
        // The placement reads the squares alone.
        TChessboard hovered = *DisplayedBoard;
        // The copy serves only as a carrier for the hovered squares, so the shown board itself is
        // never altered.
        hovered.parent = nullptr;
        std::memcpy(hovered.squares, WindowState().panel.hoverSquares.data(), WindowState().panel.hoverSquares.size());
        fen = ToFENString(hovered, true);
    }
    CopyTextToClipboard(fen);
}

void CopyMovesToClipboard(bool fullNotation)
{
    // Nothing while the problem runs.
    if (IsCurrentProblemRunning())
        return;
    std::string text;
    {
        std::lock_guard guard(DisplayLock);
        // The line in playing order, without its start board.
        std::vector<TChessboard*> line;
        // Walks back from the shown board and inserts in front, which turns the line into playing
        // order. The start board has no parent and ends the walk; when it is the shown board, the
        // list is empty.
        for (TChessboard* node = DisplayedBoard; node && node->parent; node = node->parent)
            line.insert(line.begin(), node);
        for (size_t i = 0; i < line.size(); ++i) {
            TChessboard& node = *line[i];
            const TChessboard& parent = *node.parent;
            // The first move of the line is White's, so even indexes open a numbered pair: index 0
            // gives "1. ", index 2 gives "2. ", and index 1 gets no number.
            if (i % 2 == 0)
                text += std::to_string(i / 2 + 1) + ". ";
            if (fullNotation) {
                const TMove& move = node.lastMove;
                // The mover is read from the parent board, since in the node the piece has already
                // left its square. The range check keeps a move without a real origin square from
                // reading outside the array.
                const PieceCode mover = move.from < 64 ? parent.squares[move.from] : 0;
                // An en passant capture lands on an empty square, so the parent board shows no
                // piece there. A pawn going from e5 to d6 is recognised as capturing by its change
                // of file.
                const bool pawnSideways =
                    (mover & KIND_MASK) == KIND_PAWN && move.from < 64 && FileOf(move.from) != FileOf(move.to);
                const bool capture = (move.to < 64 && parent.squares[move.to] != 0) || pawnSideways;
                text += FormatMove(move, mover, capture);
            } else {
                text += LastMoveToShortText(node);
            }
            // Mark a mate.
            if (i + 1 == line.size() && IsCheckmate(node, false) != kNotCheckmate) {
                text += "x";
            } else {
                // The side to move in the node is the one the last move may have put in check, so
                // its king's code is read.
                const uint8_t check = node.IsWhiteToMove() ? node.whiteKingCheck : node.blackKingCheck;
                if (IsCheckCode(check))
                    text += check == kDoubleCheck ? "++" : "+";
            }
            text += " ";
        }
    }
    // Copy the text.
    CopyTextToClipboard(text);
}

void PasteFromClipboard(TChessProblem& problem, bool mirror)
{
    // Nothing while analysis or a variant runs, nor on a position that takes no edit.
    if (RefusesEdit(problem, TProblemEdit::Position) || MainVariantShowState.load() != 0 ||
        VariantAnimationState.load() != 0) {
        Inform(kAnalysisPending);
        return;
    }
    // Keep the redo list; read the clipboard.
    const std::vector<TRedoEntry> savedRedo = ViewState().redoList[problem.m_nNumber];
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || (!data->hasText() && !data->hasImage())) {
        Inform(kOperationFailed);
        return;
    }
    // Text wins when the clipboard offers both text and a picture.
    if (!data->hasText()) {
        PastePicture(problem, qvariant_cast<QImage>(data->imageData()), mirror);
        return;
    }
    const std::string text = TrimBlanks(clipboard->text().toStdString());

    // Moves from the current board.
    TChessboard* from = problem.m_pCurrentBoard ? problem.m_pCurrentBoard : problem.m_pStartBoard;
    TChessboard* node = nullptr;
    // A text that is no move list is not an error yet: an exception or a null node just passes the
    // same text on to the start board's readers. A board with no half-moves left takes no moves at
    // all.
    try {
        const std::string moves = WithoutMoveNumbers(text);
        if (from && !moves.empty() && from->halfMovesLeft > 0)
            node = ParseMoveSequence(*from, moves);
    } catch (const std::exception&) {
        node = nullptr;
    }
    if (node) {
        ShowBoardNode(node, false);
        FinishPaste(true);
        return;
    }

    // Show the start board and read the text.
    ShowStartBoard(problem);
    bool extraFenInformation = false;
    std::string description;
    try {
        description = ReadTextIntoStartBoard(problem, text, extraFenInformation);
    } catch (...) {
        ViewState().redoList[problem.m_nNumber] = savedRedo;
        if (platform::IPrompt* prompt = WindowPrompt())
            prompt->Ask(InformationCaption(), "Operation failed:\n" + CaughtErrorText(std::current_exception(), ""),
                platform::PromptIcon::Warning, platform::PromptButtons::Ok);
        RepaintWindow();
        return;
    }

    // Mirror and describe.
    if (mirror)
        MirrorStartBoard(problem, false);
    if (!description.empty() || mirror) {
        std::string& target = problem.m_wsDescription;
        // A text without a description leaves the old one standing.
        if (!description.empty())
            target = description;
        // Mirroring twice restores the original, so the prefix is toggled: "Mirror: A" becomes
        // "A", and "A" becomes "Mirror: A". The search from position 0 matches only at the very
        // start of the description.
        if (mirror)
            target = target.rfind(kMirrorPrefix, 0) == 0 ? target.substr(std::strlen(kMirrorPrefix))
                                                         : kMirrorPrefix + target;
    }
    FinishPaste(true);
    // Comes last, so that the pasted position is already on view when the note opens.
    if (extraFenInformation)
        Inform(kExtraFenInformation);
}

bool TrimSearchTextIfFen(std::string& text)
{
    // The test for empty must come first, as front and back are undefined on an empty string.
    if (text.empty() || (text.front() != ' ' && text.back() != ' '))
        return false;
    const std::string trimmed = TrimBlanks(text);
    if (!IsValidFEN(trimmed))
        return false;
    text = trimmed;
    return true;
}

// True means that the id belongs here, not that anything was copied or pasted; a refused paste or
// a missing problem also answers true.
bool RunClipboardCommand(uint16_t id)
{
    switch (id) {
    case 132:
    case 610:
        // Null asks for the hovered line. If no line is hovered and no board is shown, the
        // argument is null as well, and the copy ends at the empty hovered text.
        CopyProblemToClipboard(WindowState().panel.hoverIndex >= 0 ? nullptr : DisplayedBoard, true, true);
        return true;
    case 298:
        CopyProblemToClipboard(WindowState().panel.hoverIndex >= 0 ? nullptr : DisplayedBoard, false, true);
        return true;
    case 299:
        CopyProblemToClipboard(WindowState().panel.hoverIndex >= 0 ? nullptr : DisplayedBoard, false, false);
        return true;
    case 250: CopyProblemToClipboard(nullptr, true, true); return true;
    case 612: CopyFenToClipboard(true); return true;
    case 131: CopyFenToClipboard(false); return true;
    case 251: CopyHoveredFenToClipboard(); return true;
    case 135: CopyMovesToClipboard(true); return true;
    case 136: CopyMovesToClipboard(false); return true;
    case 133:
    case 620:
    case 134:
        // These three ids share one paste; only 134 mirrors.
        if (TChessProblem* problem = CurrentProblemPtr())
            PasteFromClipboard(*problem, id == 134);
        return true;
    case 321:
        // The link targets are laid out anew by painting, so the index kept for the menu is
        // checked against the present list before use.
        if (CommandState().linkMenuIndex < WindowState().mouse.descriptionLinkTargets.size())
            CopyTextToClipboard(WindowState().mouse.descriptionLinkTargets[CommandState().linkMenuIndex]);
        return true;
    default: return false;
    }
}
