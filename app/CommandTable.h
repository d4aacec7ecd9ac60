// The command table: every command's menu text, keys, status-bar prompt, tooltip, icons and
// kind, and the places of the commands in the menus and on the toolbar. It knows no handlers:
// the frame reports a command by its id and the application decides what it does.
#pragma once

#include "app/CommandIds.h"

#include <initializer_list>
#include <vector>

enum class CommandKind {
    Normal,
    Check,     // shows a check mark (the bar toggles)
    Disabled,  // nothing carries it out: always shown disabled
    Hidden,    // reachable by its keys only
};

struct CommandInfo {
    CommandId id;
    const char* menuText;     // "&Text\tKey" as the menu shows it; null for key-only commands
    const char* keys[2];      // QKeySequence portable texts; null where none
    const char* prompt;       // "status-bar prompt\ntooltip"
    CommandKind kind;
    const char* themeIcon;    // freedesktop icon name; null for none
    const char* bundledIcon;  // resource path of the fallback icon
};

const std::vector<CommandInfo>& Commands();
const CommandInfo* FindCommand(CommandId id);

struct PopupInfo {
    const char* title;
    std::vector<CommandId> items;  // ID_SEPARATOR for a separator
};

const std::vector<PopupInfo>& Popups();
const std::vector<CommandId>& ToolbarButtons();

// The menu text of "Report" while it is enabled: named after the report it switches to.
const char* ReportMenuText(bool textShown);

// The prompt half and the tooltip half of a command's string.
const char* PromptEnd(const char* prompt);
