// Resource scripts: the parser on small scripts, its errors, includes, and the program's
// own script with its string table and menus.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/resource.h"

namespace {
bool Parse(const std::string& script, ResourceSet& set, std::string& error) {
    return ParseResourceScript(script, set, error);
}

TEST(ResourceParser, StringTableTextsAndEscapes) {
    ResourceSet set;
    std::string error;
    ASSERT_TRUE(Parse("// Kopf\n"
                      "STRINGTABLE DISCARDABLE\n"
                      "BEGIN\n"
                      "  1000, \"Vexo\"\n"
                      "  2204 \"RS232-Fehler an %s.\\n\\nSimulation aktiviert.\"\n"
                      "  2027, \"\\\"A-Eingang = \\\"A-Eingang\"\n"
                      "  2038, \"Eingänge\"   /* UTF-8 in the file */\n"
                      "  7, \"a\\tb\\\\c\\x80\\xe4\"\n"
                      "  8, \"\"\n"
                      "END\n",
                      set, error))
        << error;
    EXPECT_EQ(set.strings.at(1000), "Vexo");
    EXPECT_EQ(set.strings.at(2204), "RS232-Fehler an %s.\n\nSimulation aktiviert.");
    EXPECT_EQ(set.strings.at(2027), "\"A-Eingang = \"A-Eingang");
    // The script holds the umlaut as two UTF-8 bytes, while the program's texts use one byte per
    // character.
    EXPECT_EQ(set.strings.at(2038), "Eing\xE4nge");  // one byte for the umlaut
    // \x80 and \xe4 name finished bytes and go in as they are, unlike the UTF-8 letter above.
    EXPECT_EQ(set.strings.at(7), "a\tb\\c\x80\xE4");
    // An empty text is still an entry: at() would throw if the parser had skipped it.
    EXPECT_EQ(set.strings.at(8), "");
}

// BEGIN and END may be written as braces. Flags may follow a comma or just a blank, as in "1
// INACTIVE".
TEST(ResourceParser, MenuWithPopupsFlagsAndSeparators) {
    ResourceSet set;
    std::string error;
    ASSERT_TRUE(Parse("#define CMD_END 108\n"
                      "M MENU {\n"
                      "  POPUP \"&Datei\" { MENUITEM \"&Beenden\", CMD_END\n MENUITEM SEPARATOR }\n"
                      "  POPUP \"&Bearbeiten\" {\n"
                      "    MENUITEM \"&Kopieren\\tStrg+Einfg\", 5206, GRAYED, CHECKED\n"
                      "    POPUP \"Mehr\" { MENUITEM \"x\", 1 INACTIVE }\n"
                      "  }\n"
                      "  POPUP \"&?\", HELP { MENUITEM \"&Index\", 13200 }\n"
                      "}\n",
                      set, error))
        << error;
    ASSERT_EQ(set.menus.size(), 1u);
    const MenuTemplate& m = set.menus[0];
    ASSERT_EQ(m.items.size(), 3u);
    EXPECT_EQ(m.items[0].flags, MF_POPUP);
    ASSERT_EQ(m.items[0].items.size(), 2u);
    // CMD_END is replaced by the number from the #define at the top of the same script.
    EXPECT_EQ(m.items[0].items[0].id, 108);
    EXPECT_EQ(m.items[0].items[1].flags, MF_SEPARATOR);
    const MenuItemTemplate& copy = m.items[1].items[0];
    EXPECT_EQ(copy.text, "&Kopieren\tStrg+Einfg");
    // Several flags on one item are joined; neither replaces the other.
    EXPECT_EQ(copy.flags, MF_GRAYED | MF_CHECKED);
    // INACTIVE and GRAYED are different flags: the first gives MF_DISABLED, the second MF_GRAYED.
    EXPECT_EQ(m.items[1].items[1].items[0].flags, MF_DISABLED);
    EXPECT_EQ(m.items[2].flags, MF_POPUP | MF_HELP);
}

// The first dialog uses the optional statements and both the long and the short control forms; the
// second has nothing but its size, which shows the defaults.
TEST(ResourceParser, DialogWithControlsAndShortForms) {
    ResourceSet set;
    std::string error;
    ASSERT_TRUE(Parse("OVERTREE DIALOG 20, 20, 180, 120\n"
                      "STYLE WS_POPUP | DS_MODALFRAME\n"
                      "CLASS \"bordlg\"\n"
                      "CAPTION \"Über ...\"\n"
                      "FONT 8, \"Helv\"\n"
                      "{\n"
                      "  CONTROL \"OK\", IDOK, \"BorBtn\", BS_DEFPUSHBUTTON | WS_TABSTOP, 70, 95, 40, 20\n"
                      "  CONTROL \"\", 599, \"BorBtn\", 0x8000 | NOT WS_VISIBLE, 10, 10, 32, 32\n"
                      "  CONTROL \"t\", -1, STATIC, SS_CENTER, -2, 0, 5, 5\n"
                      "  LTEXT \"Name:\", -1, 5, 6, 30, 8\n"
                      "  EDITTEXT 101, 40, 5, 60, 12, ES_UPPERCASE | ES_AUTOHSCROLL\n"
                      "  AUTORADIOBUTTON \"&Karte\", 100, 1, 2, 3, 4, WS_GROUP\n"
                      "}\n"
                      "PLAIN DIALOG 0, 0, 10, 10 BEGIN END\n",
                      set, error))
        << error;
    ASSERT_EQ(set.dialogs.size(), 2u);
    const DialogTemplate& d = set.dialogs[0];
    EXPECT_EQ(d.name, "OVERTREE");
    EXPECT_EQ(d.cx, 180);
    // The STYLE line gives just the first two flags. The CAPTION statement adds WS_CAPTION and the
    // FONT statement adds DS_SETFONT.
    EXPECT_EQ(d.style, WS_POPUP | DS_MODALFRAME | WS_CAPTION | DS_SETFONT);
    EXPECT_EQ(d.className, "bordlg");
    // The literal is split because b is a hex digit and would otherwise be read as part of \xDC.
    EXPECT_EQ(d.caption, "\xDC" "ber ...");
    EXPECT_EQ(d.fontSize, 8);
    EXPECT_EQ(d.fontName, "Helv");
    ASSERT_EQ(d.controls.size(), 6u);
    const DialogControl& ok = d.controls[0];
    EXPECT_EQ(ok.id, IDOK);
    EXPECT_EQ(ok.className, "BorBtn");
    // WS_CHILD and WS_VISIBLE are added to a control without being written in the script.
    EXPECT_EQ(ok.style, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP);
    EXPECT_EQ(ok.x, 70);
    EXPECT_EQ(ok.cy, 20);
    // NOT takes a default flag away again, so this control keeps WS_CHILD but loses WS_VISIBLE.
    EXPECT_EQ(d.controls[1].style, WS_CHILD | 0x8000u);
    // The class may also be a bare keyword, here STATIC. The same control shows that a number and
    // a coordinate may be negative.
    EXPECT_EQ(d.controls[2].className, "static");
    EXPECT_EQ(d.controls[2].id, -1);
    EXPECT_EQ(d.controls[2].x, -2);
    EXPECT_EQ(d.controls[3].className, "static");
    // Short forms bring their own class and style: LTEXT stands for a static control with SS_LEFT
    // and WS_GROUP.
    EXPECT_EQ(d.controls[3].style, WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP);
    EXPECT_EQ(d.controls[4].className, "edit");
    // EDITTEXT takes no text, so its first argument is the number 101 and the text stays empty.
    EXPECT_EQ(d.controls[4].text, "");
    EXPECT_EQ(d.controls[4].style,
              WS_CHILD | WS_VISIBLE | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_UPPERCASE | ES_AUTOHSCROLL);
    // The radio button gets no WS_TABSTOP by default, unlike the edit control above; WS_GROUP
    // comes from the script.
    EXPECT_EQ(d.controls[5].style, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP);
    // Without a STYLE line a dialog gets these three flags, and without FONT there is no
    // DS_SETFONT.
    EXPECT_EQ(set.dialogs[1].style, WS_POPUP | WS_BORDER | WS_SYSMENU);
    EXPECT_TRUE(set.dialogs[1].controls.empty());
}

TEST(ResourceParser, ErrorsNameTheLine) {
    struct Case {
        const char* script;
        const char* error;  // the start of the message
    };
    const Case cases[] = {
        {"STRINGTABLE\n{\n 1, \"a\"\n 1, \"b\"\n}\n", "line 4: "},      // duplicate number
        {"A DIALOG 0,0,1,1 {}\n\na dialog 0,0,1,1 {}\n", "line 3: "},  // duplicate dialog, any case
        {"M MENU {}\nM MENU {}\n", "line 2: "},
        {"STRINGTABLE {\n 1, \"offen\n}\n", "line 2: "},                // unterminated string
        {"STRINGTABLE {\n 1, \"a\\q\"\n}\n", "line 2: "},               // unknown escape
        {"STRINGTABLE {\n 1, \"a\"\n", "line 3: "},                      // missing brace at the end
        {"STRINGTABLE {\n 70000, \"a\"\n}", "line 2: "},
        {"\n\nD DIALOG 0, 0, 1, 1\nSTYLE WS_POPUP | WS_FOO\n{}\n", "line 4: "},
        {"D DIALOG 0, 0, 1\n{}\n", "line 2: "},                          // missing height
        {"D DIALOG 0,0,1,1\n{\n CONTROL \"a\", 1, \"button\", 0, 1, 2, 3\n}\n", "line 4: "},
        {"D DIALOG 0,0,1,1\n{\n BUTTON \"a\", 1, 1, 2, 3, 4\n}\n", "line 3: "},
        {"M MENU {\n POPUP \"a\" {\n  MENUITEM \"b\"\n }\n}\n", "line 4: "},  // id missing
        {"X FOO\n", "line 1: "},
        {"/* offen\n\n", "line 1: "},
        {"#include \"gibtesnicht.rc\"\n", "line 1: "},
        {"\n#pragma x\n", "line 2: "},
        {"STRINGTABLE { 1, \"a\" } ä\n", "line 1: "},
    };
    for (const Case& c : cases) {
        ResourceSet set;
        // One text is loaded beforehand, so a size of 1 afterwards shows both that nothing was
        // added and that nothing was lost. In the first case the valid entry 1 comes before the
        // duplicate and must be dropped with it.
        set.strings[5] = "vorher";
        std::string error;
        EXPECT_FALSE(Parse(c.script, set, error)) << c.script;
        // rfind from position 0 tests how the message begins; the wording after the line number is
        // left open.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.script << " -> " << error;
        // A failing script adds nothing.
        EXPECT_EQ(set.strings.size(), 1u) << c.script;
        EXPECT_TRUE(set.dialogs.empty());
    }
}

// Several scripts can be loaded into one set, and numbers and names must be unique across all of
// them. Dialog names are compared without regard to case, so "d" clashes with "D".
TEST(ResourceParser, DuplicatesAgainstWhatIsLoadedAreErrors) {
    ResourceSet set;
    std::string error;
    ASSERT_TRUE(Parse("STRINGTABLE { 1, \"a\" }\nD DIALOG 0,0,1,1 {}\n", set, error)) << error;
    EXPECT_FALSE(Parse("STRINGTABLE { 1, \"b\" }\n", set, error));
    EXPECT_FALSE(Parse("d DIALOG 0,0,1,1 {}\n", set, error));
    EXPECT_TRUE(Parse("STRINGTABLE { 2, \"b\" }\n", set, error)) << error;
    // Texts 1 and 2 are all there is: the two failed calls left nothing behind and did not keep
    // the set from taking more.
    EXPECT_EQ(set.strings.size(), 2u);
}

TEST(ResourceParser, IncludesAreRelativeToTheIncludingScript) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vexo-rc-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    std::system(("mkdir -p '" + dir + "/sub'").c_str());
    auto write = [](const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    };
    // top.rc includes sub/a.rc, which asks for plain "b.rc". That file exists only in sub, so the
    // look-up must start from the folder of a.rc and not from that of top.rc.
    write(dir + "/top.rc", "STRINGTABLE { 1, \"oben\" }\n#include \"sub/a.rc\"\n");
    write(dir + "/sub/a.rc", "#include \"b.rc\"\nSTRINGTABLE { 2, \"a\" }\n");
    write(dir + "/sub/b.rc", "// nur ein Dialog\nB DIALOG 0,0,1,1 {}\n");
    write(dir + "/bad.rc", "STRINGTABLE { 1, \"x\" }\n#include \"sub/c.rc\"\n");
    write(dir + "/sub/c.rc", "\n\nSTRINGTABLE { 1, \"doppelt\" }\n");
    // A script that includes itself would never end; the parser has to stop it with an error about
    // the nesting.
    write(dir + "/loop.rc", "#include \"loop.rc\"\n");

