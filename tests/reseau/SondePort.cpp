// Prints the base port twice, around a change of the variable: the cases of the base port
// are checked in fresh processes, since each process reads the variable once.
#include "reseau/Messages.h"

#include <cstdio>
#include <cstdlib>

int main()
{
    const int premier = quenmor::reseau::portReseau();
    setenv ("QUENMOR_PORT_ESSAI", "3000", 1);
    std::printf ("%d %d\n", premier, quenmor::reseau::portReseau());
    return 0;
}
