#pragma once
// Test helper: global register data of one fill byte for the position types a test asks for.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "board/chessboard.h"
#include "globreg/global_register.h"
#include "packing/heap_buffer.h"

// Global data of one fill byte for the position types the test asks for, in the process's
// manager; the types are dropped before and after, and the manager's own loader comes back.
class FilledGlobalData {
public:
    FilledGlobalData(uint8_t fill, std::initializer_list<const TChessboard*> boards) : m_vBoards(boards)
    {
        Drop();
        GlobalRegisterManager().SetLoader([fill](TGlobalRegisterManager&, TGlobalRegister& loaded, bool, bool) {
            const uint64_t n = loaded.GetPositionCount();
            HeapBuffer data = AllocateHeapBuffer(n);
            std::memset(data.get(), fill, n);
            loaded.AttachData(std::move(data), n);
            return true;
        });
    }
    ~FilledGlobalData()
    {
        GlobalRegisterManager().SetLoader({});
        Drop();
    }
    FilledGlobalData(const FilledGlobalData&) = delete;
    FilledGlobalData& operator=(const FilledGlobalData&) = delete;

private:
    void Drop()
    {
        // Waits until every use of the type is given back: a use kept would hang here.
        for (const TChessboard* b : m_vBoards)
            GlobalRegisterManager().ReleaseGlobalSubregister(*b);
    }
    std::vector<const TChessboard*> m_vBoards;
};
