/*
 * Turns quorvel's argv into a ParsedCommandLine using CLI11. ParseToolArguments registers one
 * subcommand per Subcommand value and binds its options straight into that subcommand's struct
 * inside the result; a parse-complete callback records which subcommand ran. Validators rewrite
 * values before CLI11 converts them: whole numbers to plain decimal, real numbers to exact
 * hexadecimal, and names to their enum values, with failure messages that say what a valid value
 * looks like. Checks that need all arguments at once run in final callbacks. Every ParseError,
 * help and version included, becomes text and an exit status for the caller, so parsing itself
 * never prints or exits.
 */
#include "tools/ToolArguments.h"

#include "analysis/Capacities.h"
#include "version/Version.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// A check whose failure says what a valid value looks like; CLI11 puts the option's name before it.
CLI::Validator Needs(const CLI::Validator& check, const std::string& needed)
{
    // The wrapped check is given v itself, so a transform inside it (Decimal, FINITE_NUMBER) still
    // rewrites the value and only its message is swapped; for WholeNumberIn(1, 5), any failure
    // reads "a whole number from 1 to 5 is needed".
    return CLI::Validator([check, needed](std::string& v) { return check(v).empty() ? std::string() : needed; }, "");
}

// Whole numbers in decimal, as the user means them (CLI11 alone reads 010 as octal and 0x10 as
// hexadecimal), handed on in plain form: 32 bits with a sign, or for the seed 64 bits without.
CLI::Validator Decimal(bool seed)
{
    return CLI::Validator(
        [seed](std::string& v) {
            // strtoll and strtoull report overflow only by setting errno to ERANGE, so any earlier
            // value must be cleared before the call.
            errno = 0;
            char* end = nullptr;
            std::string plain;
            // The seed must start with a digit because strtoull accepts a sign and leading blanks
            // and would read "-1" as 18446744073709551615; any other start leaves plain empty,
            // which fails below.
            if (seed && !v.empty() && v[0] >= '0' && v[0] <= '9') {
                plain = std::to_string(std::strtoull(v.c_str(), &end, 10));
            } else if (!seed) {
                // The value is read as 64 bits and range-checked here, so "4294967296" fails
                // instead of wrapping into 32 bits; "010" goes on as "10" and "+7" as "7".
                const long long n = std::strtoll(v.c_str(), &end, 10);
                if (n >= INT32_MIN && n <= INT32_MAX)
                    plain = std::to_string(n);
            }
            // end is only read once plain is non-empty, that is after a strto call has set it.
            // Trailing text fails: "0x10" stops at 'x', and "12abc" stops at 'a'.
            if (v.empty() || plain.empty() || errno != 0 || *end != '\0')
                return std::string("a whole number is needed");
            // CLI11 then converts this rewritten text, so it never sees an octal or hexadecimal
            // spelling.
            v = plain;
            return std::string();
        },
        "");
}

// A finite number with a decimal point whatever the locale (from_chars), handed on in
// hexadecimal, which CLI11's strtold reads back to exactly this double.
const CLI::Validator FINITE_NUMBER(
    [](std::string& v) {
        // from_chars accepts a leading '-' but not '+', so one '+' is stepped over; leading blanks
        // still fail.
        const char* first = v.data() + (!v.empty() && v[0] == '+' ? 1 : 0);
        const char* last = v.data() + v.size();
        double d = 0.0;
        const auto [end, ec] = std::from_chars(first, last, d);
        // from_chars reads "inf" and "nan" and reports 1e999 as out of range; isfinite and ec turn
        // these away, and end != last rejects any trailing text.
        if (v.empty() || ec != std::errc() || end != last || !std::isfinite(d))
            return std::string("a number is needed");
        char hex[64];
        // fabs and signbit carry the sign separately, so -0 keeps its sign: 1.5 becomes 0x1.8p+0
        // and -2 becomes -0x1p+1. 64 characters are far more than a double needs in this form.
        const std::to_chars_result r = std::to_chars(hex, hex + sizeof hex, std::fabs(d), std::chars_format::hex);
        // to_chars writes no "0x" prefix, so it is added here for strtold to read the text as
        // hexadecimal.
        v = std::string(std::signbit(d) ? "-0x" : "0x") + std::string(hex, r.ptr);
        return std::string();
    },
    "");

