#include "platform/pagereader/ReaderSandbox.h"

#include <seccomp.h>

#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

bool LimitPageReader() {
    const rlimit processor{rlim_t(page_reader::kProcessorSecondsSoft),
                           rlim_t(page_reader::kProcessorSecondsHard)};
    const rlimit memory{rlim_t(page_reader::kAddressSpaceBytes), rlim_t(page_reader::kAddressSpaceBytes)};
    const rlimit noCore{0, 0};
    return setrlimit(RLIMIT_CPU, &processor) == 0 && setrlimit(RLIMIT_AS, &memory) == 0 &&
           setrlimit(RLIMIT_CORE, &noCore) == 0;
}

namespace {
// A condition on one of a call's arguments: equal to `a`; or, for SCMP_CMP_MASKED_EQ, masked by `a`
// equal to `b`.
scmp_arg_cmp Argument(unsigned index, scmp_compare comparison, scmp_datum_t a, scmp_datum_t b = 0) {
    return scmp_arg_cmp{index, comparison, a, b};
}

// Ends the filter being built, whether it was installed or not.
struct FilterContext {
    scmp_filter_ctx context = seccomp_init(SCMP_ACT_KILL_PROCESS);
    ~FilterContext() {
        if (context)
            seccomp_release(context);
    }
};
} // namespace

bool EnterPageReaderSandbox() {
    FilterContext filter;
    scmp_filter_ctx context = filter.context;
    if (!context)
        return false;
    int failed = 0;
    // What reading and writing the pipes, memory and ending take; the clock and random bytes,
    // which the libraries may ask for, tell nothing of the computer.
    for (const int call :
         {SCMP_SYS(read), SCMP_SYS(write), SCMP_SYS(close), SCMP_SYS(exit), SCMP_SYS(exit_group),
          SCMP_SYS(brk), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(madvise), SCMP_SYS(futex),
          SCMP_SYS(rt_sigreturn), SCMP_SYS(rt_sigprocmask), SCMP_SYS(getpid), SCMP_SYS(gettid),
          SCMP_SYS(clock_gettime), SCMP_SYS(getrandom), SCMP_SYS(fstat)})
        failed |= seccomp_rule_add(context, SCMP_ACT_ALLOW, call, 0);
    // Memory that is never executable: a page that took over the reader runs no code of its own.
    failed |= seccomp_rule_add(context, SCMP_ACT_ALLOW, SCMP_SYS(mmap), 1,
                               Argument(2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0));
    failed |= seccomp_rule_add(context, SCMP_ACT_ALLOW, SCMP_SYS(mprotect), 1,
                               Argument(2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0));
    // The status of an open descriptor only, never of a path.
    failed |= seccomp_rule_add(context, SCMP_ACT_ALLOW, SCMP_SYS(newfstatat), 1,
                               Argument(3, SCMP_CMP_EQ, AT_EMPTY_PATH));
    // A signal to itself only, as an abort sends one.
    failed |= seccomp_rule_add(context, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1,
                               Argument(0, SCMP_CMP_EQ, scmp_datum_t(getpid())));
    // Its own limits may be read, never raised.
    failed |= seccomp_rule_add(context, SCMP_ACT_ALLOW, SCMP_SYS(prlimit64), 2, Argument(0, SCMP_CMP_EQ, 0),
                               Argument(2, SCMP_CMP_EQ, 0));
    // Opening a file or a socket, or starting a program, is refused with an error the libraries
    // handle, rather than ending the reader in the middle of a page.
    for (const int call : {SCMP_SYS(open), SCMP_SYS(openat), SCMP_SYS(openat2), SCMP_SYS(creat),
                           SCMP_SYS(socket), SCMP_SYS(socketpair), SCMP_SYS(execve), SCMP_SYS(execveat)})
        failed |= seccomp_rule_add(context, SCMP_ACT_ERRNO(EPERM), call, 0);
    return failed == 0 && seccomp_load(context) == 0;
}
