// quorvel combine and compare, and --tolerance: what they print and write for documents of
// known gratings, and what they refuse.
#include "tests/tools/RunTool.h"

#include "analysis/Constants.h"
#include "analysis/Quality.h"
#include "analysis/QuorvelwDoc.h"
#include "analysis/SyntheticMeasurement.h"
#include "document/DocumentFramework.h"
#include "document/MeasurementDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double ARCSEC = 1.0 / ARCSEC_PER_RADIAN;

std::vector<Harmonic> Grating()
{
    return {{1, 2.0 * ARCSEC, -1.0}, {3, 3.0 * ARCSEC, 0.4}, {8, 2.5 * ARCSEC, 1.1}, {17, 1.0 * ARCSEC, 2.0}};
}

QJsonObject Json(const std::string& text)
{
    QJsonParseError error{};
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return d.object();
}

// The samples of a compensation file, as floats.
std::vector<float> CompensationSamples(const std::string& bytes)
{
    // Records: a type byte, its samples, a separator; 0x81 holds 32 samples, else type >> 2.
    std::vector<float> out;
    std::size_t i = 1;  // the lead byte
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) != 0x82) {
        const unsigned char type = static_cast<unsigned char>(bytes[i++]);
        const int count = type == 0x81 ? 32 : type >> 2;
        for (int k = 0; k < count; ++k, i += 4) {
            float v;
            std::memcpy(&v, bytes.data() + i, 4);
            out.push_back(v);
        }
        ++i;  // the separator
    }
    return out;
}

class TwoMeasurementsToolTest : public ToolTest {
protected:
    // A document of the grating measured with T set-ups, evaluated and saved as Save does.
    std::string MakeDocument(const std::string& name, const std::vector<Harmonic>& grating, int t, std::uint64_t seed,
                             int points = 3600, double noise = 5e-8)
    {
        SyntheticModel m = RealisticModel(points, t);
        m.angle = grating;
        m.noise = noise;
        m.seed = seed;
        m.exactTurn = true;
        auto doc = std::make_unique<MeasurementDocument>();
        EXPECT_TRUE(SynthesizeTraces(m, *doc));
        EXPECT_TRUE(EvaluateMeasurement(*doc).ok());
        doc->m_bDataLoaded = 1;
        doc->m_strDataFile = name;
        doc->m_strDate = "12/12/26";
        doc->m_strGageInfo = "gage " + name;
        doc->m_strGratingInfo = "grating 1";
        TestOperator op;
        const std::string path = (work / name).string();
        EXPECT_TRUE(DocumentCommands::OnSaveDocument(*doc, op, path));
        return path;
    }
};

}  // namespace

// A (T 8) and B (T 9) of one grating: the listing names both and the orders' sources; the JSON
// holds every order 1 to 30 and the combined curve; -o writes the compensation file in the
// byte format of Create Quorvel, the combined curve negated.
TEST_F(TwoMeasurementsToolTest, CombineListsWritesJsonAndTheCombinedCompensation)
{
    const std::string a = MakeDocument("A.qvl", Grating(), 8, 1);
    const std::string b = MakeDocument("B.qvl", Grating(), 9, 2);

    const ToolRun listing = Run({"combine", a, b});
    ASSERT_EQ(listing.status, 0) << listing.err;
    EXPECT_EQ(listing.err, "");
    for (const char* expected : {"A: ", "B: ", "8 traces of 3600 samples", "9 traces of 3600 samples",
                                 "A and B agree on the orders both see.", "Gage: gage A.qvl"})
        EXPECT_NE(listing.out.find(expected), std::string::npos) << expected << "\n" << listing.out;

    const ToolRun run = Run({"combine", a, b, "--json", "c.json", "--csv", "c.csv", "-o", "c.dat"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Combined Quorvel file successfully created!\n");
    const QJsonObject o = Json(ReadFileBytes(work / "c.json"));
    EXPECT_TRUE(o["consistent"].toBool());
    EXPECT_EQ(o["dof"].toInt(), 48);
    // Student's factor at the combined uncertainty's degrees of freedom, many here.
    EXPECT_GE(o["coverageFactor"].toDouble(), 1.96);
    EXPECT_LE(o["coverageFactor"].toDouble(), 2.1);
    const QJsonArray orders = o["orders"].toArray();
    ASSERT_EQ(orders.size(), 30);
    const QJsonObject eight = orders[7].toObject();
    EXPECT_EQ(eight["order"].toInt(), 8);
    EXPECT_EQ(eight["source"].toString(), "B");
    EXPECT_TRUE(eight["cosA"].isNull());  // NaN: A is blind there
    EXPECT_TRUE(eight["En"].isNull());
    EXPECT_NEAR(std::hypot(eight["cos"].toDouble(), eight["sin"].toDouble()), 2.5 * ARCSEC, 0.2 * ARCSEC);
    EXPECT_EQ(orders[8].toObject()["source"].toString(), "A");
    EXPECT_EQ(orders[0].toObject()["source"].toString(), "both");
    EXPECT_TRUE(o["warnings"].toArray().isEmpty());

    const QJsonArray angle = o["angleErr"].toArray();
    ASSERT_EQ(angle.size(), 3600);
    const std::vector<float> written = CompensationSamples(ReadFileBytes(work / "c.dat"));
    ASSERT_EQ(written.size(), 3600u);
    EXPECT_EQ(ReadFileBytes(work / "c.dat").size(), 14628u);  // as Create Quorvel writes 3600 samples
    for (int j = 0; j < 3600; j += 97)
        EXPECT_EQ(written[static_cast<std::size_t>(j)], static_cast<float>(-angle[j].toDouble())) << j;
    const std::string csv = ReadFileBytes(work / "c.csv");
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "j,angle_deg,angle_urad,angle_arcsec,angle_u_urad,angle_u_arcsec,angle_U_urad,angle_U_arcsec");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3601);

    // The page as printed: one A4 page, titled after A and the page.
    const ToolRun pdf = Run({"combine", a, b, "--pdf", "c.pdf"});
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    EXPECT_EQ(ReadFileBytes(work / "c.pdf").rfind("%PDF-", 0), 0u);
    if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
        ASSERT_EQ(std::system(("pdftotext -layout '" + (work / "c.pdf").string() + "' '" + (work / "c.txt").string() + "'").c_str()), 0);
        const std::string text = ReadFileBytes(work / "c.txt");
        for (const char* expected : {"Combined measurements", "A and B agree on the orders both see.", "combined",
                                     "within +-U", "   30 both"})
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 1);  // one page
    }

    // At another sample count.
    const ToolRun at720 = Run({"combine", a, b, "--points", "720", "--json", "-"});
    ASSERT_EQ(at720.status, 0) << at720.err;
    EXPECT_EQ(Json(at720.out)["angleErr"].toArray().size(), 720);
}

