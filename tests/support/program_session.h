#pragma once
// The program's main window as start-up makes it, for tests that drive it in their own
// process: the window classes, the two menus, the window shown; and the teardown that leaves
// the process as it was found, so that the next test (or the next suite of the same
// executable) starts from scratch.

#include "app/main_window.h"
#include "platform/platform.h"
#include "platform/test_support.h"

class ProgramSession {
public:
    ProgramSession() = default;
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;
    // A session left open by a failed assertion is closed all the same.
    ~ProgramSession() {
        if (main != nullptr) Close();
    }

    // Registers the main window's class (and the gauge's) for a suite, in SetUpTestSuite;
    // false when they could not be registered.
    static bool RegisterClasses() { return RegisterMainClasses(GetInstance()) == 1; }
    // Removes the main window's class again, in TearDownTestSuite. The gauge's class stays:
    // it registers only once per process and accepts being asked again.
    static void UnregisterClasses() { UnregisterClass(kMainWindowClass, GetInstance()); }

    // Loads the menus (the editor's too, unless `editorMenu` is false) and creates the main
    // window shown with `showCmd`; null when it could not be made. Its first messages wait.
    HWND Open(int showCmd = SW_SHOW, bool editorMenu = true) {
        g_mainMenu = LoadMenu(GetInstance(), "MENU_1");
        if (editorMenu) g_editorMenu = LoadMenu(GetInstance(), "NCMENU");
        main = CreateMainWindow(GetInstance(), showCmd);
        return main;
    }

    // Destroys the editor (when one was made) and the main window, takes the quit message
    // that the window posted out of the queue, and frees the menus.
    void Close() {
        if (IsWindow(g_editorDialog)) DestroyWindow(g_editorDialog);
        g_editorDialog = nullptr;
        g_editorTarget = g_editorListing = nullptr;
        if (IsWindow(main)) {
            SetMenu(main, nullptr);
            DestroyWindow(main);
        }
        ProcessPendingMessages();
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        if (g_mainMenu != nullptr) DestroyMenu(g_mainMenu);
        if (g_editorMenu != nullptr) DestroyMenu(g_editorMenu);
        g_mainMenu = g_editorMenu = nullptr;
        g_mainWindow = nullptr;
        main = nullptr;
    }

    HWND main = nullptr;

private:
    static constexpr const char* kMainWindowClass = "Vexo";
};
