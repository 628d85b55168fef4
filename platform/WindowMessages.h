#pragma once
// Registered message numbers: one number per name for the whole run, from 0xC000 upwards.

#include "platform/Types.h"

#include <QString>

UINT RegisterWindowMessage(const QString& name);
