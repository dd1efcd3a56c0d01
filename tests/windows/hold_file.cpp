// Test helper for Windows: holds a file open while another program runs.
//
//   hold_file.exe FILE READY STOP
//
// Opens FILE for reading with full sharing (read, write and delete), creates READY once the file
// is held, and keeps it open until STOP exists. A program that opens FILE without sharing must
// fail meanwhile; one that shares it would not. Exit code 0 when it held the file and released it,
// 2 when FILE does not open, 3 when READY cannot be made, 4 when STOP did not appear in 60 s.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 4) return 1;
    const HANDLE held = CreateFileA(argv[1], GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 2;
    const HANDLE ready = CreateFileA(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE) return 3;
    CloseHandle(ready);
    for (int waited = 0; GetFileAttributesA(argv[3]) == INVALID_FILE_ATTRIBUTES; waited += 10) {
        if (waited >= 60000) return 4;
        Sleep(10);
    }
    CloseHandle(held);
    return 0;
}
