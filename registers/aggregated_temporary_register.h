#pragma once
// TAggregatedTemporaryChessboardRegister: a problem's register of analysed positions, with its
// sub-registers of results found under heuristics.

#include <cstdint>

#include "registers/chessboard_register.h"

class TChessProblem;

// stand-in: keeps its settings but stores no positions; lookups belong to the register itself.
class TAggregatedTemporaryChessboardRegister : public TChessboardRegister<bool> {
public:
    TAggregatedTemporaryChessboardRegister() = default;

    // Sets the slot count of the register's hash table and of every sub-register.
    void SetHashTableSize(uint32_t slots, bool flag)
    {
        (void)flag;
        m_uiHashTableSlots = slots;
    }
    uint32_t HashTableSize() const { return m_uiHashTableSlots; }
    // Mode 0 empties the table and deletes every sub-register.
    void Clear(int mode) { (void)mode; }

    TChessProblem* m_pOwner = nullptr;
    uint8_t m_bAttached = 0;

private:
    uint32_t m_uiHashTableSlots = 0;
};