    ResourceSet set;
    std::string error;
    // The script given to the parser is a string without a folder of its own, so this include uses
    // the full path.
    const std::string top = "#include \"" + dir + "/top.rc\"\n";
    ASSERT_TRUE(Parse(top, set, error)) << error;
    EXPECT_EQ(set.strings.at(1), "oben");
    EXPECT_EQ(set.strings.at(2), "a");
    // The dialog comes from b.rc, two includes down, so its presence shows that the whole chain
    // was read.
    ASSERT_EQ(set.dialogs.size(), 1u);

    // An error inside an included script names that script and its own line.
    ResourceSet other;
    EXPECT_FALSE(Parse("#include \"" + dir + "/bad.rc\"\n", other, error));
    // Text 1 was defined in bad.rc and again in c.rc, so duplicates are found across files. The
    // name is the relative one from the #include, and the line is counted within c.rc.
    EXPECT_EQ(error, "sub/c.rc, line 3: Textnummer 1 doppelt");
    // The same set can be used again because the failed parse before it added nothing.
    EXPECT_FALSE(Parse("#include \"" + dir + "/loop.rc\"\n", other, error));
    EXPECT_NE(error.find("verschachtelt"), std::string::npos) << error;
    std::system(("rm -rf '" + dir + "'").c_str());
}

