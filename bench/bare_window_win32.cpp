// The Windows start-up reference: a bare window of the platform's own
// controls of Form1's client size, as many of each kind as Form1's
// description has (EDIT fields, BUTTON keys, STATIC labels) at fixed places,
// with no fonts, accessibility or wiring
// of its own. It moves with the machine, Wine and the display, as rechner.exe does.
#include "window/form1_controls.hpp"

#include <windows.h>

#include <algorithm>
#include <string>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_DESTROY) {
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    };
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"Bare";
    RegisterClassExW(&windowClass);
    using rechner::kForm1Controls;
    RECT frame{0, 0, rechner::kClientWidthTwips / rechner::kTwipsPerPixel, rechner::kClientHeightTwips / rechner::kTwipsPerPixel};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const HWND window = CreateWindowExW(0, L"Bare", L"Bare", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    const auto count = [](auto kind) {
        return std::count_if(kForm1Controls.begin(), kForm1Controls.end(), [&](auto& c) { return kind(c.kind); });
    };
    const auto child = [&](const wchar_t* kind, const std::wstring& text, DWORD style, int x, int y, int w, int h) {
        CreateWindowExW(0, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, window, nullptr, instance,
                        nullptr);
    };
    for (int i = 0; i < count([](auto k) { return k == rechner::ControlKind::TextField; }); ++i) {
        child(L"EDIT", L"", WS_BORDER | ES_AUTOHSCROLL, 32, 24 + 68 * i, 297, 33);
    }
    for (int i = 0; i < count(rechner::isKey); ++i) {
        child(L"BUTTON", std::to_wstring(i), BS_PUSHBUTTON, 40 + 70 * (i % 7), 232 + 35 * (i / 7), 49, 25);
    }
    for (int i = 0; i < count([](auto k) { return k == rechner::ControlKind::Label; }); ++i) {
        child(L"STATIC", L"Label", SS_LEFT, 336, 32 + 68 * i, 113, 25);
    }
    ShowWindow(window, showCommand);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
