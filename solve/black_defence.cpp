/*
 * Judges Black's replies in one node: which to present, which others are as good, and how long
 * each holds out. The routines share a pattern: generate Black's moves, make each in the slot
 * NextNodeSlot gives, judge the position White then faces, and keep or drop the move. The slot is
 * reused for the next move, so an index, a move text or a length must be taken out before the loop
 * goes on. The judgement comes from a full search for White's mating moves, from short mate
 * probes, or from the temporary or global register. Problem flags and thread settings changed on
 * the way are put back by scope objects, because a stopped run leaves by an exception.
 */
#include "solve/black_defence.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "board/setup.h"
#include "board/side_moves.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "platform/prompt.h"
#include "problems/chess_problem.h"
#include "problems/move_vector.h"
#include "problems/program_options.h"
#include "registers/register_probes.h"
#include "search/analysis_nodes.h"
#include "search/probes/compact_mate_searches.h"
#include "search/probes/mate_in_one.h"
#include "search/search_control.h"
#include "solve/white_move_analysis.h"
#include "threads/thread_analysis_data.h"

namespace {

// Runs `restore` when the scope ends, on every path.
template <typename F>
class TOnExit {
public:
    explicit TOnExit(F restore) : m_fnRestore(std::move(restore)) {}
    // This can run while the "Thread stopped" error unwinds the stack, and a destructor is
    // noexcept by default, so a restore that throws would end the program.
    ~TOnExit() { m_fnRestore(); }
    // A copy would run the restore a second time, so copying is ruled out.
    TOnExit(const TOnExit&) = delete;
    TOnExit& operator=(const TOnExit&) = delete;

private:
    F m_fnRestore;
};

// Black's moves: the evasions in check, else each black man's moves from a1 upward.
int BlackMoves(const TChessboard& node, TMove (&moves)[kMaxSideMoves]) { return GenerateAllBlackMoves(node, moves); }

// The same, only the legal ones.
int LegalBlackMoves(TChessboard& node, TMove (&moves)[kMaxSideMoves])
{
    const int count = GenerateAllBlackMoves(node, moves);
    // The count goes over as one byte. The clamp keeps a count of 256 from wrapping to 0, which
    // would look like a position without moves.
    return FilterLegalBlackMoves(node, moves, static_cast<uint8_t>(std::min(count, 255)));
}

// The settings of the node's thread, put back when the scope ends.
class TSettingsRestore {
public:
    // Keeps a copy of the settings part alone; what else the search changes in the thread's data
    // stays changed.
    explicit TSettingsRestore(TThreadAnalysisData& data) : m_rData(data), m_Saved(data) {}
    ~TSettingsRestore() { TThreadAnalysisData::CopySettings(m_rData, m_Saved); }
    TSettingsRestore(const TSettingsRestore&) = delete;
    TSettingsRestore& operator=(const TSettingsRestore&) = delete;

private:
    TThreadAnalysisData& m_rData;
    TThreadAnalysisSettings m_Saved;
};

// White's mating first moves after a Black move, as the defence analysis asks for them.
int8_t WhiteMatingMoves(TChessboard& child, uint16_t plies, TMoveVector& solutions)
{
    return AnalyseWhiteMoves(child, plies, &solutions, false, false, false, false, true);
}

// A true answer also proves that analysisData is not null. ChooseBlackDefence relies on this when
// it reads the bound through the pointer without a test of its own.
bool InsideQuickerMateWithMoves(const TChessboard& node)
{
    const TThreadAnalysisData* data = node.analysisData;
    return data && data->m_ucQuickerMateNesting != 0 && data->m_ashQuickerMateBounds[1] > 0;
}

void WarnNoRegisterData(platform::IPrompt& window)
{
    const char* text = nullptr;
    const char* caption = nullptr;
    // A LanguageId other than 0 and 2 takes the last branch, so both texts are set by the time Ask
    // gets them.
    if (LanguageId == 0) {
        text = "Brak danych w rejestrze tymczasowym.\n\nObrona czarnych, która zostanie wskazana, może być "
               "niepoprawna.";
        caption = "Ostrzeżenie";
    } else if (LanguageId == 2) {
        text = "Немає даних у тимчасовому реєстрі.\n\nЗахист чорними, який буде представлений, може бути "
               "неправильним.";
        caption = "Увага";
    } else {
        text = "No data in temporary register.\n\nDefence by black that will be presented may be incorrect.";
        caption = "Warning";
    }
    window.Ask(caption, text, platform::PromptIcon::Information, platform::PromptButtons::Ok);
}

}  // namespace

