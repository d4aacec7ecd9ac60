/*
 * Holds the fixed description of every command and where it appears: the command table, the menu
 * popups and the toolbar order. Each is built once on its first call and never changed, so
 * pointers and references into them stay valid for the whole run. FindCommand looks up an id in
 * the table. ReportMenuText and PromptEnd choose or split the texts that the menus and the status
 * bar show.
 */
#include "app/CommandTable.h"

#include <cstring>

const std::vector<CommandInfo>& Commands()
{
    using K = CommandKind;
    // A tab in menuText separates the label from the key shown beside it. A second keys entry,
    // where set, is another sequence for the same command. The entries without menu text are
    // Hidden, and no popup lists them.
    static const std::vector<CommandInfo> table = {
        {ID_FILE_NEW, "&Load Raw Data\tCtrl+N", {"Ctrl+N", nullptr}, "Load raw quorvel data from multiple files\nLoad",
         K::Normal, "document-new", ":/icons/load.png"},
        {ID_FILE_OPEN, "&Open...\tCtrl+O", {"Ctrl+O", nullptr}, "Open an existing quorvel document (*.qvl)\nOpen",
         K::Normal, "document-open", ":/icons/open.png"},
        {ID_FILE_SAVE, "&Save\tCtrl+S", {"Ctrl+S", nullptr}, "Save the active quorvel document (*.qvl)\nSave",
         K::Normal, "document-save", ":/icons/save.png"},
        {ID_FILE_SAVE_AS, "Save &As...", {nullptr, nullptr},
         "Save the active quorvel document with a new name (*.qvl)\nSave As", K::Normal, nullptr, nullptr},
        {ID_FILE_PRINT, "&Print...\tCtrl+P", {"Ctrl+P", nullptr}, "Print the active document\nPrint",
         K::Normal, "document-print", ":/icons/print.png"},
        {ID_FILE_PRINT_DIRECT, nullptr, {nullptr, nullptr}, "Print the active document without asking\nPrint",
         K::Hidden, nullptr, nullptr},
        {ID_FILE_PRINT_PREVIEW, "Print Pre&view", {nullptr, nullptr}, "Display full pages\nPrint Preview",
         K::Normal, nullptr, nullptr},
        {ID_FILE_PRINT_SETUP, "P&rint Setup...", {nullptr, nullptr}, "Change the printer and printing options\nPrint Setup",
         K::Normal, nullptr, nullptr},
        {ID_FILE_EXPORT_PDF, "Export P&DF...", {nullptr, nullptr}, "Export the active report as a PDF file\nExport PDF",
         K::Normal, nullptr, nullptr},
        {ID_FILE_EXPORT_DATA, "Export Da&ta...", {nullptr, nullptr},
         "Export the error curves as CSV or the whole measurement as JSON\nExport Data",
         K::Normal, nullptr, nullptr},
        {ID_FILE_COMBINE, "Com&bine With...", {nullptr, nullptr},
         "Combine this measurement with a second one of the same grating (*.qvl), order by order\nCombine With",
         K::Normal, nullptr, nullptr},
        {ID_FILE_COMPARE, "Co&mpare With...", {nullptr, nullptr},
         "Compare this calibration, as the reference, with a new one of the same grating (*.qvl)\nCompare With",
         K::Normal, nullptr, nullptr},
        {ID_FILE_MRU_FILE1, "Recent File", {nullptr, nullptr}, "Open this document", K::Disabled, nullptr, nullptr},
        {ID_APP_EXIT, "E&xit", {nullptr, nullptr}, "Quit the application; prompts to save documents\nExit",
         K::Normal, nullptr, nullptr},
        {ID_EDIT_UNDO, "&Undo\tCtrl+Z", {"Ctrl+Z", "Alt+Backspace"}, "Undo the last action\nUndo", K::Disabled,
         "edit-undo", nullptr},
        {ID_EDIT_CUT, "Cu&t\tCtrl+X", {"Ctrl+X", "Shift+Del"}, "Cut the selection and put it on the Clipboard\nCut",
         K::Disabled, "edit-cut", ":/icons/cut.png"},
        {ID_EDIT_COPY, "&Copy\tCtrl+C", {"Ctrl+C", "Ctrl+Ins"}, "Copy the selection and put it on the Clipboard\nCopy",
         K::Disabled, "edit-copy", ":/icons/copy.png"},
        {ID_EDIT_PASTE, "&Paste\tCtrl+V", {"Ctrl+V", "Shift+Ins"}, "Insert Clipboard contents\nPaste", K::Disabled,
         "edit-paste", ":/icons/paste.png"},
        {ID_VIEW_TOOLBAR, "&Toolbar", {nullptr, nullptr}, "Show or hide the toolbar\nToggle ToolBar",
         K::Check, nullptr, nullptr},
        {ID_VIEW_STATUS_BAR, "&Status Bar", {nullptr, nullptr}, "Show or hide the status bar\nToggle StatusBar",
         K::Check, nullptr, nullptr},
        {ID_VIEW_FIT_PAGE, "&Fit Page to Window", {nullptr, nullptr},
         "Scale the report so that the whole width of the page fits the window\nFit Page to Window",
         K::Check, nullptr, nullptr},
        {ID_SETUP_GAGE_INFO, "Setup &Gage Info", {nullptr, nullptr},
         "Set up gage and grating information for output report\nSetup Gage Info", K::Normal, nullptr,
         nullptr},
        {ID_CREATE_COMPENSATION, "&Create Quorvel", {nullptr, nullptr}, "Create quorvel compensation file\nCreate Quorvel",
         K::Normal, nullptr, nullptr},
        {ID_CREATE_COMBINED_COMPENSATION, "Create Com&bined Quorvel", {nullptr, nullptr},
         "Create the compensation file of the two measurements combined\nCreate Combined Quorvel",
         K::Normal, nullptr, nullptr},
        {ID_REPORT, "&Report", {nullptr, nullptr}, "Select plot or text report format \nReport", K::Normal,
         nullptr, nullptr},
        {ID_CALIBRATION_SUMMARY, "Calibration &Summary", {nullptr, nullptr},
         "Show the calibration summary: the angle error with its uncertainty, the blind orders and the noise of each "
         "trace\nCalibration Summary", K::Normal, nullptr, nullptr},
        {ID_SETTINGS_TOLERANCE, "&Tolerance...", {nullptr, nullptr},
         "Set the tolerance on the angle error that the summary states conformity with\nTolerance",
         K::Normal, nullptr, nullptr},
        {ID_APP_ABOUT, "&About quorvelw...", {nullptr, nullptr},
         "Display program information, version number and copyright\nAbout", K::Normal, "help-about",
         ":/icons/about.png"},
        // With a single pane both do nothing.
        {ID_NEXT_PANE, nullptr, {"F6", nullptr}, "Switch to the next window pane\nNext Pane", K::Hidden,
         nullptr, nullptr},
        {ID_PREV_PANE, nullptr, {"Shift+F6", nullptr}, "Switch back to the previous window pane\nPrevious Pane",
         K::Hidden, nullptr, nullptr},
    };
    // The table is a function-local static, so it is built on the first call, and C++ makes that
    // initialisation safe even when two threads reach it together.
    return table;
}

