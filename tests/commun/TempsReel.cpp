#include "commun/TempsReel.h"

#include <cstddef>

// The executable defines the C library's allocation and locking entry points, counts the
// calls made on a watched thread and forwards them. Every library in the process, JUCE and
// the C++ runtime included, resolves these names to the definitions below.
// Sanitizers bring their own allocator and lock interceptors: the counters stand aside there.
#if defined (__linux__) && defined (__GLIBC__) && ! defined (__SANITIZE_THREAD__) && ! defined (__SANITIZE_ADDRESS__)

#include <cstddef>
#include <dlfcn.h>
#include <pthread.h>

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
}

namespace
{
    thread_local bool surveille = false;
    thread_local int compteAllocations = 0;
    thread_local int compteVerrous = 0;

    void allocation() noexcept   { if (surveille) ++compteAllocations; }
    void verrou() noexcept       { if (surveille) ++compteVerrous; }

    // Resolved on first use, with no guard that could itself lock.
    template <typename Fonction>
    Fonction suivante (Fonction& retenue, const char* nom)
    {
        if (retenue == nullptr)
            retenue = reinterpret_cast<Fonction> (dlsym (RTLD_NEXT, nom));
        return retenue;
    }

    using Verrou = int (*) (pthread_mutex_t*);
    using VerrouLecture = int (*) (pthread_rwlock_t*);
    Verrou verrouiller = nullptr, essayer = nullptr;
    VerrouLecture lire = nullptr, ecrire = nullptr;
}

extern "C"
{
    void* malloc (size_t n)                       { allocation(); return __libc_malloc (n); }
    void* calloc (size_t n, size_t t)             { allocation(); return __libc_calloc (n, t); }
    void* realloc (void* p, size_t n)             { allocation(); return __libc_realloc (p, n); }
    void* memalign (size_t a, size_t n)           { allocation(); return __libc_memalign (a, n); }
    void* aligned_alloc (size_t a, size_t n)      { allocation(); return __libc_memalign (a, n); }

    int posix_memalign (void** p, size_t a, size_t n)
    {
        allocation();
        *p = __libc_memalign (a, n);
        return *p != nullptr ? 0 : 12;
    }

    int pthread_mutex_lock (pthread_mutex_t* m)      { verrou(); return suivante (verrouiller, "pthread_mutex_lock") (m); }
    int pthread_mutex_trylock (pthread_mutex_t* m)   { verrou(); return suivante (essayer, "pthread_mutex_trylock") (m); }
    int pthread_rwlock_rdlock (pthread_rwlock_t* v)  { verrou(); return suivante (lire, "pthread_rwlock_rdlock") (v); }
    int pthread_rwlock_wrlock (pthread_rwlock_t* v)  { verrou(); return suivante (ecrire, "pthread_rwlock_wrlock") (v); }
}

SurveillanceTempsReel::SurveillanceTempsReel()    { compteAllocations = compteVerrous = 0; surveille = true; }
SurveillanceTempsReel::~SurveillanceTempsReel()   { surveille = false; }
int SurveillanceTempsReel::allocations() const    { return compteAllocations; }
int SurveillanceTempsReel::verrous() const        { return compteVerrous; }
bool SurveillanceTempsReel::disponible()          { return true; }

#else

SurveillanceTempsReel::SurveillanceTempsReel() = default;
SurveillanceTempsReel::~SurveillanceTempsReel() = default;
int SurveillanceTempsReel::allocations() const    { return 0; }
int SurveillanceTempsReel::verrous() const        { return 0; }
bool SurveillanceTempsReel::disponible()          { return false; }

#endif
