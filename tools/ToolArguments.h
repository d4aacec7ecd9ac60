// The quorvel command line: one subcommand, its INPUT and its options, or why not.
#pragma once

#include "document/Operator.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

enum class Subcommand { None, Analyze, Report, Compensate, Save, Export, Synth, Combine, Compare };

enum class PdfPages { Plot, Text, Summary, Both, All };
enum class PdfPaper { A4, Letter };
enum class PdfOrientation { Portrait, Landscape };

struct ToolArguments {
    Subcommand command = Subcommand::None;

    // INPUT: a ".qvl" document, or the first raw trace file exactly as the dialog would hold it.
    std::string input;
    // The Load Raw Data dialog's trace count and unit; any integer is passed on, so that the
    // load itself refuses a count it cannot hold, as it does for the dialog.
    std::int32_t traces = DEFAULT_TRACE_COUNT;
    std::int32_t unit = 0;  // 0 inch, 1 millimetre
    bool loadOptionsGiven = false;
    // The gage dialog's texts; unset keeps what the load or the document holds.
    std::optional<std::string> gage;
    std::optional<std::string> grating;

    // The file each subcommand writes: --json (analyze; "-" is standard output), --pdf,
    // -o (compensate, save), --csv (export). Empty: none given.
    std::string output;

    // combine, compare: the second document (INPUT is the first: A, or the reference), and the
    // files they write, each optional: --json ("-" is standard output), --csv, --pdf, and for
    // combine -o, the combined compensation file.
    std::string second;
    std::string jsonOut, csvOut, pdfOut, compensationOut;
    std::int32_t combinePoints = 0;  // combine --points: the N of the combined curve; 0: A's
    // --tolerance (analyze, report, combine, compare): +- arcsec on the angle error; NaN: none.
    double toleranceArcsec = std::numeric_limits<double>::quiet_NaN();

    PdfPages pages = PdfPages::Plot;
    PdfPaper paper = PdfPaper::A4;
    PdfOrientation orientation = PdfOrientation::Portrait;

    // synth
    std::string outDir;
    std::int32_t points = 3600;
    std::int32_t synthTraces = 8;
    std::int32_t synthUnit = 0;
    std::uint64_t seed = 1;
    double noise = 0.0;  // inch
    bool exactTurn = true;    // set-ups turned by 360/T (the physical set-up), or by N/T samples
    bool nameTurn = false;    // set-ups turned by the file names' whole degrees (--turn names)
    double drift = 0.0;       // inch, RMS of a cubic drift along each trace
    double flicker = 0.0;     // inch, RMS of 1/f noise along each trace
    double wobble = 0.0;      // inch, RMS of a spindle error of orders 2..8 differing per revolution
    double indexing = 0.0;    // arcsec, RMS of a random turn error per set-up
    std::int32_t noisyTrace = 0;  // 1..T: this trace ten times noisier; 0: none
    double above30 = 0.0;     // arcsec, amplitude of the angle error's content above order 30
    double gratingTurn = 0.0;  // degrees the grating is turned on the spindle (its error moves with it)
    std::string truthFile;    // where to write the error curves put in, as JSON; empty: nowhere
};

struct ParsedCommandLine {
    ToolArguments args;
    // -1: run args. Otherwise exit with this status after printing text (standard output for
    // 0: help and version; standard error for 2: a usage error).
    int exitCode = -1;
    std::string text;
};

ParsedCommandLine ParseToolArguments(int argc, const char* const* argv);

const char* SubcommandName(Subcommand command);

// Whether INPUT names a document file (".qvl", in any case) rather than a raw trace file.
bool IsDocumentInput(const std::string& input);
