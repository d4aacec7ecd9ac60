// Dialogs laid out as their templates give them: positions and sizes in dialog units, which
// the dialog's own font turns into pixels (a quarter of its average character width across,
// an eighth of its character height down), so the texts fit whatever font the desktop uses.
#pragma once

#include <QRect>

class QDialog;
class QFont;
class QLineEdit;
class QMessageBox;

struct DialogBaseUnits {
    int x = 0;  // average character width, pixels: 4 dialog units
    int y = 0;  // character height, pixels: 8 dialog units
};

// The average width is that of the 52 letters, rounded, as the dialog manager measures it.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// Dialog units to pixels.
QRect MapDialogRect(const QRect& units, const DialogBaseUnits& base);

// For a dialog whose designer form gives every geometry in dialog units (the dialog's size
// and each direct child's rectangle): maps them to pixels with the dialog's font, fixes the
// dialog's size, and gives it a caption, a system menu and a close box only (no minimise,
// maximise or help button). A combo box's height in a template is that of its open list; the
// closed box keeps its own height. Call once, right after setupUi.
void ApplyDialogTemplate(QDialog& dialog);

// A message box at least as wide as its caption needs, so the window manager need not
// shorten the title.
void FitCaption(QMessageBox& box);

// A field the program has filled shows the start of its text (setting a text puts the cursor,
// and so the visible part, at its end).
void ShowStart(QLineEdit& field);
