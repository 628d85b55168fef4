#pragma once
// minizip's file callbacks over an open QIODevice: the "file name" minizip is given is the device
// itself, so archives are read from and written to files, save files and buffers alike.

#include <ioapi.h>

zlib_filefunc64_def ZipDeviceFunctions();
