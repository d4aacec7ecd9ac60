// Each subcommand on the bundled example, checked against the same example analysed here.
#include "tests/tools/RunTool.h"

#include "analysis/Constants.h"
#include "document/MeasurementDocument.h"
#include "reports/TextReport.h"
#include "formats/TraceFile.h"
#include "tests/support/PdfPages.h"
#include "analysis/Quality.h"
#include "analysis/QuorvelwDoc.h"
#include "reports/SummaryReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A parse error or a document that is not an object fails the test but still returns, giving an
// empty object, so later checks fail rather than crash.
QJsonObject ParseJson(const std::string& text)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_TRUE(json.isObject());
    return json.object();
}

// A value that is not a string fails the test and reads as an empty string.
std::string Str(const QJsonValue& v)
{
    EXPECT_TRUE(v.isString());
    return v.toString().toStdString();
}

// Every entry read back is the very double of the table: the shortest form round-trips; a
// value JSON cannot hold (NaN, infinity) reads null.
void ExpectSameNumbers(const QJsonObject& json, const char* key, const double* table, int count)
{
    const QJsonArray a = json.value(QLatin1String(key)).toArray();
    ASSERT_EQ(a.size(), count) << key;
    // An ASSERT in this void helper ends only the helper, at the first entry that differs, so one
    // bad array gives one failure rather than thousands.
    for (int i = 0; i < count; ++i) {
        if (std::isfinite(table[i]))
            ASSERT_EQ(a[i].toDouble(), table[i]) << key << "[" << i << "]";
        else
            ASSERT_TRUE(a[i].isNull()) << key << "[" << i << "]";
    }
}

// toInt(-1) makes a missing key fail instead of reading as 0.
void ExpectSameResults(const QJsonObject& json, const CQuorvelwDoc& doc)
{
    const int n = doc.m_nPoints;
    const int t = doc.m_nTraces;
    EXPECT_EQ(json.value("nUnit").toInt(-1), doc.m_nUnit);
    EXPECT_EQ(json.value("nPoints").toInt(-1), n);
    EXPECT_EQ(json.value("nTraces").toInt(-1), t);
    EXPECT_EQ(json.value("bDataLoaded").toInt(-1), 1);
    ExpectSameNumbers(json, "eccCos", doc.m_eccCos, t);
    ExpectSameNumbers(json, "eccSin", doc.m_eccSin, t);
    ExpectSameNumbers(json, "traceMean", doc.m_traceMean, t);
    ExpectSameNumbers(json, "partErr", doc.m_partErr, n);
    ExpectSameNumbers(json, "spindleErr", doc.m_spindleErr, n);
    ExpectSameNumbers(json, "angleErr", doc.m_angleErr, n);
    ExpectSameNumbers(json, "angleErrRaw", doc.m_angleErrRaw, n);
    ExpectSameNumbers(json, "angleCos", doc.m_angleCos, NUM_COEFS);
    ExpectSameNumbers(json, "angleSin", doc.m_angleSin, NUM_COEFS);
    ExpectSameNumbers(json, "spindleCos", doc.m_spindleCos, NUM_COEFS);
    ExpectSameNumbers(json, "spindleSin", doc.m_spindleSin, NUM_COEFS);
    ExpectSameNumbers(json, "partCos", doc.m_partCos, NUM_COEFS);
    ExpectSameNumbers(json, "partSin", doc.m_partSin, NUM_COEFS);
    EXPECT_EQ(json.value("angleMax").toDouble(), doc.m_angleMax);
    EXPECT_EQ(json.value("angleMin").toDouble(), doc.m_angleMin);
    EXPECT_EQ(json.value("spindleMax").toDouble(), doc.m_spindleMax);
    EXPECT_EQ(json.value("spindleMin").toDouble(), doc.m_spindleMin);
    EXPECT_EQ(json.value("partMax").toDouble(), doc.m_partMax);
    EXPECT_EQ(json.value("partMin").toDouble(), doc.m_partMin);

    const TextReportAreas areas = ComposeTextReport(doc);
    const QJsonObject text = json.value("textReport").toObject();
    // Exactly six keys: the report areas and nothing else.
    EXPECT_EQ(text.keys().size(), 6);
    EXPECT_EQ(Str(text.value("title")), areas.title);
    EXPECT_EQ(Str(text.value("subtitle")), areas.subtitle);
    EXPECT_EQ(Str(text.value("upperLeft")), areas.upperLeft);
    EXPECT_EQ(Str(text.value("upperRight")), areas.upperRight);
    EXPECT_EQ(Str(text.value("lowerLeft")), areas.lowerLeft);
    EXPECT_EQ(Str(text.value("lowerRight")), areas.lowerRight);

    // The captions as the plot shows them: the extremes in arcseconds and microinches.
    const QJsonArray captions = json.value("plotCaptions").toArray();
    ASSERT_EQ(captions.size(), 3);
    // Each buffer holds a caption prefix; %6.2f pads to six characters with two decimals, so 1.23
    // becomes "  1.23".
    char expected[3][96];
    std::snprintf(expected[0], sizeof expected[0], "angle error (arcsec): max=%6.2f, min=%6.2f,",
                  doc.m_angleMax * ARCSEC_PER_RADIAN, doc.m_angleMin * ARCSEC_PER_RADIAN);
    std::snprintf(expected[1], sizeof expected[1], "part error (uin): max=%6.2f, min=%6.2f,",
                  doc.m_partMax * MICRO, doc.m_partMin * MICRO);
    std::snprintf(expected[2], sizeof expected[2], "spindle error (uin): max=%6.2f, min=%6.2f,",
                  doc.m_spindleMax * MICRO, doc.m_spindleMin * MICRO);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Str(captions[i]).rfind(expected[i], 0), 0u) << Str(captions[i]);
}

}  // namespace

