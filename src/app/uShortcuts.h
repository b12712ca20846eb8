#pragma once
// The program's places in the shell: links in the Start Menu, on the Desktop
// and in Quick Launch, and the autostart entry under the user's Run key.
// Failures report nothing: the next start shows the real state.
#include <string>

enum TShortcutKind { skStartMenu, skDesktop, skQuickLaunch };
enum TShortcutMode { smExists, smCreate, smRemove };

// smExists: whether the link exists; smCreate: makes it (true when saved);
// smRemove: deletes it, for the Start Menu also the program's folder there
// when it is empty (true when a link was deleted).
// The Desktop link goes to the all-users Desktop, or to the user's own when
// that cannot be written; checking and removing look at both.
bool ShellShortcut(TShortcutKind Kind, TShortcutMode Mode);
// A folder of the shell ("Start Menu", "Common Desktop" …) with a trailing
// backslash; the common one when Common is true. "" when unknown.
std::string GetShellFolder(const std::string& Name, bool Common);

// The link file of a kind (for the Desktop, the all-users one).
std::string ShortcutFileName(TShortcutKind Kind);

// Writes a shell link file; its folder is created (one level).
bool CreateShellLink(const std::string& LinkFile, const std::string& Target, const std::string& Arguments,
                     int IconIndex, const std::string& IconFile, const std::string& Description, uint16_t HotKey,
                     const std::string& WorkingFolder);

// The Run value named after the program: a quoted program path and the
// parameters ("-Minimized" when none are given).
bool AutostartExists();
bool SetAutostart(const std::string& Parameters = {});
bool RemoveAutostart();
std::string AutostartCommand(const std::string& Parameters = {});
