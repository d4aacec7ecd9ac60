#include "tools/ToolArguments.h"

#include "version/Version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

// The command line in two stages: the first argument names the subcommand (or asks for help or
// the version); CLI11 then reads the rest against that subcommand's options, which are listed
// once, in SUBCOMMANDS below, with their values' checks. The help is generated from the same
// table.

namespace {

bool ParseInt(const std::string& text, std::int32_t& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

bool ParseSeed(const std::string& text, std::uint64_t& value)
{
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    value = v;
    return true;
}

bool ParseNoise(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    // from_chars reads a decimal point whatever the global locale is; strtod would not.
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const char* last = text.data() + text.size();
    double v = 0.0;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || !std::isfinite(v) || v < 0.0)
        return false;
    value = v;
    return true;
}

// A finite number of either sign, read with a decimal point whatever the locale.
bool ParseSigned(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const char* last = text.data() + text.size();
    double v = 0.0;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool ParseUnit(const std::string& text, std::int32_t& unit)
{
    if (text == "inch")
        unit = 0;
    else if (text == "mm")
        unit = 1;
    else
        return false;
    return true;
}

// Stores an option's value; what a valid value looks like when it is not one, else null.
using Apply = const char* (*)(ToolArguments& a, const std::string& value);

struct OptionSpec {
    const char* name;         // as typed: "--traces", "-o"
    const char* placeholder;  // the value in the help: "T"
    const char* help;
    Apply apply;
};

const char* ApplyOutput(ToolArguments& a, const std::string& v)
{
    if (v.empty())
        return "a file name is needed";
    a.output = v;
    return nullptr;
}

const char* ApplyTolerance(ToolArguments& a, const std::string& v)
{
    double t = 0.0;
    if (!ParseNoise(v, t) || !(t > 0.0))
        return "a number of arcseconds above 0 is needed";
    a.toleranceArcsec = t;
    return nullptr;
}

const OptionSpec TOLERANCE_OPTION = {
    "--tolerance", "ARCSEC",
    "the tolerance on the angle error, +- arcsec: states conformity by guarded acceptance (guard band U)",
    ApplyTolerance};

const char* ApplyFileTo(std::string& field, const std::string& v)
{
    if (v.empty())
        return "a file name is needed";
    field = v;
    return nullptr;
}

const OptionSpec INPUT_OPTIONS[] = {
    {"--traces", "T", "raw traces: the number of traces, 1 to 36 (default 8)",
     [](ToolArguments& a, const std::string& v) -> const char* {
         a.loadOptionsGiven = true;
         return ParseInt(v, a.traces) ? nullptr : "a whole number is needed";
     }},
    {"--unit", "inch|mm", "raw traces: the unit of the samples (default inch)",
     [](ToolArguments& a, const std::string& v) -> const char* {
         a.loadOptionsGiven = true;
         return ParseUnit(v, a.unit) ? nullptr : "inch or mm is needed";
     }},
    {"--gage", "TEXT",
     "the gage text the reports print (default: \"7310QK SN0123456789XYZ\" for raw traces, the stored text for a "
     "document)",
     [](ToolArguments& a, const std::string& v) -> const char* {
         a.gage = v;
         return nullptr;
     }},
    {"--grating", "TEXT", "the grating text (default: \"SN0123456789XYZ\" or the stored text)",
     [](ToolArguments& a, const std::string& v) -> const char* {
         a.grating = v;
         return nullptr;
     }},
};

const OptionSpec REPORT_OPTIONS[] = {
    {"--pdf", "OUT.pdf", "the PDF file to write", ApplyOutput},
    {"--kind", "plot|text|summary|both|all",
     "plot report (default), text report, calibration summary, both: plot, then text, or all: plot, text, summary",
     [](ToolArguments& a, const std::string& v) -> const char* {
         if (v == "plot")
             a.pages = PdfPages::Plot;
         else if (v == "text")
             a.pages = PdfPages::Text;
         else if (v == "both")
             a.pages = PdfPages::Both;
         else if (v == "summary")
             a.pages = PdfPages::Summary;
         else if (v == "all")
             a.pages = PdfPages::All;
         else
             return "plot, text, summary, both or all is needed";
         return nullptr;
     }},
    {"--paper", "a4|letter", "paper size (default a4)",
     [](ToolArguments& a, const std::string& v) -> const char* {
         if (v == "a4")
             a.paper = PdfPaper::A4;
         else if (v == "letter")
             a.paper = PdfPaper::Letter;
         else
             return "a4 or letter is needed";
         return nullptr;
     }},
    {"--orientation", "portrait|landscape",
     "page orientation (default portrait); a report that needs more room than the page has is scaled down to fit",
     [](ToolArguments& a, const std::string& v) -> const char* {
         if (v == "portrait")
             a.orientation = PdfOrientation::Portrait;
         else if (v == "landscape")
             a.orientation = PdfOrientation::Landscape;
         else
             return "portrait or landscape is needed";
         return nullptr;
     }},
    TOLERANCE_OPTION,
};

const OptionSpec ANALYZE_OPTIONS[] = {
    {"--json", "FILE|-", "write one JSON object to FILE (\"-\": standard output) instead of the text report",
     ApplyOutput},
    TOLERANCE_OPTION,
};

// combine and compare: what they write, each optional; without any, the listing.
const OptionSpec TWO_JSON = {"--json", "FILE|-", "write one JSON object to FILE (\"-\": standard output)",
                             [](ToolArguments& a, const std::string& v) { return ApplyFileTo(a.jsonOut, v); }};
const OptionSpec TWO_CSV = {"--csv", "OUT.csv", "write the result per sample as CSV",
                            [](ToolArguments& a, const std::string& v) { return ApplyFileTo(a.csvOut, v); }};
const OptionSpec TWO_PDF = {"--pdf", "OUT.pdf", "write the page as PDF (A4 portrait, 5 mm margins)",
                            [](ToolArguments& a, const std::string& v) { return ApplyFileTo(a.pdfOut, v); }};

const OptionSpec COMBINE_OPTIONS[] = {
    TWO_JSON,
    TWO_CSV,
    TWO_PDF,
    {"-o", "OUT", "the combined compensation file to write (refused when A and B disagree)",
     [](ToolArguments& a, const std::string& v) { return ApplyFileTo(a.compensationOut, v); }},
    {"--points", "N", "the samples of the combined angle error, 61 to 7200 (default: A's)",
     [](ToolArguments& a, const std::string& v) -> const char* {
         return ParseInt(v, a.combinePoints) && a.combinePoints >= 61 && a.combinePoints <= 7200
                    ? nullptr
                    : "a whole number from 61 to 7200 is needed";
     }},
    TOLERANCE_OPTION,
};
const OptionSpec COMPARE_OPTIONS[] = {TWO_JSON, TWO_CSV, TWO_PDF, TOLERANCE_OPTION};
const OptionSpec COMPENSATE_OPTIONS[] = {{"-o", "OUT", "the compensation file to write", ApplyOutput}};
const OptionSpec SAVE_OPTIONS[] = {{"-o", "DOC.qvl", "the document file to write", ApplyOutput}};
const OptionSpec EXPORT_OPTIONS[] = {{"--csv", "OUT.csv", "the CSV file to write", ApplyOutput}};

const OptionSpec SYNTH_OPTIONS[] = {
    {"--out", "DIR", "the folder to write the trace set into (created when missing)",
     [](ToolArguments& a, const std::string& v) -> const char* {
         if (v.empty())
             return "a folder is needed";
         a.outDir = v;
         return nullptr;
     }},
    {"--points", "N", "samples per trace, 1 to 7200 (default 3600)",
     [](ToolArguments& a, const std::string& v) -> const char* {
         return ParseInt(v, a.points) && a.points >= 1 && a.points <= 7200 ? nullptr
                                                                           : "a whole number from 1 to 7200 is needed";
     }},
    {"--traces", "T", "traces, 1 to 36 (default 8)",
     [](ToolArguments& a, const std::string& v) -> const char* {
         return ParseInt(v, a.synthTraces) && a.synthTraces >= 1 && a.synthTraces <= 36
                    ? nullptr
                    : "a whole number from 1 to 36 is needed";
     }},
    {"--unit", "inch|mm", "unit of the samples written (default inch)",
     [](ToolArguments& a, const std::string& v) -> const char* {
         return ParseUnit(v, a.synthUnit) ? nullptr : "inch or mm is needed";
     }},
    {"--seed", "S", "seed of the noise, 0 to 18446744073709551615 (default 1)",
     [](ToolArguments& a, const std::string& v) -> const char* {
         return ParseSeed(v, a.seed) ? nullptr : "a whole number from 0 to 18446744073709551615 is needed";
     }},
    {"--noise", "SIGMA", "standard deviation of the noise in inch (default 0)",
     [](ToolArguments& a, const std::string& v) -> const char* {
         return ParseNoise(v, a.noise) ? nullptr : "a number of inches, 0 or more, is needed";
     }},
    {"--turn", "exact|samples|names",
     "each set-up turns the part by exactly 360/T degrees (default, the physical set-up), by N/T whole samples "
     "(what the separation assumes), or by the whole degrees the trace files are named by",
     [](ToolArguments& a, const std::string& v) -> const char* {
         if (v != "exact" && v != "samples" && v != "names")
             return "exact, samples or names is needed";
         a.exactTurn = v != "samples";
         a.nameTurn = v == "names";
         return nullptr;
     }},
    {"--drift", "SIGMA", "RMS in inch of a cubic drift of the gage along each trace (default 0)",
     [](ToolArguments& a, const std::string& v) -> const char* {
         return ParseNoise(v, a.drift) ? nullptr : "a number of inches, 0 or more, is needed";
     }},
    {"--flicker", "SIGMA", "RMS in inch of 1/f noise along each trace (default 0)",
     [](ToolArguments& a, const std::string& v) -> const char* {
         return ParseNoise(v, a.flicker) ? nullptr : "a number of inches, 0 or more, is needed";
     }},
    {"--wobble", "SIGMA", "RMS in inch of a spindle error of orders 2 to 8 that differs per revolution (default 0)",
     [](ToolArguments& a, const std::string& v) -> const char* {
         return ParseNoise(v, a.wobble) ? nullptr : "a number of inches, 0 or more, is needed";
     }},
    {"--indexing", "ARCSEC", "RMS in arcsec of a random error of each set-up's turn (default 0)",
     [](ToolArguments& a, const std::string& v) -> const char* {
         return ParseNoise(v, a.indexing) ? nullptr : "a number of arcseconds, 0 or more, is needed";
     }},
    {"--noisy-trace", "K", "trace K (1 to T) gets ten times the noise (default none)",
     [](ToolArguments& a, const std::string& v) -> const char* {
         return ParseInt(v, a.noisyTrace) && a.noisyTrace >= 1 && a.noisyTrace <= 36
                    ? nullptr
                    : "a whole number from 1 to 36 is needed";
     }},
    {"--above30", "ARCSEC", "amplitude in arcsec of the grating's orders 37 and 53 (the second 2/3 of it; default 0)",
     [](ToolArguments& a, const std::string& v) -> const char* {
         return ParseNoise(v, a.above30) ? nullptr : "a number of arcseconds, 0 or more, is needed";
     }},
    {"--grating-turn", "DEGREES",
     "the grating turned on the spindle by this many degrees: its angle error moves with it (default 0)",
     [](ToolArguments& a, const std::string& v) -> const char* {
         return ParseSigned(v, a.gratingTurn) ? nullptr : "a number of degrees is needed";
     }},
    {"--truth", "FILE.json",
     "also write the error curves put in, per sample, as JSON: angleErr (rad), partErr and spindleErr (inch)",
     [](ToolArguments& a, const std::string& v) -> const char* {
         if (v.empty())
             return "a file name is needed";
         a.truthFile = v;
         return nullptr;
     }},
};

struct OptionList {
    const OptionSpec* begin;
    const OptionSpec* end;
};

template <std::size_t N>
constexpr OptionList List(const OptionSpec (&specs)[N])
{
    return {specs, specs + N};
}

struct SubcommandSpec {
    Subcommand command;
    const char* usage;    // after "quorvel "
    const char* summary;  // the line of the general help
    const char* description;
    OptionList options;
    const char* required;  // the option that must be given, or null
    bool input;            // takes INPUT and the input options
    bool twoDocuments = false;  // takes two documents, A.qvl B.qvl, and no input options
};

const SubcommandSpec SUBCOMMANDS[] = {
    {Subcommand::Analyze, "analyze INPUT [--json FILE|-] [input options]",
     "print the text report, or all results as JSON",
     "Loads INPUT and separates its errors. Without --json, prints the text report's six areas\n"
     "(title, subtitle, upper-left, upper-right, lower-left, lower-right), each followed by an\n"
     "empty line, then the calibration summary's lines. With --json, writes one JSON object to\n"
     "FILE (\"-\": standard output): the\n"
     "document's fields without their m_ prefix (strDataFile, strDate, strGageInfo,\n"
     "strGratingInfo, nUnit, nPoints, nTraces, bDataLoaded; eccCos, eccSin, traceMean per trace;\n"
     "partErr, spindleErr, angleErr, angleErrRaw per sample; angleCos, angleSin, spindleCos,\n"
     "spindleSin, partCos, partSin per order 0 to 99; angleMax, angleMin, spindleMax, spindleMin,\n"
     "partMax, partMin), textReport (title, subtitle, upperLeft, upperRight, lowerLeft,\n"
     "lowerRight), plotCaptions (top to bottom) and quality (the uncertainty figures; null where\n"
     "none could be computed). Lengths in inch, angles in radians, numbers in the shortest form\n"
     "that reads back to the same double.\n",
     List(ANALYZE_OPTIONS), nullptr, true},
    {Subcommand::Report,
     "report INPUT --pdf OUT.pdf [--kind plot|text|summary|both|all] [--paper a4|letter]\n"
     "              [--orientation portrait|landscape] [input options]",
     "write the plot and/or text report, or the calibration summary, as PDF",
     "Writes the reports as printed, one page each, with 5 mm margins, titled after INPUT's\n"
     "file name and the reports (\"example.qvl - Plot Report\"; \"Untitled - ...\" for raw traces).\n",
     List(REPORT_OPTIONS), "--pdf", true},
    {Subcommand::Compensate, "compensate INPUT -o OUT [input options]", "write the compensation file",
     "Writes the compensation file as Create Quorvel does: the negated angle error of every\n"
     "sample in radians, single precision, in the packed record format of the trace files.\n"
     "Prints \"Quorvel file successfully created!\".\n",
     List(COMPENSATE_OPTIONS), "-o", true},
    {Subcommand::Save, "save INPUT -o DOC.qvl [input options]", "write the measurement as a document file",
     "Writes the measurement as a document file, as Save does: the data file, date, gage and\n"
     "grating texts, unit, sample count, trace count, loaded flag and the raw samples.\n",
     List(SAVE_OPTIONS), "-o", true},
    {Subcommand::Export, "export INPUT --csv OUT.csv [input options]", "write the error curves per sample as CSV",
     "Writes one row per sample, after a header row: sample index j (from 0), its angle\n"
     "(j+1)*360/N in degrees, part and spindle error in microinches, angle error in microradians\n"
     "and in arcseconds: the smoothed curves the plot report shows; then the angle error's\n"
     "standard uncertainty in microradians and in arcseconds (empty where none is stated).\n",
     List(EXPORT_OPTIONS), "--csv", true},
    {Subcommand::Synth,
     "synth --out DIR [--points N] [--traces T] [--unit inch|mm] [--seed S] [--noise SIGMA]\n"
     "              [--turn exact|samples|names] [--drift SIGMA] [--flicker SIGMA] [--wobble SIGMA]\n"
     "              [--indexing ARCSEC] [--noisy-trace K] [--above30 ARCSEC] [--grating-turn DEGREES]\n"
     "              [--truth FILE.json]",
     "write a synthetic raw trace set",
     "Writes a raw trace set that follows the measurement model of the error separation:\n"
     "eccentricity turning with the part, a part form error, a spindle error and a grating\n"
     "angle error of a few arcseconds, plus Gaussian noise and, on request, the disturbances of\n"
     "a real gage (each independent between set-ups). The files are DIR/ang000.dat and\n"
     "the others named by the angle rule; DIR is created when missing. Prints the error curves\n"
     "put in, so that `quorvel analyze DIR/ang000.dat --traces T --unit U` can be seen to give\n"
     "them back.\n",
     List(SYNTH_OPTIONS), "--out", false},
    {Subcommand::Combine,
     "combine A.qvl B.qvl [--json FILE|-] [--csv OUT.csv] [--pdf OUT.pdf] [-o OUT]\n"
     "              [--points N] [--tolerance ARCSEC]",
     "combine two measurements of one grating order by order",
     "Combines two measurements of the same grating on the same spindle, A with T_A set-ups and\n"
     "B with T_B (documents; quorvel save makes one from raw traces). Per order 1 to 30 of the\n"
     "angle error: where A is blind (T_A divides the order) B's coefficients, where B is blind\n"
     "A's, where both see the inverse-variance weighted mean; blind in both stays blind. The\n"
     "orders both see are checked for agreement: E_n = |a - b| / sqrt(U_a^2 + U_b^2) with k = 2,\n"
     "and a chi-square over their coefficients against its 99 % point; a disagreement is warned\n"
     "about, naming the orders, and no combined compensation file is written. Prints the\n"
     "listing (both measurements, the table per order, warnings) unless a file is asked for;\n"
     "--pdf writes the page as printed (the result within its expanded uncertainty, the table\n"
     "per order).\n"
     "JSON: angleErr, angleU and angleExpandedU per sample (rad), coverageFactor, orders (order,\n"
     "source A|B|both|blind, cosA, sinA, uCosA, uSinA, cosB, sinB, uCosB, uSinB, cos, sin, uCos,\n"
     "uSin, En; null where blind), consistent, chi2, dof, warnings, notes; with --tolerance a\n"
     "conformity object.\n",
     List(COMBINE_OPTIONS), nullptr, false, true},
    {Subcommand::Compare,
     "compare REF.qvl NEW.qvl [--json FILE|-] [--csv OUT.csv] [--pdf OUT.pdf]\n"
     "              [--tolerance ARCSEC]",
     "compare a calibration with its reference",
     "Compares a new calibration of a grating with a reference calibration (documents): the\n"
     "difference NEW - REF per sample over the orders both see, with its standard uncertainty\n"
     "sqrt(u_REF^2 + u_NEW^2), E_n per sample and per order (k = 2), and the verdict\n"
     "\"consistent with the reference\" or \"differs from the reference at orders ..., by up to\n"
     "... arcsec (E_n = ...)\". Prints the listing unless a file is asked for; --pdf writes the\n"
     "page as printed. JSON: difference, differenceU and differenceEn per sample (rad), orders,\n"
     "maxEn, consistent, verdict, warnings; with --tolerance the conformity of the new\n"
     "calibration.\n",
     List(COMPARE_OPTIONS), nullptr, false, true},
};

const char* const INPUT_GROUP = "Input options (what the Load Raw Data and gage dialogs would be given)";

const SubcommandSpec* FindSubcommand(const std::string& name)
{
    for (const SubcommandSpec& s : SUBCOMMANDS) {
        if (name == SubcommandName(s.command))
            return &s;
    }
    return nullptr;
}

std::string GeneralHelp()
{
    std::string text =
        "Usage: quorvel SUBCOMMAND INPUT [OPTIONS]\n"
        "\n"
        "The calibration of a rotary grating without a display: the desktop program's load, error\n"
        "separation, reports, document file and compensation file, driven from arguments.\n"
        "\n"
        "Subcommands:\n";
    for (const SubcommandSpec& s : SUBCOMMANDS) {
        // The subcommand, INPUT and its output option: required, or else in brackets.
        std::string usage = std::string(SubcommandName(s.command)) + (s.input ? " INPUT" : "");
        if (s.twoDocuments)
            usage += s.command == Subcommand::Compare ? " REF.qvl NEW.qvl" : " A.qvl B.qvl";
        const OptionSpec& out = *s.options.begin;
        const std::string outText = std::string(out.name) + " " + out.placeholder;
        usage += s.required ? " " + outText : " [" + outText + "]";
        text += "  " + usage + std::string(usage.size() < 40 ? 40 - usage.size() : 1, ' ') + s.summary + "\n";
    }
    text +=
        "\n"
        "INPUT is a document file (\".qvl\") or the first raw trace file of a set; the other files\n"
        "are named by the angle rule: the three characters before the last four become the angle\n"
        "of the trace, (360 / T) * i degrees (ang000.dat, ang045.dat, ... ang315.dat for 8 traces).\n"
        "\n"
        "Exit status: 0 done; 1 failed: the program's messages on standard error, one per line,\n"
        "and nothing written; 2 usage error.\n"
        "\n"
        "  quorvel SUBCOMMAND --help    the options of one subcommand\n"
        "  quorvel --version            the program's version\n";
    return text;
}

// A subcommand's help: its usage and description, then the option groups as CLI11 lays them out.
class SubcommandHelp : public CLI::Formatter {
public:
    explicit SubcommandHelp(const SubcommandSpec& spec) : m_spec(spec) { column_width(26); }

    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode mode) const override
    {
        return std::string("Usage: quorvel ") + m_spec.usage + "\n\n" + m_spec.description + make_groups(app, mode);
    }

private:
    const SubcommandSpec& m_spec;
};

void AddOptions(CLI::App& app, OptionList list, const char* group)
{
    for (const OptionSpec* o = list.begin; o != list.end; ++o) {
        app.add_option(o->name, o->help)
            ->type_name(o->placeholder)
            ->group(group)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }
}

const OptionSpec* FindOption(const SubcommandSpec& spec, const std::string& name)
{
    for (const OptionList list : {spec.options, spec.input ? List(INPUT_OPTIONS) : OptionList{nullptr, nullptr}}) {
        for (const OptionSpec* o = list.begin; o != list.end; ++o) {
            if (name == o->name)
                return o;
        }
    }
    return nullptr;
}

// The arguments in the order given, as the subcommand's options take them: where "--" ends
// the options, whether help was asked for, and the first option that is unknown, lacks its
// value or has one it cannot take. What comes first on the line decides.
struct Scan {
    std::vector<std::string> options;     // what comes before "--", for CLI11
    std::vector<std::string> afterMark;   // what comes after it: INPUT whatever it looks like
    bool help = false;
    std::string error;
};

Scan ScanArguments(const SubcommandSpec& spec, const std::vector<std::string>& args)
{
    Scan scan;
    ToolArguments scratch;  // the values are checked here, in order; CLI11 stores them below
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            scan.afterMark.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        if (arg == "--help" || arg == "-h") {
            scan.help = true;
            break;
        }
        if (arg.size() < 2 || arg[0] != '-') {
            scan.options.push_back(arg);  // INPUT, "-" included
            continue;
        }
        const std::size_t eq = arg.compare(0, 2, "--") == 0 ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, eq);
        const OptionSpec* option = FindOption(spec, name);
        if (!option) {
            scan.error = "unknown option '" + name + "'";
            break;
        }
        if (eq == std::string::npos) {
            if (i + 1 >= args.size()) {
                scan.error = name + " needs a value";
                break;
            }
            scan.options.push_back(name);
            scan.options.push_back(args[++i]);  // the value, whatever it looks like
        } else {
            // Split here: CLI11 would take "--name=" as no value at all rather than an empty one.
            scan.options.push_back(name);
            scan.options.push_back(arg.substr(eq + 1));
        }
        if (const char* needed = option->apply(scratch, scan.options.back())) {
            scan.error = "invalid " + name + " '" + scan.options.back() + "': " + needed;
            break;
        }
    }
    return scan;
}

