// Review probes.
#include <gtest/gtest.h>

#include <string>

#include "platform/hooks.h"
#include "platform/window.h"
#include "tests/support/window_test_support.h"

namespace {
// Shoot receives only the window, so the file name travels here and must be set before each box
// opens.
const char* g_shot = nullptr;
void Shoot(HWND box) { SaveWindowImage(box, TestOutputPath(g_shot).c_str()); }

TEST(ReviewProbe, LongMessageBox) {
    InitTestPlatform("gui_review_test");
    SetMessageBoxWatcher(Shoot);
    g_shot = "probe_long.png";
    // The literal is split after \xfc because the hex escape would swallow the following "fe" as
    // digits.
    MessageBox(nullptr,
               "Die Schnittstelle antwortet nicht. Bitte pr\xfc" "fen Sie das Kabel und die Einstellungen der "
               "seriellen Schnittstelle, dann versuchen Sie es erneut.\nZweite Zeile\tmit Tab und Ende.",
               "Vexo", MB_ICONSTOP);
    g_shot = "probe_amp.png";
    MessageBox(nullptr, "A&B && C", "Vexo", MB_ICONINFORMATION);
    // Otherwise a later box could overwrite probe_amp.png.
    SetMessageBoxWatcher(nullptr);
}
}  // namespace
