#pragma once
// Heap allocations made so far by this program (the global operator new is replaced to count them).
extern long g_allocations;
