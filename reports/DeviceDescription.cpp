/*
 * Builds device descriptions for a display taken at 96 pixels per inch, and for A4 and Letter
 * printers at 600 dpi whose printable area is the sheet less a 5 mm border on each side.
 */
#include "reports/DeviceDescription.h"

#include "analysis/Constants.h"

#include <cmath>

namespace {

constexpr double PRINTER_BORDER_MM = 5.0;

DeviceDescription Printer(double sheetWidthMm, double sheetHeightMm, double dpi)
{
    DeviceDescription d;
    // A4 gives 210 - 10 = 200 mm across and 287 mm down; the pixel counts are those millimetres at
    // the given dpi, rounded to the nearest pixel.
    d.widthMm = sheetWidthMm - 2 * PRINTER_BORDER_MM;
    d.heightMm = sheetHeightMm - 2 * PRINTER_BORDER_MM;
    d.widthPixels = static_cast<int>(std::lround(d.widthMm / MM_PER_INCH * dpi));
    d.heightPixels = static_cast<int>(std::lround(d.heightMm / MM_PER_INCH * dpi));
    d.printing = true;
    return d;
}

}  // namespace

DeviceDescription Display1920x1080()
{
    DeviceDescription d;
    d.widthPixels = 1920;
    d.heightPixels = 1080;
    d.widthMm = 1920 / 96.0 * MM_PER_INCH;
    d.heightMm = 1080 / 96.0 * MM_PER_INCH;
    d.printing = false;
    return d;
}

DeviceDescription A4PrinterAt600Dpi() { return Printer(210.0, 297.0, 600.0); }

DeviceDescription LetterPrinterAt600Dpi() { return Printer(215.9, 279.4, 600.0); }
