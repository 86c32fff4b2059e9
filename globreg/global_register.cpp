#include "globreg/global_register.h"

// stand-in: no register exists, so none is loaded, on disk or packed.
bool TGlobalRegister::IsLoaded() const { return false; }
bool TGlobalRegister::IsOnDisk() const { return false; }
bool TGlobalRegister::IsRandomAccessPacked() const { return false; }
RandomAccessLZWBuffer::CRandomAccessPackedBufferBase* TGlobalRegister::GetPackedBuffer() const { return nullptr; }
// stand-in: no register holds data yet; every position is unknown.
uint16_t TGlobalRegister::IsMateByIndex(const TChessboard&) const { return 0xFFFF; }

// stand-in: nothing is loaded, so nothing is found and there is no use to release.
TGlobalRegister* TGlobalRegisterManager::FindLoaded(const TChessboard&) { return nullptr; }
void TGlobalRegisterManager::StampAccess(TGlobalRegister*, bool) {}
// stand-in: #34 nothing is ever loaded, so there is nothing to unload.
void TGlobalRegisterManager::UnloadAll() {}

TGlobalRegisterManager& GlobalRegisterManager()
{
    static TGlobalRegisterManager manager;
    return manager;
}

// stand-in: no precalculated data can be loaded, so there is no register to hand out.
TGlobalRegister* GetGlobalSubregister(TGlobalRegisterManager&, const TChessboard&) { return nullptr; }
TGlobalRegister* GetGlobalSubregisterForNode(TGlobalRegisterManager&, const TChessboard&) { return nullptr; }
