// synth writes trace sets that load by the angle rule and separate into the errors it lists.
#include "tests/tools/RunTool.h"

#include "document/MeasurementDocument.h"
#include "analysis/SyntheticMeasurement.h"
#include "analysis/QuorvelwDoc.h"
#include "analysis/Quality.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Pairs one separated curve with the model terms that made it; cosTable and sinTable are indexed
// by harmonic order, so each term is looked up by its own order rather than its position in the
// list.
struct Expected {
    const char* curve;
    const std::vector<Harmonic>* terms;
    const double* cosTable;
    const double* sinTable;
    double tolerance;  // inch or radians
};

}  // namespace

TEST_F(ToolTest, SynthWritesASetThatSeparatesIntoTheErrorsItLists)
{
    struct Case {
        int points, traces;
        const char* unit;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {3600, 8, "inch", {"ang000.dat", "ang045.dat", "ang090.dat", "ang135.dat", "ang180.dat", "ang225.dat",
                           "ang270.dat", "ang315.dat"}},
        {720, 5, "mm", {"ang000.dat", "ang072.dat", "ang144.dat", "ang216.dat", "ang288.dat"}},
    };
    // Each case runs once with 8 traces in inch and once with 5 traces in mm. The file names are
    // the trace angles 360*i/T in whole degrees, for example 72 times i for five traces.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        // The paths are relative to work, which is why the listing below is read from work / dir.
        const std::string dir = std::string("made/") + c.unit;
        const ToolRun run = Run({"synth", "--out", dir, "--points", std::to_string(c.points), "--traces",
                                 std::to_string(c.traces), "--unit", c.unit});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        std::vector<std::string> files;
        // directory_iterator gives no order, so the names are sorted before the comparison. Any
        // extra file in the directory would fail it.
        for (const auto& e : fs::directory_iterator(work / dir))
            files.push_back(e.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, c.names);
        for (const auto& name : c.names)
            EXPECT_NE(run.out.find("  " + dir + "/" + name + "\n"), std::string::npos) << run.out;

        // The unit code passed to LoadReference and the model: 1 for mm, 0 for inch.
        const int unit = std::string(c.unit) == "mm" ? 1 : 0;
        // Only the first trace is named; the trace count given here makes the loader take the set
        // of c.traces files.
        const auto doc = LoadReference((work / dir / "ang000.dat").string(), c.traces, unit);
        ASSERT_EQ(doc->m_nPoints, c.points);
        // The same model is rebuilt in process, so the loaded samples can be checked one by one
        // against what the tool should have written.
        SyntheticModel model = RealisticModel(c.points, c.traces);
        model.unit = unit;
        // The files hold the model's samples, in single precision, trace i at angle i*360/T.
        const auto made = std::make_unique<MeasurementDocument>();
        ASSERT_TRUE(SynthesizeTraces(model, *made));
        // Exact equality after a round trip through float proves the files carry single-precision
        // copies of the model's samples and not some other rounding.
        for (int j = 0; j < c.points; ++j) {
            for (int t = 0; t < c.traces; ++t)
                ASSERT_EQ(doc->m_raw[j][t], static_cast<double>(static_cast<float>(made->m_raw[j][t])));
        }
        // And they separate into the orders listed, with the listed sign of the phase; the
        // angle error within what the separation itself achieves on the model.
        const Expected expected[] = {
            {"angle error", &model.angle, doc->m_angleCos, doc->m_angleSin, 1e-7},
            {"part error", &model.part, doc->m_partCos, doc->m_partSin, 1e-10},
            {"spindle error", &model.spindle, doc->m_spindleCos, doc->m_spindleSin, 1e-10},
        };
        for (const Expected& e : expected) {
            for (const Harmonic& h : *e.terms) {
                SCOPED_TRACE(std::string(e.curve) + " order " + std::to_string(h.order));
                // A harmonic of amplitude a and phase p must appear as a*cos(p) in the cosine
                // table.
                EXPECT_NEAR(e.cosTable[h.order], h.amplitude * std::cos(h.phase), e.tolerance);
                // It must appear as -a*sin(p) in the sine table, so a sign flip of the phase in
                // either synth or the separation fails here.
                EXPECT_NEAR(e.sinTable[h.order], -h.amplitude * std::sin(h.phase), e.tolerance);
                char row[64];
                // The listing row pads the curve name to 14 columns and right-aligns the order in
                // 5. For example, order 3 of "angle error" reads as "  angle error        3".
                std::snprintf(row, sizeof row, "  %-14s %5d", e.curve, h.order);
                EXPECT_NE(run.out.find(row), std::string::npos) << run.out;
            }
        }
        // The eccentricity phase is recovered as atan2 of the first entries of the two
        // eccentricity tables.
        EXPECT_NEAR(std::atan2(doc->m_eccSin[0], doc->m_eccCos[0]), model.eccPhase, 1e-6);
    }
}

