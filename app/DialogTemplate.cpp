/*
 * Lays out dialogs from geometry given in dialog units, which scale with the dialog's font: one
 * unit across is a quarter of the average letter width and one unit down an eighth of the font
 * height.
 */
#include "app/DialogTemplate.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>

DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Rounds the average to the nearest pixel: letters 364 gives 364 / 26 = 14, then (14 + 1) / 2
    // = 7.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

QRect MapDialogRect(const QRect& units, const DialogBaseUnits& base)
{
    // Rounded to the nearest pixel, as the dialog manager's multiply-and-divide does.
    const auto across = [&base](int v) { return (v * base.x + 2) / 4; };
    const auto down = [&base](int v) { return (v * base.y + 4) / 8; };
    // With base {7, 16}, width 50 becomes (350 + 2) / 4 = 88 pixels and height 14 becomes (224 +
    // 4) / 8 = 28.
    return {across(units.x()), down(units.y()), across(units.width()), down(units.height())};
}

void ApplyDialogTemplate(QDialog& dialog)
{
    const DialogBaseUnits base = BaseUnitsOf(dialog.font());
    // Only direct children are converted, each from its current geometry, so a second call on one
    // dialog scales it again.
    for (QObject* child : dialog.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        QRect rect = MapDialogRect(widget->geometry(), base);
        if (qobject_cast<QComboBox*>(widget))
            rect.setHeight(widget->sizeHint().height());
        widget->setGeometry(rect);
    }
    const QRect size = MapDialogRect(QRect(QPoint(0, 0), dialog.size()), base);
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog.setFixedSize(size.size());
}

void FitCaption(QMessageBox& box)
{
    // The title bar's font is the window manager's; the application font in bold is a fair
    // stand-in. Room is left for the icon and the buttons of the title bar.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int caption = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle());
    // The caption's width plus eight line heights, at most nine tenths of the screen's available
    // width. The spacer spans a new bottom row of the grid, so the box cannot be narrower; a box
    // without a grid layout is left as it is.
    int width = caption + 8 * QFontMetrics(titleFont).height();
    if (const QScreen* screen = box.screen())
        width = std::min(width, screen->availableGeometry().width() * 9 / 10);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

void ShowStart(QLineEdit& field)
{
    // setText leaves the cursor at the end; this shows a long path from its beginning instead.
    field.setCursorPosition(0);
}