// Works in levels. Each level makes every reply, drops those that lose too quickly, searches the
// rest and scores them by White's number of mating first moves. The first level that yields a best
// reply ends the work; a later one runs only when the level before it left none.
TMove AnalyseBlackReplyStep(TChessboard& node, uint16_t depth, const TMove* reference,
    std::vector<TMoveTextEntry>* entries)
{
    TChessProblem& problem = *node.problem;
    // Nested analyses do not count positions in the problem's progress.
    const uint8_t savedNoProgress = problem.m_bDefenceAnalysis;
    // The old value is kept rather than assumed to be 0, so a caller that had already set the flag
    // finds it still set afterwards.
    problem.m_bDefenceAnalysis = 1;
    const TOnExit restoreNoProgress([&problem, savedNoProgress] { problem.m_bDefenceAnalysis = savedNoProgress; });
    // Black's moves.
    TMove moves[kMaxSideMoves];
    const int count = BlackMoves(node, moves);
    if (entries)
        entries->clear();
    // Scores are capped at 254, so the first reply scored beats this starting value.
    uint16_t bestScore = 255;
    int bestIndex = -1;
    uint32_t referenceHits = 0;
    std::vector<TMoveTextEntry> working;
    // Deepen the search two plies at a time.
    for (uint16_t level = 1; level == 1 || level < depth; level += 2) {
        // The level does not change the search depth, which stays `depth`; it only decides which
        // quick-loss tests below still apply. With depth 7 the levels are 1, 3 and 5, and the loop
        // ends there because 7 < 7 fails.
        bestIndex = -1;
        for (int i = 0; i < count; ++i) {
            // A pause of the run holds the step between its replies; a stopped thread ends it.
            problem.m_ctl.WaitWhileRunPaused();
            if (problem.m_ctl.State() > CS_REQUEST)
                throw std::runtime_error("Thread stopped");
            // Make the reply.
            TChessboard& child = NextNodeSlot(node);
            // The move is made from a copy, so moves[i] stays as generated for the entry and for
            // the answer.
            TMove move = moves[i];
            const uint8_t made = MakeBlackMove(child, move, false);
            if (made == kMoveRefused)
                continue;
            if (made == kMoveRefuted) {
                // A refuting move leaves White without a mate to count, so the level ends without
                // a best reply.
                bestIndex = -1;
                break;
            }
            // Skip a reply that allows a mate in one.
            if (child.halfMovesLeft > 1 && IsMateInOne(child))
                continue;
            // Each level applies fewer tests than the one before. With depth 7, level 1 applies
            // all three, level 3 the last two and level 5 only FindMateInTwo, so replies dropped
            // at first can come back when nothing better was found. With depth 3 only the first
            // test can apply.
            if (depth > 1 &&
                ((level == 1 && IsMateInOne(child)) ||
                    (level <= 3 && depth > 3 && ProbeMateWithinThreeHalfMoves(child)) ||
                    (level <= 5 && depth > 5 && FindMateInTwo(child))))
                continue;
            const std::string text = LastMoveText(child);
            // Search the position after the reply.
            TMoveVector solutions;
            int8_t found = 0;
            {
                // The inner scope puts the settings back as soon as the search returns, before
                // HasUniqueMainLineAfterMove starts searches of its own, and also when the search
                // throws.
                TSettingsRestore settings(*child.analysisData);
                found = WhiteMatingMoves(child, depth, solutions);
            }
            // A reply without a solution ends the level.
            if (found <= 0) {
                bestIndex = -1;
                break;
            }
            // Note the reply with its solutions.
            const size_t n = solutions.Size();
            TMoveTextEntry entry(TMoveText{moves[i], text}, 0);
            // The flag marks a reply that White meets only with the reference move. Such replies
            // are moved to the end below, so that another equally good one is preferred.
            if (reference && n == 1 && solutions.moves[0].Equals(*reference)) {
                entry.flag = 1;
                ++referenceHits;
            }
            // Score the reply by its number of solutions.
            uint16_t score = static_cast<uint16_t>(std::min<size_t>(n, 254));
            if (n == 1 && child.halfMovesLeft >= 5 && HasUniqueMainLineAfterMove(child, solutions.moves[0]))
                score = 0;
            // Keep the best score.
            if (score < bestScore) {
                // A better score discards the entries gathered so far, while an equal one joins
                // them. Replies with 3, 1 and 1 solutions, none of them scored 0, leave the last
                // two in `working`, and bestIndex points at the first of these.
                bestScore = score;
                bestIndex = i;
                working.clear();
                working.push_back(std::move(entry));
            } else if (score == bestScore) {
                working.push_back(std::move(entry));
            }
        }
        if (bestIndex >= 0)
            break;
    }
    // Hand back the entries and the best reply.
    if (entries)
        *entries = working;
    if (bestIndex < 0)
        return kEmptyMove;
    // The hits are counted over all searched replies, so the kept entries may hold none of them;
    // the stable partition then leaves their order alone. When every kept entry is flagged, the
    // front one is still the answer.
    if (referenceHits != 0) {
        std::stable_partition(working.begin(), working.end(),
            [](const TMoveTextEntry& entry) { return entry.flag == 0; });
        if (entries)
            *entries = working;
        return working.front().move;
    }
    return moves[bestIndex];
}

