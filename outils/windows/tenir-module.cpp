// Holds a module loaded, as a host holds a plug-in, until the file named second is deleted;
// creates that file once the module is loaded. The installer's test upgrades meanwhile.
// Usage: tenir-module MODULE FICHIER (built by tester-installateur.sh with MinGW)

#include <windows.h>

int wmain (int argc, wchar_t** argv)
{
    if (argc != 3)
        return 2;

    const HMODULE module = LoadLibraryW (argv[1]);

    if (module == nullptr)
        return 1;

    const HANDLE temoin = CreateFileW (argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (temoin == INVALID_HANDLE_VALUE)
        return 1;

    CloseHandle (temoin);

    while (GetFileAttributesW (argv[2]) != INVALID_FILE_ATTRIBUTES)
        Sleep (50);

    FreeLibrary (module);
    return 0;
}
