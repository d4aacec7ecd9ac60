// The texts of every report and export are the same whatever locale the C library is set to:
// the desktop program's Qt application object sets it from the environment.
#include "analysis/Quality.h"
#include "analysis/QuorvelwDoc.h"
#include "analysis/SyntheticMeasurement.h"
#include "reports/CsvExport.h"
#include "reports/JsonReport.h"
#include "reports/PlotReport.h"
#include "reports/SummaryReport.h"
#include "reports/TextReport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

namespace {

std::string AllTexts(const CQuorvelwDoc& doc)
{
    const TextReportAreas a = ComposeTextReport(doc);
    std::string out = a.title + a.subtitle + a.upperLeft + a.upperRight + a.lowerLeft + a.lowerRight;
    for (const std::string& c : ComposePlotCaptions(doc))
        out += c + "\n";
    for (const std::string& l : SummaryLines(doc))
        out += l + "\n";
    return out + MeasurementJson(doc) + ErrorCurvesCsv(doc);
}

}  // namespace

TEST(Locale, ReportAndExportTextsIgnoreADecimalCommaLocale)
{
    auto doc = std::make_unique<CQuorvelwDoc>();
    SyntheticModel m = RealisticModel(720, 7);  // T = 7: the warnings carry numbers too
    m.noise = 2e-6;
    m.exactTurn = true;
    ASSERT_TRUE(SynthesizeTraces(m, *doc));
    ASSERT_TRUE(EvaluateMeasurement(*doc).ok());
    doc->m_bDataLoaded = 1;

    const std::string c = AllTexts(*doc);
    ASSERT_NE(c.find("1."), std::string::npos);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/install-deps.sh generates it with locale-gen)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    const std::string comma = AllTexts(*doc);
    std::setlocale(LC_ALL, "C");
    ASSERT_STREQ(probe, "1,5") << "the locale must really use a decimal comma for this test to mean anything";
    EXPECT_EQ(comma, c);
}