TEST_F(ToolTest, AnalyzePrintsTheSixAreasOfTheTextReportEachFollowedByAnEmptyLine)
{
    const auto doc = OpenReference(exampleQvl);
    // The expected output is built in process from the same composition of the text report.
    const TextReportAreas a = ComposeTextReport(*doc);
    // The subtitle alone ends without a line feed.
    const std::string expected = a.title + "\n\n" + a.subtitle + "\n\n" + a.upperLeft + "\n" + a.upperRight +
                                 "\n" + a.lowerLeft + "\n" + a.lowerRight + "\n";
    // Then the calibration summary, a line each.
    std::string summary;
    for (const std::string& line : SummaryLines(*doc))
        summary += line + "\n";
    // Makes sure the summary is not empty, so the comparison below really covers it.
    EXPECT_NE(summary.find("Expanded uncertainty U = "), std::string::npos);
    const ToolRun run = Run({"analyze", exampleQvl});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // Standard output is the six areas followed directly by the summary lines, and standard error
    // stays empty.
    EXPECT_EQ(run.out, expected + summary);
}

TEST_F(ToolTest, AnalyzeJsonOfTheDocumentGivesTheNumbersOfItsAnalysis)
{
    const auto doc = OpenReference(exampleQvl);
    const ToolRun run = Run({"analyze", exampleQvl, "--json", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const QJsonObject json = ParseJson(run.out);

    // The set of keys must match exactly, so a key added or dropped fails.
    const std::set<QString> keys = {"strDataFile", "strDate", "strGageInfo", "strGratingInfo", "nUnit", "nPoints",
                                     "nTraces", "bDataLoaded", "eccCos", "eccSin", "traceMean", "partErr",
                                     "spindleErr", "angleErr", "angleErrRaw", "angleCos", "angleSin", "spindleCos",
                                     "spindleSin", "partCos", "partSin", "angleMax", "angleMin", "spindleMax",
                                     "spindleMin", "partMax", "partMin", "textReport", "plotCaptions", "quality"};
    const QStringList got = json.keys();
    EXPECT_EQ(std::set<QString>(got.begin(), got.end()), keys);

    // The data file, the date and the two info texts must come back as the document stores them.
    EXPECT_EQ(Str(json.value("strDataFile")), doc->m_strDataFile);
    EXPECT_EQ(Str(json.value("strDate")), "Thursday, March 14, 2024 09:26:53");
    EXPECT_EQ(Str(json.value("strGageInfo")), DEFAULT_GAGE_INFO);
    EXPECT_EQ(Str(json.value("strGratingInfo")), DEFAULT_GRATING_INFO);
    ExpectSameResults(json, *doc);

    // The quality figures of the same evaluation, number for number.
    const CalibrationQuality& q = doc->m_quality;
    ASSERT_TRUE(q.valid);
    const QJsonObject quality = json.value("quality").toObject();
    ExpectSameNumbers(quality, "traceNoise", q.traceNoise, doc->m_nTraces);
    ExpectSameNumbers(quality, "angleTypeAU", q.angleTypeAU, doc->m_nPoints);
    ExpectSameNumbers(quality, "angleMethodError", q.angleMethodError, doc->m_nPoints);
    ExpectSameNumbers(quality, "angleU", q.angleU, doc->m_nPoints);
    ExpectSameNumbers(quality, "partU", q.partU, doc->m_nPoints);
    ExpectSameNumbers(quality, "spindleU", q.spindleU, doc->m_nPoints);
    // Adding 1 skips index 0 of these arrays, so the JSON lists SYNTH_ORDERS entries starting from
    // order 1.
    ExpectSameNumbers(quality, "angleOrderU", q.angleOrderU + 1, SYNTH_ORDERS);
    ExpectSameNumbers(quality, "angleCosU", q.angleCosU + 1, SYNTH_ORDERS);
    ExpectSameNumbers(quality, "angleSinU", q.angleSinU + 1, SYNTH_ORDERS);
    ExpectSameNumbers(quality, "angleOrderDof", q.angleOrderDof + 1, SYNTH_ORDERS);
    EXPECT_TRUE(quality.value("angleOrderU").toArray()[7].isNull());  // order 8 is blind with 8 set-ups
    EXPECT_EQ(quality.value("coverageFactor").toDouble(), q.coverageFactor);
    EXPECT_EQ(quality.value("effectiveDof").toDouble(), q.effectiveDof);
    EXPECT_EQ(quality.value("coverageProbability").toDouble(), 0.95);
    EXPECT_EQ(quality.value("angleExpandedU").toDouble(), q.angleExpandedU);
    // Both blind lists hold the same three orders for this eight-trace example.
    EXPECT_EQ(quality.value("blindAngleOrders").toArray(), (QJsonArray{8, 16, 24}));
    EXPECT_EQ(quality.value("blindPartSpindleOrders").toArray(), (QJsonArray{8, 16, 24}));
    EXPECT_EQ(quality.value("compensationLeavesRms").toDouble(), q.compensationLeavesRms);
    EXPECT_EQ(quality.value("contentAbove30Rms").toDouble(), q.contentAbove30Rms);
    EXPECT_EQ(Str(quality.value("setupTurns")), "360/T");
    EXPECT_EQ(quality.value("turnResidualRatio").toDouble(), 1.0);
    const QJsonArray turns = quality.value("setupTurnError").toArray();
    ASSERT_EQ(turns.size(), doc->m_nTraces);
    // Turn errors are in arcseconds in the JSON and in radians in q, hence the factor; the first
    // entry is exactly zero.
    EXPECT_EQ(turns[0].toDouble(), 0.0);
    EXPECT_EQ(turns[3].toDouble(), q.setupTurnError[3] * ARCSEC_PER_RADIAN);
    EXPECT_EQ(quality.value("setupTurnU").toArray()[3].toDouble(), q.setupTurnU[3] * ARCSEC_PER_RADIAN);
    EXPECT_EQ(quality.value("minWindowCount").toInt(), q.minWindowCount);
    const QJsonArray warnings = quality.value("warnings").toArray();
    // The warnings must match in number and, one by one, in the text that QualityWarningText
    // composes for each.
    ASSERT_EQ(warnings.size(), static_cast<qsizetype>(q.warnings.size()));
    for (qsizetype i = 0; i < warnings.size(); ++i)
        EXPECT_EQ(Str(warnings[i]), QualityWarningText(q.warnings[static_cast<std::size_t>(i)], *doc));
}

TEST_F(ToolTest, AnalyzeJsonOfTheRawTracesMatchesTheirLoadAndTheBundledDocument)
{
    CopyExampleTraces();
    // The reference load uses 8 traces and unit 0, which matches --traces 8 and --unit inch on the
    // tool's line.
    const auto loaded = LoadReference((work / "set/ang000.dat").string(), 8, 0);
    // INPUT is stored as given, relative here.
    const ToolRun run = Run({"analyze", "set/ang000.dat", "--traces", "8", "--unit", "inch", "--json", "out.json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const QJsonObject json = ParseJson(ReadFileBytes(work / "out.json"));
    EXPECT_EQ(Str(json.value("strDataFile")), "set/ang000.dat");
    EXPECT_EQ(Str(json.value("strDate")), loaded->m_strDate);
    ExpectSameResults(json, *loaded);

    // The document holds the very samples of the traces: the analysis is the same.
    const auto bundled = OpenReference(exampleQvl);
    // Only two arrays are checked against the bundled document; all the others were already
    // matched to the load above.
    ExpectSameNumbers(json, "angleErr", bundled->m_angleErr, bundled->m_nPoints);
    ExpectSameNumbers(json, "partCos", bundled->m_partCos, NUM_COEFS);
}

TEST_F(ToolTest, GageAndGratingTextsReachTheReportsAndComeBackFromJsonAsGiven)
{
    // The gage text holds quotes, a backslash, a tab, a line feed, a control byte and a multibyte
    // UTF-8 sequence, and all of them must pass shell quoting, the report and JSON escaping
    // unchanged.
    const std::string gage = "Gage \"7\" C:\\runs\tline\nnext \x01 5 \xC2\xB5in";
    const ToolRun run = Run({"analyze", exampleQvl, "--gage", gage, "--grating", "G\xE9", "--json", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonObject json = ParseJson(run.out);
    EXPECT_EQ(Str(json.value("strGageInfo")), gage);
    // Not UTF-8: a byte of a code page, read as Latin-1.
    EXPECT_EQ(json.value("strGratingInfo").toString(), QString::fromUtf8("G\xC3\xA9"));
    const std::string subtitle = Str(json.value("textReport").toObject().value("subtitle"));
    // The check stops after G and leaves out the grating's non-ASCII byte.
    EXPECT_NE(subtitle.find("Gage: " + gage + ", Grating:G"), std::string::npos) << subtitle;

    // Only one text given: the other stays as stored.
    const ToolRun one = Run({"analyze", exampleQvl, "--grating", "SN42", "--json", "-"});
    const QJsonObject j1 = ParseJson(one.out);
    // The gage text is not given here, so it keeps the default that the example document holds.
    EXPECT_EQ(Str(j1.value("strGageInfo")), DEFAULT_GAGE_INFO);
    EXPECT_EQ(Str(j1.value("strGratingInfo")), "SN42");
}

TEST_F(ToolTest, ReportWritesOnePdfPagePerReportWithoutADisplay)
{
    struct Case {
        std::vector<std::string> options;
        int pages;
        const char* mediaBox;
    };
    // 595 is the width of A4 in points and 612 the width of letter; there is one page per report
    // asked for, the summary included.
    const Case cases[] = {
        {{}, 1, "/MediaBox [0 0 595"},
        {{"--kind", "both"}, 2, "/MediaBox [0 0 595"},
        {{"--kind", "summary"}, 1, "/MediaBox [0 0 595"},
        {{"--kind", "all"}, 3, "/MediaBox [0 0 595"},
        {{"--kind", "text", "--paper", "letter"}, 1, "/MediaBox [0 0 612"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"report", exampleQvl, "--pdf", "r.pdf"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // No display and no platform named: the tool picks the offscreen one itself.
        const ToolRun run = Run(args, "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        const std::string pdf = ReadFileBytes(work / "r.pdf");
        EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
        EXPECT_EQ(PdfPageCount(pdf), c.pages);
        EXPECT_NE(pdf.find(c.mediaBox), std::string::npos);
    }
}

TEST_F(ToolTest, CompensateWritesTheNegatedAngleErrorAndSaysSo)
{
    const auto doc = OpenReference(exampleQvl);
    const ToolRun run = Run({"compensate", exampleQvl, "-o", "example.cmp"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Quorvel file successfully created!\n");
    EXPECT_EQ(run.err, "");
    // The size of the written file is fixed, so any change to its layout fails here first.
    EXPECT_EQ(fs::file_size(work / "example.cmp"), 14628u);
    std::vector<double> values(MAX_POINTS);
    int count = 0;
    // ReadTraceFile reads the file back the way raw traces are read, and the file must hold 3600
    // samples.
    ASSERT_TRUE(ReadTraceFile((work / "example.cmp").string(), values.data(), count).ok());
    ASSERT_EQ(count, 3600);
    for (int j = 0; j < 3600; ++j)
        ASSERT_EQ(values[j], static_cast<double>(static_cast<float>(-doc->m_angleErr[j]))) << j;
}

TEST_F(ToolTest, SaveWritesTheDocumentAsSaveDoes)
{
    // A document saved again is the same file.
    ToolRun run = Run({"save", exampleQvl, "-o", "again.qvl"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_EQ(ReadFileBytes(work / "again.qvl"), ReadFileBytes(exampleQvl));

    // Raw traces: the samples of the example, the texts given, the data file as typed.
    CopyExampleTraces();
    run = Run({"save", "set/ang000.dat", "--gage", "G-1", "-o", "raw.qvl"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto saved = OpenReference((work / "raw.qvl").string());
    const auto bundled = OpenReference(exampleQvl);
    // The path is kept as typed on the line, not made absolute; only the gage text was given.
    EXPECT_EQ(saved->m_strDataFile, "set/ang000.dat");
    EXPECT_EQ(saved->m_strGageInfo, "G-1");
    EXPECT_EQ(saved->m_strGratingInfo, DEFAULT_GRATING_INFO);
    ASSERT_EQ(saved->m_nPoints, 3600);
    ASSERT_EQ(saved->m_nTraces, 8);
    // Every raw sample of all 8 traces must equal the bundled document's, so save stored the
    // traces unchanged.
    for (int i = 0; i < 3600; ++i) {
        for (int j = 0; j < 8; ++j)
            ASSERT_EQ(saved->m_raw[i][j], bundled->m_raw[i][j]);
    }
}

TEST_F(ToolTest, ExportWritesTheSmoothedCurvesOneRowPerSample)
{
    const auto doc = OpenReference(exampleQvl);
    const ToolRun run = Run({"export", exampleQvl, "--csv", "curves.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    std::istringstream csv(ReadFileBytes(work / "curves.csv"));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "sample,angle_deg,part_error_uin,spindle_error_uin,angle_error_urad,angle_error_arcsec,"
                    "angle_u_urad,angle_u_arcsec");
    int j = 0;
    for (; std::getline(csv, line); ++j) {
        double v[8];
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3], &v[4],
                              &v[5], &v[6], &v[7]),
                  8)
            << line;
        // Each column is compared exactly, so the program must print doubles in a form that reads
        // back to the same value.
        ASSERT_EQ(v[0], j);
        // Angles start one step in: sample 0 is at 0.1 degrees and sample 3599 at 360.
        ASSERT_EQ(v[1], (j + 1) * 360.0 / 3600);
        ASSERT_EQ(v[2], doc->m_partErr[j] * MICRO);
        ASSERT_EQ(v[3], doc->m_spindleErr[j] * MICRO);
        ASSERT_EQ(v[4], doc->m_angleErr[j] * MICRO);
        ASSERT_EQ(v[5], doc->m_angleErr[j] * ARCSEC_PER_RADIAN);
        ASSERT_EQ(v[6], doc->m_quality.angleU[j] * MICRO);
        ASSERT_EQ(v[7], doc->m_quality.angleU[j] * ARCSEC_PER_RADIAN);
    }
    // Exactly 3600 data rows must follow the header.
    EXPECT_EQ(j, 3600);
}

TEST_F(ToolTest, HelpAndVersion)
{
    ToolRun run = Run({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string("quorvel ") + QUORVEL_VERSION + "\n");

    run = Run({"--help"});
    EXPECT_EQ(run.status, 0);
    // combine and compare are not checked here; each of these six must appear in the help and have
    // its own usage text.
    for (const char* sub : {"analyze", "report", "compensate", "save", "export", "synth"}) {
        EXPECT_NE(run.out.find(std::string("  ") + sub + " "), std::string::npos) << sub;
        const ToolRun help = Run({sub, "--help"});
        EXPECT_EQ(help.status, 0) << sub;
        EXPECT_EQ(help.err, "");
        EXPECT_EQ(help.out.rfind(std::string("Usage: quorvel ") + sub + " ", 0), 0u) << help.out;
    }
    // Help and version write no file into the work folder.
    EXPECT_TRUE(Listing().empty());
}

TEST_F(ToolTest, StandardOutputByNameTakesThePdfAsItTakesTheJson)
{
    // The JSON written to "-" is the reference for the /dev/stdout runs below.
    const std::string json = Run({"analyze", exampleQvl, "--json", "-"}).out;
    ASSERT_FALSE(json.empty());
    // Standard output redirected to a file, then a pipe: /dev/stdout names it through /proc.
    for (const std::string& prefix : {std::string(), std::string("sh -c '\"$0\" \"$@\" | cat'")}) {
        const ToolRun pdf = Run({"report", exampleQvl, "--pdf", "/dev/stdout"}, prefix);
        EXPECT_EQ(pdf.status, 0) << prefix << pdf.err;
        EXPECT_EQ(pdf.err, "");
        EXPECT_EQ(pdf.out.rfind("%PDF-", 0), 0u) << prefix;
        EXPECT_EQ(PdfPageCount(pdf.out), 1) << prefix;
        const ToolRun text = Run({"analyze", exampleQvl, "--json", "/dev/stdout"}, prefix);
        EXPECT_EQ(text.status, 0) << prefix << text.err;
        // The JSON written through /dev/stdout must equal the JSON written to "-", byte for byte.
        EXPECT_EQ(text.out, json) << prefix;
    }
    // Neither way leaves a file named stdout, or any other file, in the work folder.
    EXPECT_TRUE(Listing().empty());
}