// Catches an explicitly empty argument such as --json "", which would otherwise look the same as
// the option being left out.
const CLI::Validator NOT_EMPTY([](std::string& v) { return v.empty() ? "a file name is needed" : ""; }, "");

// Decimal runs first, so CLI::Range compares plain decimal text; both bounds are inclusive.
CLI::Validator WholeNumberIn(int lo, int hi)
{
    return Needs(Decimal(false) & CLI::Range(lo, hi),
                 "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + " is needed");
}

// A named value straight into its setting; the mapped values themselves are not names.
template <typename T>
CLI::Validator Named(const std::vector<std::pair<std::string, T>>& names)
{
    std::string list;
    // Joins the names as "a, b or c": the five report kinds give "plot, text, summary, both or
    // all", two names give "inch or mm", and one name stands alone.
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i].first;
    // IsMember rejects anything but a name before CheckedTransformer swaps the name for its
    // value's text; for UNITS, "mm" goes on as 1.
    return Needs(CLI::IsMember(names) & CLI::CheckedTransformer(names), list + " is needed");
}

const std::vector<std::pair<std::string, std::int32_t>> UNITS{{"inch", 0}, {"mm", 1}};

CLI::Option* AddTolerance(CLI::App& sub, double& arcsec)
{
    // PositiveNumber rejects 0 and negatives once FINITE_NUMBER has rewritten the text; without
    // the option, the field keeps NO_TOLERANCE.
    return sub.add_option("--tolerance", arcsec,
                          "the tolerance on the angle error, +- arcsec: states conformity by guarded acceptance "
                          "(guard band U)")
        ->type_name("ARCSEC")
        ->transform(Needs(FINITE_NUMBER & CLI::PositiveNumber, "a number of arcseconds above 0 is needed"));
}

CLI::Option* AddFile(CLI::App& sub, const std::string& name, std::string& file, const std::string& placeholder,
                     const std::string& help)
{
    // The option is returned so that callers can chain ->required().
    return sub.add_option(name, file, help)->type_name(placeholder)->check(NOT_EMPTY);
}

// INPUT and the input options; a document takes no --traces or --unit.
void AddInput(CLI::App& sub, InputOptions& in)
{
    // The empty type_name keeps CLI11 from printing a type after INPUT in the help.
    sub.add_option("INPUT", in.input, "a document file (.qvl) or the first raw trace file of a set")
        ->required()
        ->type_name("");
    const std::string group = "Input options (what the Load Raw Data and gage dialogs would be given)";
    // Only Decimal applies here, with no range check, unlike synth's --traces.
    sub.add_option("--traces", in.traces, "raw traces: the number of traces, 1 to 36 (default 8)")
        ->type_name("T")
        ->transform(Decimal(false))
        ->group(group);
    sub.add_option("--unit", in.unit, "raw traces: the unit of the samples (default inch)")
        ->type_name("inch|mm")
        ->transform(Named(UNITS))
        ->group(group);
    sub.add_option("--gage", in.gage,
                   "the gage text the reports print (default: \"7310QK SN0123456789XYZ\" for raw traces, the stored "
                   "text for a document)")
        ->type_name("TEXT")
        ->group(group);
    sub.add_option("--grating", in.grating, "the grating text (default: \"SN0123456789XYZ\" or the stored text)")
        ->type_name("TEXT")
        ->group(group);
    // This runs after every option has been parsed, so it sees INPUT and the counts together; its
    // ValidationError becomes a usage error with status 2. "a.QVL --unit mm" is refused, while
    // --gage and --grating remain allowed for a document.
    sub.final_callback([&sub, &in] {
        if (IsDocumentInput(in.input) && (sub.count("--traces") > 0 || sub.count("--unit") > 0))
            throw CLI::ValidationError("--traces and --unit apply to raw trace files, not to a document");
    });
}

