/*
 * Turns the state of the heuristics dialog's controls into heuristic bits on the node, settings in
 * its thread data and entries in its problem. ReadHeuristicsDialog drives the work in one fixed
 * pass: plain check boxes go through SetBit, while groups with edit fields have a helper that
 * parses, checks and stores them. A helper reports a bad entry through Fail, whose false travels
 * straight up and stops the pass. Some checks rely on values stored earlier in the same pass, and
 * the heuristics key is computed last, from the finished node.
 */
#include "gui/heuristics_dialog_read.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>

#include <cctype>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <map>
#include <memory>

#include "board/chessboard.h"
#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "board/setup.h"
#include "gui/dialog_fields.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/setup/king_confinement.h"
#include "platform/text_utils.h"
#include "problems/chess_problem.h"
#include "problems/heuristic_names.h"
#include "shell/language_texts.h"
#include "solve/checkmate.h"
#include "solve/window_helpers.h"
#include "threads/thread_analysis_data.h"

namespace {

// The messages of the read-back, Polish, English and Ukrainian. Some get a tail where they are
// shown; the two with their numbers or label inside are built there.
enum THeuristicsMessage {
    kBandConflict,             // boxes 1030 and 1031
    kKingMoveConflict,         // boxes 1010 and 1020
    kExceptionsWithoutStrict,  // box 1015 without 1010
    kCornerDistance,
    kCaptureCount,
    kDeferMoves,
    kDeferWithoutTrigger,
    kPawnModeConflict,
    kMainDiagonalField,
    kBlockedFigureField,
    kKeyWhiteFigure,
    kPinnedPieceNotFound,
    kKeyLineField,
    kKeyDiagonalField,
    kSeaSnakeWithFfm,
    kZugzwangMove,
    kFfmRelaxField,
    kFfmRelaxTooLarge,
    kFfmRelaxIgnored,
    kSquareField,
    kSeaSnakeMoves,
    kMessageCount
};

constexpr const char* kDeferEnglish =
    "Defer check is meaningful only when 'on advanced pawn' or 'on figure captured' selected.";
constexpr const char* kPawnModeEnglish =
    "Only one of additional options of Don't lose any figures (incl. pawns + incl.promotable pawns) can be "
    "selected.";

// Rows stand in the order of THeuristicsMessage, because Message uses the enumerator as the index.
// A new message needs its enumerator and its row at the same position; the two empty rows only
// hold the places of messages built elsewhere.
const TLanguageText kMessages[] = {
    {"Konflikt heurystyk: zaznacz tylko jedną z pozycji 'Don't let black king out of (sub)band' i '(Don't let black "
     "king) move unless on band'",
        "Conflict of heuristics: select only one of 'Don't let black king out of (sub)band' and '(Don't let black "
        "king) move unless on band'",
        "Kонфлікт евристик (Don't let black king out of (sub)band + (Don't let black king) move unless on band)"},
    {"Konflikt heurystyk (Don't let black king move oraz Don't let black king out of band and/or subband)",
        "Conflict of heuristics (\"Don't let black king move\" and \"Don't let black king out of band and/or "
        "subband\") ",
        "Kонфлікт евристик (Don't let black king move + Don't let black king out of band and/or subband)"},
    {"Heurystyka 'Don't let black king move' jest wyłączona, a jej wyjątki ('allow exc') są włączone.\nWymaga to "
     "korekty.",
        "Heuristics 'Don't let black king move' is off, while 'allow exc' is on.\nIt requires correction.",
        "Евристика 'Don't let black king move' вимкнена, тоді як 'allow exc' увімкнено.\nЦе потребує виправлення."},
    {"Niepoprawna maksymalna odległość od narożnika szachownicy w parametrze heurystyki 'Keep king near corner'",
        "Invalid maximum distance from corner in the parameter of heuristics 'Keep king near corner'",
        "Недійсна максимальна відстань від кута в параметрі евристики 'Keep king near corner'"},
    {"Niepoprawna ilość zdobytych figur do rozluźnienia heurystyk bandowych",
        "Invalid number of figures to capture for relaxation of band heuristics",
        "Отримана неправильна кількість фігур для послаблення евристики смуги "},
    {"Niepoprawna ilość ruchów opóźnienia", "Invalid number of moves to defer", "Неправильна кількість ходів затримки"},
    {kDeferEnglish, kDeferEnglish, kDeferEnglish}, {kPawnModeEnglish, kPawnModeEnglish, kPawnModeEnglish},
    {"Nieprawidłowe położenie (Black figure not let leave main diagonal)",
        "Improper field (Black figure not let leave main diagonal)",
        "Недійсна позиція (Black figure not let leave main diagonal)"},
    {"Nieprawidłowe położenie:", "Improper field:", "Недійсна позиція:"},
    {"Niepoprawna key white figure", "Invalid key white figure", "Неправильно 'key white figure'"},
    {"Niepoprawna key white figure (nie można odnaleźć figury związanej)",
        "Invalid key white figure (pinned piece not found)",
        "Недійсна key white figure (зв'язану фігуру знайти не вдалося)"},
    {"Niepoprawna Key line", "Invalid field Key line", "Недійсне поле 'Key line'"},
    {"Niepoprawna Key diagonal", "Invalid field Key diagonal", "Недійсне поле 'Key diagonal'"},
    {"FindForcedMate nie może być użyta razem z Sea Snake'iem.",
        "FindForcedMate cannot be used together with SeaSnake.",
        "FindForcedMate не можна використовувати разом із SeaSnake"},
    {"Niepoprawny ruch dla SH_ZUGZWANG", "Invalid move for SH_ZUGZWANG", "Недійсний хід для SH_ZUGZWANG"},
    {"Niepoprawna zawartość pola z ilością rozluźniania heurystyk FFM (FindForcedMate)",
        "Invalid value in field with number of heuristics relaxations for FFM (FindForcedMate)",
        "Неправильний вміст поля з кількістю послаблення евристики FFM (FindForcedMate)"},
    {"Zbyt duża ilość rozluźnień heurystyk FFM (max = ",
        "Number of heuristics relaxations for FFM is too large (max = ",
        "Занадто багато послаблення евристики FFM (макс= "},
    {"", "", ""},  // the note has its count inside: ReadFindForcedMate
    {"Niepoprawna figura (", "Invalid piece (", "Недійсна фігура ("},
    {"", "", ""},  // the move field's message: ReadSeaSnakeOnlyAfterMoves
};

// Catches a missing or surplus row, but not two rows that changed places.
static_assert(std::size(kMessages) == kMessageCount);

constexpr const char* kFfmRelaxTail = " => #5)";
constexpr const char* kBlockedFigureLabel = " Figure not let unblock #";
constexpr const char* kSeaSnakeMovesLabel = "Sea snake: Only after";

const char* Message(THeuristicsMessage message) { return TextForLanguage(kMessages[message]); }

// The result is false on every path, so a reader can show its message and give up in one return
// statement.
bool Fail(QWidget* dialog, const std::string& text)
{
    ShowHeuristicsMessage(dialog, text);
    return false;
}
bool Fail(QWidget* dialog, THeuristicsMessage message) { return Fail(dialog, Message(message)); }

// Clears as well as sets, so a box that is now unchecked removes a bit left in the node from
// before. Other bits keep their values.
void SetBit(TChessboard& node, uint32_t bit, bool on)
{
    if (on)
        node.heuristics |= bit;
    else
        node.heuristics &= ~bit;
}

// Indexes the board directly, so the square must be 0 to 63. Both callers sort out the empty and
// refused codes (255 and 254) before they get here.
bool IsBlackPieceOn(const TChessboard& node, uint8_t square) { return IsBlackPiece(node.squares[square]); }

// Stricter than a number parser: a sign, a blank or an empty text fails, so "+2" and " 2" are both
// refused.
bool IsDecimalDigits(const std::string& text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The distance of Keep king near corner: 1 to 5 squares, or 1 to 2 moves away.
bool ReadCornerDistance(TChessboard& node, QWidget* dialog)
{
    TThreadAnalysisData& data = *node.analysisData;
    const int64_t value = LeadingInteger(TrimBlanks(DlgFieldText(dialog, 1042, kHeuristicsFieldCap)));
    const bool squares = IsDlgChecked(dialog, 1043);
    // The upper limit depends on the unit chosen by box 1043: 4 is accepted as squares but refused
    // as moves.
    if (value < 1 || value > (squares ? 5 : 2))
        return Fail(dialog, kCornerDistance);
    // The sign carries the unit, so one field holds both: 3 squares is stored as 3, and 2 moves as
    // -2. Zero cannot arise, since the range check starts at 1.
    data.m_cKingNearCorner = static_cast<int8_t>(squares ? value : -value);
    return true;
}

// A count stored as its low bits at once; 0 passes only as the text "0".
template <typename Count>
bool ReadCountField(QWidget* dialog, int id, Count& stored, THeuristicsMessage message)
{
    const std::string text = TrimBlanks(DlgFieldText(dialog, id, kHeuristicsFieldCap));
    stored = static_cast<Count>(LeadingInteger(text));
    // Text without a number also converts to 0, so a zero result is believed only when the trimmed
    // text is exactly "0"; an empty field or "00" is refused. The count has been overwritten by
    // then, so a refusal leaves 0 in it.
    if (stored == 0 && text != "0")
        return Fail(dialog, message);
    return true;
}

// The blocked figures of fields 1131 to 1138, in field order.
bool ReadBlockedFigures(TChessboard& node, QWidget* dialog)
{
    TThreadAnalysisData& data = *node.analysisData;
    node.heuristics |= SH_DONTLETFIGUREUNBLOCK;
    // Stays 0 until all eight fields have passed, so a refusal halfway leaves a list that counts
    // as empty even though some entries are already filled.
    data.m_ucTrackedFigureCount = 0;
    uint8_t count = 0;
    for (int i = 0; i < 8; ++i) {
        // Clearing entry i inside the loop cannot wipe an accepted square: count grows by at most
        // one a round, so it is never above i here and earlier squares sit below it.
        data.m_aucTrackedFigureSquares[i] = kNoSquare;
        data.m_aucTrackedFigureInfo[i] = kNoSquare;
        node.blockedFigures[i] = kNoSquare;
        const std::string number = std::to_string(i + 1);
        const uint8_t square = ReadSquareField(dialog, 1131 + i, "Figure not let unblock #" + number, i > 0);
        if (square == kSquareFieldRefused)
            return false;
        if (square == kSquareFieldEmpty)
            continue;
        if (!IsBlackPieceOn(node, square))
            return Fail(dialog, std::string(Message(kBlockedFigureField)) + kBlockedFigureLabel + number);
        data.m_aucTrackedFigureSquares[count] = square;
        // The origins keep the list coherent for the key and the tracing readers.
        data.m_aucTrackedFigureInfo[count] = TraceSquareToRoot(node, square);
        node.blockedFigures[count] = square;
        ++count;
    }
    data.m_ucTrackedFigureCount = count;
    const TChessboard* root = data.m_pRootNode;
    // The pawn test below looks at the node's own board when there is no root or both have the
    // same number of half-moves left; otherwise it looks at the root's board.
    const TChessboard& reference = (!root || node.halfMovesLeft == root->halfMovesLeft) ? node : *root;
    data.m_bTrackedBlackPawn = 0;
    for (int i = 0; i < count; ++i)
        if (IsBlackPawnCode(reference.squares[data.m_aucTrackedFigureSquares[i]]))
            data.m_bTrackedBlackPawn = 1;
    if (CanWhiteKingMarchToBlackKing(node, 1) || CanForceWhiteKingMarch(node, 4))
        node.stateFlags |= SF_KEYFIELDPIECE;
    data.m_bBlockedListGiven = 1;
    return true;
}

// The key white figure and the black piece it pins: the walk from the figure toward the black
// king, and on beyond it, stops at a black knight, or at a black piece that cannot move along the
// line (a rook on a diagonal, a bishop on a file or rank).
bool ReadKeyWhiteFigure(TChessboard& node, QWidget* dialog)
{
    TThreadAnalysisData& data = *node.analysisData;
    // Reset before the field is read, so a refused entry cannot leave the square of an earlier
    // figure behind. The heuristic's bit and the pinned square are written only after the whole
    // search has succeeded.
    data.m_ucKeyWhiteFigureSquare = kNoSquare;
    const uint8_t square = ReadSquareField(dialog, 1200, "Key white figure", false);
    if (square == kSquareFieldRefused)
        return false;
    const PieceCode figure = node.squares[square];
    const uint8_t kind = figure & KIND_MASK;
    // Only the pieces that move along lines can pin, so a white king, knight or pawn is refused,
    // as is an empty or black square.
    if (!IsWhitePiece(figure) || (kind != KIND_BISHOP && kind != KIND_ROOK && kind != KIND_QUEEN))
        return Fail(dialog, kKeyWhiteFigure);
    const int df = node.blackKingFile - FileOf(square);
    const int dr = node.blackKingRank - RankOf(square);
    // The figure must share a file, rank or diagonal with the black king. Offsets of 3 and 3 pass,
    // 0 and 5 pass, and 3 and 1 are refused because no straight walk leads there.
    if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr))
        return Fail(dialog, kPinnedPieceNotFound);
    // The signs of the offsets give the step of the walk. From b2 to a king on e5 the offsets are
    // 3 and 3, so the step is 1, 1 and the squares visited are c3, d4, e5, f6 and on to the edge.
    // The step cannot be 0, 0, since the start square holds a white piece and not the black king.
    const int sf = Sign(df), sr = Sign(dr);
    const bool diagonal = sf != 0 && sr != 0;
    uint8_t pinned = kNoSquare;
    for (int f = FileOf(square) + sf, r = RankOf(square) + sr; IsOnBoard(f, r); f += sf, r += sr) {
        const PieceCode code = node.squares[MakeSquare(f, r)];
        // Empty squares and white pieces do not end the walk. Neither do the black king, a queen,
        // a pawn or a piece that can move along this line: they fail the kind test below and the
        // walk goes on past them.
        if (!IsBlackPiece(code))
            continue;
        const uint8_t k = code & KIND_MASK;
        if (k == KIND_KNIGHT || k == (diagonal ? KIND_ROOK : KIND_BISHOP)) {
            pinned = MakeSquare(f, r);
            break;
        }
    }
    if (pinned == kNoSquare)
        return Fail(dialog, kPinnedPieceNotFound);
    node.heuristics |= SH_KEYWHITEFIGURE;
    data.m_ucKeyWhiteFigureSquare = square;
    data.m_ucKeyPinnedSquare = pinned;
    data.m_bKeyFigureIsRook = kind == KIND_ROOK ? 1 : 0;
    return true;
}