// An ids header of #define lines, as the C++ code includes it too: its names hold in every
// script after the #include, also in a sibling that does not include it again; a name may
// be defined again only with its own number.
TEST(ResourceParser, IdsHeaderServesTheScriptsThatFollow) {
    char pattern[] = "/tmp/vexo-rc-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    std::system(("mkdir -p '" + dir + "/ids'").c_str());
    auto write = [](const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    };
    write(dir + "/ids/a.h", "#pragma once\n// ids\n#define IDS_EINS 1\n#define IDC_KNOPF 0x65  // Knopf\n");
    write(dir + "/ids/same.h", "#pragma once\n#define IDS_EINS 1\n");
    write(dir + "/ids/other.h", "#define IDS_EINS 2\n");
    write(dir + "/a.rc", "#include \"ids/a.h\"\nSTRINGTABLE { IDS_EINS, \"eins\" }\n");
    // IDC_KNOPF is used without an include. It is known only because top.rc includes a.rc, and
    // with it ids/a.h, first; in the opposite order the name would not yet exist.
    write(dir + "/b.rc", "D DIALOG 0,0,1,1 { CONTROL \"\", IDC_KNOPF, \"button\", 0, 1, 2, 3, 4 }\n");
    // same.h gives IDS_EINS the value 1 once more, which is allowed.
    write(dir + "/top.rc", "#include \"a.rc\"\n#include \"ids/same.h\"\n#include \"b.rc\"\n");
    write(dir + "/clash.rc", "#include \"ids/a.h\"\n#include \"ids/other.h\"\n");

    ResourceSet set;
    std::string error;
    ASSERT_TRUE(Parse("#include \"" + dir + "/top.rc\"\n", set, error)) << error;
    EXPECT_EQ(set.strings.at(1), "eins");
    ASSERT_EQ(set.dialogs.size(), 1u);
    EXPECT_EQ(set.dialogs[0].controls.at(0).id, 0x65);

    ResourceSet other;
    EXPECT_FALSE(Parse("#include \"" + dir + "/clash.rc\"\n", other, error));
    // The message points to the second definition and quotes the number from the first, so both
    // sides of the clash can be found.
    EXPECT_EQ(error, "ids/other.h, line 1: #define IDS_EINS schon mit 1 definiert");
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(ProgramResources, ScriptLoadsOnFirstUse) {
    // No set-up call: the first look-up loads ":/vexo.rc" with everything it includes.
    EXPECT_EQ(LoadStringText(1000), "Vexo");
    EXPECT_EQ(LoadStringText(2204), "RS232-Fehler an %s.\n\nSimulation aktiviert.");
    EXPECT_EQ(LoadStringText(2106),
              "SONST kann gel\xF6scht werden, \xE4ndert aber den Programmlauf!\n\nL\xD6SCHEN?");
    // Blanks at the end of a text are kept.
    EXPECT_EQ(LoadStringText(2125), "Name:  ");
    EXPECT_EQ(LoadStringText(2062), "Ausg\xE4nge(6)");
    // An unknown number gives an empty text and no error. That is why the loop below can use "not
    // empty" as proof that each text from 2140 to 2150 exists.
    EXPECT_EQ(LoadStringText(4711), "");
    for (UINT id = 2140; id <= 2150; ++id) EXPECT_FALSE(LoadStringText(id).empty()) << id;

    char buf[5];
    // The size includes the closing zero, so five bytes hold four characters. The result counts
    // the characters without it.
    EXPECT_EQ(LoadString(nullptr, 2208, buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "VEXO");
    // The buffer still holds "VEXO" here, so the check below shows that a failed look-up empties
    // it.
    EXPECT_EQ(LoadString(nullptr, 4711, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
}

TEST(ProgramResources, FillInPutsTheValuesInOrder) {
    EXPECT_EQ(FillIn("Die Datei %s fehlt.", {"A.VXT"}), "Die Datei A.VXT fehlt.");
    EXPECT_EQ(FillIn("%s an %s", {"COM1", "tcp://h:1"}), "COM1 an tcp://h:1");
    EXPECT_EQ(FillIn("%s und %s", {"100%s"}), "100%s und %s");  // a value is not searched again
    // Values without a placeholder are dropped, and placeholders without a value stay as they are.
    EXPECT_EQ(FillIn("ohne", {"x"}), "ohne");
    EXPECT_EQ(FillIn("%s", {}), "%s");
}

// The texts, numbers and flags of a menu, one line per item, so a table can check it.
std::string Flatten(const std::vector<MenuItemTemplate>& items, const std::string& indent = "") {
    std::string out;
    for (const MenuItemTemplate& item : items) {
        // Separators are handled first because they have neither a text nor a number to print.
        if (item.flags & MF_SEPARATOR) {
            out += indent + "-\n";
            continue;
        }
        // A popup is printed without a number, since it opens a submenu and sends no command:
        // "&Datei" stands alone, but its item reads "&Beenden 108".
        out += indent + item.text + (item.flags & MF_POPUP ? "" : " " + std::to_string(item.id)) +
               (item.flags & MF_HELP ? " HELP" : "") + "\n";
        // Each level goes in by two blanks. A plain item has no items of its own, so the call adds
        // nothing.
        out += Flatten(item.items, indent + "  ");
    }
    return out;
}

TEST(ProgramResources, MenusOfTheMainWindow) {
    const MenuTemplate* main = FindMenuTemplate("menu_1");
    ASSERT_NE(main, nullptr);
    // The whole menu is compared, so a change of text, number or order in the script must be
    // repeated here. Literals are split where a hex escape is followed by a letter from a to f, as
    // in "\xFC" "ber", which would otherwise be taken into the escape.
    EXPECT_EQ(Flatten(main->items),
              "&Datei\n  &Beenden 108\n"
              "&Funktionen\n  &Eing\xE4nge - Ausg\xE4nge 201\n  &Zeit-Schreiber 202\n"
              "  &Koordinatenschreiber 203\n  E&ingangs-Schreiber 204\n  -\n  &Programm ... 301\n"
              "&Extras\n  &Einstellungen ... 901\n  &Klassenansicht ... 3600\n  -\n  &Info \xFC" "ber... 999\n"
              "&? HELP\n  &Index 13200\n  Hilfe zum &Men\xFC 13201\n  &Hilfe verwenden 13202\n");
    const MenuTemplate* editor = FindMenuTemplate("NCMENU");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Flatten(editor->items),
              "&Datei\n  &Neu 5101\n  &\xD6" "ffnen ... 5102\n  &Speichern ... 5103\n  -\n"
              "  &Drucken 5105\n  -\n  &Schlie\xDF" "en 2\n"
              "&Bearbeiten\n  &R\xFC" "ckg\xE4ngig\tStrg+Z 5210\n  &Wiederherstellen\tStrg+Y 5211\n  -\n"
              "  &Ausschneiden\tUmschalt+Entf 5205\n  &Kopieren\tStrg+Einfg 5206\n"
              "  &Einf\xFCgen\tUmschalt+Einfg 5207\n  -\n  &Zeile l\xF6schen\tEntf 5201\n"
              "  &\xC4ndern\tR\xFC" "cktaste 5204\n"
              "&Start\n  Prog&ramm Start 5301\n  Programm &Info 5302\n"
              "&? HELP\n  &Index 14200\n  Hilfe zum Programm 14201\n  &Hilfe verwenden 14202\n");
    // An unknown name gives null and no error, so callers have to check before they use the
    // result.
    EXPECT_EQ(FindMenuTemplate("GIBTESNICHT"), nullptr);
    EXPECT_EQ(FindDialogTemplate("GIBTESNICHT"), nullptr);
}

// A numbered bitmap may be asked for with or without the leading #, and both forms give the same
// path. A number without a bitmap gives an empty path, as do an empty name and a lone #.
TEST(ProgramResources, BitmapPaths) {
    EXPECT_EQ(BitmapResourcePath("ICON_9"), ":/bitmaps/ICON_9.png");
    EXPECT_EQ(BitmapResourcePath("#1600"), ":/bitmaps/1600.png");
    EXPECT_EQ(BitmapResourcePath("1600"), ":/bitmaps/1600.png");
    EXPECT_EQ(BitmapResourcePath("#4711"), "");
    EXPECT_EQ(BitmapResourcePath(""), "");
    EXPECT_EQ(BitmapResourcePath("#"), "");
}
}  // namespace
