// Replaces the global allocation functions of the register tests so that a test can make the
// allocations of its own thread fail. Every form is replaced, so that each allocation and its
// release go through the same pair.

#include <cstdlib>
#include <new>

#include "registers/register_test_support.h"

namespace {

// Allocations left before they fail; negative: never fail.
thread_local long t_allocationsLeft = -1;

// Answers whether this allocation must fail and uses up one permitted allocation if not. Zero is
// tested before the decrement and is never left by counting, so once the limit is reached every
// later allocation of the thread fails too; a step down to -1 would mean "never fail" again.
bool Refuse()
{
    if (t_allocationsLeft == 0)
        return true;
    if (t_allocationsLeft > 0)
        --t_allocationsLeft;
    return false;
}

// A size of zero asks for one byte, because malloc(0) may return null and that would look like a
// failure.
void* Allocate(std::size_t size) noexcept { return Refuse() ? nullptr : std::malloc(size ? size : 1); }

void* AllocateAligned(std::size_t size, std::align_val_t align) noexcept
{
    if (Refuse())
        return nullptr;
    const std::size_t alignment = static_cast<std::size_t>(align);
    // std::aligned_alloc wants a multiple of the alignment: 20 bytes at alignment 16 become 32. A
    // size of zero becomes one full alignment unit.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    return std::aligned_alloc(alignment, rounded ? rounded : alignment);
}

// Gives the throwing forms their required behaviour; the nothrow forms pass the null on.
void* OrThrow(void* p)
{
    if (!p)
        throw std::bad_alloc();
    return p;
}

}  // namespace

// The n-th allocation from here is the first to fail: with n = 3 the counter starts at 2, two
// allocations succeed and the third is refused.
FailAllocations::FailAllocations(long n) { t_allocationsLeft = n - 1; }
// Resets to "never fail" rather than to the earlier value, so scopes do not nest: the end of an
// inner one also ends the outer one's effect.
FailAllocations::~FailAllocations() { t_allocationsLeft = -1; }

void* operator new(std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new[](std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return OrThrow(AllocateAligned(size, align)); }
void* operator new[](std::size_t size, std::align_val_t align) { return OrThrow(AllocateAligned(size, align)); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return AllocateAligned(size, align);
}

// Memory from malloc and from aligned_alloc is both released by free, so every form shares this
// body and can ignore size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
