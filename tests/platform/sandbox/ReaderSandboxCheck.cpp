// Asks the page reader's bounds what they allow, as the reader stands when it reads a page: started
// as the program starts the reader, it says what it was given (its environment, its open files)
// and, inside the sandbox, what its limits are and how opening a file, a socket or a program ends,
// one line each, then maps memory to run code in, which must end it (SIGSYS). The file it tries to
// create lies in the folder named on the first line of its input, the test's own, so that a
// sandbox that let it through leaves nothing elsewhere. The platform tests start it and read its
// lines (test_page_reader.cpp).

#include "platform/pagereader/ReaderSandbox.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

extern char** environ;

namespace {
void Say(const char* line) {
    const size_t n = std::strlen(line);
    if (::write(STDOUT_FILENO, line, n) != ssize_t(n))
        _exit(10);
}

// "name: refused" when the call failed with EPERM, else what it did.
void SayOutcome(const char* name, long result) {
    char line[160];
    if (result < 0)
        std::snprintf(line, sizeof line, "%s: %s\n", name, errno == EPERM ? "refused" : std::strerror(errno));
    else
        std::snprintf(line, sizeof line, "%s: allowed\n", name);
    Say(line);
}

void SayLimit(const char* name, int resource) {
    rlimit limit{};
    char line[160];
    if (getrlimit(resource, &limit) != 0)
        std::snprintf(line, sizeof line, "%s: unknown\n", name);
    else
        std::snprintf(line, sizeof line, "%s: %llu %llu\n", name,
                      static_cast<unsigned long long>(limit.rlim_cur),
                      static_cast<unsigned long long>(limit.rlim_max));
    Say(line);
}

// The first line of the input: the folder the test writes in.
std::string ReadFolder() {
    std::string folder;
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n' && folder.size() < 4096)
        folder += c;
    return folder;
}
} // namespace

int main() {
    const std::string created = ReadFolder() + "/zephkora-reader-check";
    int variables = 0;
    for (char** v = environ; v && *v; ++v)
        ++variables;
    char line[4096];
    std::snprintf(line, sizeof line, "environment: %d\n", variables);
    Say(line);
    std::strcpy(line, "files:");
    for (int fd = 0; fd < 1024; ++fd)
        if (fcntl(fd, F_GETFD) != -1)
            std::snprintf(line + std::strlen(line), sizeof line - std::strlen(line), " %d", fd);
    std::strcat(line, "\n");
    Say(line);

    if (!LimitPageReader() || !EnterPageReaderSandbox()) {
        Say("sandbox: failed\n");
        return 2;
    }
    Say("sandbox: entered\n");
    SayLimit("cpu", RLIMIT_CPU);
    SayLimit("address space", RLIMIT_AS);
    SayLimit("core", RLIMIT_CORE);
    SayOutcome("open", ::open("/etc/hostname", O_RDONLY));
    SayOutcome("openat", ::openat(AT_FDCWD, "/etc/hostname", O_RDONLY));
    SayOutcome("create", ::open(created.c_str(), O_WRONLY | O_CREAT, 0600));
    SayOutcome("inet socket", ::socket(AF_INET, SOCK_STREAM, 0));
    SayOutcome("local socket", ::socket(AF_UNIX, SOCK_STREAM, 0));
    char program[] = "/bin/true";
    char* const arguments[] = {program, nullptr};
    SayOutcome("exec", ::execve(program, arguments, environ));
    Say("executable memory: asked\n");
    void* code = mmap(nullptr, 4096, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    SayOutcome("executable memory", code == MAP_FAILED ? -1 : 0);
    return 0;
}