// Reads the arguments after the subcommand; the reason of a usage error, or empty.
std::string ParseSubcommandArguments(const SubcommandSpec& spec, const std::vector<std::string>& args,
                                     ParsedCommandLine& result)
{
    ToolArguments& a = result.args;
    CLI::App app;
    app.formatter(std::make_shared<SubcommandHelp>(spec));
    app.set_help_flag("-h,--help", "print this help and exit");
    app.allow_extras();  // positionals are INPUT, read below
    AddOptions(app, spec.options, "Options");
    if (spec.input)
        AddOptions(app, List(INPUT_OPTIONS), INPUT_GROUP);

    const Scan scan = ScanArguments(spec, args);
    if (!scan.error.empty())
        return scan.error;
    if (scan.help) {
        result.exitCode = 0;
        result.text = app.help();
        return {};
    }
    // CLI11 reads what comes before "--"; after it every argument is INPUT.
    std::vector<std::string> reversed(scan.options.rbegin(), scan.options.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        result.exitCode = 0;
        result.text = app.help();
        return {};
    } catch (const CLI::ArgumentMismatch& e) {
        // "NAME: 1 required TYPE missing": an option at the end without its value.
        const std::string what = e.what();
        return what.substr(0, what.find(':')) + " needs a value";
    } catch (const CLI::ParseError& e) {
        return e.what();
    }

    std::vector<std::string> positional = app.remaining();
    positional.insert(positional.end(), scan.afterMark.begin(), scan.afterMark.end());

    // The values in the order they were given, each checked by its option.
    std::map<const CLI::Option*, std::size_t> taken;
    for (const CLI::Option* option : app.parse_order()) {
        const std::size_t k = taken[option]++;
        if (k >= option->results().size())
            continue;
        const std::string& value = option->results()[k];
        const OptionSpec* known = FindOption(spec, option->get_name());
        if (!known)
            continue;
        if (const char* needed = known->apply(a, value))
            return "invalid " + std::string(known->name) + " '" + value + "': " + needed;
    }

    // What is missing or contradictory once every argument was read.
    if (spec.twoDocuments) {
        if (positional.size() < 2)
            return "two document files are required";
        if (positional.size() > 2)
            return "only two document files can be given, not also '" + positional[2] + "'";
        for (const std::string& p : positional) {
            if (!IsDocumentInput(p))
                return "'" + p + "' is not a document file (.qvl); quorvel save makes one from raw traces";
        }
        a.input = positional[0];
        a.second = positional[1];
        return {};
    }
    if (!spec.input) {
        if (!positional.empty())
            return "unexpected argument '" + positional.front() + "'";
        if (a.outDir.empty())
            return "--out DIR is required";
        return {};
    }
    if (positional.empty())
        return "INPUT is required";
    if (positional.size() > 1)
        return "only one INPUT can be given, not also '" + positional[1] + "'";
    if (spec.required && a.output.empty())
        return std::string(spec.required) + " is required";
    if (a.loadOptionsGiven && IsDocumentInput(positional.front()))
        return "--traces and --unit apply to raw trace files, not to a document";
    a.input = positional.front();
    return {};
}

}  // namespace