// The key line: one file letter.
bool ReadKeyLine(TChessboard& node, QWidget* dialog)
{
    node.heuristics |= SH_KEYLINE;
    TChessProblem& problem = *node.problem;
    problem.m_byKeyLineFile = kNoSquare;
    const std::string text = TrimBlanks(DlgFieldText(dialog, 1310, kHeuristicsFieldCap));
    // Any text that is not exactly one character becomes -1 and fails the range check along with
    // letters beyond H. Either case works: "c" and "C" both give 2. The cast to unsigned char is
    // needed because toupper is undefined for other negative values, which bytes of non-ASCII text
    // can be.
    const int file = text.size() == 1 ? std::toupper(static_cast<unsigned char>(text[0])) - 'A' : -1;
    if (file < 0 || file > 7)
        return Fail(dialog, kKeyLineField);
    problem.m_byKeyLineFile = static_cast<uint8_t>(file);
    return true;
}

// The key diagonal: both fields are read before either is judged.
bool ReadKeyDiagonal(TChessboard& node, QWidget* dialog)
{
    node.heuristics |= SH_KEYDIAGONAL;
    TChessProblem& problem = *node.problem;
    // -1 means no diagonal, and it stays in place when either field is refused or the squares do
    // not fit together.
    problem.m_shKeyDiagonal = -1;
    const uint8_t first = ReadSquareField(dialog, 1330, "Key diagonal - field 1", false);
    const uint8_t second = ReadSquareField(dialog, 1340, "Key diagonal - field 2", false);
    // The refusal code is no square, so it must be ruled out before FileOf and RankOf are applied.
    // Since both fields were read first, two bad entries give two messages in one go.
    if (first == kSquareFieldRefused || second == kSquareFieldRefused)
        return false;
    // Two squares share a diagonal when their file and rank distances are equal: c2 and e4 differ
    // by 2 and 2 and pass, c2 and e5 by 2 and 3 and fail.
    if (std::abs(FileOf(first) - FileOf(second)) != std::abs(RankOf(first) - RankOf(second)))
        return Fail(dialog, kKeyDiagonalField);
    // Packs both squares into one number, field 1 in the low byte and field 2 in the high byte:
    // squares numbered 10 and 28 give 28 * 256 + 10 = 7178. The largest value, 63 * 256 + 63 =
    // 16191, fits the signed 16 bits, so a stored pair is never negative and cannot be mistaken
    // for -1.
    problem.m_shKeyDiagonal = static_cast<int16_t>(second * 256 + first);
    return true;
}

