/*
 * Runs each case in a probe process of its own, started with that environment entry, and compares
 * the line it prints with the expected pair of ports.
 */
#include "commun/Processus.h"

#include <gtest/gtest.h>

#if ! defined (_WIN32)

TEST (PortReseau, BasePortFromTheEnvironmentReadOncePerProcess)
{
    struct Cas { const char* variable; const char* attendu; };
    // Only a number above 1024 replaces 47860: 1024 falls back, 1025 passes. Leading blanks and a
    // plus sign are skipped, trailing letters dropped.
    const Cas cas[] {
        { "QUENMOR_PORT_ESSAI",           "47860 47860" },   // unset
        { "QUENMOR_PORT_ESSAI=",          "47860 47860" },
        { "QUENMOR_PORT_ESSAI=abc",       "47860 47860" },
        { "QUENMOR_PORT_ESSAI=1024",      "47860 47860" },
        { "QUENMOR_PORT_ESSAI=-5000",     "47860 47860" },
        { "QUENMOR_PORT_ESSAI=1025",      "1025 1025" },
        { "QUENMOR_PORT_ESSAI=2000abc",   "2000 2000" },
        { "QUENMOR_PORT_ESSAI= \t+2500",  "2500 2500" },
    };

    for (const auto& c : cas)
    {
        Processus sonde ({ VORLANE_SONDE_PORT }, { c.variable });
        ASSERT_TRUE (sonde.lance());
        EXPECT_EQ (sonde.ligne (5000).value_or ("(nothing)"), c.attendu) << c.variable;
        EXPECT_EQ (sonde.fin (5000), 0) << c.variable;
    }
}

#endif
