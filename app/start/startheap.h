#pragma once

// Maps, in one call, the heap that the making and first painting of the start window fill, so
// that those pages are not faulted in one at a time (on a virtual machine a page fault can cost
// ten times the mapping of a page ahead). Called first in main(), on the main thread.
void PrepareStartHeap();