// The sea snake. The four squares are read first and stored only when all four are valid, so
// that a refused field never leaves its refusal code among the squares the search reads.
bool ReadSeaSnake(TChessboard& node, QWidget* dialog)
{
    TThreadAnalysisData& data = *node.analysisData;
    TChessProblem& problem = *node.problem;
    const bool chosen = IsDlgChecked(dialog, 1360);
    // When the problem already holds "only after" moves, the bit keeps its present value whatever
    // the box says. The choice itself is recorded separately in m_bSeaSnakeSelected, so the two
    // can differ.
    if (problem.m_setSeaSnakeMoves.empty())
        SetBit(node, SH_SEASNAKE, chosen);
    data.m_bSeaSnakeSelected = chosen ? 1 : 0;
    if (!chosen)
        return true;
    const uint8_t approach = ReadSquareField(dialog, 1362, "Sea snake - approach field", false);
    const uint8_t turnBack = ReadSquareField(dialog, 1366, "Sea snake - turn back field", true);
    const uint8_t pendulum1 = ReadSquareField(dialog, 1375, "Sea snake - pendulum field 1 (approachable)", false);
    const uint8_t pendulum2 = ReadSquareField(dialog, 1376, "Sea snake - pendulum field 2", false);
    std::vector<TMove> moves;
    // Read before the squares are judged, so that each bad entry among the five fields shows its
    // own message in a single pass. The moves go into a local list, and the problem's set is not
    // touched until the whole list is accepted.
    const uint16_t read = ReadSeaSnakeOnlyAfterMoves(dialog, node, moves);
    for (const uint8_t square : {approach, turnBack, pendulum1, pendulum2})
        if (square == kSquareFieldRefused)
            return false;
    // Pendulum field 2, pendulum field 1, approach field, turn-back field.
    data.m_aucSeaSnakeSquares[0] = pendulum2;
    data.m_aucSeaSnakeSquares[1] = pendulum1;
    data.m_aucSeaSnakeSquares[2] = approach;
    data.m_aucSeaSnakeSquares[3] = turnBack;
    if (read == kMoveFieldRefused)
        return false;
    // The new list replaces the old set instead of adding to it, and an empty field therefore
    // empties the set.
    problem.m_setSeaSnakeMoves.clear();
    if (moves.empty() && (node.heuristics & SH_SEASNAKE))
        data.m_bSeaSnakeNoPendulumList = 1;
    for (const TMove& move : moves)
        InsertMoveIntoSet(problem.m_setSeaSnakeMoves, move);
    // Asks the box itself, because the forced mate part of the pass runs only later and its bit
    // may still be the old one. The sea snake's squares and moves are already stored when this
    // conflict is reported.
    if (IsDlgChecked(dialog, 1600))
        return Fail(dialog, kSeaSnakeWithFfm);
    return true;
}

