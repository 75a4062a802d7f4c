// Test programs built with ThreadSanitizer only.
//
// The GCC 12 ThreadSanitizer runtime intercepts clone() and handles every call as a fork: it
// runs its own after-fork bookkeeping in the child. When the child shares the parent's memory
// (CLONE_VM | CLONE_VFORK, which QProcess uses to start a program), that bookkeeping lands on
// the parent's state: the thread that started the program then has its locks ignored for the
// rest of the process (races reported between accesses that hold the same mutex, which the
// report calls "already destroyed"), or, when other threads were running, the next thread the
// process starts ends it ("starting new threads after multi-threaded fork"). A plain ThreadSanitizer
// program of a clone, a lock and a thread shows the same, without Qt or any code of ours.
//
// Here such a clone becomes a plain fork: the child gets a copy of the memory, which the
// runtime handles correctly. The child runs the same code and still reports through its pipe,
// execs or exits; only the sharing of memory until exec is given up.
#if defined(__SANITIZE_THREAD__)
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) noexcept
{
    va_list rest;
    va_start(rest, arg);
    pid_t* const parentTid = va_arg(rest, pid_t*);
    void* const tls = va_arg(rest, void*);
    pid_t* const childTid = va_arg(rest, pid_t*);
    va_end(rest);
    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    // The runtime's interceptor, which in turn calls the C library's clone.
    static const Clone next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    constexpr int kSharedUntilExec = CLONE_VM | CLONE_VFORK;
    if ((flags & kSharedUntilExec) == kSharedUntilExec)
        flags &= ~kSharedUntilExec;
    return next(fn, stack, flags, arg, parentTid, tls, childTid);
}
#endif
