#pragma once
// The bounds the page reader puts on itself before it reads a byte of a page from outside, which no
// page can lift: the operating system ends it past a second of processor time (the program ends it
// sooner, platform/PageReader.h) and refuses it memory past its address space; and once it has
// loaded what the reading needs, a filter of the kernel's (seccomp) lets it read its input, write
// its output, manage its memory and end, and nothing else: opening a file or a socket and starting
// a program are refused, and any other call ends the reader.

#include <cstdint>

namespace page_reader {
// Processor time: past the soft limit the reader is told to end (SIGXCPU), past the hard one it is
// killed.
constexpr int kProcessorSecondsSoft = 1;
constexpr int kProcessorSecondsHard = 2;
// Address space: the reader with its libraries takes some 60 MB of it; a page at the web client's
// reply cap, held back whole by the parser, some 100 MB more.
constexpr std::uint64_t kAddressSpaceBytes = std::uint64_t(768) << 20;
} // namespace page_reader

// Sets the processor-time and address-space limits and turns core dumps off. False when a limit
// could not be set.
bool LimitPageReader();

// Installs the filter; from then on only the calls a reading needs are allowed. False when the
// kernel refused it (the reader then reads nothing).
bool EnterPageReaderSandbox();
