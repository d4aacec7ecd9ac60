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
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Fonts and PDF need a Qt application, for as long as the caller holds it; a batch run needs
// no display for it.
std::unique_ptr<QGuiApplication> StartQt()
{
    const auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    if (unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(QtCriticalOnly);
    static int qtArgc = 1;
    static char qtName[] = "quorvel";
    static char* qtArgv[] = {qtName, nullptr};
    return std::make_unique<QGuiApplication>(qtArgc, qtArgv);
}

bool HasMeasurement(const CQuorvelwDoc& doc)
{
    return doc.m_bDataLoaded == 1;
}

int Analyze(const CQuorvelwDoc& doc, const ToolArguments& args)
{
    if (!HasMeasurement(doc))
        return Failed("No measurement is loaded.");
    if (args.output.empty()) {
        if (!WriteStandardOutput(TextReportListing(doc) + SummaryListing(doc)))
            return Failed("Can't write to the standard output");
        return EXIT_DONE;
    }
    if (!WriteOutput(args.output, MeasurementJson(doc)))
        return Failed(args.output == "-" ? std::string("Can't write to the standard output")
                                         : "Can't write the file " + args.output);
    return EXIT_DONE;
}

// Fonts and PDF need a Qt application; a batch run needs no display for it.
int Report(const MeasurementDocument& doc, const ToolArguments& args)
{
    if (!HasMeasurement(doc))
        return Failed("No measurement is loaded. PDF file not created!");
    const std::unique_ptr<QGuiApplication> app = StartQt();

    std::vector<ReportKind> pages;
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
    const RenderResult result =
        WriteReportPdf(args.output, doc, pages, args.paper == PdfPaper::Letter ? PaperSize::Letter : PaperSize::A4,
                       args.orientation == PdfOrientation::Landscape ? PageOrientation::Landscape
                                                                     : PageOrientation::Portrait,
                       ReportTitle(doc.GetTitle(), pages));
    if (!result.ok)
        return Failed(result.message);
    return EXIT_DONE;
}

int Compensate(CQuorvelwDoc& doc, CliOperator& op)
{
    const bool created = OnCreateCompensation(doc, op);
    const std::vector<std::string>& said = op.Messages();
    if (created) {
        PrintLines(stdout, said);  // "Quorvel file successfully created!"
        return EXIT_DONE;
    }
    return Failed(said.empty() ? std::vector<std::string>{"Quorvel file not created!"} : said);
}

int Save(MeasurementDocument& doc, CliOperator& op, const ToolArguments& args)
{
    if (!OnSaveDocument(doc, op, args.output))
        return Failed(op.Messages());
    return EXIT_DONE;
}

int Export(const CQuorvelwDoc& doc, const ToolArguments& args)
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
int WriteTwoMeasurementOutputs(const MeasurementDocument& first, const ToolArguments& args,
                               const std::vector<std::string>& warnings)
{
    const TwoMeasurementPage& page = *first.m_twoMeasurementPage;
    if (args.jsonOut.empty() && args.csvOut.empty() && args.pdfOut.empty() && args.compensationOut.empty()) {
        std::string text;
        for (const std::string& line : TwoMeasurementLines(page))
            text += line + "\n";
        if (!WriteStandardOutput(text))
            return Failed("Can't write to the standard output");
        return EXIT_DONE;
    }
    PrintLines(stderr, warnings);
    if (!args.jsonOut.empty() && !WriteOutput(args.jsonOut, TwoMeasurementJson(page)))
        return Failed(args.jsonOut == "-" ? std::string("Can't write to the standard output")
                                          : "Can't write the file " + args.jsonOut);
    if (!args.csvOut.empty() && !WriteOutput(args.csvOut, TwoMeasurementCsv(page)))
        return Failed("Can't write the file " + args.csvOut);
    if (!args.pdfOut.empty()) {
        const std::unique_ptr<QGuiApplication> app = StartQt();
        const std::vector<ReportKind> pages{page.compare ? ReportKind::Compared : ReportKind::Combined};
        const RenderResult result = WriteReportPdf(args.pdfOut, first, pages, PaperSize::A4, PageOrientation::Portrait,
                                                   ReportTitle(first.GetTitle(), pages));
        if (!result.ok)
            return Failed(result.message);
    }
    return EXIT_DONE;
}

// Both documents opened as Open does; then combined or compared, the page kept beside the first.
int TwoMeasurements(const ToolArguments& args)
{
    const std::unique_ptr<MeasurementDocument> first = std::make_unique<MeasurementDocument>();
    const std::unique_ptr<MeasurementDocument> second = std::make_unique<MeasurementDocument>();
    ToolArguments secondArgs = args;
    secondArgs.input = args.second;
    CliOperator op(args), secondOp(secondArgs);
    if (!LoadInput(*first, op, args))
        return Failed(op.Messages());
    if (!LoadInput(*second, secondOp, secondArgs))
        return Failed(secondOp.Messages());

    const auto page = std::make_shared<TwoMeasurementPage>();
    page->compare = args.command == Subcommand::Compare;
    page->a = IdentifyMeasurement(*first, args.input);
    page->b = IdentifyMeasurement(*second, args.second);
    page->tolerance = args.toleranceArcsec / ARCSEC_PER_RADIAN;  // NaN: none
    const TwoMeasurementStatus status =
        page->compare ? CompareMeasurements(*first, *second, page->compared)
                      : CombineMeasurements(*first, *second, args.combinePoints, page->combined);
    if (!status.ok)
        return Failed(TwoMeasurementRefusal(page->compare ? "compare" : "combine", status, page->a, page->b));
    const std::vector<std::string> warnings =
        page->compare ? ComparedWarnings(page->compared) : CombinedWarnings(page->combined);
    // A compensation file goes into a machine: never one from two measurements that disagree.
    if (!args.compensationOut.empty() && !page->combined.agreement.consistent) {
        std::vector<std::string> said = warnings;
        said.push_back("A and B disagree. Combined Quorvel file not created!");
        return Failed(said);
    }
    first->m_twoMeasurementPage = page;
    const int done = WriteTwoMeasurementOutputs(*first, args, warnings);
    if (done != EXIT_DONE || args.compensationOut.empty())
        return done;
    const CombinedResult& combined = page->combined;
    if (!WriteTraceFile(args.compensationOut, combined.angleErr.data(), combined.points, -1).ok())
        return Failed("Can't open file to write. Quorvel file not created!");
    std::printf("Combined Quorvel file successfully created!\n");
    std::fflush(stdout);
    return EXIT_DONE;
}

int Synth(const ToolArguments& args)
{
    const SynthResult result = WriteSyntheticSet(args);
    if (!result.ok)
        return Failed(result.messages);
    WriteStandardOutput(result.listing);
    return EXIT_DONE;
}

}  // namespace

int RunSubcommand(const ToolArguments& args)
{
    if (args.command == Subcommand::Synth)
        return Synth(args);
    if (args.command == Subcommand::None)
        return EXIT_USAGE;
    if (args.command == Subcommand::Combine || args.command == Subcommand::Compare)
        return TwoMeasurements(args);

    const std::unique_ptr<MeasurementDocument> doc = std::make_unique<MeasurementDocument>();
    CliOperator op(args);
    if (!LoadInput(*doc, op, args))
        return Failed(op.Messages());
    doc->m_angleTolerance = args.toleranceArcsec / ARCSEC_PER_RADIAN;  // NaN: none

    switch (args.command) {
    case Subcommand::Analyze:
        return Analyze(*doc, args);
    case Subcommand::Report:
        return Report(*doc, args);
    case Subcommand::Compensate:
        return Compensate(*doc, op);
    case Subcommand::Save:
        return Save(*doc, op, args);
    case Subcommand::Export:
        return Export(*doc, args);
    case Subcommand::Synth:
    case Subcommand::Combine:
    case Subcommand::Compare:
    case Subcommand::None:
        break;
    }
    return EXIT_USAGE;
}
