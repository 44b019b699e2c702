#pragma once
// Program groups and items of the desktop shell as freedesktop.org menu entries, under the
// user's XDG directories:
//   $XDG_DATA_HOME/desktop-directories/vexo-<group>.directory        the group
//   $XDG_DATA_HOME/applications/vexo-<group>-<item>.desktop          one per item
//   $XDG_CONFIG_HOME/menus/applications-merged/vexo-<group>.menu     the submenu
// (XDG_DATA_HOME defaults to ~/.local/share, XDG_CONFIG_HOME to ~/.config). Writing a
// group or an item again replaces its files, so a second installation updates the menu
// instead of adding to it. Texts come in as Windows-1252 and are written as UTF-8.

#include <string>
#include <string_view>
#include <vector>

// The user's base directories (without trailing slash).
std::string XdgDataHome();
std::string XdgConfigHome();

// Menus for every user of the machine instead of the user's own: the menu files then go
// to the first directory of $XDG_DATA_DIRS (default /usr/local/share) and of
// $XDG_CONFIG_DIRS (default /etc/xdg). Off by default.
void UseSystemMenus(bool system);
bool SystemMenus();
// Where the menu files go now: XdgDataHome() and XdgConfigHome(), or the system's.
std::string MenuDataDirectory();
std::string MenuConfigDirectory();

struct ShellSession;

// Makes or updates the group: its .directory file and its merged .menu file. Returns 1, or
// 0 when a file cannot be written or the name is empty. The files written are added to
// session->written when a session is given.
int WriteMenuGroup(const std::string& groupName, ShellSession* session = nullptr);

// One program item of the shell's item syntax "command[,name[,icon[,index[,x,y[,dir]]]]]".
struct MenuItemSpec {
    std::string program;  // the program's path: DOS form through the drive table, or Linux
    std::string name;     // shown name; empty: the program's file name without extension
    std::string icon;     // icon file; a relative one lies beside the program; empty: none
    std::string workDir;  // working directory; empty: the program's directory
};
// Splits an item description at the commas that stand outside double quotes.
MenuItemSpec ParseMenuItem(std::string_view description);

// The fields of the shell's commands are separated by commas; a field that holds a comma,
// a double quote, a parenthesis, a bracket or blanks at either end is enclosed in double
// quotes, with each double quote inside doubled. SplitShellFields reads the fields back
// (trimmed, quotes removed); QuoteShellField writes one, quoted only when it must be.
std::vector<std::string> SplitShellFields(std::string_view text);
std::string QuoteShellField(std::string_view text);

// The MIME type of the program files that the file program opens.
constexpr const char* kProgramFileMimeType = "application/x-vexo-program";

// Writes the item's .desktop file into the group (which must have been written). Returns 1,
// or 0 when the item is unusable (no program, or none at that path, or, in a session that
// is limited to some programs, one that is not among them) or the file cannot be written.
// "~" and "~/..." stand for the home directory.
int WriteMenuItem(const std::string& groupName, const MenuItemSpec& item, ShellSession* session = nullptr);

// The shell's command language: "[CreateGroup(name)][ShowGroup(name,n)][AddItem(...)]...".
// AddItem adds to the group named last. Returns 1 when every command was understood and
// carried out, 0 otherwise (the others are still carried out).
struct ShellSession {
    std::string currentGroup;
    // The installer's own shell makes items only for the programs it was told of (Linux
    // paths): those the installer put into the target or found there.
    bool onlyListedPrograms = false;
    std::vector<std::string> programs;
    // The program that opens program files: its item passes the file (%f) and names their
    // MIME type. Empty: none.
    std::string fileProgram;
    std::vector<std::string> written;  // every menu file written, as Linux paths
};
int ExecuteShellCommands(std::string_view commands, ShellSession& session);

// Installs a MIME package (the XML of shared-mime-info) as mime/packages/NAME below
// MenuDataDirectory() and runs update-mime-database on that mime directory when the tool
// exists. Returns the path written, or "" when it cannot be written.
std::string WriteMimePackage(const std::string& name, const std::string& xml);
// Runs update-mime-database on the mime directory below MenuDataDirectory() when the tool
// exists (after a package was removed); returns 1 when it ran and succeeded.
int UpdateMimeDatabase();

// --- Pieces, exposed for tests ----------------------------------------------------------
// The Desktop Entry escapes of a string value (\s for a leading blank, \n \t \r \\).
std::string EscapeDesktopString(std::string_view utf8);
// One Exec argument, quoted when it holds a reserved character, '%' doubled, then the
// string escapes applied.
std::string ExecArgument(std::string_view utf8);
// A file-name part made from a name: lower-case letters, digits and '-'; a short hash of
// the name is added when characters had to be replaced, so that different names stay apart.
std::string SanitisedId(std::string_view name, const char* fallback);
// Paths of the files of a group and an item.
std::string GroupDirectoryFile(const std::string& groupName);
std::string GroupMenuFile(const std::string& groupName);
std::string ItemDesktopFile(const std::string& groupName, const std::string& itemName);
// The name an item gets (its own, or the program's file name without extension).
std::string ItemName(const MenuItemSpec& item);
