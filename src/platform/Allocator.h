#pragma once
// The programs link mimalloc in place of the C library's allocator when it was found at
// configure time (ORBELIN_MIMALLOC): a conversion of a million payments makes several million
// small allocations and frees the read records while it builds, which the C library's
// allocator pays for in consolidation and in page faults.
#ifdef ORBELIN_MIMALLOC
#include <mimalloc.h>
#endif

// Call first thing in main: memory is then taken from the system in 2 MiB pages where the
// system allows it, so that touching a large model costs one page fault per 2 MiB, not per 4 KiB.
inline void UseLargeAllocationPages()
{
#ifdef ORBELIN_MIMALLOC
    mi_option_enable(mi_option_large_os_pages);
#endif
}
