/*
 * Runs each parsed subcommand. The single-measurement commands build a CliOperator, load INPUT
 * through Load and LoadInput, then run their handler. combine and compare load two documents with
 * separate operators, and synth writes a trace set. Failures print the collected messages to
 * standard error and return EXIT_FAILED. Qt is started only for PDF output and lives just for that
 * call.
 */
#include "tools/Subcommands.h"

#include "tools/CliOperator.h"
#include "reports/CsvExport.h"
#include "document/DocumentCommands.h"
#include "document/DocumentFramework.h"
#include "reports/JsonReport.h"
#include "tools/Measurement.h"
#include "tools/OutputFile.h"
#include "document/MeasurementDocument.h"
#include "reports/qt/ReportRendering.h"
#include "tools/Synth.h"
#include "tools/ToolArguments.h"
#include "analysis/Constants.h"
#include "analysis/TwoMeasurements.h"
#include "formats/TraceFile.h"
#include "reports/TwoMeasurementReport.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each message goes on its own line, and the stream is flushed so the text is out before the exit
// code is returned.
void PrintLines(std::FILE* to, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        std::fprintf(to, "%s\n", line.c_str());
    std::fflush(to);
}

int Failed(const std::vector<std::string>& messages)
{
    PrintLines(stderr, messages);
    return EXIT_FAILED;
}

int Failed(const std::string& message)
{
    return Failed(std::vector<std::string>{message});
}

