// The page of two measurements as it reaches the surface: the texts within their areas on
// screen and on paper, the result's curve within its band, and the conformity statement.
#include "analysis/Constants.h"
#include "analysis/QuorvelwDoc.h"
#include "analysis/SyntheticMeasurement.h"
#include "analysis/TwoMeasurements.h"
#include "reports/DeviceDescription.h"
#include "reports/PagePieces.h"
#include "reports/Report.h"
#include "reports/TwoMeasurementReport.h"
#include "tests/support/RecordingSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Builds and evaluates a document from synthetic traces of 3600 samples and t traces, with small
// noise and a fixed seed so each call is repeatable.
std::unique_ptr<CQuorvelwDoc> Evaluated(int t, double turn, std::uint64_t seed)
{
    auto doc = std::make_unique<CQuorvelwDoc>();
    SyntheticModel m = RealisticModel(3600, t);
    m.noise = 5e-8;
    m.seed = seed;
    m.exactTurn = true;
    // Each harmonic's phase grows by its order times turn, so the whole angle pattern is rotated
    // by turn radians; for example, order 3 with turn 0.35 gains 1.05 rad.
    for (Harmonic& h : m.angle)
        h.phase += h.order * turn;
    EXPECT_TRUE(SynthesizeTraces(m, *doc));
    EXPECT_TRUE(EvaluateMeasurement(*doc).ok());
    // Without this flag a document counts as holding no measurement, and the reports refuse it.
    doc->m_bDataLoaded = 1;
    return doc;
}

bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

}  // namespace

TEST(TwoMeasurementReport, TextsFitTheirAreasAndTheCurveItsBand)
{
    const auto a = Evaluated(8, 0.0, 1);
    const auto agreeing = Evaluated(9, 0.0, 2);
    const auto turned = Evaluated(9, 0.35, 3);  // 20 degrees: A and B disagree, with warnings
    // Four page setups in all: combine and compare, each with a B that agrees and a B that is
    // turned.
    for (const bool compare : {false, true}) {
        for (const CQuorvelwDoc* b : {agreeing.get(), turned.get()}) {
            auto page = std::make_shared<TwoMeasurementPage>();
            page->compare = compare;
            page->a = IdentifyMeasurement(*a, "A.qvl");
            page->b = IdentifyMeasurement(*b, "B.qvl");
            // The tolerance is 10 arcseconds, kept in radians.
            page->tolerance = 10.0 / ARCSEC_PER_RADIAN;
            // Compare fills page->compared and combine fills page->combined, and the report reads
            // only the one its kind needs.
            ASSERT_TRUE(compare ? CompareMeasurements(*a, *b, page->compared).ok
                                : CombineMeasurements(*a, *b, 0, page->combined).ok);
            // DrawReport receives only A, so the page has to hang on A's document before drawing.
            a->m_twoMeasurementPage = page;
            const bool disagree = b == turned.get();
            SCOPED_TRACE(std::string(compare ? "compare" : "combine") + (disagree ? ", disagreeing" : ""));
            for (const DeviceDescription& device : {Display1920x1080(), A4PrinterAt600Dpi()}) {
                RecordingSurface dc(device);
                DrawReport(dc, {}, *a, compare ? ReportKind::Compared : ReportKind::Combined);
                std::string all;
                int red = 0, navy = 0;
                for (const SurfaceCall& c : dc.Calls()) {
                    // Line segments are counted by pen colour; a curve of 3600 samples joined
                    // point to point gives 3599 segments.
                    if (c.op == SurfaceOp::LineTo)
                        red += c.pen.colour == PageColour::RED, navy += c.pen.colour == PageColour::NAVY;
                    if (c.op != SurfaceOp::DrawText)
                        continue;
                    all += c.text + "\n";
                    // Every line of a block inside its rectangle, and across a printed page.
                    const int lines = static_cast<int>(std::count(c.text.begin(), c.text.end(), '\n')) +
                                      (c.text.empty() || c.text.back() == '\n' ? 0 : 1);
                    // The absolute value is used because top and bottom may come in either order;
                    // half a font height of slack allows for rounding.
                    EXPECT_LE(lines * c.font.height, std::abs(c.rect.top - c.rect.bottom) + c.font.height / 2)
                        << c.text;
                    std::istringstream text(c.text);
                    // No printed line may run past 88 characters.
                    for (std::string line; std::getline(text, line);)
                        EXPECT_LE(line.size(), 88u) << line;
                }
                EXPECT_TRUE(Contains(all, compare ? "Comparison with the reference\n" : "Combined measurements\n"));
                EXPECT_TRUE(Contains(all, compare ? "Reference (A): A.qvl\n" : "A: A.qvl\n"));
                EXPECT_TRUE(Contains(all, "   9 traces of 3600 samples"));
                EXPECT_TRUE(Contains(all, "   30  both"));
                EXPECT_TRUE(Contains(all, "Decision rule: guarded acceptance with a guard band equal to U (ILAC-G8)"));
                // Warnings appear whenever A and B disagree, and always when comparing.
                EXPECT_EQ(Contains(all, "Warnings:\n"), disagree || compare);  // compare: orders one side sees
                if (compare) {
                    EXPECT_TRUE(Contains(all, disagree ? "Verdict: differs from the reference at orders 3 and 7"
                                                       : "Verdict: consistent with the reference\n"))
                        << all;
                } else if (disagree) {
                    EXPECT_TRUE(Contains(all, "measurements disagree)\n")) << all;  // no conformity decision
                }
                // One red curve and two navy curves, each of 3600 samples.
                EXPECT_EQ(red, 3599);
                EXPECT_EQ(navy, 2 * 3599);
            }
            // The other kind draws nothing of it.
            RecordingSurface other(Display1920x1080());
            DrawReport(other, {}, *a, compare ? ReportKind::Combined : ReportKind::Compared);
            EXPECT_TRUE(other.CallsOf(SurfaceOp::DrawText).empty());
        }
    }
}
