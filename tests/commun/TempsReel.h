#pragma once

// Counts, on the calling thread only, the heap allocations and the lock acquisitions made
// while an instance is alive. Audio-thread code must leave both at zero.
class SurveillanceTempsReel
{
public:
    SurveillanceTempsReel();
    ~SurveillanceTempsReel();

    int allocations() const;
    int verrous() const;

    // False where the counters cannot see the C library's calls (then tests are skipped).
    static bool disponible();
};