bool IsDocumentInput(const std::string& input)
{
    if (input.size() < 4)
        return false;
    std::string ext = input.substr(input.size() - 4);
    for (char& ch : ext) {
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return ext == ".qvl";
}

const char* SubcommandName(Subcommand command)
{
    switch (command) {
    case Subcommand::Analyze:
        return "analyze";
    case Subcommand::Report:
        return "report";
    case Subcommand::Compensate:
        return "compensate";
    case Subcommand::Save:
        return "save";
    case Subcommand::Export:
        return "export";
    case Subcommand::Synth:
        return "synth";
    case Subcommand::Combine:
        return "combine";
    case Subcommand::Compare:
        return "compare";
    case Subcommand::None:
        break;
    }
    return "";
}

ParsedCommandLine ParseToolArguments(int argc, const char* const* argv)
{
    ParsedCommandLine result;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto usage = [&result](const std::string& prefix, const std::string& why, const std::string& help) {
        result.exitCode = 2;
        result.text = prefix + why + "\nTry '" + help + "'.\n";
        return result;
    };
    if (args.empty())
        return usage("quorvel: ", "a subcommand is required", "quorvel --help");
    const std::string& first = args.front();
    if (first == "--help" || first == "-h") {
        result.exitCode = 0;
        result.text = GeneralHelp();
        return result;
    }
    if (first == "--version") {
        result.exitCode = 0;
        result.text = std::string("quorvel ") + QUORVEL_VERSION + "\n";
        return result;
    }
    const SubcommandSpec* spec = FindSubcommand(first);
    if (!spec)
        return usage("quorvel: ", "unknown subcommand '" + first + "'", "quorvel --help");
    result.args.command = spec->command;
    const std::string why = ParseSubcommandArguments(*spec, std::vector<std::string>(args.begin() + 1, args.end()), result);
    if (!why.empty())
        return usage("quorvel " + first + ": ", why, "quorvel " + first + " --help");
    return result;
}
