#pragma once

#include "Instantane.h"

#include <vector>

struct Bilan;

// A snapshot matched to the members, by track name and never by guess: the members of a track
// get that track's entry when all its entries are the same (one instance and one entry, the
// usual case, or instances that held the same values). Where a track's entries differ and
// nothing tells which instance had which (two instances on one track, or hosts that report no
// track name), none of them is set. Member numbers say nothing: they are the order in which
// instances reached this leader, which changes whenever the leader or the session restarts.
struct Rapprochement
{
    struct Paire { int numero; size_t entree; };

    // A track left alone: its instances, and its entries, which differ.
    struct Doute
    {
        juce::String piste;
        int instances, entrees;
    };

    std::vector<Paire> paires;
    std::vector<int> membresSansEntree;         // member numbers
    std::vector<size_t> entreesSansMembre;      // entry indices
    std::vector<Doute> doutes;                  // in the file's order

    static Rapprochement de (const Instantane&, const std::vector<MembreVorlane>& membres);

    // One line saying what a recall did: how many members it set (from what was sent), those
    // that held their values already or were lost, who had no entry, which entries had no
    // member, and which tracks were left alone.
    juce::String texte (const Instantane&, const Bilan&) const;
};