// The positions to return to: rebuilt from field 1371 unless it still holds the map's keys.
bool ReadZugzwangPositions(TChessboard& node, QWidget* dialog)
{
    node.heuristics |= SH_ZUGZWANG;
    TChessProblem& problem = *node.problem;
    const std::string field = DlgFieldText(dialog, 1371, kHeuristicsMoveFieldCap);
    const std::string keys = ZugzwangKeysText(node);
    // An unchanged field keeps the map and the records in it, which would otherwise be built anew.
    // When both texts are empty the function goes on, so that an empty map exists afterwards.
    if (field == keys && !keys.empty())
        return true;
    if (!problem.m_pRootMoveBoards)
        problem.m_pRootMoveBoards = std::make_unique<std::map<TMove, TRootMoveBoard, TMoveSetLess>>();
    auto& map = *problem.m_pRootMoveBoards;
    map.clear();
    try {
        size_t cursor = 0;
        for (std::string word = NextSpaceSeparatedToken(field, cursor); !word.empty();
             word = NextSpaceSeparatedToken(field, cursor)) {
            TMove move = ParseMoveText(node, word);
            // The map is keyed by the move as parsed; the copy is taken before the move is handed
            // on to be made on the child.
            const TMove key = move;
            TChessboard& child = NextNodeSlot(node);
            MakeWhiteMoveNoKnightsCut(child, move);
            TRootMoveBoard record;
            // The record takes its own copy of the position after the move, so it does not depend
            // on what the child's slot is used for next.
            std::copy(std::begin(child.squares), std::end(child.squares), record.squares.begin());
            PrepareFirstMoveHeuristics(child, record.blackPawns);
            // A move typed twice replaces its own record, so repeats do no harm and the map holds
            // one entry for each move.
            map.insert_or_assign(key, record);
        }
    } catch (...) {
        // One unreadable word rejects the whole field. The map is emptied so that the words before
        // it do not remain as a partial list.
        map.clear();
        return Fail(dialog, kZugzwangMove);
    }
    return true;
}