// The grating turned 10 degrees on the spindle between A and B: the warning names the orders,
// and no combined compensation file is made from the two.
TEST_F(TwoMeasurementsToolTest, CombineWarnsAndRefusesTheCompensationWhenTheyDisagree)
{
    std::vector<Harmonic> turned = Grating();
    for (Harmonic& h : turned)
        h.phase += h.order * 10.0 * TWO_PI / 360.0;
    const std::string a = MakeDocument("A.qvl", Grating(), 8, 1);
    const std::string b = MakeDocument("B.qvl", turned, 9, 2);

    const ToolRun json = Run({"combine", a, b, "--json", "c.json", "--tolerance", "100"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.err.find("A and B disagree at orders "), std::string::npos) << json.err;
    const QJsonObject o = Json(ReadFileBytes(work / "c.json"));
    EXPECT_FALSE(o["consistent"].toBool());
    ASSERT_FALSE(o["warnings"].toArray().isEmpty());
    EXPECT_NE(o["warnings"][0].toString().toStdString().find("17"), std::string::npos);
    // A result not to be trusted gets no conformity decision, however wide the tolerance.
    EXPECT_EQ(o["conformity"]["decision"].toString(), "undecided");

    const ToolRun compensation = Run({"combine", a, b, "-o", "c.dat"});
    EXPECT_EQ(compensation.status, 1);
    EXPECT_NE(compensation.err.find("A and B disagree. Combined Quorvel file not created!"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(work / "c.dat"));
}

// Two independent calibrations of one grating are consistent; a grating changed by 1 arcsec at
// order 5 differs there, and the warning says "order 5".
TEST_F(TwoMeasurementsToolTest, CompareGivesTheVerdict)
{
    std::vector<Harmonic> changed = Grating();
    changed.push_back({5, 1.0 * ARCSEC, 0.7});
    const std::string reference = MakeDocument("R.qvl", Grating(), 8, 11);
    const std::string same = MakeDocument("S.qvl", Grating(), 8, 12);
    const std::string other = MakeDocument("N.qvl", changed, 8, 13);

    const ToolRun consistent = Run({"compare", reference, same});
    ASSERT_EQ(consistent.status, 0) << consistent.err;
    EXPECT_NE(consistent.out.find("Verdict: consistent with the reference\n"), std::string::npos) << consistent.out;

    const ToolRun differs = Run({"compare", reference, other, "--json", "-", "--csv", "d.csv", "--pdf", "d.pdf"});
    ASSERT_EQ(differs.status, 0) << differs.err;
    const QJsonObject o = Json(differs.out);
    EXPECT_FALSE(o["consistent"].toBool());
    EXPECT_TRUE(o["verdict"].toString().startsWith("differs from the reference at order 5, by up to "));
    ASSERT_FALSE(o["warnings"].toArray().isEmpty());
    EXPECT_NE(o["warnings"][0].toString().toStdString().find("order 5,"), std::string::npos);
    EXPECT_EQ(o["difference"].toArray().size(), 3600);
    EXPECT_EQ(o["differenceU"].toArray().size(), 3600);
    EXPECT_GT(o["maxEn"].toDouble(), 2.0);
    EXPECT_NE(differs.err.find("order 5"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(work / "d.pdf").rfind("%PDF-", 0), 0u);
}

// --tolerance: analyze's JSON gains the conformity object, and the listing its statement; each
// side of the rule.
TEST_F(TwoMeasurementsToolTest, ToleranceStatesConformity)
{
    const std::string doc = MakeDocument("A.qvl", Grating(), 8, 1);
    const auto reference = OpenReference(doc);
    const double largest = std::max(std::fabs(reference->m_angleMax), std::fabs(reference->m_angleMin));
    const double bigU = reference->m_quality.angleExpandedU;
    struct Case {
        double tolerance;  // rad
        const char* decision;
        const char* words;
    };
    const Case cases[] = {
        {largest + 2 * bigU, "conforms", ": conforms (max |angle error| "},
        {largest, "undecided", ": conformity cannot be decided at this uncertainty"},
        {largest - 2 * bigU, "does not conform", ": does not conform (max |angle error| "},
    };
    for (const Case& c : cases) {
        const std::string arcsec = std::to_string(c.tolerance * ARCSEC_PER_RADIAN);
        const ToolRun json = Run({"analyze", doc, "--json", "-", "--tolerance", arcsec});
        ASSERT_EQ(json.status, 0) << json.err;
        const QJsonObject conformity = Json(json.out)["conformity"].toObject();
        EXPECT_EQ(conformity["decision"].toString().toStdString(), c.decision);
        EXPECT_EQ(conformity["rule"].toString(), "guarded acceptance with a guard band equal to U (ILAC-G8)");
        EXPECT_NEAR(conformity["tolerance"].toDouble(), c.tolerance, 1e-6 * c.tolerance);
        const ToolRun text = Run({"analyze", doc, "--tolerance", arcsec});
        EXPECT_NE(text.out.find(c.words), std::string::npos) << c.decision;
        EXPECT_NE(text.out.find("Decision rule: guarded acceptance"), std::string::npos);
    }
    const ToolRun none = Run({"analyze", doc, "--json", "-"});
    EXPECT_FALSE(Json(none.out).contains("conformity"));
}

// What combine and compare refuse: usage errors (status 2) and measurements that cannot be
// taken together (status 1), with nothing written.
TEST_F(TwoMeasurementsToolTest, RefusesWhatCannotBeTakenTogether)
{
    const std::string a = MakeDocument("A.qvl", Grating(), 8, 1, 720);
    const std::string three = MakeDocument("C.qvl", Grating(), 3, 2, 720);  // no uncertainty stated
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{"combine", a}, 2, "two document files are required"},
        {{"compare", a, a, a}, 2, "only two document files can be given"},
        {{"combine", a, exampleTraces}, 2, "is not a document file (.qvl)"},
        {{"combine", a, a, "--tolerance", "0"}, 2, "a number of arcseconds above 0 is needed"},
        {{"combine", a, a, "--points", "60"}, 2, "a whole number from 61 to 7200 is needed"},
        {{"compare", a, a, "--traces", "8"}, 2, "unknown option '--traces'"},
        {{"combine", a, three, "--json", "c.json", "-o", "c.dat"}, 1,
         "Can't combine the measurements: " },
        {{"compare", three, a, "--csv", "c.csv"}, 1, "Can't compare the measurements: "},
        {{"combine", a, "missing.qvl", "--json", "c.json"}, 1, "Failed to open document."},
    };
    for (const Case& c : cases) {
        const ToolRun run = Run(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (c.status == 1 && std::string(c.message).rfind("Can't", 0) == 0) {
            EXPECT_NE(run.err.find("C.qvl states no uncertainty"), std::string::npos) << run.err;
        }
    }
    for (const char* name : {"c.json", "c.dat", "c.csv"})
        EXPECT_FALSE(std::filesystem::exists(work / name)) << name;
}

// synth --grating-turn: the grating's error moves with it, so the truth at one sample is the
// unturned truth 90 samples (degrees) further on.
TEST_F(TwoMeasurementsToolTest, SynthTurnsTheGrating)
{
    for (const char* turn : {"0", "90"}) {
        const ToolRun run = Run({"synth", "--out", std::string("set") + turn, "--points", "360", "--grating-turn", turn,
                                 "--truth", std::string("truth") + turn + ".json"});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    const QJsonArray plain = Json(ReadFileBytes(work / "truth0.json"))["angleErr"].toArray();
    const QJsonArray turned = Json(ReadFileBytes(work / "truth90.json"))["angleErr"].toArray();
    ASSERT_EQ(plain.size(), 360);
    ASSERT_EQ(turned.size(), 360);
    for (int j = 0; j < 360; ++j)
        EXPECT_NEAR(turned[j].toDouble(), plain[(j + 90) % 360].toDouble(), 1e-12) << j;
    EXPECT_EQ(Run({"synth", "--out", "x", "--grating-turn", "a"}).status, 2);
}
