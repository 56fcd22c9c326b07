#pragma once

#include <array>
#include <cstdint>
#include <vector>

// An address range of loaded code, [debut, fin).
struct Plage
{
    std::uintptr_t debut, fin;
};

// A counted call and the return addresses on its stack, innermost first, with how many
// calls were made from that same stack.
struct Appel
{
    enum Genre { allocation, verrou } genre = allocation;
    int profondeur = 0;
    std::array<void*, 64> pile {};
    int nombre = 1;
};

// Counts, on the calling thread only, the heap allocations and the lock acquisitions made
// while an instance is alive. Audio-thread code must leave both at zero.
class SurveillanceTempsReel
{
public:
    // Counts every call.
    SurveillanceTempsReel();

    // Keeps the stacks of the calls counted, each distinct stack once, up to `capacite` of
    // them (their memory is taken here, before watching starts). With a module given, counts
    // only the calls that have its code on their stack: a plug-in's own calls, not those of
    // the host that runs it.
    explicit SurveillanceTempsReel (int capacite, std::vector<Plage> module = {});

    ~SurveillanceTempsReel();

    // Stops counting before the instance goes, so that reading what it kept is not counted.
    void arreter();

    int allocations() const;
    int verrous() const;
    const std::vector<Appel>& appels() const   { return gardes; }
    // Calls counted whose stack could not be kept, every place being taken.
    int perdus() const                          { return horsPlace; }

    // False where the counters cannot see the C library's calls (then tests are skipped).
    static bool disponible();

    // Called by the counting entry points of the C library; not for tests.
    void noter (Appel::Genre) noexcept;

private:
    int compteAllocations = 0, compteVerrous = 0, horsPlace = 0;
    std::size_t capacite = 0;
    std::vector<Plage> module;
    std::vector<Appel> gardes;

    SurveillanceTempsReel (const SurveillanceTempsReel&) = delete;
    SurveillanceTempsReel& operator= (const SurveillanceTempsReel&) = delete;
};
