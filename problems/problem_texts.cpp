/*
 * Matches a problem's stored variants against the line of moves that leads to a board, and mirrors
 * or rekeys the variants in place. The line is reached through parent pointers, so LineMoves and
 * LineNodes climb from the node to the start board and reverse what they gathered; index i of a
 * variant then belongs to move i of the line. The main variant is found by its name in the
 * language of LanguageId, so after a language change RenameMainVariantForLanguage has to run
 * before the TChessProblem lookups find it again.
 */
#include "problems/problem_texts.h"

#include <algorithm>

#include "board/chessboard.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"

// These strings are also map keys, compared byte for byte, so a changed byte loses the variants
// stored under the old name.
const char* const MainVariantNames[3] = {"Wariant g\xC5\x82\xC3\xB3wny", "Main variant",
    ("\xD0\x9E\xD1\x81\xD0\xBD\xD0\xBE\xD0\xB2\xD0\xBD\xD0\xB8\xD0\xB9 "
     "\xD0\xB2\xD0\xB0\xD1\x80\xD1\x96\xD0\xB0\xD0\xBD\xD1\x82")};

namespace {

constexpr int kEnglish = 1;

// The moves of the line from the start board to `node`, in playing order.
std::vector<TMove> LineMoves(const TChessboard* node)
{
    std::vector<TMove> moves;
    for (const TChessboard* n = node; n && n->parent; n = n->parent)
        moves.push_back(n->lastMove);
    std::reverse(moves.begin(), moves.end());
    return moves;
}

// The nodes of that line, the start board first.
std::vector<const TChessboard*> LineNodes(const TChessboard* node)
{
    std::vector<const TChessboard*> nodes;
    for (const TChessboard* n = node; n; n = n->parent)
        nodes.push_back(n);
    std::reverse(nodes.begin(), nodes.end());
    return nodes;
}

void AddOnce(TVariantRefs& refs, const TProblemTexts* variant)
{
    if (std::find(refs.begin(), refs.end(), variant) == refs.end())
        refs.push_back(variant);
}

char MirrorFile(char c) { return (c >= 'a' && c <= 'h') ? static_cast<char>('a' + 'h' - c) : c; }

// The rank stays and file f becomes 7 - f: square 12 (file 4) gives 12 - 8 + 7 = 11 (file 3).
// Applying it twice gives the square back.
Square MirrorSquare(Square s) { return static_cast<Square>(s - 2 * (s % 8) + 7); }

}  // namespace

const char* MainVariantName(int languageId)
{
    return (languageId >= 0 && languageId <= 2) ? MainVariantNames[languageId] : MainVariantNames[kEnglish];
}

bool TProblemTexts::Equals(const TProblemTexts& other, bool compareNames) const
{
    if (compareNames && name != other.name)
        return false;
    if (moves.size() != other.moves.size())
        return false;
    for (size_t i = 0; i < moves.size(); ++i)
        if (moves[i].text != other.moves[i].text || moves[i].comment != other.moves[i].comment)
            return false;
    return true;
}

uint16_t CountMatchingLineMoves(const TChessboard* node, std::span<const TMove> continuation,
    const TProblemTexts& variant)
{
    const std::vector<TMove> line = LineMoves(node);
    const size_t available = variant.moves.size();
    size_t count = 0;
    for (const TMove& move : line) {
        if (count >= available || variant.moves[count].move.Differs(move))
            return static_cast<uint16_t>(count);
        ++count;
    }
    // The continuation holds its next move last, hence the reverse walk. After a line of two
    // matching moves, a continuation {fourth, third} takes the count from 2 to 4 when the variant
    // has both.
    for (auto it = continuation.rbegin(); it != continuation.rend(); ++it) {
        if (count >= available || variant.moves[count].move.Differs(*it))
            break;
        ++count;
    }
    return static_cast<uint16_t>(std::min<size_t>(count, UINT16_MAX));
}

void CollectLineVariants(const TChessProblem& problem, const TChessboard* node,
    std::map<const TChessboard*, TVariantRefs>& branchOut, std::map<const TChessboard*, TVariantRefs>& keepOut,
    std::map<std::string, TVariantRefs>& nextOut)
{
    // The pointers lead into the problem's map, so what is handed out stays valid only while those
    // entries remain in it.
    TVariantRefs following;
    for (const auto& [name, variant] : problem.m_mapLanguageTexts)
        following.push_back(&variant);

    const std::vector<const TChessboard*> nodes = LineNodes(node);
    const size_t steps = nodes.empty() ? 0 : nodes.size() - 1;
    for (size_t i = 0; i < steps && !following.empty(); ++i) {
        const TMove played = nodes[i + 1]->lastMove;
        TVariantRefs leaving;
        // A variant that has already ended does not count as leaving; it stays in the list.
        for (const TProblemTexts* variant : following)
            if (variant->moves.size() > i && variant->moves[i].move.Differs(played))
                leaving.push_back(variant);
        if (leaving.empty())
            continue;
        // The copy is taken before the erasing below, so keepOut also lists the variants that
        // leave at this board.
        keepOut[nodes[i]] = following;
        for (const TProblemTexts* variant : leaving) {
            AddOnce(branchOut[nodes[i]], variant);
            following.erase(std::find(following.begin(), following.end(), variant));
        }
    }

    nextOut.clear();
    for (const TProblemTexts* variant : following)
        if (variant->moves.size() > steps)
            AddOnce(nextOut[variant->moves[steps].text], variant);
    if (nextOut.size() < 2)
        nextOut.clear();
}

