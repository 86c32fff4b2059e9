#pragma once
// The body of the two .tmpReg harnesses: the input is a whole saved temporary-register file,
// plain or "LZ4 " packed, loaded with LoadTemporaryRegisterFile into a problem's register as the
// program loads one, with the load log (TmpRegLoad.log, and UncompressedTmpRegLoadData.tmpReg
// for a packed image, in the working folder) on or off. It throws std::runtime_error for a
// damaged packed image or a read error. The register holds few entries, so a longer file runs the
// eviction as well. Afterwards the item counts must match the items the tables hold.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fuzz/fuzz_support.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/saved_register_files.h"

namespace fuzz {

inline int64_t ItemsIn(const TRegisterCombinedMap& table)
{
    int64_t items = 0;
    if (table.HasArray())
        table.ForEachItem([&](const TChessboardRegisterItem&, const TRegisterItemValue&) { ++items; });
    return items;
}

inline void LoadTmpRegInput(const uint8_t* data, size_t size, bool logged)
{
    constexpr int32_t kSlots = 64;
    constexpr uint32_t kCapacity = 4;
    const std::string path = WriteInput("input.tmpReg", data, size);
    // One problem for all inputs, emptied before each: a problem costs more than most loads.
    static TChessProblem problem;
    TAggregatedTemporaryChessboardRegister& reg = problem.m_regTemporary;
    reg.Clear(0, true);
    reg.SetCapacity(kCapacity);
    try {
        LoadTemporaryRegisterFile(reg, path, kSlots, logged);
    } catch (const std::runtime_error&) {
        // The items inserted before the error stay.
    }

    int64_t subregisterItems = 0;
    for (const auto& [key, subregister] : reg.Subregisters()) {
        Expect(subregister->GetTableCount() == ItemsIn(subregister->Table()),
            "a sub-register's count differs from its items");
        subregisterItems += subregister->GetTableCount();
    }
    Expect(reg.GetTableCount() == ItemsIn(reg.Table()), "the own table's count differs from its items");
    Expect(reg.GetDoubtfulElementsIn() == subregisterItems, "the sub-register total differs from their counts");
}

}  // namespace fuzz