// FindForcedMate: its type by the radio buttons, and its relaxation count.
bool ReadFindForcedMate(TChessboard& node, QWidget* dialog)
{
    TThreadAnalysisData& data = *node.analysisData;
    // The count check below limits the sum of type and relaxations to 9, so the type has to be
    // settled first. The field 1631 is taken without trimming, so a blank in it is refused.
    node.heuristics |= SH_FINDFORCEDMATE;
    struct TTypeRadio {
        int id;
        uint8_t type;
    };
    // The order of the tests: "threat #1" before "#2" before "#1+".
    constexpr TTypeRadio kTypes[] = {{1602, 3}, {1604, 5}, {1603, 4}, {1605, 6}, {1611, 7}, {1612, 8}, {1614, 9}};
    // Type 2 stands when none of the radio buttons in the table is checked; otherwise the first
    // checked one in table order wins.
    data.FfmType = 2;
    for (const TTypeRadio& radio : kTypes) {
        if (IsDlgChecked(dialog, radio.id)) {
            data.FfmType = radio.type;
            break;
        }
    }
    const std::string text = DlgFieldText(dialog, 1631, kHeuristicsFieldCap);
    if (!IsDecimalDigits(text))
        return Fail(dialog, kFfmRelaxField);
    // Cannot overflow, since the field is cut to 7 characters and holds only digits, at most
    // 9999999.
    const int n = std::atoi(text.c_str());
    // The room left for relaxations shrinks as the type grows: type 2 allows up to 7, type 5 up to
    // 4 and type 9 none. The message names the limit for the type just chosen.
    if (n + data.FfmType > 9)
        return Fail(dialog, Message(kFfmRelaxTooLarge) + std::to_string(9 - data.FfmType) + kFfmRelaxTail);
    data.m_ucFfmBaseType = data.FfmType;
    data.m_ucFfmRelaxCount = static_cast<uint8_t>(n);
    // Only a note: the count is stored and the read-back goes on. The test needs
    // m_bLetRelaxHeuristics from the current dialog, so the caller must store box 1608 before
    // calling this function.
    if (n != 0 && !data.m_bLetRelaxHeuristics) {
        const std::string count = std::to_string(n);
        ShowHeuristicsMessage(dialog,
            TextForLanguage(("Uwaga: rozluźnianie heurystyk wyłączone, więc ustawienie dla FFM (" + count +
                                " raz(y)) nie będzie uwzględnione")
                                .c_str(),
                ("Note: relaxation of heuristics is off, so setting for FFM (" + count + " time(s)) will be ignored")
                    .c_str(),
                ("Примітка: послаблення евристики вимкнено, тому налаштування для FFM (" + count +
                    " разів) не будуть включені")
                    .c_str()));
    }
    return true;
}

}  // namespace

