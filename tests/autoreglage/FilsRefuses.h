#pragma once

// While an instance lives, creating a thread from the calling thread fails as it does when
// the system has no thread left to give (other threads are not affected).
class FilsRefuses
{
public:
    FilsRefuses();
    ~FilsRefuses();

    // False where thread creation cannot be intercepted (then tests are skipped).
    static bool disponible();
};
