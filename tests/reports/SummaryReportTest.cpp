// The calibration summary page as it reaches the surface: texts, the small plot and its band.
#include "reports/DeviceDescription.h"
#include "analysis/Constants.h"
#include "analysis/Quality.h"
#include "analysis/QuorvelwDoc.h"
#include "tests/support/RecordingSurface.h"
#include "reports/SummaryReport.h"
#include "analysis/SyntheticMeasurement.h"
#include "reports/PagePieces.h"
#include "version/Version.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr Colour RED{255, 0, 0};
constexpr Colour BLUE{0, 0, 255};
constexpr Colour NAVY{0, 0, 128};

// Builds a document from a synthetic measurement of n samples in t traces, with the given noise
// and exactTurn set, then evaluates it and marks it loaded. A failed synthesis or evaluation is
// recorded against the test, but the document is still returned.
std::unique_ptr<CQuorvelwDoc> Evaluated(int n, int t, double noise)
{
    auto doc = std::make_unique<CQuorvelwDoc>();
    SyntheticModel m = RealisticModel(n, t);
    m.noise = noise;
    m.exactTurn = true;
    EXPECT_TRUE(SynthesizeTraces(m, *doc));
    EXPECT_TRUE(EvaluateMeasurement(*doc).ok());
    doc->m_bDataLoaded = 1;
    return doc;
}

// curve holds the red line-tos and band the navy ones; any other line-to, such as the box, is
// dropped.
struct Drawn {
    std::vector<SurfaceCall> texts, curve, band;
    std::string all;  // every text drawn, in order
};

Drawn Draw(const DeviceDescription& device, const CQuorvelwDoc& doc)
{
    RecordingSurface dc(device);
    DrawSummaryReport(dc, {}, doc);
    Drawn d;
    for (const SurfaceCall& c : dc.Calls()) {
        if (c.op == SurfaceOp::DrawText) {
            d.texts.push_back(c);
            d.all += c.text + "\n";
        } else if (c.op == SurfaceOp::LineTo && c.pen.colour == RED) {
            d.curve.push_back(c);
        } else if (c.op == SurfaceOp::LineTo && c.pen.colour == NAVY) {
            d.band.push_back(c);
        }
    }
    return d;
}

bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

}  // namespace

TEST(SummaryReport, TextsPlotAndBandOnScreenAndPaper)
{
    const auto doc = Evaluated(3600, 8, 2e-9);
    for (const DeviceDescription& device : {Display1920x1080(), A4PrinterAt600Dpi()}) {
        const Drawn d = Draw(device, *doc);
        ASSERT_GE(d.texts.size(), 5u);
        EXPECT_EQ(d.texts[0].text, PROGRAM_TITLE);
        EXPECT_EQ(d.texts[0].colour, BLUE);
        EXPECT_EQ(d.texts[1].text, ComposeDateAndGageLines(*doc));
        // The heading in the title font, between the header lines and the head.
        EXPECT_EQ(d.texts[2].text, "Calibration summary");
        EXPECT_EQ(d.texts[2].font.height, d.texts[0].font.height);
        EXPECT_TRUE(Contains(d.all, "  8 traces of 3600 samples, unit inch\n"));
        EXPECT_TRUE(Contains(d.all, "Angle error: max +"));
        // The expected line is built from the document's own coverage factor and degrees of
        // freedom, so only its format and place are pinned, not the figures.
        char coverage[96];
        std::snprintf(coverage, sizeof coverage, " (k = %.2f, nu = %.1f, coverage\n  probability about 95 %%)\n",
                      doc->m_quality.coverageFactor, doc->m_quality.effectiveDof);
        EXPECT_TRUE(Contains(d.all, coverage)) << d.all;
        EXPECT_TRUE(Contains(d.all, "Largest orders of the angle error (arcsec):\n   order  amplitude        U\n"));
        EXPECT_TRUE(Contains(d.all, "U\n       3      1.0"));  // 5 urad at order 3, the largest
        // With 8 set-ups, the orders that are multiples of 8 are listed as not measured.
        EXPECT_TRUE(Contains(d.all, "Blind orders: the angle error's orders 8, 16, 24 are not measured"));
        EXPECT_TRUE(Contains(d.all, "Set-up turns: 360/8 degrees.\n"));
        EXPECT_TRUE(Contains(d.all, "Turn of each set-up from set-up 1 (arcsec, +- one standard uncertainty):\n"));
        EXPECT_TRUE(Contains(d.all, "What the compensation leaves: about "));
        EXPECT_TRUE(Contains(d.all, "Every sample is seen by at least "));
        EXPECT_TRUE(Contains(d.all, "Warnings: none\n"));
        EXPECT_TRUE(Contains(d.all, "Method: multi-step separation over 8 set-ups; uncertainty from the set-ups' own\n"));
        EXPECT_TRUE(Contains(d.all, std::string(" (UTC), quorvelw version ") + QUORVEL_VERSION + "\n"));
        // Every line fits a printed page's width in the body font.
        std::istringstream lines(d.all);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 88u) << line;

        // The angle error, one point per sample, and the band of +-U above and below it, all
        // inside the ruled box.
        EXPECT_EQ(d.curve.size(), 3599u);
        // 3600 samples give 3599 line-tos, and the band has an upper and a lower line of that same
        // length.
        EXPECT_EQ(d.band.size(), 2u * 3599u);
        // The band's highest and lowest y bound the check: every curve point must lie strictly
        // between them.
        int top = d.band[0].point.y, bottom = top;
        for (const SurfaceCall& c : d.band) {
            top = std::max(top, c.point.y);
            bottom = std::min(bottom, c.point.y);
        }
        for (const SurfaceCall& c : d.curve) {
            EXPECT_LT(c.point.y, top);
            EXPECT_GT(c.point.y, bottom);
        }
    }
}

TEST(SummaryReport, WarningsAreWrappedAndWithoutFiguresNothingIsStated)
{
    const auto doc = Evaluated(1000, 6, 1e-8);
    const Drawn d = Draw(A4PrinterAt600Dpi(), *doc);
    // 1000 / 6 is 166.67 samples, so each trace is turned back by 166 samples, which is 166 * 360
    // / 1000 = 59.76 degrees rather than 60.
    EXPECT_TRUE(Contains(d.all, "Warnings:\n- 6 traces do not divide 1000 samples: each trace is turned back by 166"));
    EXPECT_TRUE(Contains(d.all, "(59.76 degrees), not by 60.00 degrees. If the part was turned by 360/6"));

    // Three set-ups: nothing stated, and why.
    const auto three = Evaluated(720, 3, 1e-7);
    const Drawn t = Draw(A4PrinterAt600Dpi(), *three);
    EXPECT_TRUE(Contains(t.all, "- 3 set-ups cannot show disturbances that differ between set-ups: no uncertainty"));
    EXPECT_TRUE(Contains(t.all, "Expanded uncertainty U: not stated (see the warnings)\n"));
    // With no U stated, no band is drawn.
    EXPECT_EQ(t.band.size(), 0u);

    // Figures that belong to other results are not shown.
    doc->m_angleErr[10] += 1e-9;
    const Drawn none = Draw(A4PrinterAt600Dpi(), *doc);
    EXPECT_TRUE(Contains(none.all, "Expanded uncertainty U: not stated (see the warnings)\n"));
    EXPECT_TRUE(Contains(none.all, "The quality figures could not be computed for this measurement.\n"));
    EXPECT_EQ(none.band.size(), 0u);
    // The curve is still drawn: 1000 samples give 999 line-tos.
    EXPECT_EQ(none.curve.size(), 999u);
}