// combine and compare: exactly two documents.
void AddTwoDocuments(CLI::App& sub, TwoMeasurementOptions& two, const std::string& first, const std::string& second,
                     const std::string& help)
{
    // Judged by extension alone, so a .qvl name that does not exist or cannot be read still passes
    // here.
    const CLI::Validator document(
        [](std::string& v) {
            return IsDocumentInput(v) ? std::string()
                                      : "'" + v + "' is not a document file (.qvl); quorvel save makes one from raw traces";
        },
        "");
    sub.add_option(first, two.first, help)->type_name("")->check(document);
    sub.add_option(second, two.second, help)->type_name("")->check(document);
    // The vector lives on the heap, and the callback below captures its shared_ptr, which keeps it
    // alive for the option that fills it after this function returns.
    auto more = std::make_shared<std::vector<std::string>>();
    sub.add_option("MORE", *more)->group("");  // not listed: what follows the two documents
    // A third positional lands in MORE and gets this message instead of CLI11's extras error; a
    // missing second document, or both missing, shows as a zero count of the second positional.
    sub.final_callback([&sub, more, second] {
        if (sub.count(second) == 0)
            throw CLI::ValidationError("two document files are required");
        if (!more->empty())
            throw CLI::ValidationError("only two document files can be given, not also '" + more->front() + "'");
    });
    AddFile(sub, "--json", two.json, "FILE|-", "write one JSON object to FILE (\"-\": standard output)");
    AddFile(sub, "--csv", two.csv, "OUT.csv", "write the result per sample as CSV");
    AddFile(sub, "--pdf", two.pdf, "OUT.pdf", "write the page as PDF (A4 portrait, 5 mm margins)");
}

// The usage line first, then what the subcommand does, its options, and the details below them.
class UsageFirst : public CLI::Formatter {
public:
    // Width of the column that holds option names before their help text.
    UsageFirst() { column_width(26); }

    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override
    {
        return make_usage(app, name) + "\n" + make_description(app) + make_positionals(app) + make_groups(app, mode) +
               make_subcommands(app, mode) + "\n" + make_footer(app);
    }
};

// The frame of every usage error: "quorvel SUB: why", then where to read more.
std::string UsageError(const CLI::App* app, const CLI::Error& e)
{
    // A parsed subcommand appears in get_subcommands(); with none, the error is framed as the
    // top-level program's.
    const std::vector<CLI::App*> chosen = app->get_subcommands();
    const CLI::App* sub = chosen.empty() ? app : chosen.front();
    const std::string who = chosen.empty() ? "quorvel" : "quorvel " + sub->get_name();
    std::string why = e.what();
    // With no subcommand chosen, the first leftover word is taken as the intended subcommand:
    // "quorvel analyse x" gives "quorvel: unknown subcommand 'analyse'".
    if (chosen.empty() && !app->remaining().empty())
        why = "unknown subcommand '" + app->remaining().front() + "'";
    else if (dynamic_cast<const CLI::ExtrasError*>(&e) && !sub->remaining().empty()) {
        const std::string extra = sub->remaining().front();
        why = extra.size() > 1 && extra[0] == '-' ? "unknown option '" + extra.substr(0, extra.find('=')) + "'"
                                                  : "unexpected argument '" + extra + "'";
    }
    return who + ": " + why + "\nTry '" + who + " --help'.\n";
}

}  // namespace

