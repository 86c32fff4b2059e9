#include "solve/precalc_retrograde.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "board/chessboard.h"
#include "board/make_move.h"
#include "board/position_state.h"
#include "board/side_moves.h"
#include "globreg/global_register.h"
#include "globreg/position_index.h"
#include "globreg/precalc_file_name.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "solve/precalc_verification.h"
#include "solve/successor_mates.h"
#include "threads/processor_count.h"

namespace {

constexpr int kMostMen = 7;  // the kings and five men
constexpr uint8_t kDone = 0xFF;
constexpr uint16_t kSlotHalfMoves = 13;
// The longest mate a one-byte entry holds.
constexpr int kLongestMoves = 254;
constexpr uint64_t kChunk = 4096;
constexpr int kDecided = 0, kOpen = -1, kNoMate = -2;

constexpr const char* kLetterOrder = "QRBNPqrbnp";
constexpr PieceCode kLetterCodes[] = {WHITE_QUEEN, WHITE_ROOK, WHITE_BISHOP, WHITE_KNIGHT, WHITE_PAWN, BLACK_QUEEN,
    BLACK_ROOK, BLACK_BISHOP, BLACK_KNIGHT, BLACK_PAWN};

int LetterRank(PieceCode code)
{
    for (int i = 0; i < 10; ++i)
        if (kLetterCodes[i] == code)
            return i;
    return 10;
}

// Squares and move tables.
struct TTables {
    std::array<std::array<uint64_t, 64>, 64> between{};
    std::array<uint64_t, 64> king{}, knight{};
    TTables()
    {
        for (int a = 0; a < 64; ++a) {
            for (int df = -2; df <= 2; ++df)
                for (int dr = -2; dr <= 2; ++dr) {
                    const int f = FileOf(a) + df, r = RankOf(a) + dr;
                    if (f < 0 || f > 7 || r < 0 || r > 7)
                        continue;
                    const int ad = std::abs(df) + std::abs(dr);
                    if (std::max(std::abs(df), std::abs(dr)) == 1)
                        king[a] |= uint64_t(1) << MakeSquare(f, r);
                    if (ad == 3 && df != 0 && dr != 0)
                        knight[a] |= uint64_t(1) << MakeSquare(f, r);
                }
            for (int b = 0; b < 64; ++b) {
                const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
                if (a == b || !(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
                    continue;
                const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
                uint64_t mask = 0;
                for (int f = FileOf(a) + sf, r = RankOf(a) + sr; MakeSquare(f, r) != b; f += sf, r += sr)
                    mask |= uint64_t(1) << MakeSquare(f, r);
                between[a][b] = mask;
            }
        }
    }
};
const TTables& Tables()
{
    static const TTables tables;
    return tables;
}

// A position: man 0 the White king, man 1 the Black king, then the type's men in letter order.
struct TPos {
    uint8_t n = 0;
    Square sq[kMostMen] = {};
    PieceCode code[kMostMen] = {};
    uint64_t occ = 0;

    int At(int s) const
    {
        for (int i = 0; i < n; ++i)
            if (sq[i] == s)
                return i;
        return -1;
    }
    void Move(int i, int to)
    {
        occ &= ~(uint64_t(1) << sq[i]);
        sq[i] = static_cast<Square>(to);
        occ |= uint64_t(1) << to;
    }
    void Remove(int i)
    {
        occ &= ~(uint64_t(1) << sq[i]);
        std::copy(sq + i + 1, sq + kMostMen, sq + i);
        std::copy(code + i + 1, code + kMostMen, code + i);
        --n;
    }
};

bool Attacks(const TPos& p, int i, int s)
{
    const TTables& t = Tables();
    const int from = p.sq[i];
    const PieceCode c = p.code[i];
    switch (c & KIND_MASK) {
    case KIND_KING: return (t.king[from] >> s) & 1;
    case KIND_KNIGHT: return (t.knight[from] >> s) & 1;
    case KIND_PAWN: {
        const int dr = IsWhitePiece(c) ? 1 : -1;
        return RankOf(s) - RankOf(from) == dr && std::abs(FileOf(s) - FileOf(from)) == 1;
    }
    case KIND_ROOK: return from != s && IsSameFileOrRank(from, s) && !(t.between[from][s] & p.occ);
    case KIND_BISHOP: return from != s && IsSameDiagonal(from, s) && !(t.between[from][s] & p.occ);
    case KIND_QUEEN: return from != s && IsSameLine(from, s) && !(t.between[from][s] & p.occ);
    default: return false;
    }
}

bool AttackedBy(const TPos& p, int s, bool white)
{
    for (int i = 0; i < p.n; ++i)
        if (IsWhitePiece(p.code[i]) == white && p.sq[i] != s && Attacks(p, i, s))
            return true;
    return false;
}

Square KingOf(const TPos& p, bool white) { return p.sq[white ? 0 : 1]; }

// The squares a man of `code` reaches from `from` without capturing (for a slider the free
// squares of its lines), promotions and pawn steps left to the caller.
template <class Visit>
void ForEachStep(const TPos& p, int from, PieceCode code, Visit&& visit)
{
    const TTables& t = Tables();
    const uint8_t kind = code & KIND_MASK;
    if (kind == KIND_KING || kind == KIND_KNIGHT) {
        uint64_t targets = kind == KIND_KING ? t.king[from] : t.knight[from];
        while (targets) {
            const int to = __builtin_ctzll(targets);
            targets &= targets - 1;
            visit(to);
        }
        return;
    }
    static constexpr int kDirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    const int first = kind == KIND_BISHOP ? 4 : 0, last = kind == KIND_ROOK ? 4 : 8;
    for (int d = first; d < last; ++d) {
        for (int f = FileOf(from) + kDirs[d][0], r = RankOf(from) + kDirs[d][1]; f >= 0 && f < 8 && r >= 0 && r < 8;
             f += kDirs[d][0], r += kDirs[d][1]) {
            const int to = MakeSquare(f, r);
            visit(to);
            if ((p.occ >> to) & 1)
                break;
        }
    }
}

// The positions before a move of man `i` without capture (pawns and promotions left out).
template <class Visit>
void ForEachRetreat(const TPos& p, int i, Visit&& visit)
{
    ForEachStep(p, p.sq[i], p.code[i], [&](int from) {
        if ((p.occ >> from) & 1)
            return;
        TPos before = p;
        before.Move(i, from);
        visit(before);
    });
}

// A plain type's index, as the data file orders it.
struct TLayout {
    std::string name;
    int letters = 0;
    PieceCode code[kMostMen - 2];
    uint64_t radix[kMostMen - 2];
    bool pawns = false;
    uint64_t count = 0;
    uint64_t Classes() const { return pawns ? 32 : 10; }
};

constexpr Square kKingClassSquares[10] = {0, 1, 2, 3, 9, 10, 11, 18, 19, 27};
constexpr std::array<int8_t, 64> kKingClass = [] {
    std::array<int8_t, 64> c{};
    c.fill(-1);
    for (int i = 0; i < 10; ++i)
        c[kKingClassSquares[i]] = static_cast<int8_t>(i);
    return c;
}();

bool FillLayout(const TGlobalRegister& reg, TLayout& layout)
{
    layout.name = reg.TypeName();
    layout.letters = static_cast<int>(reg.LetterCount());
    if (reg.IsCustom() || layout.letters > kMostMen - 2)
        return false;
    for (int i = 0; i < layout.letters; ++i) {
        layout.code[i] = reg.Letters()[i].code;
        layout.radix[i] = reg.Letters()[i].radix;
        if (layout.code[i] == 0 || reg.Letters()[i].runLength > 1)
            return false;
    }
    layout.pawns = reg.HasPawns();
    layout.count = reg.GetPositionCount();
    return true;
}

// The index of a position whose men 2.. stand in the layout's letter order; like men in any
// order (they are sorted after the symmetry).
uint64_t Encode(const TLayout& layout, const TPos& p)
{
    const int w = p.sq[0];
    const bool mf = FileOf(w) >= 4;
    bool mr = false, tr = false;
    if (!layout.pawns) {
        mr = RankOf(w) >= 4;
        const int f = mf ? 7 - FileOf(w) : FileOf(w), r = mr ? 7 - RankOf(w) : RankOf(w);
        tr = r > f;
    }
    Square s[kMostMen] = {};
    for (int i = 0; i < p.n; ++i)
        s[i] = (mf || mr || tr) ? SymmetricSquare(p.sq[i], mf, mr, tr) : p.sq[i];
    for (int i = 3; i < p.n; ++i)
        for (int j = i; j > 2 && p.code[j] == p.code[j - 1] && s[j - 1] > s[j]; --j)
            std::swap(s[j], s[j - 1]);
    uint64_t h = 0;
    for (int i = 0; i < layout.letters; ++i)
        h = h * layout.radix[i] + (layout.radix[i] == 48 ? s[i + 2] - 8 : s[i + 2]);
    const uint64_t c = layout.pawns ? uint64_t(RankOf(s[0])) * 4 + FileOf(s[0]) : uint64_t(kKingClass[s[0]]);
    return (h * 64 + s[1]) * layout.Classes() + c;
}

// The position of an index; false for no position. `canonical`: like men ascending.
bool Decode(const TLayout& layout, uint64_t index, TPos& p, bool& canonical)
{
    const uint64_t c = index % layout.Classes();
    const int w = layout.pawns ? static_cast<int>((c / 4) * 8 + c % 4) : kKingClassSquares[c];
    const int k = static_cast<int>((index / layout.Classes()) % 64);
    uint64_t rest = index / layout.Classes() / 64;
    if (KingDistance(static_cast<Square>(w), static_cast<Square>(k)) < 2)
        return false;
    p.n = static_cast<uint8_t>(layout.letters + 2);
    p.sq[0] = static_cast<Square>(w);
    p.code[0] = WHITE_KING;
    p.sq[1] = static_cast<Square>(k);
    p.code[1] = BLACK_KING;
    p.occ = (uint64_t(1) << w) | (uint64_t(1) << k);
    for (int i = layout.letters - 1; i >= 0; --i) {
        const uint64_t d = rest % layout.radix[i];
        rest /= layout.radix[i];
        const int s = static_cast<int>(layout.radix[i] == 48 ? d + 8 : d);
        if ((p.occ >> s) & 1)
            return false;
        p.occ |= uint64_t(1) << s;
        p.sq[i + 2] = static_cast<Square>(s);
        p.code[i + 2] = layout.code[i];
    }
    canonical = true;
    for (int i = 3; i < p.n; ++i)
        if (p.code[i] == p.code[i - 1] && p.sq[i] < p.sq[i - 1])
            canonical = false;
    return rest == 0;
}

// Another type a move leads into: its layout, its register (for the boards of the engine's
// look-ups) and its data when the plain file is there.
struct TOtherType {
    TLayout layout;
    std::unique_ptr<TGlobalRegister> reg;
    std::vector<uint8_t> data;  // empty: no usable file
};

std::string NameOf(const TPos& p)
{
    std::string name;
    for (int r = 0; r < 10; ++r)
        for (int i = 2; i < p.n; ++i)
            if (p.code[i] == kLetterCodes[r])
                name += kLetterOrder[r];
    return name;
}

// Sorts men 2.. into letter order.
void SortMen(TPos& p)
{
    for (int i = 3; i < p.n; ++i)
        for (int j = i; j > 2 && LetterRank(p.code[j - 1]) > LetterRank(p.code[j]); --j) {
            std::swap(p.sq[j], p.sq[j - 1]);
            std::swap(p.code[j], p.code[j - 1]);
        }
}

bool MayRefuteAfterCapture(const TPos& p)
{
    int q = 0, r = 0, b = 0, n = 0, pw = 0;
    for (int i = 2; i < p.n; ++i)
        switch (p.code[i]) {
        case WHITE_QUEEN: ++q; break;
        case WHITE_ROOK: ++r; break;
        case WHITE_BISHOP: ++b; break;
        case WHITE_KNIGHT: ++n; break;
        case WHITE_PAWN: ++pw; break;
        default: break;
        }
    if (q || r || b + n > 2)
        return false;
    if (n == 2)
        return pw == 0;
    if (b + n == 0)
        return pw == 0;
    return pw == 0 && b + n == 1;
}

class TGenerator {
public:
    TGenerator(const TChessboard& board, unsigned threads)
    {
        m_reg = std::make_unique<TGlobalRegister>(PieceCountKey(board));
        if (!FillLayout(*m_reg, m_layout))
            throw std::runtime_error("not a plain type of at most seven men");
        m_threads =
            threads ? threads : static_cast<unsigned>(std::max<size_t>(1, GetLogicalProcessorCount(false, true)));
        m_w.assign(m_layout.count, 0);
        m_b.assign(m_layout.count, kDone);
        m_slots = std::make_unique<TSlotBoards>(m_threads, board, m_problem);
        LoadOtherTypes();
    }

    std::vector<uint8_t> Run();

private:
    TChessProblem m_problem;
    std::unique_ptr<TGlobalRegister> m_reg;
    TLayout m_layout;
    unsigned m_threads = 1;
    std::vector<uint8_t> m_w;  // White to move: mate in moves, 0 none yet; final up to the level
    std::vector<uint8_t> m_b;  // Black to move: kDone, or the longest mate after a reply leaving the type
    std::map<std::string, TOtherType> m_other;
    std::unique_ptr<TSlotBoards> m_slots;
    std::atomic<int> m_highest{0};
    TChessboard m_lineStart{};  // the empty parent of a board after Black's double step
    std::mutex m_wakeLock;
    std::map<int, std::vector<uint64_t>> m_wake;  // Black-to-move positions to look at again, by level
    std::mutex m_errorLock;
    std::string m_error;

    uint8_t LoadW(uint64_t i) const { return std::atomic_ref<const uint8_t>(m_w[i]).load(std::memory_order_relaxed); }
    void OfferW(uint64_t i, int moves)
    {
        if (moves > kLongestMoves)
            throw std::runtime_error("a mate longer than one byte holds");
        std::atomic_ref<uint8_t> entry(m_w[i]);
        uint8_t cur = entry.load(std::memory_order_relaxed);
        while ((cur == 0 || cur > moves) && !entry.compare_exchange_weak(cur, static_cast<uint8_t>(moves)))
            ;
        RaiseHighest(moves);
    }
    void RaiseHighest(int level)
    {
        int high = m_highest.load(std::memory_order_relaxed);
        while (high < level && !m_highest.compare_exchange_weak(high, level))
            ;
    }

    void WakeAt(uint64_t index, int level)
    {
        RaiseHighest(level);
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_wake[level].push_back(index);
    }
    void LoadOtherTypes();
    TOtherType* Other(const std::string& name)
    {
        auto it = m_other.find(name);
        return it == m_other.end() ? nullptr : &it->second;
    }
    TChessboard& SetUpSlot(TChessboard& slot, const TOtherType* other, uint64_t index, uint16_t halfMoves);
    int ExitReplyValue(TChessboard& slot, TPos after, bool captured);
    int EnPassantValue(TChessboard& slot, const TPos& after, int from, int to);
    void InitWhite(TChessboard& slot, uint64_t index);
    // Black to move: the longest of the replies' mates (in `longest`) when every reply is valued:
    // kDecided; kOpen while a reply within the type has no final value up to `level`; kNoMate.
    // `exits`: the replies leaving the type are valued, else their longest is taken from m_b.
    int Evaluate(TChessboard& slot, const TPos& c, int level, bool exits, int epPawn, int& longest);
    void Settle(TChessboard& slot, const TPos& c, uint64_t index, int level, bool init);
    void OfferPredecessors(const TPos& position, int value, int epPawn);
    void TakeBackWhite(const TPos& c, int value, int epPawn);
    void TakeBackBlack(TChessboard& slot, const TPos& t, int level);
    template <class Work>
    void Parallel(Work&& work);
};

void TGenerator::LoadOtherTypes()
{
    // The types a reply or a move can lead into: a man fewer, a pawn promoted, or both.
    std::vector<std::string> names;
    const std::string own = m_layout.name;
    std::vector<std::string> once;
    for (size_t i = 0; i < own.size(); ++i)
        once.push_back(own.substr(0, i) + own.substr(i + 1));
    for (size_t i = 0; i < own.size(); ++i)
        if (own[i] == 'p' || own[i] == 'P')
            for (const char* kinds : {"qrbn", "QRBN"})
                for (const char* k = kinds; *k; ++k)
                    once.push_back(own.substr(0, i) + *k + own.substr(i + 1));
    for (const std::string& a : once) {
        names.push_back(a);
        for (size_t i = 0; i < a.size(); ++i) {
            names.push_back(a.substr(0, i) + a.substr(i + 1));
            if (a[i] == 'p' || a[i] == 'P')
                for (const char* kinds : {"qrbn", "QRBN"})
                    for (const char* k = kinds; *k; ++k)
                        names.push_back(a.substr(0, i) + *k + a.substr(i + 1));
        }
    }
    for (std::string name : names) {
        std::sort(name.begin(), name.end(), [](char x, char y) {
            return std::string_view(kLetterOrder).find(x) < std::string_view(kLetterOrder).find(y);
        });
        if (name.empty() || m_other.count(name))
            continue;
        TPos p;
        p.n = static_cast<uint8_t>(name.size() + 2);
        p.code[0] = WHITE_KING;
        p.code[1] = BLACK_KING;
        for (size_t i = 0; i < name.size(); ++i)
            p.code[i + 2] = kLetterCodes[std::string_view(kLetterOrder).find(name[i])];
        // The key as the manager files the type.
        TOwnedChessboard scratch;
        if (!BuildTypeScratchBoard(name, *scratch))
            continue;
        TOtherType other;
        other.reg = std::make_unique<TGlobalRegister>(PieceCountKey(*scratch));
        if (!FillLayout(*other.reg, other.layout))
            continue;
        const std::filesystem::path path = GetPrecalcFileName(*other.reg, PrecalcFileKind::Plain, false, false);
        if (std::FILE* file = std::fopen(path.string().c_str(), "rb")) {
            other.data.resize(other.layout.count);
            const bool read = std::fread(other.data.data(), 1, other.data.size(), file) == other.data.size() &&
                std::fgetc(file) == EOF;
            std::fclose(file);
            // One-byte entries with pawns on 48 squares only, as the generator writes them.
            const uint8_t flags = read ? other.data[0] : 0xFF;
            const uint8_t expected = other.layout.pawns ? kPrecalcFlagPawnsOn48Squares : 0;
            if (!read || flags != expected)
                other.data.clear();
        }
        m_other.emplace(name, std::move(other));
    }
}

TChessboard& TGenerator::SetUpSlot(TChessboard& slot, const TOtherType* other, uint64_t index, uint16_t halfMoves)
{
    const TGlobalRegister& reg = other ? *other->reg : *m_reg;
    const bool placed = reg.HasPawns() ? reg.IndexToBoardWithPawns(index, slot) : reg.IndexToBoardNoPawns(index, slot);
    if (!placed)
        throw std::logic_error("a position of the generation has no index");
    slot.parent = nullptr;
    slot.lastMove = MakeMove(0, 0);
    slot.halfMovesLeft = halfMoves;
    slot.taskHalfMoves = kSlotHalfMoves;
    UpdateCheckSquares(slot);
    return slot;
}

// The mate in moves after a Black reply that leaves the type (the position `after`, White to
// move), as the verification values it; 0 none.
int TGenerator::ExitReplyValue(TChessboard& slot, TPos after, bool captured)
{
    const bool whiteBare =
        std::none_of(after.code + 2, after.code + after.n, [](PieceCode c) { return IsWhitePiece(c); });
    if (whiteBare)
        return 0;
    SortMen(after);
    TOtherType* other = Other(NameOf(after));
    if (!other)
        throw std::runtime_error("no type for " + NameOf(after));
    const uint64_t index = Encode(other->layout, after);
    const bool cut = captured && MayRefuteAfterCapture(after);
    if (!other->data.empty() && !cut) {
        const uint8_t v = other->data[index];
        if (v != kUnknownStoredValue)
            return v;
    }
    TChessboard& board = SetUpSlot(slot, other, index, kSlotHalfMoves - 2);
    if (cut && MinorEndingRefutesForRegister(board, true, false))
        return 0;
    uint16_t half = kUnknownMate;
    if (!other->data.empty())
        half = HalfMovesOfStoredMate(other->data[index], 1);
    if (half == kUnknownMate) {
        SetUpSlot(slot, other, index, kSlotHalfMoves - 2);
        half = MateLengthWithoutData(slot);
    }
    return half == 0 ? 0 : (half + 1) / 2;
}

// White's en-passant captures after Black's double step from `from` to `to` (the position
// `after`), in moves; 0 none.
int TGenerator::EnPassantValue(TChessboard& slot, const TPos& after, int from, int to)
{
    const uint64_t index = Encode(m_layout, after);
    TChessboard& board = SetUpSlot(slot, nullptr, index, kSlotHalfMoves - 2);
    const bool mirrored = FileOf(after.sq[0]) >= 4;
    auto place = [&](int s) { return static_cast<Square>(mirrored ? MakeSquare(7 - FileOf(s), RankOf(s)) : s); };
    board.lastMove = MakeMove(place(from), place(to));
    // The double step is seen as the last move of a line: the board needs a parent.
    board.parent = &m_lineStart;
    const uint16_t half = EnPassantMateLength(board, *m_reg, GlobalRegisterManager());
    return half == 0 ? 0 : (half + 1) / 2;
}

// The moves of White that leave the type, valued as the verification does.
void TGenerator::InitWhite(TChessboard& slot, uint64_t index)
{
    TPos p;
    bool canonical = false;
    if (!Decode(m_layout, index, p, canonical) || !canonical || AttackedBy(p, KingOf(p, false), true))
        return;
    bool leaves = false;
    for (int i = 0; i < p.n && !leaves; ++i) {
        if (p.code[i] == WHITE_PAWN && RankOf(p.sq[i]) == 6)
            leaves = true;
        if (IsBlackPiece(p.code[i]) && i != 1 && AttackedBy(p, p.sq[i], true))
            leaves = true;
    }
    if (!leaves)
        return;
    TChessboard& board = SetUpSlot(slot, nullptr, index, kSlotHalfMoves);
    TMove moves[kMaxSideMoves];
    const int n = GenerateAllWhiteMoves(board, moves);
    int best = 0;
    for (int i = 0; i < n; ++i) {
        if (board.squares[moves[i].to] == 0 && moves[i].Promotion() == 0)
            continue;
        if (board.squares[moves[i].from] == WHITE_KING && std::abs(moves[i].to - moves[i].from) == 2)
            continue;
        const uint16_t e = ExitMoveMateLength(board, moves[i], *m_reg, GlobalRegisterManager());
        if (e != 0 && (best == 0 || e < best))
            best = e;
    }
    if (best != 0)
        OfferW(index, (best + 1) / 2);
}

int TGenerator::Evaluate(TChessboard& slot, const TPos& c, int level, bool exits, int epPawn, int& longest)
{
    const Square bk = KingOf(c, false);
    longest = exits ? 0 : std::atomic_ref<uint8_t>(m_b[Encode(m_layout, c)]).load(std::memory_order_relaxed);
    bool open = false, any = false;
    bool dead = false;
    auto reply = [&](TPos after, bool exit, bool captured, int from, int to) {
        if (dead || AttackedBy(after, KingOf(after, false), true))
            return;
        any = true;
        int v;
        if (exit) {
            if (!exits)
                return;  // valued at the start
            v = ExitReplyValue(slot, after, captured);
        } else {
            v = LoadW(Encode(m_layout, after));
            if (v > level)
                v = 0;
            const bool doubleStep = after.code[after.At(to)] == BLACK_PAWN && RankOf(from) == 6 && RankOf(to) == 4;
            if (doubleStep) {
                const int left = FileOf(to) > 0 ? after.At(to - 1) : -1;
                const int right = FileOf(to) < 7 ? after.At(to + 1) : -1;
                if ((left >= 0 && after.code[left] == WHITE_PAWN) || (right >= 0 && after.code[right] == WHITE_PAWN)) {
                    const int e = EnPassantValue(slot, after, from, to);
                    if (e != 0 && e <= level && (v == 0 || e < v))
                        v = e;
                    // At its length the capture settles the reply: the position is looked at again then.
                    if (e > level && exits && epPawn < 0)
                        WakeAt(Encode(m_layout, c), e);
                }
            }
            if (v == 0) {
                // Without the exits to value nothing more can be learnt here.
                open = true;
                dead = dead || !exits;
                return;
            }
        }
        if (v == 0)
            dead = true;
        longest = std::max(longest, v);
    };
    for (int i = 1; i < c.n && !dead; ++i) {
        const PieceCode code = c.code[i];
        if (!IsBlackPiece(code))
            continue;
        const int from = c.sq[i];
        auto go = [&](int to, bool pawnStep) {
            const int target = c.At(to);
            if (target >= 0 && (!IsWhitePiece(c.code[target]) || target == 0 || pawnStep))
                return;
            TPos after = c;
            const bool captured = target >= 0;
            int man = i;
            if (captured) {
                after.Remove(target);
                if (target < man)
                    --man;
            }
            after.Move(man, to);
            if (code == BLACK_PAWN && RankOf(to) == 0) {
                for (const PieceCode promoted : {BLACK_QUEEN, BLACK_ROOK, BLACK_BISHOP, BLACK_KNIGHT}) {
                    TPos promotedAfter = after;
                    promotedAfter.code[man] = promoted;
                    reply(promotedAfter, true, captured, from, to);
                }
                return;
            }
            reply(after, captured, captured, from, to);
        };
        if (code == BLACK_PAWN) {
            if (!((c.occ >> (from - 8)) & 1)) {
                go(from - 8, true);
                if (RankOf(from) == 6 && !((c.occ >> (from - 16)) & 1))
                    go(from - 16, true);
            }
            for (const int df : {-1, 1}) {
                const int f = FileOf(from) + df;
                if (f < 0 || f > 7)
                    continue;
                const int to = from - 8 + df;
                if ((c.occ >> to) & 1)
                    go(to, false);
                else if (epPawn >= 0 && to == c.sq[epPawn] - 8 && RankOf(from) == 3) {
                    // The en-passant capture of the pawn that has just made its double step.
                    TPos after = c;
                    after.Remove(epPawn);
                    after.Move(i - (epPawn < i ? 1 : 0), to);
                    reply(after, true, true, from, to);
                }
            }
        } else {
            ForEachStep(c, from, code, [&](int to) { go(to, false); });
        }
    }
    if (open && !exits)
        return kOpen;
    if (dead)
        return kNoMate;
    if (!any)
        return AttackedBy(c, bk, true) ? kDecided : kNoMate;  // mate, or stalemate
    return open ? kOpen : kDecided;
}

// Black to move at `index`: decides it once every reply's value is final up to `level`.
void TGenerator::Settle(TChessboard& slot, const TPos& c, uint64_t index, int level, bool init)
{
    std::atomic_ref<uint8_t> state(m_b[index]);
    if (!init && state.load(std::memory_order_relaxed) == kDone)
        return;
    int longest = 0;
    const int answer = Evaluate(slot, c, level, init, -1, longest);
    if (init && answer == kOpen) {
        // The longest mate over the replies that leave the type, for the later looks.
        state.store(static_cast<uint8_t>(std::min(longest, kLongestMoves)), std::memory_order_relaxed);
        return;
    }
    if (answer == kOpen || (state.exchange(kDone) == kDone && !init))
        return;
    if (answer == kDecided)
        OfferPredecessors(c, longest, -1);
}

// White's moves into `c` taken back: each such position gets the mate in value + 1, unless it
// knows a shorter one. With `epPawn`, only the double step of that pawn.
void TGenerator::OfferPredecessors(const TPos& position, int value, int epPawn)
{
    // Without pawns a White king on the diagonal a1-h8 is not transposed: a position and its
    // mirror image there are two indexes. A king move from the diagonal reaches `position` and
    // its transposed image alike, so both are taken back from.
    const bool twin = !m_layout.pawns && FileOf(position.sq[0]) != RankOf(position.sq[0]);
    for (int image = 0; image < (twin ? 2 : 1); ++image) {
        TPos c = position;
        if (image == 1) {
            c.occ = 0;
            for (int i = 0; i < c.n; ++i) {
                c.sq[i] = static_cast<Square>(MakeSquare(RankOf(c.sq[i]), FileOf(c.sq[i])));
                c.occ |= uint64_t(1) << c.sq[i];
            }
        }
        TakeBackWhite(c, value, epPawn);
    }
}

void TGenerator::TakeBackWhite(const TPos& c, int value, int epPawn)
{
    auto offer = [&](const TPos& p) {
        if (!AttackedBy(p, KingOf(p, false), true))
            OfferW(Encode(m_layout, p), value + 1);
    };
    for (int i = 0; i < c.n; ++i) {
        if (!IsWhitePiece(c.code[i]) || (epPawn >= 0 && i != epPawn))
            continue;
        const int to = c.sq[i];
        if (c.code[i] == WHITE_PAWN) {
            if (RankOf(to) >= 2 && epPawn < 0 && !((c.occ >> (to - 8)) & 1)) {
                TPos p = c;
                p.Move(i, to - 8);
                offer(p);
            }
            if (RankOf(to) == 3 && !((c.occ >> (to - 8)) & 1) && !((c.occ >> (to - 16)) & 1)) {
                // Black's en-passant answer turns the double step into a position of its own.
                bool enPassant = false;
                for (const int df : {-1, 1}) {
                    const int f = FileOf(to) + df;
                    const int m = f >= 0 && f < 8 ? c.At(MakeSquare(f, 3)) : -1;
                    if (m >= 0 && c.code[m] == BLACK_PAWN) {
                        TPos after = c;
                        after.Remove(i);
                        after.Move(m - (i < m ? 1 : 0), to - 8);
                        if (!AttackedBy(after, KingOf(after, false), true))
                            enPassant = true;
                    }
                }
                if (enPassant == (epPawn >= 0)) {
                    TPos p = c;
                    p.Move(i, to - 16);
                    offer(p);
                }
            }
            continue;
        }
        ForEachRetreat(c, i, offer);
    }
}

// The White-to-move position `t` has just got its final value: every Black move into it taken
// back gives a position that may now be decided.
void TGenerator::TakeBackBlack(TChessboard& slot, const TPos& t, int level)
{
    auto visit = [&](const TPos& c) {
        if (AttackedBy(c, KingOf(c, true), false))
            return;
        Settle(slot, c, Encode(m_layout, c), level, false);
        // The positions after a White double step beside a Black pawn.
        for (int i = 2; i < c.n; ++i) {
            if (c.code[i] != WHITE_PAWN || RankOf(c.sq[i]) != 3 || ((c.occ >> (c.sq[i] - 8)) & 1) ||
                ((c.occ >> (c.sq[i] - 16)) & 1))
                continue;
            int longest = 0;
            if (Evaluate(slot, c, level, true, i, longest) == kDecided)
                OfferPredecessors(c, longest, i);
        }
    };
    for (int i = 1; i < t.n; ++i) {
        if (!IsBlackPiece(t.code[i]))
            continue;
        const int to = t.sq[i];
        if (t.code[i] == BLACK_PAWN) {
            if (RankOf(to) <= 5 && !((t.occ >> (to + 8)) & 1)) {
                TPos c = t;
                c.Move(i, to + 8);
                visit(c);
                if (RankOf(to) == 4 && !((t.occ >> (to + 16)) & 1)) {
                    TPos d = t;
                    d.Move(i, to + 16);
                    visit(d);
                }
            }
            continue;
        }
        ForEachRetreat(t, i, visit);
    }
}

template <class Work>
void TGenerator::Parallel(Work&& work)
{
    std::atomic<uint64_t> next{0};
    auto run = [&](unsigned worker) {
        try {
            TChessboard& slot = m_slots->Slot(worker);
            for (;;) {
                const uint64_t start = next.fetch_add(kChunk);
                if (start >= m_layout.count)
                    break;
                const uint64_t end = std::min(m_layout.count, start + kChunk);
                for (uint64_t i = start; i < end; ++i)
                    work(slot, i);
            }
        } catch (const std::exception& e) {
            std::lock_guard<std::mutex> lock(m_errorLock);
            if (m_error.empty())
                m_error = e.what();
            next.store(m_layout.count);
        }
    };
    std::vector<std::unique_ptr<platform::Thread>> pool;
    for (unsigned t = 1; t < m_threads; ++t)
        pool.push_back(platform::StartThread([&run, t] { run(t); }));
    run(0);
    for (const std::unique_ptr<platform::Thread>& t : pool)
        t->Join();
    if (!m_error.empty())
        throw std::runtime_error(m_error);
}

std::vector<uint8_t> TGenerator::Run()
{
    // White's moves out of the type.
    Parallel([&](TChessboard& slot, uint64_t i) { InitWhite(slot, i); });
    // Black's replies out of the type, the mates and the positions without any reply.
    Parallel([&](TChessboard& slot, uint64_t i) {
        TPos c;
        bool canonical = false;
        if (!Decode(m_layout, i, c, canonical) || !canonical || AttackedBy(c, KingOf(c, true), false))
            return;
        Settle(slot, c, i, 0, true);
        for (int m = 2; m < c.n; ++m) {
            if (c.code[m] != WHITE_PAWN || RankOf(c.sq[m]) != 3 || ((c.occ >> (c.sq[m] - 8)) & 1) ||
                ((c.occ >> (c.sq[m] - 16)) & 1))
                continue;
            int longest = 0;
            if (Evaluate(slot, c, 0, true, m, longest) == kDecided)
                OfferPredecessors(c, longest, m);
        }
    });
    // One mate length after the other.
    for (int level = 1; level <= m_highest.load(); ++level) {
        Parallel([&](TChessboard& slot, uint64_t i) {
            if (LoadW(i) != level)
                return;
            TPos t;
            bool canonical = false;
            Decode(m_layout, i, t, canonical);
            TakeBackBlack(slot, t, level);
        });
        // The positions whose reply is settled by White's en-passant capture at this length.
        std::vector<uint64_t> wake;
        {
            std::lock_guard<std::mutex> lock(m_wakeLock);
            wake.swap(m_wake[level]);
        }
        for (const uint64_t index : wake) {
            TPos c;
            bool canonical = false;
            Decode(m_layout, index, c, canonical);
            Settle(m_slots->Slot(0), c, index, level, false);
        }
    }
    // The file: every index, the like men in either order, takes its position's value.
    std::vector<uint8_t> data(m_layout.count, 0);
    for (uint64_t i = 1; i < m_layout.count; ++i) {
        TPos p;
        bool canonical = false;
        if (Decode(m_layout, i, p, canonical))
            data[i] = m_w[canonical ? i : Encode(m_layout, p)];
    }
    if (!data.empty())
        data[0] = m_layout.pawns ? kPrecalcFlagPawnsOn48Squares : 0;
    return data;
}

}  // namespace

TRetrogradeResult GenerateRetrograde(const TChessboard& board, unsigned threads)
{
    TRetrogradeResult result;
    // The smaller types' data are read from memory, unpacked, as a verification reads them.
    struct TOptions {
        uint8_t packed = UseDataPackedForRandomAccess, disk = GlobalRegisterForceDiskAccess;
        ~TOptions()
        {
            UseDataPackedForRandomAccess = packed;
            GlobalRegisterForceDiskAccess = disk;
        }
    } restore;
    UseDataPackedForRandomAccess = 0;
    GlobalRegisterForceDiskAccess = 0;
    try {
        TGenerator generator(board, threads);
        result.data = generator.Run();
        result.ok = true;
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}
