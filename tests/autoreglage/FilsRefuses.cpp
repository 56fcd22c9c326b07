#include "autoreglage/FilsRefuses.h"

#include <cstddef>

// The executable defines pthread_create, which every library in the process (the C++
// runtime's std::thread included) then resolves to this definition.
#if defined (__linux__) && defined (__GLIBC__)

#include <cerrno>
#include <dlfcn.h>
#include <pthread.h>

namespace
{
    thread_local bool refuse = false;

    using Creation = int (*) (pthread_t*, const pthread_attr_t*, void* (*) (void*), void*);
    Creation suivante = nullptr;
}

extern "C" int pthread_create (pthread_t* fil, const pthread_attr_t* attributs, void* (*corps) (void*), void* argument)
{
    if (refuse)
        return EAGAIN;

    if (suivante == nullptr)
        suivante = reinterpret_cast<Creation> (dlsym (RTLD_NEXT, "pthread_create"));

    return suivante (fil, attributs, corps, argument);
}

FilsRefuses::FilsRefuses()    { refuse = true; }
FilsRefuses::~FilsRefuses()   { refuse = false; }
bool FilsRefuses::disponible() { return true; }

#else

FilsRefuses::FilsRefuses() = default;
FilsRefuses::~FilsRefuses() = default;
bool FilsRefuses::disponible() { return false; }

#endif