TEST_F(ToolTest, SynthNoiseFollowsTheSeed)
{
    // Each call writes a 360-sample set with noise into its own directory and returns the bytes of
    // the 45-degree trace.
    const auto make = [&](const std::string& dir, const std::string& seed) {
        const ToolRun run = Run({"synth", "--out", dir, "--points", "360", "--noise", "1e-7", "--seed", seed});
        EXPECT_EQ(run.status, 0) << run.err;
        return ReadFileBytes(work / dir / "ang045.dat");
    };
    const std::string a = make("a", "7");
    // The same seed must reproduce the noisy file byte for byte.
    EXPECT_EQ(make("b", "7"), a);
    // A different seed must change it.
    EXPECT_NE(make("c", "8"), a);
    // A full block of 130 bytes is 32 four-byte samples plus 2 bytes. Eleven blocks hold 352
    // samples, and a last block of 8 holds the remaining 8.
    EXPECT_EQ(a.size(), 2u + 130 * 11 + 2 + 4 * 8);  // 360 samples: 11 blocks and 8 over
}

// --turn exact is the physical set-up; it differs from whole-sample turns only where T does
// not divide N. --truth writes the curves put in, which the analysis gives back within its
// stated uncertainty.
TEST_F(ToolTest, SynthTurnsAndTruth)
{
    // Seven traces on 720 samples: 720/7 is not whole, so the two turn modes must differ.
    for (const char* turn : {"exact", "samples"}) {
        const std::string dir = std::string("t7-") + turn;
        const ToolRun run = Run({"synth", "--out", dir, "--points", "720", "--traces", "7", "--turn", turn,
                                 "--noise", "1e-7", "--truth", dir + ".json"});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    // Trace 1 is turned, so its file differs between the modes.
    EXPECT_NE(ReadFileBytes(work / "t7-exact" / "ang051.dat"), ReadFileBytes(work / "t7-samples" / "ang051.dat"));
    // Trace 0 is unturned, so its file is identical in both modes.
    EXPECT_EQ(ReadFileBytes(work / "t7-exact" / "ang000.dat"), ReadFileBytes(work / "t7-samples" / "ang000.dat"));
    const QJsonObject truth = QJsonDocument::fromJson(QByteArray::fromStdString(ReadFileBytes(work / "t7-exact.json"))).object();
    const QJsonObject samples =
        QJsonDocument::fromJson(QByteArray::fromStdString(ReadFileBytes(work / "t7-samples.json"))).object();
    EXPECT_EQ(truth.value("turn").toString(), "exact");
    EXPECT_EQ(samples.value("turn").toString(), "samples");
    // Only the turn mode changes between the two runs, so every other field of the truth must
    // match.
    for (const char* key : {"angleErr", "partErr", "spindleErr", "drift", "indexing", "noisyTrace"})
        EXPECT_EQ(truth.value(QLatin1String(key)), samples.value(QLatin1String(key))) << key;
    // Set-up 1 of 7 turned by 360/7 degrees, or by 102 of 720 samples.
    EXPECT_DOUBLE_EQ(truth.value("setupTurn").toArray()[1].toDouble(), 4.0 * std::asin(1.0) / 7);
    // 720/7 is 102.86; the whole-sample mode takes 102 samples, not 103.
    EXPECT_DOUBLE_EQ(samples.value("setupTurn").toArray()[1].toDouble(), 102 * 4.0 * std::asin(1.0) / 720);
    EXPECT_EQ(truth.value("nPoints").toInt(), 720);
    const SyntheticModel model = RealisticModel(720, 7);
    for (const char* key : {"angleErr", "partErr", "spindleErr"}) {
        const QJsonArray a = truth.value(QLatin1String(key)).toArray();
        ASSERT_EQ(a.size(), 720) << key;
        const std::vector<Harmonic>& terms = std::string(key) == "angleErr"  ? model.angle
                                             : std::string(key) == "partErr" ? model.part
                                                                             : model.spindle;
        // Sample j lies at angle (j+1)*2*pi/720, so the first sample is one step past zero. A
        // stride of 97 checks 8 of the 720 samples.
        for (int j = 0; j < 720; j += 97)
            EXPECT_EQ(a[j].toDouble(), EvalHarmonics(terms, (j + 1) * 4.0 * std::asin(1.0) / 720)) << key << j;
    }

    // A set the analysis can state an uncertainty for (T divides N), checked against its truth.
    ASSERT_EQ(Run({"synth", "--out", "t8", "--points", "720", "--traces", "8", "--noise", "1e-7", "--truth", "t8.json"})
                  .status,
              0);
    const QJsonArray angle =
        QJsonDocument::fromJson(QByteArray::fromStdString(ReadFileBytes(work / "t8.json"))).object().value("angleErr").toArray();
    ASSERT_EQ(angle.size(), 720);
    const auto doc = LoadReference((work / "t8" / "ang000.dat").string(), 8, 0);
    ASSERT_TRUE(doc->m_quality.valid && doc->m_quality.noiseEstimated);
    std::vector<Harmonic> blind;  // orders that are multiples of T read as zero
    for (const Harmonic& h : RealisticModel(720, 8).angle)
        if (h.order % 8 == 0)
            blind.push_back(h);
    int inside = 0;
    // Harmonics at multiples of 8 are removed from the truth before the comparison, since eight
    // set-ups cannot see them.
    for (int j = 0; j < 720; ++j) {
        const double theta = (j + 1) * 4.0 * std::asin(1.0) / 720;
        const double visible = angle[j].toDouble() - EvalHarmonics(blind, theta);
        // A sample counts as inside when the analysed error lies within twice its standard
        // uncertainty of the visible truth.
        inside += std::fabs(doc->m_angleErr[j] - visible) <= 2.0 * doc->m_quality.angleU[j];
    }
    // Integer arithmetic: 720*85/100 is 612 samples.
    EXPECT_GE(inside, 720 * 85 / 100);

    // An unknown --turn value is a usage error, status 2, and the test then expects no bytes at
    // ang000.dat.
    const ToolRun bad = Run({"synth", "--out", "x", "--turn", "half"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(ReadFileBytes(work / "x" / "ang000.dat"), "");
}

// The disturbances of a real gage: listed, written into the truth, and what the analysis makes
// of them. Set-ups turned by the file names are recognised; a noisy trace beyond T is refused.
TEST_F(ToolTest, SynthDisturbances)
{
    // Seven set-ups on 1800 samples, turned by the whole degrees in the file names, with every
    // disturbance switched on.
    const ToolRun run = Run({"synth", "--out", "d", "--points", "1800", "--traces", "7", "--turn", "names", "--noise",
                             "2e-7", "--drift", "2e-7", "--flicker", "1e-7", "--wobble", "1e-7", "--indexing", "20",
                             "--noisy-trace", "3", "--above30", "1.5", "--truth", "d.json"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* line : {"Disturbances, each independent between set-ups:\n", "  drift          2e-07 inch RMS",
                             "  indexing       20 arcsec RMS", "  trace 3        10 times the noise",
                             "each further trace turned by the file names' whole degrees"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    const QJsonObject truth = QJsonDocument::fromJson(QByteArray::fromStdString(ReadFileBytes(work / "d.json"))).object();
    EXPECT_EQ(truth.value("turn").toString(), "names");
    EXPECT_EQ(truth.value("drift").toDouble(), 2e-7);
    // The truth stores indexing in radians; 206264.80671915034 converts it to arcseconds.
    EXPECT_NEAR(truth.value("indexing").toDouble() * 206264.80671915034, 20.0, 1e-9);
    EXPECT_EQ(truth.value("noisyTrace").toInt(), 3);
    const QJsonArray turns = truth.value("setupTurn").toArray();
    ASSERT_EQ(turns.size(), 7);
    // 300/206264.8 rad is 300 arcseconds of slack around 51 degrees.
    EXPECT_NEAR(turns[1].toDouble(), 51 * 4.0 * std::asin(1.0) / 360, 300 / 206264.8);  // 51 degrees, give or take the indexing

    // analyze must find from the file names alone that the set-ups are turned by the names'
    // angles.
    ASSERT_EQ(Run({"analyze", "d/ang000.dat", "--traces", "7", "--json", "r.json"}).status, 0);
    const QJsonObject quality = QJsonDocument::fromJson(QByteArray::fromStdString(ReadFileBytes(work / "r.json")))
                                    .object()
                                    .value("quality")
                                    .toObject();
    EXPECT_EQ(quality.value("setupTurns").toString(), "file names");
    bool named = false;
    for (const QJsonValue w : quality.value("warnings").toArray())
        named = named || w.toString().startsWith("The set-ups fit turns of 51 whole degrees");
    EXPECT_TRUE(named);

    // A noisy trace beyond the trace count is refused with status 1, not treated as a usage error.
    const ToolRun bad = Run({"synth", "--out", "e", "--traces", "8", "--noisy-trace", "9"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("Can't make trace 9 noisy: there are 8 traces"), std::string::npos) << bad.err;
    // A negative drift and an unknown turn name are usage errors, status 2.
    EXPECT_EQ(Run({"synth", "--out", "e", "--drift", "-1"}).status, 2);
    EXPECT_EQ(Run({"synth", "--out", "e", "--turn", "named"}).status, 2);
}