// Takes turns with HasUniqueMainLineAfterMove: this one tries Black's moves, the other plays
// White's single mating move and calls back. One suitable Black move is enough for true, a
// refuting move gives false at once, and so does a position where no move qualifies.
bool HasUniqueMainLine(TChessboard& node)
{
    TMove moves[kMaxSideMoves];
    const int count = BlackMoves(node, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        TMove move = moves[i];
        const uint8_t made = MakeBlackMove(child, move, false);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return false;
        TMoveVector solutions;
        if (WhiteMatingMoves(child, child.halfMovesLeft, solutions) == 0 || solutions.Size() != 1)
            continue;
        // The recursion ends here: with one half-move left, White's single mating move completes
        // the line. Starting from 5 half-moves, the positions tested have 5, 3 and 1 left.
        if (child.halfMovesLeft == 1 || HasUniqueMainLineAfterMove(child, solutions.moves[0]))
            return true;
    }
    return false;
}

bool HasUniqueMainLineAfterMove(TChessboard& node, const TMove& move)
{
    // Every mating first move is collected and none is reported; both come back on every exit.
    TChessProblem& problem = *node.problem;
    // Uniqueness is read from the size of the solution vector, so the search must collect every
    // mating move; a mode that stopped at the first would make each line look unique. Nested calls
    // save the values already changed, and the outermost one brings back the originals.
    const uint8_t savedMode = problem.m_byRunMode;
    const TProblemCallback savedCallback = problem.m_pfnProgress;
    problem.m_byRunMode = RM_ALLSOLUTIONS;
    problem.m_pfnProgress = nullptr;
    const TOnExit restore([&problem, savedMode, savedCallback] {
        problem.m_byRunMode = savedMode;
        problem.m_pfnProgress = savedCallback;
    });
    TChessboard& child = NextNodeSlot(node);
    TMove made = move;
    if (MakeWhiteMove(child, made) == kMoveRefused)
        return false;
    return HasUniqueMainLine(child);
}