bool IsDocumentInput(const std::string& input)
{
    // Fewer than four characters cannot hold ".qvl"; a name of exactly ".qvl" counts.
    if (input.size() < 4)
        return false;
    std::string ext = input.substr(input.size() - 4);
    // Only ASCII A to Z are lowered, so "X.QvL" matches whatever the locale.
    for (char& ch : ext) {
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return ext == ".qvl";
}

ParsedCommandLine ParseToolArguments(int argc, const char* const* argv)
{
    ParsedCommandLine result;
    ToolArguments& a = result.args;

    // The third argument is the program name that usage lines and help begin with.
    CLI::App app("The calibration of a rotary grating without a display: the desktop program's load, error\n"
                 "separation, reports, document file and compensation file, driven from arguments.",
                 "quorvel");
    app.formatter(std::make_shared<UsageFirst>());
    // Every usage error's text comes from UsageError and is written to err by app.exit below.
    app.failure_message(UsageError);
    app.set_help_flag("-h,--help", "print this help and exit");
    app.set_version_flag("--version", std::string("quorvel ") + QUORVEL_VERSION, "print the program's version and exit");
    // Exactly one subcommand must be given; giving none is a usage error.
    app.require_subcommand(1);
    app.footer("INPUT is a document file (\".qvl\") or the first raw trace file of a set; the other files\n"
               "are named by the angle rule: the three characters before the last four become the angle\n"
               "of the trace, (360 / T) * i degrees (ang000.dat, ang045.dat, ... ang315.dat for 8 traces).\n"
               "\n"
               "Exit status: 0 done; 1 failed: the program's messages on standard error, one per line,\n"
               "and nothing written; 2 usage error. quorvel SUBCOMMAND --help lists the options of one\n"
               "subcommand; quorvel(1) describes every output in full.\n");
    // Adds one subcommand and makes it store its Subcommand value in a.command once parsed; only
    // the parsed subcommand's callback fires, so command stays None unless a subcommand was given.
    const auto subcommand = [&](Subcommand command, const char* name, const char* summary, const char* details) {
        CLI::App* sub = app.add_subcommand(name, summary);
        // Help as soon as it is asked for, whatever else the line holds.
        sub->set_help_flag();
        // The default flag was cleared so that this one can take its place; throwing CallForHelp
        // the moment the flag is read makes "quorvel report --help" print the help with status 0
        // before the missing --pdf is noticed.
        sub->add_flag_callback("-h,--help", [] { throw CLI::CallForHelp(); }, "print this help and exit")
            ->trigger_on_parse();
        sub->footer(details);
        sub->parse_complete_callback([&a, command] { a.command = command; });
        return sub;
    };

    CLI::App* analyze = subcommand(
        Subcommand::Analyze, "analyze", "print the text report, or all results as JSON",
        "Loads INPUT and separates its errors. Without --json, prints the text report's six areas,\n"
        "each followed by an empty line, then the calibration summary's lines. With --json, writes\n"
        "one JSON object: the document's fields without their m_ prefix, textReport, plotCaptions\n"
        "and quality; lengths in inch, angles in radians.\n");
    AddFile(*analyze, "--json", a.analyze.json, "FILE|-",
            "write one JSON object to FILE (\"-\": standard output) instead of the text report");
    AddTolerance(*analyze, a.analyze.toleranceArcsec);
    AddInput(*analyze, a.analyze.in);

    CLI::App* report = subcommand(
        Subcommand::Report, "report", "write the plot and/or text report, or the calibration summary, as PDF",
        "Writes the reports as printed, one page each, with 5 mm margins, titled after INPUT's\n"
        "file name and the reports (\"example.qvl - Plot Report\"; \"Untitled - ...\" for raw traces).\n");
    // required() makes a report run without --pdf a usage error.
    AddFile(*report, "--pdf", a.report.pdf, "OUT.pdf", "the PDF file to write")->required();
    report->add_option("--kind", a.report.pages, "plot report (default), text report, calibration summary, both: "
                                                 "plot, then text, or all: plot, text, summary")
        ->type_name("plot|text|summary|both|all")
        ->transform(Named<PdfPages>({{"plot", PdfPages::Plot}, {"text", PdfPages::Text},
                                     {"summary", PdfPages::Summary}, {"both", PdfPages::Both}, {"all", PdfPages::All}}));
    report->add_option("--paper", a.report.paper, "paper size (default a4)")
        ->type_name("a4|letter")
        ->transform(Named<PdfPaper>({{"a4", PdfPaper::A4}, {"letter", PdfPaper::Letter}}));
    report->add_option("--orientation", a.report.orientation, "page orientation (default portrait); a report that "
                                                              "needs more room than the page has is scaled down to fit")
        ->type_name("portrait|landscape")
        ->transform(Named<PdfOrientation>({{"portrait", PdfOrientation::Portrait},
                                           {"landscape", PdfOrientation::Landscape}}));
    AddTolerance(*report, a.report.toleranceArcsec);
    AddInput(*report, a.report.in);

    CLI::App* compensate = subcommand(
        Subcommand::Compensate, "compensate", "write the compensation file",
        "Writes the compensation file as Create Quorvel does: the negated angle error of every\n"
        "sample in radians, in the packed record format of the trace files.\n");
    AddFile(*compensate, "-o", a.compensate.output, "OUT", "the compensation file to write")->required();
    AddInput(*compensate, a.compensate.in);

    CLI::App* save = subcommand(Subcommand::Save, "save", "write the measurement as a document file",
                                "Writes the measurement as a document file, as Save does.\n");
    AddFile(*save, "-o", a.save.output, "DOC.qvl", "the document file to write")->required();
    AddInput(*save, a.save.in);

    CLI::App* exportCsv = subcommand(
        Subcommand::Export, "export", "write the error curves per sample as CSV",
        "Writes one row per sample: index, angle, part and spindle error (uin), angle error (urad,\n"
        "arcsec) as the plot report shows them, and the angle error's standard uncertainty.\n");
    AddFile(*exportCsv, "--csv", a.exportCsv.output, "OUT.csv", "the CSV file to write")->required();
    AddInput(*exportCsv, a.exportCsv.in);

    // s refers to the result's synth options, so each add_option below writes straight into them.
    SynthOptions& s = a.synth;
    CLI::App* synth = subcommand(
        Subcommand::Synth, "synth", "write a synthetic raw trace set",
        "Writes DIR/ang000.dat and the other files the angle rule names, following the measurement\n"
        "model of the error separation, with noise and, on request, the disturbances of a real gage;\n"
        "prints the error curves put in, for `quorvel analyze DIR/ang000.dat --traces T --unit U`\n"
        "to be seen to give them back.\n");
    synth->add_option("--out", s.outDir, "the folder to write the trace set into (created when missing)")
        ->type_name("DIR")
        ->required()
        ->check(Needs(NOT_EMPTY, "a folder is needed"));
    // Unlike the input options, synth's counts are range-checked at parse time against the
    // capacities.
    synth->add_option("--points", s.points, "samples per trace, 1 to " + std::to_string(MAX_POINTS) + " (default 3600)")
        ->type_name("N")
        ->transform(WholeNumberIn(1, MAX_POINTS));
    synth->add_option("--traces", s.traces, "traces, 1 to " + std::to_string(MAX_TRACES) + " (default 8)")
        ->type_name("T")
        ->transform(WholeNumberIn(1, MAX_TRACES));
    synth->add_option("--unit", s.unit, "unit of the samples written (default inch)")
        ->type_name("inch|mm")
        ->transform(Named(UNITS));
    // The whole range from 0 to 2^64-1 is accepted; a larger number fails through strtoull's
    // ERANGE, and a sign fails Decimal's leading-digit test.
    synth->add_option("--seed", s.seed, "seed of the noise, 0 to 18446744073709551615 (default 1)")
        ->type_name("S")
        ->transform(Needs(Decimal(true), "a whole number from 0 to 18446744073709551615 is needed"));
    // --noise and the disturbance amounts share this check: finite and 0 or more, so their default
    // of 0 can also be given explicitly.
    const auto amount = [&](const char* name, double& value, const char* placeholder, const char* unit,
                            const char* help) {
        synth->add_option(name, value, help)
            ->type_name(placeholder)
            ->transform(Needs(FINITE_NUMBER & CLI::NonNegativeNumber,
                              std::string("a number of ") + unit + ", 0 or more, is needed"));
    };
    amount("--noise", s.noise, "SIGMA", "inches", "standard deviation of the noise in inch (default 0)");
    synth->add_option("--turn", s.turn, "each set-up turns the part by exactly 360/T degrees (default), by N/T "
                                        "whole samples, or by the whole degrees the trace files are named by")
        ->type_name("exact|samples|names")
        ->transform(Named<SetupTurn>(
            {{"exact", SetupTurn::Exact}, {"samples", SetupTurn::Samples}, {"names", SetupTurn::Names}}));
    amount("--drift", s.drift, "SIGMA", "inches", "RMS in inch of a cubic drift of the gage along each trace");
    amount("--flicker", s.flicker, "SIGMA", "inches", "RMS in inch of 1/f noise along each trace");
    amount("--wobble", s.wobble, "SIGMA", "inches", "RMS in inch of a spindle error of orders 2 to 8 per revolution");
    amount("--indexing", s.indexing, "ARCSEC", "arcseconds", "RMS in arcsec of a random error of each set-up's turn");
    // 0, the "none" default, lies outside the accepted range, so it can only be had by leaving the
    // option out.
    synth->add_option("--noisy-trace", s.noisyTrace, "trace K (1 to T) gets ten times the noise (default none)")
        ->type_name("K")
        ->transform(WholeNumberIn(1, MAX_TRACES));
    amount("--above30", s.above30, "ARCSEC", "arcseconds", "amplitude in arcsec of the grating's orders 37 and 53");
    // Only finiteness is checked, so negative angles and angles of a whole turn or more pass.
    synth->add_option("--grating-turn", s.gratingTurn, "the grating turned on the spindle by this many degrees")
        ->type_name("DEGREES")
        ->transform(Needs(FINITE_NUMBER, "a number of degrees is needed"));
    AddFile(*synth, "--truth", s.truthFile, "FILE.json", "also write the error curves put in, per sample, as JSON");

    CLI::App* combine = subcommand(
        Subcommand::Combine, "combine", "combine two measurements of one grating order by order",
        "Combines two measurements of one grating on one spindle (documents; quorvel save makes one\n"
        "from raw traces) order by order: each order from the one that sees it, or the weighted mean\n"
        "of both, checked for agreement (E_n, chi-square); a disagreement is warned about and no\n"
        "combined compensation file is written. Prints the listing unless a file is asked for;\n"
        "--pdf writes the page as printed, the JSON has a conformity object with --tolerance.\n");
    AddTwoDocuments(*combine, a.combine, "A.qvl", "B.qvl", "a measurement of the grating (a document)");
    AddFile(*combine, "-o", a.combine.compensation, "OUT",
            "the combined compensation file to write (refused when A and B disagree)");
    // Only a given value is checked, so the default 0 still reaches the options when --points is
    // absent.
    combine->add_option("--points", a.combine.points, "the samples of the combined angle error, " +
                                                          std::to_string(MIN_POINTS) + " to " +
                                                          std::to_string(MAX_POINTS) + " (default: A's)")
        ->type_name("N")
        ->transform(WholeNumberIn(MIN_POINTS, MAX_POINTS));
    AddTolerance(*combine, a.combine.toleranceArcsec);

    CLI::App* compare = subcommand(
        Subcommand::Compare, "compare", "compare a calibration with its reference",
        "Compares a new calibration of a grating with a reference calibration (documents): the\n"
        "difference NEW - REF per sample over the orders both see, E_n per sample and per order,\n"
        "and the verdict. Prints the listing unless a file is asked for; --pdf writes the page as\n"
        "printed; with --tolerance, the conformity of the new calibration.\n");
    AddTwoDocuments(*compare, a.compare, "REF.qvl", "NEW.qvl", "the reference calibration, then the new one");
    AddTolerance(*compare, a.compare.toleranceArcsec);

    // Help and version text go to out and usage errors to err, so nothing reaches the real streams
    // during parsing.
    std::ostringstream out, err;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit returns 0 for help and version and the error's own nonzero code otherwise;
        // every nonzero code is folded into 2, so failed requirements, validators and final
        // callbacks all give the same status.
        const int status = app.exit(e, out, err);
        result.exitCode = status == 0 ? 0 : 2;
        result.text = status == 0 ? out.str() : err.str();
    }
    // Without a ParseError, exitCode stays -1 and text stays empty, which tells main to run args.
    return result;
}
