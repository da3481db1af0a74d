// A whole program with a window and a message loop, whose keys open the
// common dialogs: F2 a file, F3 a font, F4 a colour, F5 a Yes/No message
// box, Esc ends. It writes
// what each dialog answered; ctest gives it an input script as its user.
#include <cstdio>
#include <cstring>

#include "win32/win32.h"

namespace {

void AskFile(HWND owner) {
    // The buffer works both ways: the dialog starts from the text in it and writes the chosen path
    // over it.
    char file[260] = "*.txt";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    // Pairs of description and pattern, each string ended by a null. The literal's own terminator
    // supplies the second null that ends the list.
    ofn.lpstrFilter = "Select files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.Flags = OFN_NOCHANGEDIR;
    if (GetOpenFileNameA(&ofn)) {
        std::printf("file %s\n", file);
    } else {
        std::printf("file cancelled\n");
    }
}

void AskFont(HWND owner) {
    LOGFONTA lf{};
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = owner;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS;
    if (ChooseFontA(&cf)) {
        // iPointSize counts tenths of a point, so 10.5 points print as 105.
        std::printf("font %s %d tenths, weight %ld%s\n", lf.lfFaceName, cf.iPointSize, static_cast<long>(lf.lfWeight),
                    lf.lfItalic ? " italic" : "");
    } else {
        std::printf("font cancelled\n");
    }
}

void AskColour(HWND owner) {
    // ChooseColorA needs an array of 16 custom colours, even though they are not used afterwards.
    COLORREF custom[16];
    for (COLORREF& c : custom) c = RGB(255, 255, 255);
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = owner;
    cc.lpCustColors = custom;
    if (ChooseColorA(&cc)) {
        std::printf("colour %d %d %d\n", GetRValue(cc.rgbResult), GetGValue(cc.rgbResult), GetBValue(cc.rgbResult));
    } else {
        std::printf("colour cancelled\n");
    }
}

// A dialog call returns only once it has been answered, so the handler prints the result right
// after it. Escape destroys the window, WM_DESTROY posts the quit message, and that ends the loop
// in main.
LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) {
        switch (wParam) {
        case VK_F2: AskFile(hwnd); return 0;
        case VK_F3: AskFont(hwnd); return 0;
        case VK_F4: AskColour(hwnd); return 0;
        // Prints the button's identifier: 6 for IDYES, 7 for IDNO.
        case VK_F5: std::printf("box %d\n", MessageBoxA(hwnd, "Go on?", "Question", MB_YESNO)); return 0;
        case VK_ESCAPE: DestroyWindow(hwnd); return 0;
        default: break;
        }
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int main() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "DialogProgram";
    RegisterClassA(&wc);
    HWND w = CreateWindowA("DialogProgram", "Dialogs", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, 0,
                           CW_USEDEFAULT, 0, 0, 0, 0, nullptr);
    if (!w) return 2;
    MSG m;
    while (GetMessageA(&m, 0, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    std::printf("done\n");
    return 0;
}