// Works by elimination on indices into `moves`. Erasing keeps their order, so the front candidate
// is the earliest generated move still standing. A removal that leaves one candidate returns it at
// once, so the list never becomes empty.
TMove ChooseBlackDefence(TChessboard& node, platform::IPrompt* window)
{
    // Black's legal moves.
    TMove moves[kMaxSideMoves];
    const int count = LegalBlackMoves(node, moves);
    if (count == 0)
        return kEmptyMove;
    if (count == 1)
        return moves[0];
    // Every move a candidate.
    std::vector<int> candidates(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        candidates[static_cast<size_t>(i)] = i;
    // With 12 half-moves left, top is 11 and the passes are 1, 3, 5, 7, 9, 11 and then 0. With 20
    // left, the cap gives 13, and longer mates are left to the register pass.
    const uint16_t top = static_cast<uint16_t>(std::min<int>(node.halfMovesLeft - 1, 13));
    TChessProblem* problem = node.problem;
    const TThreadAnalysisData* data = node.analysisData;
    const bool quickerMate = InsideQuickerMateWithMoves(node);
    // Set by any known answer, even one that keeps the move, since it shows that the register had
    // data for this position. The warning at the end depends on it.
    bool registerHit = false;
    // Passes D = 1, 3, ..., top, then the register pass (D = 0).
    std::vector<uint16_t> passes;
    for (uint16_t d = 1; d <= top; d += 2)
        passes.push_back(d);
    passes.push_back(0);
    for (const uint16_t d : passes) {
        if (candidates.size() <= 1)
            break;
        for (size_t k = 0; k < candidates.size();) {
            // k advances only when the candidate stays. After an erase the next candidate has
            // moved into place k, and advancing would skip it.
            const int index = candidates[k];
            TChessboard& child = NextNodeSlot(node);
            TMove move = moves[index];
            const uint8_t made = MakeBlackMove(child, move, false);
            if (made == kMoveRefuted)
                return moves[index];
            bool remove = made == kMoveRefused;
            if (made == kMoveMade) {
                if (d == 1) {
                    remove = IsMateInOne(child);
                } else if (d == 3) {
                    remove = ProbeMateWithinThreeHalfMoves(child);
                } else if (d >= 5) {
                    // Shortening the child limits the question to a mate within d half-moves. The
                    // change does not last, because the slot is filled anew for the next
                    // candidate.
                    child.halfMovesLeft = d;
                    remove = AnalyzeWhiteToMove(child, true) == kNodeMate;
                } else if (problem && node.taskHalfMoves >= kRegisterTaskMinimum &&
                    (child.halfMovesLeft >= 3 || quickerMate) && IsRegisterEligible(child)) {
                    // The register pass.
                    int8_t answer = TAggregatedTemporaryChessboardRegister::kUnknown;
                    if (quickerMate)
                        answer = problem->m_regTemporary.LookupWithBounds(child.halfMovesLeft,
                            static_cast<uint16_t>(node.halfMovesLeft + 2 * data->m_ashQuickerMateBounds[1]),
                            child.squares, child.heuristics, child.heuristicsKey);
                    else
                        answer = problem->m_regTemporary.Lookup(child.halfMovesLeft, child.squares, child.heuristics,
                            child.heuristicsKey);
                    if (answer > TAggregatedTemporaryChessboardRegister::kUnknown) {
                        // A positive answer means that White mates, so the move goes; a known
                        // answer of 0 or less keeps it. A move the register does not know also
                        // stays.
                        registerHit = true;
                        remove = answer > 0;
                    }
                }
            }
            if (!remove) {
                ++k;
                continue;
            }
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
            if (candidates.size() == 1)
                return moves[candidates.front()];
        }
    }
    // Warn when the register knew nothing.
    if (!registerHit && node.halfMovesLeft > 14 && window)
        WarnNoRegisterData(*window);
    // The first candidate.
    return moves[candidates.front()];
}

// One position that is unknown or not comparable makes the whole answer unknown, since a longer
// defence could hide behind it. `list` receives something only together with kDefencesAdded or
// kRefutationAdded.
uint8_t CollectEquivalentDefences(TChessboard& node, TMoveTextList& list)
{
    // The heuristics the equivalence cannot judge.
    constexpr uint32_t kUnjudged =
        SH_ONECOLORPLAYPOSSIBLE | SH_ZUGZWANGTRIANGLES | SH_FINDFORCEDMATE | SH_SINGLEQUEENMATE;
    // Bit 0x80 of the state word: the line's positions are not keyed by their squares alone.
    constexpr uint32_t kUnjudgedState = 0x80;
    if (node.halfMovesLeft <= 2 || (node.heuristics & kUnjudged) || (node.stateFlags & kUnjudgedState) || !node.problem)
        return kDefencesUnknown;
    TAggregatedTemporaryChessboardRegister& reg = node.problem->m_regTemporary;
    // The longest defence so far.
    int32_t bestLength = -1;
    int bestIndex = -1;
    std::vector<int> fullLength;
    TMove moves[kMaxSideMoves];
    const int count = BlackMoves(node, moves);
    // Measure each defence.
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        TMove move = moves[i];
        if (MakeBlackMove(child, move, false) == kMoveRefused)
            continue;
        if (!IsRegisterSafe(child))
            return kDefencesUnknown;
        const uint16_t h = child.halfMovesLeft;
        uint16_t mateLength = 0;
        uint8_t answer = kRegisterUnknown;
        {
            // The read lock covers the lookup alone. The answer and the length are local copies,
            // so the mate probes further down run without holding up writers.
            TRegisterReadGuard guard(reg.RegisterLock());
            answer = reg.LookupEntry(h, child.squares, nullptr, &mateLength);
        }
        if (answer == kRegisterUnknown || static_cast<int8_t>(answer) < 0)
            return kDefencesUnknown;
        if (answer == kRegisterNoMate) {
            list.Add({moves[i], LastMoveText(child)});
            return kRefutationAdded;
        }
        if (answer == kRegisterMateWithinBound) {
            // Starts as true, so a defence counts as full length only when a probe ran and found
            // no shorter mate. With h = 5 the probe looks for a mate within three half-moves; with
            // h = 1 none runs and the defence is not listed here.
            bool quicker = true;
            if (h >= 9)
                quicker = FindMateInThree(child);
            else if (h == 7)
                quicker = FindMateInTwo(child);
            else if (h == 5)
                quicker = ProbeMateWithinThreeHalfMoves(child);
            else if (h == 3)
                quicker = IsMateInOne(child);
            if (!quicker)
                fullLength.push_back(i);
        }
        // The strict comparison keeps the first of equally long defences: lengths 5, 7 and 7
        // choose the second move. This single choice is used only when no defence of full length
        // was found.
        if (static_cast<int32_t>(mateLength) > bestLength) {
            bestLength = mateLength;
            bestIndex = i;
        }
    }
    // List the equivalent defences.
    const auto add = [&node, &moves, &list](int index) {
        // The move is made again because the slot now holds the last move tried, and LastMoveText
        // reads the move from the slot.
        TChessboard& child = NextNodeSlot(node);
        TMove move = moves[index];
        MakeBlackMove(child, move, false);
        list.Add({moves[index], LastMoveText(child)});
    };
    if (!fullLength.empty()) {
        for (const int index : fullLength)
            add(index);
        return kDefencesAdded;
    }
    if (bestLength <= 0)
        return kDefencesUnknown;
    add(bestIndex);
    return kDefencesAdded;
}

