// The constants more than one layer uses, each in one place: the reports, the exports, the
// synthetic measurements and the tests take them from here.
#pragma once

// 2 pi: the double that 4 * asin(1) gives.
constexpr double TWO_PI = 6.283185307179586;

// Radians to arcseconds, the factor every report and export of angle errors is printed with.
constexpr double ARCSEC_PER_RADIAN = 206264.80671915034;

// Millimetres per inch: the unit of millimetre samples and of device sizes.
constexpr double MM_PER_INCH = 25.4;

// The 10^6 factor: inch to microinch, radian to microradian.
constexpr double MICRO = 1000000.0;

// Radians to degrees for the phases of the text report's Fourier tables (180 / 3.1415926).
constexpr double PHASE_DEGREES_PER_RADIAN = 57.295780490442965;

// The program's title: the caption of its messages and the title line of both reports.
constexpr const char* PROGRAM_TITLE = "Pellmoor Corporation Quorvel Program";
