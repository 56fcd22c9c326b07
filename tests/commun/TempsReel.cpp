#include "commun/TempsReel.h"

#include <algorithm>
#include <cstddef>

// The executable defines the C library's allocation and locking entry points, counts the
// calls made on a watched thread and forwards them. Every library in the process, JUCE, the
// C++ runtime and plug-ins loaded later included, resolves these names to the definitions
// below. Sanitizers bring their own allocator and lock interceptors: the counters stand aside
// there.
#if defined (__linux__) && defined (__GLIBC__) && ! defined (__SANITIZE_THREAD__) && ! defined (__SANITIZE_ADDRESS__)

#include <dlfcn.h>
#include <execinfo.h>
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
    thread_local SurveillanceTempsReel* active = nullptr;
    // Set while a call is noted: what walking the stack does itself is not counted.
    thread_local bool enTrain = false;

    void noter (Appel::Genre genre) noexcept
    {
        if (active == nullptr || enTrain)
            return;

        enTrain = true;
        active->noter (genre);
        enTrain = false;
    }

    void allocation() noexcept   { noter (Appel::allocation); }
    void verrou() noexcept       { noter (Appel::verrou); }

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

SurveillanceTempsReel::SurveillanceTempsReel() : SurveillanceTempsReel (0) {}

SurveillanceTempsReel::SurveillanceTempsReel (int n, std::vector<Plage> m)
    : capacite ((std::size_t) n), module (std::move (m))
{
    gardes.reserve (capacite);

    // The first walk loads the unwinder: done here, not while watching.
    static thread_local bool amorce = false;
    if ((capacite > 0 || ! module.empty()) && ! amorce)
    {
        void* pile[2];
        backtrace (pile, 2);
        amorce = true;
    }

    active = this;
}

SurveillanceTempsReel::~SurveillanceTempsReel()   { arreter(); }
void SurveillanceTempsReel::arreter()              { if (active == this) active = nullptr; }
int SurveillanceTempsReel::allocations() const    { return compteAllocations; }
int SurveillanceTempsReel::verrous() const        { return compteVerrous; }
bool SurveillanceTempsReel::disponible()          { return true; }

void SurveillanceTempsReel::noter (Appel::Genre genre) noexcept
{
    if (capacite > 0 || ! module.empty())
    {
        Appel appel;
        appel.genre = genre;
        appel.profondeur = backtrace (appel.pile.data(), (int) appel.pile.size());

        bool dansLeModule = module.empty();

        for (int i = 0; i < appel.profondeur && ! dansLeModule; ++i)
            for (const auto& plage : module)
                if ((std::uintptr_t) appel.pile[(size_t) i] - plage.debut < plage.fin - plage.debut)
                    dansLeModule = true;

        if (! dansLeModule)
            return;

        const auto meme = std::find_if (gardes.begin(), gardes.end(), [&] (const Appel& a)
        {
            return a.genre == genre && a.profondeur == appel.profondeur
                && std::equal (a.pile.begin(), a.pile.begin() + a.profondeur, appel.pile.begin());
        });

        if (meme != gardes.end())
            ++meme->nombre;
        else if (gardes.size() < capacite)
            gardes.push_back (appel);
        else
            ++horsPlace;
    }

    ++(genre == Appel::allocation ? compteAllocations : compteVerrous);
}

#else

SurveillanceTempsReel::SurveillanceTempsReel() = default;
SurveillanceTempsReel::SurveillanceTempsReel (int, std::vector<Plage>) {}
SurveillanceTempsReel::~SurveillanceTempsReel() = default;
void SurveillanceTempsReel::arreter() {}
int SurveillanceTempsReel::allocations() const    { return 0; }
int SurveillanceTempsReel::verrous() const        { return 0; }
bool SurveillanceTempsReel::disponible()          { return false; }
void SurveillanceTempsReel::noter (Appel::Genre) noexcept {}

#endif