// A missing control, a missing dialog and an unchecked box all answer false, so a box absent from
// the dialog switches its heuristic off. The search also finds controls nested inside group boxes.
bool IsDlgChecked(const QWidget* dialog, int id)
{
    const auto* button = dialog ? dialog->findChild<const QAbstractButton*>(ControlName(id)) : nullptr;
    return button && button->isChecked();
}

void SetDlgCheck(QWidget* dialog, int id, bool state)
{
    if (auto* button = dialog ? dialog->findChild<QAbstractButton*>(ControlName(id)) : nullptr)
        button->setChecked(state);
}

std::string DlgFieldText(const QWidget* dialog, int id, int cap)
{
    const auto* edit = dialog ? dialog->findChild<const QLineEdit*>(ControlName(id)) : nullptr;
    // The cut is made on Qt's UTF-16 text before the conversion, so the returned string can have
    // more bytes than `cap` when it holds non-ASCII characters.
    return edit ? edit->text().left(cap).toStdString() : std::string();
}

std::string ZugzwangKeysText(const TChessboard& node)
{
    std::string text;
    const auto* map = node.problem->m_pRootMoveBoards.get();
    if (!map)
        return text;
    for (const auto& [move, record] : *map) {
        if (!text.empty())
            text += ' ';
        // The moving piece and the capture mark are looked up on `node`, so it must be the
        // position in which the moves are played. ReadZugzwangPositions compares this text with
        // the field to detect an edit, so a change of format or separator affects both uses.
        text += FormatMove(move, node.squares[move.from], node.squares[move.to] != 0);
    }
    return text;
}

void ShowHeuristicsMessage(QWidget* dialog, const std::string& text)
{
    DialogPrompt(dialog).Ask(InformationCaption(), text, platform::PromptIcon::Information,
        platform::PromptButtons::Ok);
}

uint8_t ReadSquareField(QWidget* dialog, int id, const std::string& label, bool emptyAllowed)
{
    std::string text = TrimBlanks(DlgFieldText(dialog, id, kHeuristicsFieldCap));
    // With three characters the first is taken as a piece letter and dropped unchecked, so "Ke4"
    // is read as "e4".
    if (text.size() == 3)
        text.erase(0, 1);
    if (text.size() == 2) {
        // "e4" gives file 4 and rank 3, both counted from 0, and a capital letter works as well.
        // Characters outside A to H or 1 to 8 fall off the board and end in the message below, as
        // does a text of any other length.
        const int file = std::toupper(static_cast<unsigned char>(text[0])) - 'A';
        const int rank = text[1] - '1';
        if (IsOnBoard(file, rank))
            return MakeSquare(file, rank);
    } else if (text.empty() && emptyAllowed) {
        return kSquareFieldEmpty;
    }
    ShowHeuristicsMessage(dialog, Message(kSquareField) + label + ")");
    return kSquareFieldRefused;
}