// A move that escapes settles the answer even when other moves are unknown. Without one, a single
// unknown move spoils the result, because it might hold out longest: known lengths 5 and 9 beside
// an unknown one give kDefenceLengthUnknown. The same answer comes when Black has no legal move.
// In both cases `set` is left alone.
uint16_t GlobalRegisterDefenceLength(TChessboard& node, TMoveTextSet& set)
{
    // The register must cover the men.
    const auto men =
        std::count_if(std::begin(node.squares), std::end(node.squares), [](uint8_t code) { return code != 0; });
    const TThreadAnalysisData* data = node.analysisData;
    if (men > 7 && data && data->m_ucSingleQueenMateState == kSingleQueenMateUndecided)
        return kDefenceLengthUnknown;
    // Black's legal moves.
    TMove moves[kMaxSideMoves];
    const int count = LegalBlackMoves(node, moves);
    uint16_t best = kDefenceLengthUnknown;
    bool allKnown = true;
    std::vector<TMoveText> chosen;
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    // Each move's mate length from the register.
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        TMove move = moves[i];
        const uint8_t made = MakeBlackMove(child, move, false);
        if (made == kMoveRefused)
            continue;
        const auto escapes = [&] {
            // The first escaping move throws out the mated moves gathered before it. Later ones
            // find best already at kOutcomeNoMate and are added beside it.
            if (best != kDefenceLengthUnknown && best < kOutcomeNoMate)
                chosen.clear();
            best = kOutcomeNoMate;
            chosen.push_back({moves[i], LastMoveText(child)});
        };
        if (made == kMoveRefuted) {
            escapes();
            continue;
        }
        // The holder lives for one pass of the loop, so the subregister is in use only while this
        // move is judged, also when `continue` leaves early.
        TGlobalRegisterUse use(manager, GetGlobalSubregisterForNode(manager, child));
        if (!use.Get() || !AreCastlingAndEnPassantImpossible(child)) {
            allKnown = false;
            continue;
        }
        const uint16_t v = use.Get()->IsMateByIndex(child);
        if (v == 0) {
            escapes();
        } else if (v == kUnknownMate) {
            allKnown = false;
        } else if (v == best) {
            // A move that matches the longest mate joins the chosen ones, while a longer mate
            // replaces them all. Lengths 5, 9 and 9 leave the two moves of length 9.
            chosen.push_back({moves[i], LastMoveText(child)});
        } else if (best == kDefenceLengthUnknown || static_cast<int16_t>(v) > static_cast<int16_t>(best)) {
            best = v;
            chosen.assign(1, {moves[i], LastMoveText(child)});
        }
    }
    // Unknown unless every move is known.
    if (best != kOutcomeNoMate && !allKnown)
        return kDefenceLengthUnknown;
    for (const TMoveText& entry : chosen)
        set.insert(entry);
    return best == kOutcomeNoMate ? kDefenceEscapes : best;
}

uint8_t FindOnlyDefence(TChessboard& node, TMove& out)
{
    TMove moves[kMaxSideMoves];
    const int count = BlackMoves(node, moves);
    int survivors = 0;
    TMove survivor = kEmptyMove;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        TMove move = moves[i];
        const uint8_t made = MakeBlackMove(child, move, false);
        if (made == kMoveRefused)
            continue;
        // A refuting move counts as a survivor without further tests, as there is no mate to look
        // for.
        if (made != kMoveRefuted) {
            const uint16_t h = child.halfMovesLeft;
            // The limits on h let a probe run only when more half-moves are left than its mate
            // needs, so a defence that lasts the full length is not taken for a quick loss. With h
            // = 5 only the first two tests run, with h = 3 only the mate in one.
            if (IsMateInOne(child) || (h > 3 && ProbeMateWithinThreeHalfMoves(child)) ||
                (h > 5 && FindMateInTwo(child)) || (h > 7 && FindMateInThree(child)))
                continue;
        }
        // The second survivor already settles the answer, so the remaining moves are not tried.
        // `out` is written only when the answer is 1.
        if (++survivors > 1)
            return 0;
        survivor = moves[i];
    }
    if (survivors == 0)
        return 0;
    out = survivor;
    return 1;
}