// Standard error carries the operator's messages, one per line: Qt's own notes (a missing
// XDG_RUNTIME_DIR, say) would read as messages. Only its critical errors get through.
void QtCriticalOnly(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Fatal notes are printed as well as critical ones, in the local 8-bit encoding.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Fonts and PDF need a Qt application, for as long as the caller holds it; a batch run needs
// no display for it.
std::unique_ptr<QGuiApplication> StartQt()
{
    // A variable set to the empty string counts as unset, the same as one that is absent.
    const auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    // The offscreen plugin is chosen only when no platform is forced and neither display variable
    // is set; a forced platform or a live display is left alone.
    if (unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(QtCriticalOnly);
    // QGuiApplication keeps references to argc and argv for its whole lifetime, so both are static
    // rather than locals.
    static int qtArgc = 1;
    static char qtName[] = "quorvel";
    static char* qtArgv[] = {qtName, nullptr};
    return std::make_unique<QGuiApplication>(qtArgc, qtArgv);
}

bool HasMeasurement(const CQuorvelwDoc& doc)
{
    return doc.m_bDataLoaded == 1;
}

int Analyze(const CQuorvelwDoc& doc, const AnalyzeOptions& args)
{
    if (!HasMeasurement(doc))
        return Failed("No measurement is loaded.");
    // Without --json, the text report and the summary go together to standard output; with it,
    // only the JSON goes out, to a file or to "-".
    if (args.json.empty()) {
        if (!WriteStandardOutput(TextReportListing(doc) + SummaryListing(doc)))
            return Failed("Can't write to the standard output");
        return EXIT_DONE;
    }
    // The message names where the write went: "-" reports the standard output, and any other path
    // is named in the text.
    if (!WriteOutput(args.json, MeasurementJson(doc)))
        return Failed(args.json == "-" ? std::string("Can't write to the standard output")
                                       : "Can't write the file " + args.json);
    return EXIT_DONE;
}

// Fonts and PDF need a Qt application; a batch run needs no display for it.
int Report(const MeasurementDocument& doc, const ReportOptions& args)
{
    if (!HasMeasurement(doc))
        return Failed("No measurement is loaded. PDF file not created!");
    const std::unique_ptr<QGuiApplication> app = StartQt();

    std::vector<ReportKind> pages;
    // Each page choice maps to report kinds in print order: Both means plot then text, and All
    // adds the summary last.
    switch (args.pages) {
    case PdfPages::Plot:
        pages = {ReportKind::Plot};
        break;
    case PdfPages::Text:
        pages = {ReportKind::Text};
        break;
    case PdfPages::Summary:
        pages = {ReportKind::Summary};
        break;
    case PdfPages::Both:
        pages = {ReportKind::Plot, ReportKind::Text};
        break;
    case PdfPages::All:
        pages = {ReportKind::Plot, ReportKind::Text, ReportKind::Summary};
        break;
    }
    // Any paper other than Letter gives A4, and any orientation other than Landscape gives
    // portrait; the title is built from the document title and the chosen pages.
    const RenderResult result =
        WriteReportPdf(args.pdf, doc, pages, args.paper == PdfPaper::Letter ? PaperSize::Letter : PaperSize::A4,
                       args.orientation == PdfOrientation::Landscape ? PageOrientation::Landscape
                                                                     : PageOrientation::Portrait,
                       ReportTitle(doc.GetTitle(), pages));
    if (!result.ok)
        return Failed(result.message);
    return EXIT_DONE;
}

int Compensate(CQuorvelwDoc& doc, CliOperator& op)
{
    const bool created = DocumentCommands::OnCreateCompensation(doc, op);
    const std::vector<std::string>& said = op.Messages();
    // On success, the operator's messages are the command's output on stdout; on failure they go
    // to stderr, with a fallback line when nothing was said.
    if (created) {
        PrintLines(stdout, said);  // "Quorvel file successfully created!"
        return EXIT_DONE;
    }
    return Failed(said.empty() ? std::vector<std::string>{"Quorvel file not created!"} : said);
}

int Save(MeasurementDocument& doc, CliOperator& op, const FileOptions& args)
{
    // On failure, whatever the operator collected is printed as the reason.
    if (!DocumentCommands::OnSaveDocument(doc, op, args.output))
        return Failed(op.Messages());
    return EXIT_DONE;
}

int Export(const CQuorvelwDoc& doc, const FileOptions& args)
{
    if (!HasMeasurement(doc))
        return Failed("No measurement is loaded. CSV file not created!");
    if (!WriteOutput(args.output, ErrorCurvesCsv(doc)))
        return Failed("Can't write the file " + args.output);
    return EXIT_DONE;
}

// combine and compare: the listing when no file is asked for; otherwise the files, JSON first
// ("-" is standard output), with the warnings on standard error, so that nothing is combined
// or compared silently. The PDF is the page as printed, A4 portrait.
int WriteTwoMeasurementOutputs(const MeasurementDocument& first, const TwoMeasurementOptions& args,
                               const std::vector<std::string>& warnings)
{
    const TwoMeasurementPage& page = *first.m_twoMeasurementPage;
    // With no output requested, the listing goes to stdout, and this branch prints no warnings of
    // its own.
    if (args.json.empty() && args.csv.empty() && args.pdf.empty() && args.compensation.empty()) {
        std::string text;
        for (const std::string& line : TwoMeasurementLines(page))
            text += line + "\n";
        if (!WriteStandardOutput(text))
            return Failed("Can't write to the standard output");
        return EXIT_DONE;
    }
    // Warnings are printed before any file is written, so they appear even if a later write fails.
    PrintLines(stderr, warnings);
    // Outputs are written in the order JSON, CSV, PDF; the first failure stops the rest and leaves
    // earlier files in place.
    if (!args.json.empty() && !WriteOutput(args.json, TwoMeasurementJson(page)))
        return Failed(args.json == "-" ? std::string("Can't write to the standard output")
                                       : "Can't write the file " + args.json);
    if (!args.csv.empty() && !WriteOutput(args.csv, TwoMeasurementCsv(page)))
        return Failed("Can't write the file " + args.csv);
    if (!args.pdf.empty()) {
        const std::unique_ptr<QGuiApplication> app = StartQt();
        const std::vector<ReportKind> pages{page.compare ? ReportKind::Compared : ReportKind::Combined};
        const RenderResult result = WriteReportPdf(args.pdf, first, pages, PaperSize::A4, PageOrientation::Portrait,
                                                   ReportTitle(first.GetTitle(), pages));
        if (!result.ok)
            return Failed(result.message);
    }
    return EXIT_DONE;
}

// Both documents opened as Open does; then combined or compared, the page kept beside the first.
int TwoMeasurements(const TwoMeasurementOptions& args, bool compare)
{
    const std::unique_ptr<MeasurementDocument> first = std::make_unique<MeasurementDocument>();
    const std::unique_ptr<MeasurementDocument> second = std::make_unique<MeasurementDocument>();
    InputOptions firstInput, secondInput;
    firstInput.input = args.first;
    secondInput.input = args.second;
    // Each document gets its own operator, so a message from loading the second is never mixed
    // with the first's.
    CliOperator op(firstInput, {}), secondOp(secondInput, {});
    if (!LoadInput(*first, op, firstInput))
        return Failed(op.Messages());
    if (!LoadInput(*second, secondOp, secondInput))
        return Failed(secondOp.Messages());

    const auto page = std::make_shared<TwoMeasurementPage>();
    page->compare = compare;
    page->a = IdentifyMeasurement(*first, args.first);
    page->b = IdentifyMeasurement(*second, args.second);
    // Arcseconds become radians; for example, 3600 arcsec gives about 0.01745 rad. A NaN stays NaN
    // through the division, so "none" survives.
    page->tolerance = args.toleranceArcsec / ARCSEC_PER_RADIAN;  // NaN: none
    // Compare fills page->compared, and combine fills page->combined using args.points; the other
    // field is left as constructed.
    const TwoMeasurementStatus status =
        page->compare ? CompareMeasurements(*first, *second, page->compared)
                      : CombineMeasurements(*first, *second, args.points, page->combined);
    if (!status.ok)
        return Failed(TwoMeasurementRefusal(page->compare ? "compare" : "combine", status, page->a, page->b));
    const std::vector<std::string> warnings =
        page->compare ? ComparedWarnings(page->compared) : CombinedWarnings(page->combined);
    // A compensation file goes into a machine: never one from two measurements that disagree.
    if (!args.compensation.empty() && !page->combined.agreement.consistent) {
        // The warnings come before the refusal line, so what disagreed is printed with it.
        std::vector<std::string> said = warnings;
        said.push_back("A and B disagree. Combined Quorvel file not created!");
        return Failed(said);
    }
    // The page is attached before the outputs, so WriteTwoMeasurementOutputs, which receives only
    // the first document, can reach it.
    first->m_twoMeasurementPage = page;
    const int done = WriteTwoMeasurementOutputs(*first, args, warnings);
    // The compensation file is written last, and only after every other requested output
    // succeeded.
    if (done != EXIT_DONE || args.compensation.empty())
        return done;
    const CombinedResult& combined = page->combined;
    if (!WriteTraceFile(args.compensation, combined.angleErr.data(), combined.points, -1).ok())
        return Failed("Can't open file to write. Quorvel file not created!");
    std::printf("Combined Quorvel file successfully created!\n");
    std::fflush(stdout);
    return EXIT_DONE;
}

int Synth(const SynthOptions& args)
{
    const SynthResult result = WriteSyntheticSet(args);
    if (!result.ok)
        return Failed(result.messages);
    // The listing of what was written goes to standard output only after the whole set succeeded.
    WriteStandardOutput(result.listing);
    return EXIT_DONE;
}

// INPUT loaded as the desktop program would, with the tolerance the summary states conformity with.
std::unique_ptr<MeasurementDocument> Load(CliOperator& op, const InputOptions& in, double toleranceArcsec)
{
    auto doc = std::make_unique<MeasurementDocument>();
    if (!LoadInput(*doc, op, in))
        return nullptr;
    // This is set after LoadInput, so it overrides whatever the load left there; for example, 1
    // arcsec becomes about 4.85e-6 rad.
    doc->m_angleTolerance = toleranceArcsec / ARCSEC_PER_RADIAN;  // NaN: none
    return doc;
}

}  // namespace

int RunSubcommand(const ToolArguments& args)
{
    // compensate and save pass their -o path to the operator for its save-name prompt; the other
    // single-document commands pass none.
    switch (args.command) {
    case Subcommand::Analyze: {
        CliOperator op(args.analyze.in, {});
        const auto doc = Load(op, args.analyze.in, args.analyze.toleranceArcsec);
        return doc ? Analyze(*doc, args.analyze) : Failed(op.Messages());
    }
    case Subcommand::Report: {
        CliOperator op(args.report.in, {});
        const auto doc = Load(op, args.report.in, args.report.toleranceArcsec);
        return doc ? Report(*doc, args.report) : Failed(op.Messages());
    }
    case Subcommand::Compensate: {
        CliOperator op(args.compensate.in, args.compensate.output);
        const auto doc = Load(op, args.compensate.in, NO_TOLERANCE);
        return doc ? Compensate(*doc, op) : Failed(op.Messages());
    }
    case Subcommand::Save: {
        CliOperator op(args.save.in, args.save.output);
        const auto doc = Load(op, args.save.in, NO_TOLERANCE);
        return doc ? Save(*doc, op, args.save) : Failed(op.Messages());
    }
    case Subcommand::Export: {
        CliOperator op(args.exportCsv.in, {});
        const auto doc = Load(op, args.exportCsv.in, NO_TOLERANCE);
        return doc ? Export(*doc, args.exportCsv) : Failed(op.Messages());
    }
    case Subcommand::Combine:
        return TwoMeasurements(args.combine, false);
    case Subcommand::Compare:
        return TwoMeasurements(args.compare, true);
    case Subcommand::Synth:
        return Synth(args.synth);
    case Subcommand::None:
        break;
    }
    return EXIT_USAGE;
}
