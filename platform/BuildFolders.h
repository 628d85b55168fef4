#pragma once

// Where a program run from its build folder finds its data and the programs it starts. The
// folders are the build's own absolute paths, so they are compiled in one small source of their
// own: a source that holds them differs from one build folder to the next, and the compiler
// cache then compiles it again for every folder, which it would otherwise do for its whole batch.
const char* SourceDataFolder();
const char* BuildDataFolder();
// The build folder, where the programs beside the main one are built (the page reader).
const char* BuildFolder();
