// Every test process gets its own range of network ports before anything reads it, so that
// parallel test runs, and a leader the developer may be running, never meet. The range
// stays below the system's ephemeral ports, which outgoing connections use.

#include <cstdlib>
#include <string>

#if defined (_WIN32)
 #include <process.h>
#else
 #include <unistd.h>
#endif

namespace
{
    const bool portChoisi = []
    {
       #if defined (_WIN32)
        const int processus = _getpid();
        const auto base = std::to_string (20000 + (processus % 2000) * 6);
        return _putenv_s ("QUENMOR_PORT_ESSAI", base.c_str()) == 0;
       #else
        const int processus = (int) getpid();
        const auto base = std::to_string (20000 + (processus % 2000) * 6);
        return setenv ("QUENMOR_PORT_ESSAI", base.c_str(), 1) == 0;
       #endif
    }();
}
