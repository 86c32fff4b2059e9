// The .tmpReg loader: the input is a whole saved temporary-register file, plain or "LZ4 "
// packed, loaded with LoadTemporaryRegisterFile into a problem's register as the program loads
// one. It throws std::runtime_error for a damaged packed image or a read error. The register
// holds few entries, so a longer file runs the eviction as well. Afterwards the item counts must
// match the items the tables hold.

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "fuzz/fuzz_support.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/saved_register_files.h"

namespace {

constexpr int32_t kSlots = 64;
constexpr uint32_t kCapacity = 4;

int64_t ItemsIn(const TRegisterCombinedMap& table)
{
    int64_t items = 0;
    if (table.HasArray())
        table.ForEachItem([&](const TChessboardRegisterItem&, const TRegisterItemValue&) { ++items; });
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The register's event log, when switched on, goes to the working folder.
    fuzz::WorkInProcessFolder folder;
    const std::string path = fuzz::WriteInput("input.tmpReg", data, size);
    // One problem for all inputs, emptied before each: a problem costs more than most loads.
    static TChessProblem problem;
    TAggregatedTemporaryChessboardRegister& reg = problem.m_regTemporary;
    reg.Clear(0, true);
    reg.SetCapacity(kCapacity);
    try {
        LoadTemporaryRegisterFile(reg, path, kSlots, false);
    } catch (const std::runtime_error&) {
        // The items inserted before the error stay.
    }

    int64_t subregisterItems = 0;
    for (const auto& [key, subregister] : reg.Subregisters()) {
        fuzz::Expect(subregister->GetTableCount() == ItemsIn(subregister->Table()),
            "a sub-register's count differs from its items");
        subregisterItems += subregister->GetTableCount();
    }
    fuzz::Expect(reg.GetTableCount() == ItemsIn(reg.Table()), "the own table's count differs from its items");
    fuzz::Expect(reg.GetDoubtfulElementsIn() == subregisterItems, "the sub-register total differs from their counts");
    return 0;
}
