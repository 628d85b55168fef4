/*
 * Hands out three folder paths fixed at compile time by macros.
 */
#include "platform/BuildFolders.h"

#include "BuildPaths.h"

const char* SourceDataFolder() {
    return ZK_SOURCE_DATA_DIR;
}

const char* BuildDataFolder() {
    return ZK_BUILD_DATA_DIR;
}

const char* BuildFolder() {
    return ZK_BUILD_DIR;
}