uint16_t ReadSeaSnakeOnlyAfterMoves(QWidget* dialog, TChessboard& node, std::vector<TMove>& moves)
{
    const std::string text = TrimBlanks(DlgFieldText(dialog, 1377, kHeuristicsMoveFieldCap));
    if (text.empty())
        return kMoveFieldEmpty;
    bool refused = false;
    try {
        size_t cursor = 0;
        // Every word is a first move of White at the node: alternatives, not a sequence.
        for (std::string word = NextSpaceSeparatedToken(text, cursor); !word.empty() && !refused;
             word = NextSpaceSeparatedToken(text, cursor)) {
            const TMove move = ParseMoveText(node, word);
            if (IsLegalMove(node, move))
                moves.push_back(move);
            else
                refused = true;
        }
    } catch (...) {
        refused = true;
    }
    if (refused) {
        const std::string quote = "\"";
        ShowHeuristicsMessage(dialog,
            TextForLanguage(("Niepoprawny ruch: " + quote + kSeaSnakeMovesLabel + quote).c_str(),
                std::string("Invalid move: \n").append(kSeaSnakeMovesLabel).append(quote).c_str(),
                std::string("Недійсний хід: \n").append(kSeaSnakeMovesLabel).append(quote).c_str()));
        return kMoveFieldRefused;
    }
    // The number cannot run into the two special answers: 1023 characters hold at most 512 words
    // separated by blanks.
    return static_cast<uint16_t>(moves.size());
}

