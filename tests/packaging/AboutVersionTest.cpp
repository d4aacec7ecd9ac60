// The About box shows the version the build carries: the project's version number.
#include "app/CAboutDlg.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

TEST(AboutVersion, VersionLineCarriesTheProjectVersion)
{
    CAboutDlg dlg;
    const auto* label = dlg.findChild<QLabel*>(QStringLiteral("labelVersion"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), std::string("quorvelw Version ") + QUORVEL_PROJECT_VERSION);
}

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
