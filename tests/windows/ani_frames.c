/* ani_frames FILE: loads an animated (or still) cursor file with the system's own reader
 * (LoadImageW with LR_LOADFROMFILE) and prints what the system makes of it:
 *     steps N
 *     step I jiffies J          (one line a step)
 *     size W H hotspot X Y      (the first frame at the size asked, 32 x 32)
 * Steps and their times come from user32's GetCursorFrameInfo, looked up at run time as
 * the SDK does not declare it. Exit status 1 when the file does not load. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <stdio.h>

typedef HCURSOR(WINAPI *FrameInfo)(HCURSOR, DWORD, DWORD, DWORD *, DWORD *);

int wmain(int argc, wchar_t **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: ani_frames FILE\n");
        return 2;
    }
    HCURSOR cursor = (HCURSOR)LoadImageW(NULL, argv[1], IMAGE_CURSOR, 32, 32, LR_LOADFROMFILE);
    if (!cursor) {
        printf("not loaded: error %lu\n", (unsigned long)GetLastError());
        return 1;
    }
    FrameInfo info = (FrameInfo)(void *)GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetCursorFrameInfo");
    if (!info) {
        printf("no GetCursorFrameInfo\n");
        return 1;
    }
    DWORD rate = 0, steps = 0;
    info(cursor, 0, 0, &rate, &steps);
    printf("steps %lu\n", (unsigned long)steps);
    for (DWORD i = 0; i < steps; ++i) {
        DWORD n = 0;
        info(cursor, 0, i, &rate, &n);
        printf("step %lu jiffies %lu\n", (unsigned long)i, (unsigned long)rate);
    }
    ICONINFO ii;
    if (GetIconInfo(cursor, &ii)) {
        BITMAP bm;
        GetObjectW(ii.hbmMask, sizeof bm, &bm);
        printf("size %ld %ld hotspot %lu %lu\n", (long)bm.bmWidth, (long)(ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2),
               (unsigned long)ii.xHotspot, (unsigned long)ii.yHotspot);
    }
    return 0;
}