// The node's analysisData and problem must both be set, as they are used without a test. The order
// of the steps matters: the conflicts are judged first, box 1608 is stored before the forced mate
// is read, and the key comes last.
bool ReadHeuristicsDialog(TChessboard& node, QWidget* dialog)
{
    TThreadAnalysisData& data = *node.analysisData;
    const auto box = [dialog](int id) { return IsDlgChecked(dialog, id); };

    // The band boxes are judged before anything is written.
    const bool strict = box(1010), exceptions = box(1015), band = box(1020), subband = box(1030),
               unlessOnBand = box(1031), corners = box(1025), nearCorner = box(1041);
    if (subband && unlessOnBand)
        return Fail(dialog, kBandConflict);
    if (strict && band)
        return Fail(dialog, kKingMoveConflict);
    if (!strict && exceptions)
        return Fail(dialog, kExceptionsWithoutStrict);

    // The corner boxes.
    data.m_bBandInclCorner = corners ? 1 : 0;
    SetBit(node, SH_KEEPKINGNEARCORNER, nearCorner);
    if (nearCorner && !ReadCornerDistance(node, dialog))
        return false;
    // The king band.
    SetBit(node, SH_DONTLETKINGOUTOFBAND, strict || band);
    data.m_bKingBandStrict = strict ? 1 : 0;
    data.m_bKingBandExceptions = strict && exceptions ? 1 : 0;
    SetBit(node, SH_DONTLETKINGOUTOFBAND_TWO, subband || unlessOnBand);
    data.m_bKingBandUnlessOnBand = unlessOnBand ? 1 : 0;
    SetBit(node, SH_ASSERTBLACKKINGSURROUNDED, box(1040));
    // The band's options.
    data.m_bBandSubbandOnly = box(1445) ? 1 : 0;
    data.m_bSkipDeferCheck = box(1450) ? 1 : 0;
    data.m_bAutoRelax = box(1452) ? 1 : 0;
    data.m_bBandRelaxOnPawn = box(1407) ? 1 : 0;
    // The capture and deferral counts.
    if (!ReadCountField(dialog, 1420, data.m_ucBandRelaxCaptures, kCaptureCount) ||
        !ReadCountField(dialog, 1440, data.m_usDeferCheckMoves, kDeferMoves))
        return false;
    // A deferral needs an event to start from. With 2 moves to defer, 0 captures and box 1407 off
    // it is refused; 1 capture or the pawn box is enough. Box 1407 must therefore be stored before
    // this test.
    if (data.m_usDeferCheckMoves != 0 && data.m_ucBandRelaxCaptures == 0 && !data.m_bBandRelaxOnPawn)
        return Fail(dialog, kDeferWithoutTrigger);
    // The king and officer heuristics.
    SetBit(node, SH_AREKINGSNEAR, box(1050));
    SetBit(node, SH_DONTRECEDEBLACKKING, box(1060));
    SetBit(node, SH_SAVEQUEENROOK, box(1070));
    // Either sub-option alone turns the heuristic on.
    const bool figures = box(1080), pawns = box(1082), promotable = box(1084);
    if (pawns && promotable)
        return Fail(dialog, kPawnModeConflict);
    SetBit(node, SH_DONTLOSEANYFIGURES, figures || pawns || promotable);
    // The mode separates the variants behind the shared bit: 1 for box 1082, 2 for box 1084 and 0
    // when only the main box, or none, is checked.
    data.m_ucLoseNoFiguresMode = pawns ? 1 : promotable ? 2 : 0;
    // The field is read whatever the box says.
    SetBit(node, SH_DONTLEAVEMAINDIAGONAL, box(1090));
    const uint8_t diagonal = ReadSquareField(dialog, 1091, "Black figure not let leave main diagonal", true);
    if (diagonal == kSquareFieldRefused)
        return false;
    // An empty field gives 255, which skips the board checks and is stored below as it is. A typed
    // square must hold a black piece and lie on a long diagonal, even when box 1090 is off.
    if (diagonal < 64 && (!IsBlackPieceOn(node, diagonal) || !IsOnLongDiagonal(diagonal)))
        return Fail(dialog, kMainDiagonalField);
    data.m_ucDiagonalPieceSquare = diagonal;
    // The promoted figure.
    data.m_bPromotedStrict = box(1106) ? 1 : 0;
    const bool promoted = box(1100);
    // The two sub-boxes count only under box 1100, so one left checked beneath an unchecked main
    // box has no effect.
    SetBit(node, SH_DONTLETPROMOTEDFIGUREMOVE, promoted && box(1104));
    SetBit(node, SH_DONTLETPROMOTEDQUEENMOVE, promoted && box(1102));
    // The queen checks and the unblocking rule.
    SetBit(node, SH_DONTLETBLACKQUEENCHECKTWICE, box(1110));
    data.m_bFigureUnblockDynamic = box(1139) ? 1 : 0;
    // The blocked figures.
    if (!box(1120))
        node.heuristics &= ~SH_DONTLETFIGUREUNBLOCK;
    else if (!ReadBlockedFigures(node, dialog))
        return false;
    // The single-queen, reduction and three-move heuristics.
    SetBit(node, SH_SINGLEQUEENMATE, box(1170));
    SetBit(node, SH_REDUCTIONTOGLOBREGPOS, box(1178));
    SetBit(node, SH_3MOVESTOMATE, box(1180));
    // The key white figure.
    if (!box(1190))
        node.heuristics &= ~SH_KEYWHITEFIGURE;
    else if (!ReadKeyWhiteFigure(node, dialog))
        return false;
    // The colour, rook and worst-move heuristics.
    SetBit(node, SH_ONECOLORPLAYPOSSIBLE, box(1210));
    SetBit(node, SH_SWEEPINGWHITEROOK, box(1211));
    SetBit(node, SH_SKIPWORSTWHITEMOVES, box(1174));
    // The key line.
    if (!box(1300))
        node.heuristics &= ~SH_KEYLINE;
    else if (!ReadKeyLine(node, dialog))
        return false;
    // The key diagonal.
    if (!box(1320))
        node.heuristics &= ~SH_KEYDIAGONAL;
    else if (!ReadKeyDiagonal(node, dialog))
        return false;
    // The sea snake and the knight capture.
    if (!ReadSeaSnake(node, dialog))
        return false;
    SetBit(node, SH_CAPTUREKNIGHT, box(1350));
    // The zugzwang positions.
    if (!box(1370))
        node.heuristics &= ~SH_ZUGZWANG;
    else if (!ReadZugzwangPositions(node, dialog))
        return false;
    // The relaxation options.
    data.m_bLetRelaxHeuristics = box(1608) ? 1 : 0;
    data.m_bHeuristicFallback = box(1609) ? 1 : 0;
    data.m_bRunPass2 = box(1610) ? 1 : 0;
    // The forced mate.
    if (!box(1600))
        node.heuristics &= ~SH_FINDFORCEDMATE;
    else if (!ReadFindForcedMate(node, dialog))
        return false;
    // The forced mate's options.
    data.m_bFfmAddKingAreaCaptures = box(1606) ? 1 : 0;
    // Cleared first, because box 1623 counts only when neither 1620 nor 1621 is checked.
    data.m_bFfmPreliminaryPass = 0;
    // The choice has three values: 1 for box 1620, 0 for box 1621 and -1 for neither. Box 1620 is
    // tested first and wins if both are checked.
    if (box(1620)) {
        data.FfmWithOtherHeuristics = 1;
        data.m_bFfmCustom = 0;
    } else if (box(1621)) {
        data.FfmWithOtherHeuristics = 0;
    } else {
        data.FfmWithOtherHeuristics = -1;
        data.m_bFfmPreliminaryPass = box(1623) ? 1 : 0;
    }
    // The key follows the set.
    node.heuristicsKey = ComputeHeuristicsKey(node);
    return true;
}
