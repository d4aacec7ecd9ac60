// Two measurements in the desktop program: File > Combine With... and Compare With... show the
// page of the two, titled so; the combined compensation file has its own command and dialog;
// Settings > Tolerance... is kept and stated; a new open leaves the page.
#include "app/CMainFrame.h"
#include "app/CQuorvelwApp.h"
#include "app/CQuorvelwView.h"
#include "app/CommandIds.h"
#include "app/QtOperator.h"
#include "tests/app/ModalScript.h"
#include "tests/support/TempFolder.h"

#include "analysis/Constants.h"
#include "analysis/SyntheticMeasurement.h"
#include "document/DocumentFramework.h"
#include "document/MeasurementDocument.h"
#include "reports/Report.h"
#include "reports/SummaryReport.h"
#include "version/Version.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QSettings>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double ARCSEC = 1.0 / ARCSEC_PER_RADIAN;

std::vector<Harmonic> Grating(double turn = 0.0)
{
    std::vector<Harmonic> g = {{1, 2.0 * ARCSEC, -1.0}, {3, 3.0 * ARCSEC, 0.4}, {8, 2.5 * ARCSEC, 1.1},
                               {17, 1.0 * ARCSEC, 2.0}};
    for (Harmonic& h : g)
        h.phase += h.order * turn;
    return g;
}

// A document of the grating measured with T set-ups, saved where path says.
void MakeDocument(const std::string& path, const std::vector<Harmonic>& grating, int t, std::uint64_t seed)
{
    SyntheticModel m = RealisticModel(3600, t);
    m.angle = grating;
    m.noise = 5e-8;
    m.seed = seed;
    m.exactTurn = true;
    auto doc = std::make_unique<MeasurementDocument>();
    ASSERT_TRUE(SynthesizeTraces(m, *doc));
    ASSERT_TRUE(EvaluateMeasurement(*doc).ok());
    doc->m_bDataLoaded = 1;
    QtOperator op;
    ASSERT_TRUE(DocumentCommands::OnSaveDocument(*doc, op, path));
}

class TwoMeasurementsApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings s(QString::fromUtf8(SETTINGS_ORGANIZATION), QString::fromUtf8(APP_TITLE));
        s.remove(QStringLiteral("Settings"));
        app = std::make_unique<CQuorvelwApp>();
        a = folder.File("A.qvl");
        b = folder.File("B.qvl");
        MakeDocument(a, Grating(), 8, 1);
        MakeDocument(b, Grating(), 9, 2);
    }
    QAction* Act(CommandId id) { return app->Frame()->Action(id); }
    ReportKind Shown() { return app->Frame()->View()->ShownReport(); }

    TempFolder folder;
    std::string a, b;
    std::unique_ptr<CQuorvelwApp> app;
};

}  // namespace

