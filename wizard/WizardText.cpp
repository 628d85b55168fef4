/*
 * Writes a number in fixed-point form, taking negative decimals as none.
 */
#include "wizard/WizardText.h"

QString FormatFixedPoint(double value, int decimals) {
    return QString::number(value, 'f', decimals < 0 ? 0 : decimals);
}