void VariantMoveComment(const TProblemTexts& variant, uint16_t halfMoves, uint16_t base, std::string& comment)
{
    // A first argument below the second wraps to a large index and so finds nothing.
    const auto index = static_cast<uint16_t>(halfMoves - base);
    // With halfMoves 3 and base 5, the difference -2 becomes 65534. The target is emptied when
    // nothing is found, so no earlier comment remains in it.
    comment = index < variant.moves.size() ? variant.moves[index].comment : std::string();
}

bool MirrorMoveList(TProblemTexts& variant)
{
    for (size_t i = 0; i < variant.moves.size(); ++i) {
        TVariantMove& move = variant.moves[i];
        if (!move.text.empty() && move.text[0] == '0') {
            variant.moves.resize(i);
            return false;
        }
        // The letters a to h change wherever they stand in the text; capitals, digits and signs do
        // not: Qd1-d8 becomes Qe1-e8.
        std::transform(move.text.begin(), move.text.end(), move.text.begin(), MirrorFile);
        move.move.from = MirrorSquare(move.move.from);
        move.move.to = MirrorSquare(move.move.to);
    }
    return true;
}

bool MirrorVariantMap(TVariantMap& variants)
{
    bool whole = true;
    // The call stands before the && so that one cut variant does not keep the later ones from
    // being mirrored.
    for (auto& [name, variant] : variants)
        whole = MirrorMoveList(variant) && whole;
    return whole;
}

void RenameMainVariantForLanguage(TVariantMap& variants, int languageId)
{
    const std::string target = MainVariantName(languageId);
    if (variants.empty() || variants.count(target))
        return;
    for (const char* name : MainVariantNames) {
        auto found = variants.find(name);
        if (found == variants.end())
            continue;
        // A map key cannot be changed in place, so the entry is moved out, erased and put in
        // again, with its name set to match the new key.
        TProblemTexts moved = std::move(found->second);
        variants.erase(found);
        moved.name = target;
        variants.emplace(target, std::move(moved));
        return;
    }
}

const TProblemTexts* TChessProblem::GetLanguageTexts() const
{
    auto found = m_mapLanguageTexts.find(MainVariantName(LanguageId));
    return found == m_mapLanguageTexts.end() ? nullptr : &found->second;
}

TProblemTexts* TChessProblem::GetLanguageTexts()
{
    auto found = m_mapLanguageTexts.find(MainVariantName(LanguageId));
    return found == m_mapLanguageTexts.end() ? nullptr : &found->second;
}

uint16_t TChessProblem::CountMatchingMovesForLanguage(const TChessboard* node,
    std::span<const TMove> continuation) const
{
    const TProblemTexts* main = GetLanguageTexts();
    return main ? CountMatchingLineMoves(node, continuation, *main) : 0;
}

uint16_t TChessProblem::CountMatchingMovesAnyLanguage(const TChessboard* node, std::span<const TMove> continuation,
    const TProblemTexts** matched) const
{
    uint16_t best = 0;
    const TProblemTexts* bestVariant = nullptr;
    for (const auto& [name, variant] : m_mapLanguageTexts) {
        const uint16_t count = CountMatchingLineMoves(node, continuation, variant);
        // The strict > lets the first variant in name order win a tie. The second test takes a
        // variant even at a count of 0, so the match is null only when no variant is stored.
        if (count > best || !bestVariant) {
            best = count;
            bestVariant = &variant;
        }
    }
    if (matched)
        *matched = bestVariant;
    return best;
}

bool TChessProblem::IsLineMainVariant() const
{
    const TProblemTexts* main = GetLanguageTexts();
    if (!main || !m_pCurrentBoard || !m_pStartBoard || m_pCurrentBoard == m_pStartBoard)
        return false;
    const size_t count = main->moves.size();
    // A start board with 5 half-moves left and a current one with 3 fit a main variant of exactly
    // 2 moves; a longer or shorter one is refused here.
    if (count + m_pCurrentBoard->halfMovesLeft != m_pStartBoard->halfMovesLeft)
        return false;
    const TChessboard* node = m_pCurrentBoard;
    // Compares from the last move back, the way the parent pointers lead. The test comes before
    // the decrement, so index 0 is still compared.
    for (size_t i = count; i-- > 0;) {
        if (!node || !node->parent || main->moves[i].move.Differs(node->lastMove))
            return false;
        node = node->parent;
    }
    return true;
}

bool IsMainVariantName(const std::string& name)
{
    for (const char* main : MainVariantNames)
        if (name == main)
            return true;
    return false;
}