TEST_F(TwoMeasurementsApp, CombineShowsThePageAndWritesTheCombinedCompensation)
{
    ASSERT_TRUE(app->InitInstance({StartCommand::Open, QString::fromStdString(a), QString()}));
    ModalScript script;
    script.ThenFile(QString::fromStdString(b));
    Act(ID_FILE_COMBINE)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(script.messages, QStringList());  // they agree: nothing to warn about
    EXPECT_EQ(Shown(), ReportKind::Combined);
    EXPECT_TRUE(app->Frame()->windowTitle().startsWith(QStringLiteral("A.qvl - Combined Measurements - ")))
        << app->Frame()->windowTitle().toStdString();
    EXPECT_TRUE(Act(ID_CREATE_COMBINED_COMPENSATION)->isEnabled());

    // Its own command, its own dialog title; Create Quorvel keeps its meaning.
    QString title;
    const QString written = QString::fromStdString(folder.File("combined.dat"));
    script.Then([&title, written](QWidget* w) {
        title = w->windowTitle();
        auto* dlg = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->selectFile(written);
        QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
    });
    script.ThenMessage();
    Act(ID_CREATE_COMBINED_COMPENSATION)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(title, QStringLiteral("Create Combined Quorvel"));
    EXPECT_EQ(script.messages.value(0), QStringLiteral("Combined Quorvel file successfully created!"));
    QFile file(written);
    EXPECT_EQ(file.size(), 14628);

    // The page exports as a PDF titled after it.
    script.ThenFile(QString::fromStdString(folder.File("page.pdf")));
    Act(ID_FILE_EXPORT_PDF)->trigger();
    ASSERT_TRUE(script.Done());
    QFile pdf(QString::fromStdString(folder.File("page.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF-"));

    // The summary leaves the page; a new open leaves it for good.
    Act(ID_CALIBRATION_SUMMARY)->trigger();
    EXPECT_EQ(Shown(), ReportKind::Summary);
    EXPECT_FALSE(Act(ID_CREATE_COMBINED_COMPENSATION)->isEnabled());
    script.ThenFile(QString::fromStdString(a));
    Act(ID_FILE_OPEN)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(app->Doc().m_twoMeasurementPage, nullptr);
    EXPECT_EQ(Shown(), ReportKind::Plot);
}

// A grating turned 10 degrees between the two: comparing warns at once and names the orders;
// a combination of the two makes no compensation file.
TEST_F(TwoMeasurementsApp, DisagreementIsSaidAndBlocksTheCombinedCompensation)
{
    const std::string turned = folder.File("T.qvl");
    MakeDocument(turned, Grating(10.0 * TWO_PI / 360.0), 9, 3);
    ASSERT_TRUE(app->InitInstance({StartCommand::Open, QString::fromStdString(a), QString()}));
    ModalScript script;
    script.ThenFile(QString::fromStdString(turned));
    script.ThenMessage();
    Act(ID_FILE_COMPARE)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(Shown(), ReportKind::Compared);
    ASSERT_EQ(script.messages.size(), 1);
    EXPECT_TRUE(script.messages[0].startsWith(QStringLiteral("The new calibration differs from the reference at orders ")))
        << script.messages[0].toStdString();
    EXPECT_TRUE(app->Frame()->windowTitle().contains(QStringLiteral("Comparison with the Reference")));

    script.ThenFile(QString::fromStdString(turned));
    script.ThenMessage();
    Act(ID_FILE_COMBINE)->trigger();
    script.ThenMessage();
    Act(ID_CREATE_COMBINED_COMPENSATION)->trigger();
    ASSERT_TRUE(script.Done());
    ASSERT_EQ(script.messages.size(), 3);
    EXPECT_TRUE(script.messages[1].startsWith(QStringLiteral("A and B disagree at orders ")));
    EXPECT_EQ(script.messages[2], QStringLiteral("A and B disagree. Combined Quorvel file not created!"));
}

// Settings > Tolerance...: kept in the settings, stated on the summary; a wrong entry is
// refused and changes nothing; empty removes the statement.
TEST_F(TwoMeasurementsApp, ToleranceIsKeptAndStated)
{
    ASSERT_TRUE(app->InitInstance({StartCommand::Open, QString::fromStdString(a), QString()}));
    const auto answer = [](const char* text) {
        return [text](QWidget* w) {
            auto* dlg = qobject_cast<QInputDialog*>(w);
            ASSERT_NE(dlg, nullptr);
            dlg->setTextValue(QString::fromUtf8(text));
            QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
        };
    };
    const auto stated = [this] {
        for (const std::string& line : SummaryLines(app->Doc()))
            if (line.rfind("Tolerance +-", 0) == 0)
                return line;
        return std::string();
    };
    QSettings settings(QString::fromUtf8(SETTINGS_ORGANIZATION), QString::fromUtf8(APP_TITLE));
    ModalScript script;
    script.Then(answer("20"));
    Act(ID_SETTINGS_TOLERANCE)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(settings.value(QStringLiteral("Settings/Tolerance")).toString(), QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(app->Doc().m_angleTolerance, 20.0 * ARCSEC);
    EXPECT_EQ(stated().rfind("Tolerance +-20.000 arcsec: conforms", 0), 0u) << stated();

    script.Then(answer("-1"));
    script.ThenMessage();
    Act(ID_SETTINGS_TOLERANCE)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(script.messages.value(0),
              QStringLiteral("The tolerance must be a number of arcseconds above 0, or empty for none."));
    EXPECT_DOUBLE_EQ(app->Doc().m_angleTolerance, 20.0 * ARCSEC);

    // The next start takes it from the settings.
    ASSERT_TRUE(app->Frame()->close());
    app = std::make_unique<CQuorvelwApp>();
    ASSERT_TRUE(app->InitInstance({StartCommand::Open, QString::fromStdString(a), QString()}));
    EXPECT_DOUBLE_EQ(app->Doc().m_angleTolerance, 20.0 * ARCSEC);

    script.Then(answer(""));
    Act(ID_SETTINGS_TOLERANCE)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(std::isnan(app->Doc().m_angleTolerance));
    EXPECT_EQ(stated(), "");
}
