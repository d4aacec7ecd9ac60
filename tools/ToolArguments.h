// The quorvel command line: one subcommand and its options, or the text to print and the exit
// status (help, version, a usage error).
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
// How synth turns the part between set-ups: by exactly 360/T (the physical set-up), by N/T
// whole samples (what the separation assumes), or by the file names' whole degrees.
enum class SetupTurn { Exact, Samples, Names };

constexpr double NO_TOLERANCE = std::numeric_limits<double>::quiet_NaN();

// INPUT and what the Load Raw Data and gage dialogs would be given.
struct InputOptions {
    // A ".qvl" document, or the first raw trace file exactly as the dialog would hold it.
    std::string input;
    // Any integer is passed on, so that the load itself refuses a count it cannot hold, as it
    // does for the dialog.
    std::int32_t traces = DEFAULT_TRACE_COUNT;
    std::int32_t unit = 0;  // 0 inch, 1 millimetre
    // Unset keeps what the load or the document holds.
    std::optional<std::string> gage;
    std::optional<std::string> grating;
};

struct AnalyzeOptions {
    InputOptions in;
    std::string json;  // "-": standard output; empty: the text report on standard output
    double toleranceArcsec = NO_TOLERANCE;  // +- arcsec on the angle error
};

struct ReportOptions {
    InputOptions in;
    std::string pdf;
    PdfPages pages = PdfPages::Plot;
    PdfPaper paper = PdfPaper::A4;
    PdfOrientation orientation = PdfOrientation::Portrait;
    double toleranceArcsec = NO_TOLERANCE;
};

// compensate -o, save -o, export --csv.
struct FileOptions {
    InputOptions in;
    std::string output;
};

// combine A.qvl B.qvl, compare REF.qvl NEW.qvl: what they write, each optional.
struct TwoMeasurementOptions {
    std::string first, second;
    std::string json, csv, pdf;
    std::string compensation;       // combine -o
    std::int32_t points = 0;        // combine --points: the N of the combined curve; 0: A's
    double toleranceArcsec = NO_TOLERANCE;
};

struct SynthOptions {
    std::string outDir;
    std::int32_t points = 3600;
    std::int32_t traces = 8;
    std::int32_t unit = 0;
    std::uint64_t seed = 1;
    double noise = 0.0;  // inch
    SetupTurn turn = SetupTurn::Exact;
    double drift = 0.0;        // inch, RMS of a cubic drift along each trace
    double flicker = 0.0;      // inch, RMS of 1/f noise along each trace
    double wobble = 0.0;       // inch, RMS of a spindle error of orders 2..8 differing per revolution
    double indexing = 0.0;     // arcsec, RMS of a random turn error per set-up
    std::int32_t noisyTrace = 0;  // 1..T: this trace ten times noisier; 0: none
    double above30 = 0.0;      // arcsec, amplitude of the angle error's content above order 30
    double gratingTurn = 0.0;  // degrees the grating is turned on the spindle (its error moves with it)
    std::string truthFile;     // where to write the error curves put in, as JSON; empty: nowhere
};

// The options of the subcommand given; the others keep their defaults.
struct ToolArguments {
    Subcommand command = Subcommand::None;
    AnalyzeOptions analyze;
    ReportOptions report;
    FileOptions compensate, save, exportCsv;
    TwoMeasurementOptions combine, compare;
    SynthOptions synth;
};

struct ParsedCommandLine {
    ToolArguments args;
    // -1: run args. Otherwise exit with this status after printing text (standard output for
    // 0: help and version; standard error for 2: a usage error).
    int exitCode = -1;
    std::string text;
};

ParsedCommandLine ParseToolArguments(int argc, const char* const* argv);

// Whether INPUT names a document file (".qvl", in any case) rather than a raw trace file.
bool IsDocumentInput(const std::string& input);