const CommandInfo* FindCommand(CommandId id)
{
    // Linear search through the table. An id without an entry, such as ID_SEPARATOR, gives null.
    for (const CommandInfo& c : Commands())
        if (c.id == id)
            return &c;
    return nullptr;
}

const std::vector<PopupInfo>& Popups()
{
    // ID_SEPARATOR marks a separator in a popup. ID_FILE_MRU_FILE1 stands in File with its table
    // text "Recent File" and kind Disabled.
    static const std::vector<PopupInfo> popups = {
        {"&File",
         {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_SEPARATOR, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
          ID_FILE_PRINT_SETUP, ID_FILE_EXPORT_PDF, ID_FILE_EXPORT_DATA, ID_SEPARATOR, ID_FILE_COMBINE, ID_FILE_COMPARE,
          ID_SEPARATOR, ID_FILE_MRU_FILE1, ID_SEPARATOR, ID_APP_EXIT}},
        {"&Edit", {ID_EDIT_UNDO, ID_SEPARATOR, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}},
        {"&View", {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_SEPARATOR, ID_VIEW_FIT_PAGE}},
        {"&Settings", {ID_SETUP_GAGE_INFO, ID_CREATE_COMPENSATION, ID_CREATE_COMBINED_COMPENSATION, ID_REPORT,
                       ID_CALIBRATION_SUMMARY, ID_SETTINGS_TOLERANCE}},
        {"&Help", {ID_APP_ABOUT}},
    };
    return popups;
}

const std::vector<CommandId>& ToolbarButtons()
{
    // Separators split the file, edit, print and about groups. The three edit buttons are Disabled
    // in the table, so they are shown disabled.
    static const std::vector<CommandId> buttons = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE,  ID_SEPARATOR,
                                                   ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR,
                                                   ID_FILE_PRINT, ID_SEPARATOR, ID_APP_ABOUT};
    return buttons;
}

const char* ReportMenuText(bool textShown)
{
    // true means the text report is on screen, so the command offers the plot, "Plot &Report";
    // false offers "Text &Report".
    return textShown ? "Plot &Report" : "Text &Report";
}

const char* PromptEnd(const char* prompt)
{
    // prompt must not be null. The result points at the newline or at the terminating null. For
    // "Print the active document\nPrint" the prompt half is [prompt, result) and the tooltip
    // "Print" starts at result + 1. For "Open this document" the result is the end, and there is
    // no tooltip half.
    const char* nl = std::strchr(prompt, '\n');
    return nl ? nl : prompt + std::strlen(prompt);
}
